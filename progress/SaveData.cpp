#include "progress/SaveData.h"

#include "engine/Preferences.h"

#include <algorithm>

namespace {

constexpr const char* HIGH_SCORE_KEY = "highScore";
constexpr const char* COINS_KEY = "coins";
constexpr const char* BEAR_PREFIX = "bear_";
constexpr const char* LEVEL_PREFIX = "lvl_";

engine::Preferences& store() {
    return engine::Preferences::active();
}

// Scores, balances and counters never go below zero; a hand-edited file may
// say otherwise, and a negative balance would let the shop hand out bears.
int nonNegative(int value) {
    return std::max(0, value);
}

std::string numberedKey(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

}  // namespace

void SaveData::saveHighScore(int score) {
    store().setInt(HIGH_SCORE_KEY, score);
}

int SaveData::getHighScore() {
    return nonNegative(store().getInt(HIGH_SCORE_KEY, 0));
}

void SaveData::saveCoins(int coins) {
    store().setInt(COINS_KEY, std::max(0, coins));
    // Coins are saved at game over and after a purchase: moments worth a save
    // attempt now, even while an earlier failure makes the store wait.
    store().saveSoon();
}

int SaveData::getSavedCoins() {
    return nonNegative(store().getInt(COINS_KEY, 0));
}

void SaveData::saveBearsUnlocked(int bearType) {
    store().setInt(numberedKey(BEAR_PREFIX, bearType), 1);
}

bool SaveData::getBearsUnlocked(int bearType) {
    return store().getInt(numberedKey(BEAR_PREFIX, bearType), 0) == 1;
}

void SaveData::setLevelUnlocked(int lvl) {
    store().setInt(numberedKey(LEVEL_PREFIX, lvl), 1);
}

bool SaveData::getLevelUnlocked(int lvl) {
    return store().getInt(numberedKey(LEVEL_PREFIX, lvl), 0) == 1;
}

void SaveData::setAchievementUnlocked(const std::string& achievement, int val) {
    store().setInt(achievement, val);
}

int SaveData::isAchievementUnlocked(const std::string& achievement) {
    return store().getInt(achievement, 0);
}

void SaveData::setAchievementScore(const std::string& achievement, int score) {
    store().setInt(achievement, score);
}

int SaveData::getAchievementScore(const std::string& achievement) {
    return nonNegative(store().getInt(achievement, 0));
}

void SaveData::clearAllSaveData() {
    store().deleteAll();
}
