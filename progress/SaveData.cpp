#include "progress/SaveData.h"

#include "engine/Preferences.h"

namespace {

constexpr const char* HIGH_SCORE_KEY = "highScore";
constexpr const char* COINS_KEY = "coins";
constexpr const char* BEAR_PREFIX = "bear_";
constexpr const char* LEVEL_PREFIX = "lvl_";

engine::Preferences& store() {
    return engine::Preferences::active();
}

std::string numberedKey(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

}  // namespace

void SaveData::saveHighScore(int score) {
    store().setInt(HIGH_SCORE_KEY, score);
}

int SaveData::getHighScore() {
    return store().getInt(HIGH_SCORE_KEY, 0);
}

void SaveData::saveCoins(int coins) {
    store().setInt(COINS_KEY, coins);
}

int SaveData::getSavedCoins() {
    return store().getInt(COINS_KEY, 0);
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
    return store().getInt(achievement, 0);
}

void SaveData::clearAllSaveData() {
    store().deleteAll();
}
