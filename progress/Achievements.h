#pragma once
// Achievements: the fifteen feats a player can earn and the lifetime counters
// behind them. For now the handlers only record that they were called; the
// records themselves and their reports to the game service come later.

#include <string>
#include <vector>

class Achievements final {
public:
    Achievements() = delete;

    static constexpr int id_Double = 1;
    static constexpr int id_Triple = 2;
    static constexpr int id_JumpBall = 3;
    static constexpr int id_Superman = 4;
    static constexpr int id_Speed = 5;
    static constexpr int id_JumpBall30 = 6;
    static constexpr int id_100Rocks = 7;
    static constexpr int id_100Trees = 8;
    static constexpr int id_100Moose = 9;
    static constexpr int id_100Beaver = 10;
    static constexpr int id_Snowman = 11;
    static constexpr int id_TripHat = 12;
    static constexpr int id_TripBird = 13;
    static constexpr int id_TripPenguin = 14;
    static constexpr int id_DayNight = 15;

    static void setPlayDay(bool b);
    static void scoreHandler(int score);
    static void saveGrindNumbers();
    static void resetGrindNumbers();
    static void tripped(int id);
    static void supermanHandler();
    static void ballJumpHandler(bool fiveInARow);

    // The handlers called in this launch, oldest first ("scoreHandler 12").
    static inline std::vector<std::string> calls;
    static void resetStatics() { calls.clear(); }
};
