#pragma once
// Achievements: the fifteen feats a player can earn, the lifetime counters
// behind the counting ones, and which colour schemes this launch has seen.
// Gameplay reports events here; an achievement earned for the first time is
// stored (under its own identifier) and reported to the platform's game
// service once. Unlock flags persist across launches; the counters persist
// only when a run ends with a new best score, and an abandoned run drops what
// it counted. All state is class-level.

#include "engine/GameObject.h"

#include <array>
#include <string>
#include <vector>

class Achievements final : public engine::Component {
public:
    // How the identifiers are built from the build settings ("<app id>.<word>").
    static std::string platformId(const std::string& word);
    static std::string googleId(int id);
    static std::array<std::string, 15> platformIds();
    static std::array<std::string, 15> googleIds();

    // Platform identifiers: the build's application identifier, a dot and the
    // feat's word. Also the store keys of the unlock flags.
    static inline std::string ACH_1_DOUBLE_FIGURES = platformId("doublefigures");
    static inline std::string ACH_2_TRIPLE_FIGURES = platformId("triplefigures");
    static inline std::string ACH_3_JUMP_BALL = platformId("fromonetoanother");
    static inline std::string ACH_4_SUPERMAN = platformId("superman");
    static inline std::string ACH_5_SPEED_DEMON = platformId("speeddemon");
    static inline std::string ACH_6_JUMP_BALL_30 = platformId("greatballsofsnow");
    static inline std::string ACH_7_100_ROCKS = platformId("rockhopper");
    static inline std::string ACH_8_100_TREES = platformId("upandover");
    static inline std::string ACH_9_100_MOOSE = platformId("mooveit");
    static inline std::string ACH_10_100_BEAVER = platformId("beaverleaper");
    static inline std::string ACH_11_SNOWMAN = platformId("skipasnowman");
    static inline std::string ACH_12_HAT_TRIP = platformId("hathazard");
    static inline std::string ACH_13_BIRD_TRIP = platformId("flylikeabird");
    static inline std::string ACH_14_PENGUIN_TRIP = platformId("enjoyyourtrip");
    static inline std::string ACH_15_DAY_AND_NIGHT = platformId("dayandnight");
    static inline std::array<std::string, 15> _names = platformIds();

    // The Android game service's own identifiers (build settings).
    static inline std::string G_ACH_ID_1_DOUBLE_FIGURES = googleId(1);
    static inline std::string G_ACH_ID_2_TRIPLE_FIGURES = googleId(2);
    static inline std::string G_ACH_ID_3_JUMP_BALL = googleId(3);
    static inline std::string G_ACH_ID_4_SUPERMAN = googleId(4);
    static inline std::string G_ACH_ID_5_SPEED_DEMON = googleId(5);
    static inline std::string G_ACH_ID_6_JUMP_BALL_30 = googleId(6);
    static inline std::string G_ACH_ID_7_100_ROCKS = googleId(7);
    static inline std::string G_ACH_ID_8_100_TREES = googleId(8);
    static inline std::string G_ACH_ID_9_100_MOOSE = googleId(9);
    static inline std::string G_ACH_ID_10_100_BEAVER = googleId(10);
    static inline std::string G_ACH_ID_11_SNOWMAN = googleId(11);
    static inline std::string G_ACH_ID_12_HAT_TRIP = googleId(12);
    static inline std::string G_ACH_ID_13_BIRD_TRIP = googleId(13);
    static inline std::string G_ACH_ID_14_PENGUIN_TRIP = googleId(14);
    static inline std::string G_ACH_ID_15_DAY_AND_NIGHT = googleId(15);
    static inline std::array<std::string, 15> _googleNames = googleIds();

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

    // Initial values of the unlock flags.
    static constexpr bool boolDouble = false, boolTriple = false, boolJumpBall = false, boolSuperman = false,
                          boolSpeed = false, boolJumpBall30 = false, boolRocks = false, boolTrees = false,
                          boolMoose = false, boolBeaver = false, boolSnowman = false, boolTripHat = false,
                          boolTripBird = false, boolTripPenguin = false, boolDayNight = false;

    static inline std::array<bool, 15> _unlocks{};
    static inline int _numBalls = 0;
    static inline int _numRocks = 0;
    static inline int _numTrees = 0;
    static inline int _numMoose = 0;
    static inline int _numBeavers = 0;
    static inline int _numBirds = 0;
    static inline bool _playDay = false;
    static inline bool _playNight = false;

    // Back to launch values: identifiers from the build settings, everything locked and zero.
    static void resetStatics();
    // The load step: unlock flags and counters from the store. The game
    // scene's tracker object runs it on its first frame.
    static void load();
    void start() override { load(); }

    // What a tester follows: every event reported and every unlock, oldest
    // first ("scoreHandler 12", "unlock 1"). Kept only while a test has asked
    // for it, so the shipped game keeps nothing.
    static inline bool recordCalls = false;
    static inline std::vector<std::string> calls;
    static void record(std::string call);

    static bool getAchievement(int id);
    static void unlockAchievement(int id);
    static void lockAllAchievements();

    // Events from play.
    static void tripped(int id);
    static void birdHandler();
    static void supermanHandler();
    static void ballJumpHandler(bool fiveInARow);
    static void snowmanSkipped();
    static void rockHandler();
    static void treeHandler();
    static void mooseHandler();
    static void beaverHandler();

    // Lifetime counters and the store.
    static void getGrindNumbers();
    static void saveGrindNumbers();
    static void resetGrindNumbers();

    static void scoreHandler(int score);
    static bool checkDayNight();
    static void setPlayDay(bool b);
};
