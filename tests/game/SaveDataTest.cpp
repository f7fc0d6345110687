/*
 * Runs SaveData's static functions against an engine::Preferences store that the test makes active
 * first, then checks both what the getters return and which ints lie under which keys. The fixture
 * gives each of its tests an empty store and withdraws it afterwards. Two parameterised suites
 * cover the key each setter writes and how unusual flag values read. The last test manages its own
 * stores instead: it flushes one to a file and opens new ones on the same file, as a relaunch
 * would.
 */
#include "progress/SaveData.h"

#include "engine/Preferences.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using engine::Preferences;

namespace {

// SaveData does not care which application identifier prefixes the achievement
// keys; any reverse-domain string stands in for the build's.
const std::string APP = "com.example.brumb.";

// Joined to APP, each word is a complete achievement key. The clear test sets all of them, so a
// key that clearing misses shows up in expectFreshInstall.
const std::vector<std::string> ACHIEVEMENT_WORDS = {
    "doublefigures", "triplefigures", "fromonetoanother", "superman",    "speeddemon",
    "greatballsofsnow", "rockhopper", "upandover",        "mooveit",     "beaverleaper",
    "skipasnowman",  "hathazard",     "flylikeabird",     "enjoyyourtrip", "dayandnight"};

// These keys are used as they stand, without the APP prefix.
const std::vector<std::string> COUNTERS = {"numBalls", "numRocks",   "numTrees",
                                           "numMoose", "numBeavers", "numBirds"};

// Each test plays on its own store, as a launch would.
class SaveDataStore : public ::testing::Test {
protected:
    // SaveData's functions take no store argument, so the active one has to be in place before the
    // test body runs.
    void SetUp() override { Preferences::setActive(&_prefs); }
    // _prefs dies with the fixture, so it must stop being the active store first.
    void TearDown() override { Preferences::setActive(nullptr); }

    // Reads what a launch of the game reads at start-up.
    void expectFreshInstall() const {
        EXPECT_EQ(SaveData::getHighScore(), 0);
        EXPECT_EQ(SaveData::getSavedCoins(), 0);
        // Starts at 0 although only bears 1 to 6 are ever saved here: bear 0 must read as locked
        // too.
        for (int bear = 0; bear <= 6; ++bear) {
            EXPECT_FALSE(SaveData::getBearsUnlocked(bear)) << "bear " << bear;
        }
        for (const auto& word : ACHIEVEMENT_WORDS) {
            EXPECT_EQ(SaveData::isAchievementUnlocked(APP + word), 0) << word;
        }
        for (const auto& counter : COUNTERS) {
            EXPECT_EQ(SaveData::getAchievementScore(counter), 0) << counter;
        }
        // Read straight from the store, where a missing key and a stored 0 look alike.
        EXPECT_EQ(Preferences::active().getInt("sessionNumber"), 0);
        EXPECT_EQ(Preferences::active().getInt("lastScoreSubmitted"), 0);
    }

    Preferences _prefs;
};

TEST_F(SaveDataStore, FreshInstallReadsZeroEverywhere) {
    expectFreshInstall();
    EXPECT_FALSE(SaveData::getLevelUnlocked(1));
}

// One setter call and the single store entry it must produce. The call is wrapped in a
// std::function, so setters with different parameters share one test, and it runs only after SetUp
// has made the store active.
struct WriteCase {
    const char* name;
    std::function<void()> write;
    std::string key;
    int stored;
};

class SaveDataWrite : public SaveDataStore, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SaveDataWrite, LandsUnderItsRegisteredKey) {
    const WriteCase& c = GetParam();
    std::vector<std::string> written;
    // The hook refers to a local vector, so nothing may write to _prefs after the test body ends.
    _prefs.onWrite = [&written](const std::string& key, int) { written.push_back(key); };

    c.write();

    // Compares the whole list, so a second write fails the test just as a wrong key does.
    EXPECT_EQ(written, std::vector<std::string>{c.key});
    // No case stores -99, so a missing key cannot pass for the 0 that achievementLocked expects.
    EXPECT_EQ(_prefs.getInt(c.key, -99), c.stored);
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits. Level 12 is there to show that a two-digit number reaches the key whole, as lvl_12.
INSTANTIATE_TEST_SUITE_P(
    SaveData, SaveDataWrite,
    ::testing::Values(
        WriteCase{"highScore", [] { SaveData::saveHighScore(37); }, "highScore", 37},
        WriteCase{"coins", [] { SaveData::saveCoins(1250); }, "coins", 1250},
        WriteCase{"bearOneDigit", [] { SaveData::saveBearsUnlocked(3); }, "bear_3", 1},
        WriteCase{"bearSix", [] { SaveData::saveBearsUnlocked(6); }, "bear_6", 1},
        WriteCase{"levelTwoDigits", [] { SaveData::setLevelUnlocked(12); }, "lvl_12", 1},
        WriteCase{"achievementFlag",
                  [] { SaveData::setAchievementUnlocked("com.example.brumb.superman", 1); },
                  "com.example.brumb.superman", 1},
        WriteCase{"achievementLocked",
                  [] { SaveData::setAchievementUnlocked("com.example.brumb.superman", 0); },
                  "com.example.brumb.superman", 0},
        WriteCase{"counter", [] { SaveData::setAchievementScore("numRocks", 250); }, "numRocks", 250}),
    [](const ::testing::TestParamInfo<WriteCase>& tested) { return std::string(tested.param.name); });

TEST_F(SaveDataStore, ReadsBackWhatItWrote) {
    SaveData::saveHighScore(41);
    SaveData::saveCoins(7);
    SaveData::saveBearsUnlocked(2);
    SaveData::setLevelUnlocked(4);
    SaveData::setAchievementUnlocked(APP + "rockhopper", 1);
    SaveData::setAchievementScore("numBirds", 12);

    EXPECT_EQ(SaveData::getHighScore(), 41);
    EXPECT_EQ(SaveData::getSavedCoins(), 7);
    EXPECT_TRUE(SaveData::getBearsUnlocked(2));
    // Bear 1 and, below, mooveit were never written: a write must not spill over to its
    // neighbours.
    EXPECT_FALSE(SaveData::getBearsUnlocked(1));
    EXPECT_TRUE(SaveData::getLevelUnlocked(4));
    EXPECT_EQ(SaveData::isAchievementUnlocked(APP + "rockhopper"), 1);
    EXPECT_EQ(SaveData::isAchievementUnlocked(APP + "mooveit"), 0);
    EXPECT_EQ(SaveData::getAchievementScore("numBirds"), 12);
}

class SaveDataStoredFlag : public SaveDataStore, public ::testing::WithParamInterface<int> {};

// The raw ints go in past the setters, which is how values other than 0 and 1 get there. With 2
// stored, the bear and the level read false while the achievement reads 2.
TEST_P(SaveDataStoredFlag, OnlyOneCountsAsBoughtOrUnlocked) {
    const int stored = GetParam();
    _prefs.setInt("bear_4", stored);
    _prefs.setInt("lvl_2", stored);
    _prefs.setInt(APP + "hathazard", stored);

    EXPECT_EQ(SaveData::getBearsUnlocked(4), stored == 1);
    EXPECT_EQ(SaveData::getLevelUnlocked(2), stored == 1);
    // The achievements see the raw value and count only 1 as earned.
    EXPECT_EQ(SaveData::isAchievementUnlocked(APP + "hathazard"), stored);
}

INSTANTIATE_TEST_SUITE_P(SaveData, SaveDataStoredFlag, ::testing::Values(0, 1, 2, -1, 100));

TEST_F(SaveDataStore, BalancesScoresAndCountersReadNeverBelowZero) {
    const struct {
        int stored;
        int read;
    } cases[] = {{0, 0}, {127, 127}, {INT_MAX, INT_MAX}, {-1, 0}, {INT_MIN, 0}};
    // Every value goes under all three keys, so the three getters must agree: -1 reads 0, INT_MAX
    // comes back unchanged.
    for (const auto& c : cases) {
        _prefs.setInt("coins", c.stored);
        _prefs.setInt("highScore", c.stored);
        _prefs.setInt("numRocks", c.stored);
        EXPECT_EQ(SaveData::getSavedCoins(), c.read) << c.stored;
        EXPECT_EQ(SaveData::getHighScore(), c.read) << c.stored;
        EXPECT_EQ(SaveData::getAchievementScore("numRocks"), c.read) << c.stored;
    }
    // The loop left INT_MIN under this key, so the 0 can only come from this save.
    SaveData::saveCoins(-3);
    EXPECT_EQ(_prefs.getInt("coins"), 0) << "a negative balance is never saved";
}

TEST_F(SaveDataStore, BearZeroHasNoKeyAndReadsFalse) {
    // With the six real bears unlocked, a false for bear 0 cannot come from an empty store.
    for (int bear = 1; bear <= 6; ++bear) {
        SaveData::saveBearsUnlocked(bear);
    }
    EXPECT_FALSE(SaveData::getBearsUnlocked(0));
    EXPECT_FALSE(_prefs.hasKey("bear_0"));
}

TEST_F(SaveDataStore, ClearAllSaveDataIsAFreshInstall) {
    SaveData::saveHighScore(99);
    SaveData::saveCoins(500);
    for (int bear = 1; bear <= 6; ++bear) {
        SaveData::saveBearsUnlocked(bear);
    }
    SaveData::setLevelUnlocked(3);
    for (const auto& word : ACHIEVEMENT_WORDS) {
        SaveData::setAchievementUnlocked(APP + word, 1);
    }
    for (const auto& counter : COUNTERS) {
        SaveData::setAchievementScore(counter, 10);
    }
    // Written by the ad policy and the score table in the same store.
    _prefs.setInt("sessionNumber", 8);
    // Must go with the rest: getInt alone could not tell a removed key from a stored 0, hence the
    // hasKey check below.
    _prefs.setInt("lastScoreSubmitted", 99);

    SaveData::clearAllSaveData();

    expectFreshInstall();
    EXPECT_FALSE(SaveData::getLevelUnlocked(3));
    EXPECT_FALSE(_prefs.hasKey("lastScoreSubmitted")) << "the next score is sent again";
}

TEST(SaveData, SurvivesARelaunchThroughTheFile) {
    // mkdtemp replaces the six X's in place, so the string must be writable and afterwards holds
    // the directory's real name.
    std::string pattern = (fs::temp_directory_path() / "savedata-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path file = fs::path(pattern) / "prefs.ini";
    {
        // The store is local to its block, so SaveData must not be called again until the next
        // block has made its own store active.
        Preferences prefs(file);
        Preferences::setActive(&prefs);
        SaveData::saveHighScore(23);
        SaveData::saveCoins(61);
        SaveData::saveBearsUnlocked(5);
        EXPECT_TRUE(prefs.flush());
    }
    {
        Preferences relaunched(file);
        Preferences::setActive(&relaunched);
        EXPECT_EQ(SaveData::getHighScore(), 23);
        EXPECT_EQ(SaveData::getSavedCoins(), 61);
        EXPECT_TRUE(SaveData::getBearsUnlocked(5));

        // Clearing has to reach the file as well, which the third store proves by reading it
        // afresh.
        SaveData::clearAllSaveData();
        EXPECT_TRUE(relaunched.flush());
    }
    {
        Preferences relaunched(file);
        Preferences::setActive(&relaunched);
        EXPECT_EQ(SaveData::getHighScore(), 0);
        EXPECT_FALSE(SaveData::getBearsUnlocked(5));
        Preferences::setActive(nullptr);
    }
    // The error_code overload reports a failed clean-up there instead of throwing out of the test.
    std::error_code ec;
    fs::remove_all(pattern, ec);
}

}  // namespace
