#include "progress/Achievements.h"

#include "engine/Log.h"
#include "engine/Saturating.h"
#include "progress/SaveData.h"
#include "services/GameServices.h"
#include "services/PlatformTypes.h"
#include "services/ServiceIds.h"

#include <cstddef>
#include <cstdio>
#include <utility>
#include <string_view>

namespace {

constexpr int NUM_ACHIEVEMENTS = 15;
constexpr int GRIND_LIMIT = 100;
constexpr int BIRD_TRIP_LIMIT = 10;
constexpr int JUMP_BALL_LIMIT = 30;
constexpr int DOUBLE_FIGURES = 10;
constexpr int TRIPLE_FIGURES = 100;

// In id order: entry 0 belongs to id 1, so moving a word changes which feat a stored flag belongs
// to. Being constexpr, the table is ready before the header's static strings are built from it
// through platformIds().
constexpr const char* WORDS[NUM_ACHIEVEMENTS] = {
    "doublefigures", "triplefigures", "fromonetoanother", "superman",    "speeddemon",
    "greatballsofsnow", "rockhopper", "upandover",        "mooveit",     "beaverleaper",
    "skipasnowman",  "hathazard",     "flylikeabird",     "enjoyyourtrip", "dayandnight",
};

// Store keys of the lifetime counters.
constexpr const char* KEY_BALLS = "numBalls";
constexpr const char* KEY_ROCKS = "numRocks";
constexpr const char* KEY_TREES = "numTrees";
constexpr const char* KEY_MOOSE = "numMoose";
constexpr const char* KEY_BEAVERS = "numBeavers";
constexpr const char* KEY_BIRDS = "numBirds";

// Guards each use of slot() on an id from a caller: id 0 would become -1 and wrap to a huge index.
bool validId(int id) {
    if (id < 1 || id > NUM_ACHIEVEMENTS) {
        engine::logLine("Achievements: no achievement %d", id);
        return false;
    }
    return true;
}

std::size_t slot(int id) { return static_cast<std::size_t>(id - 1); }

// A counting achievement: one more, and the feat once the limit is reached.
void count(int& counter, int limit, int id, const char* event) {
    Achievements::record(event);
    counter = engine::addSaturating(counter, 1);
    if (counter >= limit && !Achievements::getAchievement(id)) {
        Achievements::unlockAchievement(id);
    }
}

}  // namespace

std::string Achievements::platformId(const std::string& word) { return std::string(content::build::APP_ID) + "." + word; }

std::string Achievements::googleId(int id) {
    // The build carries the fifteen identifiers the service issued, in achievement order.
    std::string_view all = content::build::GOOGLE_ACH_IDS;
    // Drops one leading entry per step, so id 1 drops none. With "a;b;c" and id 2, one step leaves
    // "b;c" and the return cuts it to "b". A list with too few entries gives an empty string.
    for (int n = 1; n < id && !all.empty(); ++n) {
        const auto semicolon = all.find(';');
        all = semicolon == std::string_view::npos ? std::string_view() : all.substr(semicolon + 1);
    }
    return std::string(all.substr(0, all.find(';')));
}

std::array<std::string, 15> Achievements::platformIds() {
    std::array<std::string, 15> ids;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ids[i] = platformId(WORDS[i]);
    }
    return ids;
}

std::array<std::string, 15> Achievements::googleIds() {
    std::array<std::string, 15> ids;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ids[i] = googleId(static_cast<int>(i) + 1);
    }
    return ids;
}

void Achievements::record(std::string call) {
    if (recordCalls) {
        calls.push_back(std::move(call));
    }
}

void Achievements::resetStatics() {
    // Both pointer lists must stay in id order, because the loop below pairs them by index with
    // the freshly built arrays.
    std::string* platform[] = {&ACH_1_DOUBLE_FIGURES, &ACH_2_TRIPLE_FIGURES, &ACH_3_JUMP_BALL,    &ACH_4_SUPERMAN,
                               &ACH_5_SPEED_DEMON,    &ACH_6_JUMP_BALL_30,   &ACH_7_100_ROCKS,    &ACH_8_100_TREES,
                               &ACH_9_100_MOOSE,      &ACH_10_100_BEAVER,    &ACH_11_SNOWMAN,     &ACH_12_HAT_TRIP,
                               &ACH_13_BIRD_TRIP,     &ACH_14_PENGUIN_TRIP,  &ACH_15_DAY_AND_NIGHT};
    std::string* google[] = {&G_ACH_ID_1_DOUBLE_FIGURES, &G_ACH_ID_2_TRIPLE_FIGURES, &G_ACH_ID_3_JUMP_BALL,
                             &G_ACH_ID_4_SUPERMAN,       &G_ACH_ID_5_SPEED_DEMON,    &G_ACH_ID_6_JUMP_BALL_30,
                             &G_ACH_ID_7_100_ROCKS,      &G_ACH_ID_8_100_TREES,      &G_ACH_ID_9_100_MOOSE,
                             &G_ACH_ID_10_100_BEAVER,    &G_ACH_ID_11_SNOWMAN,       &G_ACH_ID_12_HAT_TRIP,
                             &G_ACH_ID_13_BIRD_TRIP,     &G_ACH_ID_14_PENGUIN_TRIP,  &G_ACH_ID_15_DAY_AND_NIGHT};
    _names = platformIds();
    _googleNames = googleIds();
    for (std::size_t i = 0; i < _names.size(); ++i) {
        *platform[i] = _names[i];
        *google[i] = _googleNames[i];
    }
    // Clears the flags in memory only; the store is untouched, so a later load() brings earned
    // feats back.
    _unlocks = {boolDouble,  boolTriple,  boolJumpBall, boolSuperman, boolSpeed,
                boolJumpBall30, boolRocks, boolTrees,   boolMoose,    boolBeaver,
                boolSnowman, boolTripHat, boolTripBird, boolTripPenguin, boolDayNight};
    _numBalls = 0;
    _numRocks = 0;
    _numTrees = 0;
    _numMoose = 0;
    _numBeavers = 0;
    _numBirds = 0;
    _playDay = false;
    _playNight = false;
    calls.clear();
}

void Achievements::load() {
    // Only sets flags: an unlock earned earlier in this launch stays.
    for (std::size_t i = 0; i < _names.size(); ++i) {
        // Only the value 1 counts as earned; an absent key reads 0 and leaves the flag as it is.
        if (SaveData::isAchievementUnlocked(_names[i]) == 1) {
            _unlocks[i] = true;
        }
    }
    getGrindNumbers();
}

// An invalid id reads as locked, and the short circuit keeps it away from the array.
bool Achievements::getAchievement(int id) { return validId(id) && _unlocks[slot(id)]; }

void Achievements::unlockAchievement(int id) {
    if (!validId(id)) {
        return;
    }
    record("unlock " + std::to_string(id));
    _unlocks[slot(id)] = true;
    SaveData::setAchievementUnlocked(_names[slot(id)], 1);
    if (launchPlatform() == PlatformTypes::android) {
        GameServices::ReportAchievement(_googleNames[slot(id)]);
    } else {
        GameServices::ReportAchievement(_names[slot(id)]);
    }
}

// Writes 0 to the store as well, so load() can't restore the flags. The counters keep their
// values.
void Achievements::lockAllAchievements() {
    for (std::size_t i = 0; i < _names.size(); ++i) {
        SaveData::setAchievementUnlocked(_names[i], 0);
        _unlocks[i] = false;
    }
}

void Achievements::tripped(int id) {
    record("tripped " + std::to_string(id));
    if (id == id_TripHat || id == id_TripPenguin) {
        if (!getAchievement(id)) {
            unlockAchievement(id);
        }
    } else if (id == id_TripBird) {
        birdHandler();
    }
}

void Achievements::birdHandler() { count(_numBirds, BIRD_TRIP_LIMIT, id_TripBird, "birdHandler"); }

void Achievements::supermanHandler() {
    record("supermanHandler");
    if (!getAchievement(id_Superman)) {
        unlockAchievement(id_Superman);
    }
}

void Achievements::ballJumpHandler(bool fiveInARow) {
    record(std::string("ballJumpHandler ") + (fiveInARow ? "true" : "false"));
    _numBalls = engine::addSaturating(_numBalls, 1);
    if (_numBalls == 1 && !getAchievement(id_JumpBall)) {
        unlockAchievement(id_JumpBall);
    } else if (_numBalls == JUMP_BALL_LIMIT && !getAchievement(id_JumpBall30)) {
        unlockAchievement(id_JumpBall30);
    }
    if (fiveInARow && !getAchievement(id_Speed)) {
        unlockAchievement(id_Speed);
    }
}

void Achievements::snowmanSkipped() {
    record("snowmanSkipped");
    if (!getAchievement(id_Snowman)) {
        unlockAchievement(id_Snowman);
    }
}

void Achievements::rockHandler() { count(_numRocks, GRIND_LIMIT, id_100Rocks, "rockHandler"); }
void Achievements::treeHandler() { count(_numTrees, GRIND_LIMIT, id_100Trees, "treeHandler"); }
void Achievements::mooseHandler() { count(_numMoose, GRIND_LIMIT, id_100Moose, "mooseHandler"); }
void Achievements::beaverHandler() { count(_numBeavers, GRIND_LIMIT, id_100Beaver, "beaverHandler"); }

// Overwrites the counters in memory, dropping whatever was counted since the last save. Negative
// stored values come back as 0.
void Achievements::getGrindNumbers() {
    _numBalls = SaveData::getAchievementScore(KEY_BALLS);
    _numRocks = SaveData::getAchievementScore(KEY_ROCKS);
    _numTrees = SaveData::getAchievementScore(KEY_TREES);
    _numMoose = SaveData::getAchievementScore(KEY_MOOSE);
    _numBeavers = SaveData::getAchievementScore(KEY_BEAVERS);
    _numBirds = SaveData::getAchievementScore(KEY_BIRDS);
}

void Achievements::saveGrindNumbers() {
    record("saveGrindNumbers");
    SaveData::setAchievementScore(KEY_BALLS, _numBalls);
    SaveData::setAchievementScore(KEY_ROCKS, _numRocks);
    SaveData::setAchievementScore(KEY_TREES, _numTrees);
    SaveData::setAchievementScore(KEY_MOOSE, _numMoose);
    SaveData::setAchievementScore(KEY_BEAVERS, _numBeavers);
    SaveData::setAchievementScore(KEY_BIRDS, _numBirds);
}

void Achievements::resetGrindNumbers() {
    record("resetGrindNumbers");
    getGrindNumbers();
}

void Achievements::scoreHandler(int score) {
    record("scoreHandler " + std::to_string(score));
    if (score < DOUBLE_FIGURES) {
        return;
    }
    if (!getAchievement(id_Double)) {
        unlockAchievement(id_Double);
    }
    if (score >= TRIPLE_FIGURES && !getAchievement(id_Triple)) {
        unlockAchievement(id_Triple);
    }
}

bool Achievements::checkDayNight() { return _playDay && _playNight; }

void Achievements::setPlayDay(bool b) {
    record(std::string("setPlayDay ") + (b ? "true" : "false"));
    if (getAchievement(id_DayNight)) {
        return;
    }
    if (b) {
        _playDay = true;
    } else {
        _playNight = true;
    }
    if (checkDayNight()) {
        unlockAchievement(id_DayNight);
    }
}
