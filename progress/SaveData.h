#pragma once
// SaveData: everything the game remembers between launches — the best score,
// the coin balance, the bought bears, level flags and the achievement records —
// read and written through the active preference store. Every key holds an
// integer and reads 0 when absent, which is also what a fresh installation looks
// like. Setters write through at once; the store decides when to reach the disk.
//
// Keys: "highScore", "coins", "bear_<n>" for bear types 1 to 6, "lvl_<n>", and
// the achievement records under the achievements' own identifiers. The ad
// policy's "sessionNumber" and the score table's "lastScoreSubmitted" live in
// the same store, written by their owners; clearAllSaveData removes them too.

#include <string>

class SaveData final {
public:
    SaveData() = delete;

    // Best score and coins.
    static void saveHighScore(int score);
    static int getHighScore();
    static void saveCoins(int coins);
    static int getSavedCoins();

    // Bears and levels: only the value 1 counts as bought or unlocked. Bear type 0
    // is always available and has no key, so it reads false here.
    static void saveBearsUnlocked(int bearType);
    static bool getBearsUnlocked(int bearType);
    static void setLevelUnlocked(int lvl);
    static bool getLevelUnlocked(int lvl);

    // Achievement records: plain integers under the achievement's identifier. The
    // achievements use the first pair for unlock flags (1 = earned) and the second
    // for their lifetime counters.
    static void setAchievementUnlocked(const std::string& achievement, int val);
    static int isAchievementUnlocked(const std::string& achievement);
    static void setAchievementScore(const std::string& achievement, int score);
    static int getAchievementScore(const std::string& achievement);

    // Deletes every key in the store, so the next launch is a fresh installation.
    static void clearAllSaveData();
};
