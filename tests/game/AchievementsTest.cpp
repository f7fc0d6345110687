// The fifteen achievements: what earns each, that an unlock is stored and
// reported once, the lifetime counters and when they persist, and the day and
// night record of one launch.

#include "CreatureTestScene.h"

#include "content/BuildSettings.h"
#include "engine/Application.h"
#include "progress/Achievements.h"
#include "progress/SaveData.h"

#include <functional>

namespace {

using creaturetest::CreatureScene;

// Fires the static Achievements handlers and checks the outcome in up to three places: the flag in
// memory, the value in SaveData and the "achievement" lines of the trace. Flags and counters are
// static, so a test that needs a past puts it in the store first, calls relaunch() so that load()
// reads it, and only then fires handlers. The platform option is set for each test because the
// identifier that gets reported depends on it. The last test leaves the handlers' isolation and
// ends real runs through GameController, which decides whether counts are written, kept in memory
// or dropped.
class AchievementsTest : public CreatureScene {
protected:
    void SetUp() override {
        CreatureScene::SetUp();
        engine::Application::setOption("platform", "web");
    }
    void TearDown() override {
        // The option is static and outlives the fixture, so it is cleared here; otherwise "web",
        // or the "android" one test sets, would carry over into later tests of the same process.
        engine::Application::setOption("platform", "");
        CreatureScene::TearDown();
    }

    // A new launch over the same store: class state back to launch values, then the load step.
    void relaunch() {
        // The reset has to come first. load() never clears a flag that is already set, so without
        // it a flag left in memory would look as if it had come from the store.
        Achievements::resetStatics();
        Achievements::load();
    }

    // Identifiers reported to the game service so far, oldest first.
    std::vector<std::string> reported() {
        // Rebuilds the list from the trace text, which relaunch() does not empty, so the result
        // covers the whole test and not just the latest launch. Lines without an id field are
        // skipped.
        std::vector<std::string> ids;
        for (const auto& line : traceLines("achievement")) {
            const std::string key = "\"id\":\"";
            const auto at = line.find(key);
            if (at != std::string::npos) {
                const auto from = at + key.size();
                // The second find starts just after the opening quote and stops at the closing
                // one. For "id":"abc" it yields a length of 3 and the text abc.
                ids.push_back(line.substr(from, line.find('"', from) - from));
            }
        }
        return ids;
    }

    static std::string id(const std::string& word) { return std::string(content::build::APP_ID) + "." + word; }
};

TEST_F(AchievementsTest, IdentifiersAreTheAppIdAndTheFeatsWord) {
    const std::vector<std::pair<int, std::string>> table = {
        {1, "doublefigures"}, {2, "triplefigures"}, {3, "fromonetoanother"}, {4, "superman"},
        {5, "speeddemon"},    {6, "greatballsofsnow"}, {7, "rockhopper"},    {8, "upandover"},
        {9, "mooveit"},       {10, "beaverleaper"},  {11, "skipasnowman"},   {12, "hathazard"},
        {13, "flylikeabird"}, {14, "enjoyyourtrip"}, {15, "dayandnight"}};
    for (const auto& [n, word] : table) {
        // Achievement numbers start at 1 and the name array at 0, so number 15 is read from index
        // 14.
        EXPECT_EQ(Achievements::_names[static_cast<std::size_t>(n - 1)], id(word));
    }
    EXPECT_EQ(Achievements::ACH_1_DOUBLE_FIGURES, id("doublefigures"));
    EXPECT_EQ(Achievements::ACH_15_DAY_AND_NIGHT, id("dayandnight"));
}

TEST_F(AchievementsTest, AnUnlockIsStoredAndReportedOnce) {
    Achievements::supermanHandler();
    // The second call finds the flag already set and must add nothing; comparing the whole list
    // below, not just its contents, is what catches a duplicate report.
    Achievements::supermanHandler();
    EXPECT_TRUE(Achievements::getAchievement(Achievements::id_Superman));
    EXPECT_EQ(SaveData::isAchievementUnlocked(id("superman")), 1);
    EXPECT_EQ(reported(), std::vector<std::string>{id("superman")});
    // Nothing is reported again at the next launch; the flag comes back from the store.
    relaunch();
    EXPECT_TRUE(Achievements::getAchievement(Achievements::id_Superman));
    // The flag loaded from the store is what keeps this call quiet. The count is still 1 because
    // the report from before the relaunch remains in the trace.
    Achievements::supermanHandler();
    EXPECT_EQ(reported().size(), 1u);
}

TEST_F(AchievementsTest, OnAndroidTheServiceGetsItsOwnIdentifiers) {
    // Replaces the "web" chosen in SetUp. The option changes only what is reported: the store key
    // stays the same, so stored progress does not depend on the service's identifiers.
    engine::Application::setOption("platform", "android");
    Achievements::snowmanSkipped();
    EXPECT_EQ(reported(), std::vector<std::string>{Achievements::G_ACH_ID_11_SNOWMAN});
    EXPECT_EQ(SaveData::isAchievementUnlocked(id("skipasnowman")), 1);  // stored under the platform id all the same
}

TEST_F(AchievementsTest, ScoreFeatsForNewBestScores) {
    // The samples fall in one, two and three digits: 9 earns nothing, 12 earns the first feat, and
    // 150 adds only the second because the first is already held.
    Achievements::scoreHandler(9);
    EXPECT_TRUE(reported().empty());
    Achievements::scoreHandler(12);
    EXPECT_EQ(reported(), std::vector<std::string>{id("doublefigures")});
    Achievements::scoreHandler(150);
    EXPECT_EQ(reported(), (std::vector<std::string>{id("doublefigures"), id("triplefigures")}));
}

TEST_F(AchievementsTest, ExactlyTheThirtiethSnowballJumpEarnsGreatBallsOfSnow) {
    // Starting from a stored 28 puts the two jumps below at 29 and 30, one on each side of the
    // condition.
    SaveData::setAchievementScore("numBalls", 28);
    relaunch();
    Achievements::ballJumpHandler(false);  // 29
    EXPECT_FALSE(Achievements::getAchievement(Achievements::id_JumpBall30));
    Achievements::ballJumpHandler(false);  // 30
    EXPECT_TRUE(Achievements::getAchievement(Achievements::id_JumpBall30));
    EXPECT_FALSE(Achievements::getAchievement(Achievements::id_JumpBall));  // the first jump was long ago

    // Locked again past 30, it can no longer be earned.
    Achievements::lockAllAchievements();
    // These jumps carry the count from 30 to 70. The feat needs the count to equal 30, unlike the
    // rocks, which earn theirs again at any count past 100. It also shows that locking keeps the
    // ball counter: had it gone back to 0, the thirtieth pass would have earned the feat.
    for (int i = 0; i < 40; ++i) {
        Achievements::ballJumpHandler(false);
    }
    EXPECT_FALSE(Achievements::getAchievement(Achievements::id_JumpBall30));
    EXPECT_EQ(SaveData::isAchievementUnlocked(id("greatballsofsnow")), 0);
}

TEST_F(AchievementsTest, FirstSnowballJumpAndFiveInARow) {
    Achievements::ballJumpHandler(false);
    EXPECT_EQ(reported(), std::vector<std::string>{id("fromonetoanother")});
    // The argument alone signals the run of five. This is only the second jump, so the handler
    // takes the caller's word and does no counting of its own for this feat.
    Achievements::ballJumpHandler(true);
    EXPECT_EQ(reported(), (std::vector<std::string>{id("fromonetoanother"), id("speeddemon")}));
}

TEST_F(AchievementsTest, DayAndNightMustBothBeSeenInOneLaunch) {
    Achievements::setPlayDay(true);
    // Forgets that day was seen. Without this relaunch the night below would complete the pair and
    // the check for false would fail.
    relaunch();
    Achievements::setPlayDay(false);
    EXPECT_FALSE(Achievements::getAchievement(Achievements::id_DayNight));

    Achievements::setPlayDay(true);  // the same launch now has both
    EXPECT_TRUE(Achievements::getAchievement(Achievements::id_DayNight));
    EXPECT_EQ(reported(), std::vector<std::string>{id("dayandnight")});
    // Both halves are still remembered here, so the condition holds again; the flag already earned
    // prevents a second report.
    Achievements::setPlayDay(false);
    EXPECT_EQ(reported().size(), 1u);
}

TEST_F(AchievementsTest, TripsOfTheHatAndThePenguinAtOnceTheBirdAtTen) {
    Achievements::tripped(Achievements::id_TripHat);
    Achievements::tripped(Achievements::id_TripPenguin);
    Achievements::tripped(Achievements::id_Superman);  // not a trip: nothing
    EXPECT_EQ(reported(), (std::vector<std::string>{id("hathazard"), id("enjoyyourtrip")}));
    // Nine trips leave the count one short, so the check after the loop tests the last value that
    // must not earn the feat.
    for (int i = 0; i < 9; ++i) {
        Achievements::tripped(Achievements::id_TripBird);
    }
    EXPECT_FALSE(Achievements::getAchievement(Achievements::id_TripBird));
    Achievements::tripped(Achievements::id_TripBird);
    EXPECT_TRUE(Achievements::getAchievement(Achievements::id_TripBird));
    // Hat, penguin and bird make three; the ignored Superman call and the nine early bird trips
    // added none.
    EXPECT_EQ(reported().size(), 3u);
}

TEST_F(AchievementsTest, GrindCountersReachAHundred) {
    struct Case {
        std::function<void()> handler;
        const char* key;
        int achievement;
    };
    const std::vector<Case> table = {{&Achievements::rockHandler, "numRocks", Achievements::id_100Rocks},
                                     {&Achievements::treeHandler, "numTrees", Achievements::id_100Trees},
                                     {&Achievements::mooseHandler, "numMoose", Achievements::id_100Moose},
                                     {&Achievements::beaverHandler, "numBeavers", Achievements::id_100Beaver}};
    for (const auto& c : table) {
        // Each row starts at 98, so the first call gives 99 and earns nothing and the second gives
        // 100. The relaunch is needed because handlers count in memory and would not see the
        // stored value.
        SaveData::setAchievementScore(c.key, 98);
        relaunch();
        c.handler();
        EXPECT_FALSE(Achievements::getAchievement(c.achievement)) << c.key;
        c.handler();
        EXPECT_TRUE(Achievements::getAchievement(c.achievement)) << c.key;
    }
}

TEST_F(AchievementsTest, CountersStopAtTheTopOfTheRangeAndLoadNeverBelowZero) {
    // Handlers are held as functions without arguments. ballJumpHandler takes a flag, so it is
    // wrapped in a lambda that passes false.
    const std::vector<std::pair<std::function<void()>, const char*>> table = {
        {&Achievements::rockHandler, "numRocks"}, {&Achievements::treeHandler, "numTrees"},
        {&Achievements::mooseHandler, "numMoose"}, {&Achievements::beaverHandler, "numBeavers"},
        {&Achievements::birdHandler, "numBirds"}, {[] { Achievements::ballJumpHandler(false); }, "numBalls"}};
    for (const auto& [handler, key] : table) {
        // At INT_MAX one more plain increment would be signed overflow, which is undefined in C++,
        // so the handler has to stop there. It is called twice to show that the value holds.
        SaveData::setAchievementScore(key, INT_MAX);
        relaunch();
        handler();
        handler();
        // Handlers change only the counter in memory, so it must be saved before the store can
        // show the result.
        Achievements::saveGrindNumbers();
        EXPECT_EQ(SaveData::getAchievementScore(key), INT_MAX) << key << " wrapped";

        // A negative stored value must load as 0, so one call gives 1. Counting on from the raw
        // value would give -39.
        SaveData::setAchievementScore(key, -40);
        relaunch();
        handler();
        Achievements::saveGrindNumbers();
        EXPECT_EQ(SaveData::getAchievementScore(key), 1) << key << " counted on from below zero";
    }
}

TEST_F(AchievementsTest, LockingAllKeepsTheCounters) {
    SaveData::setAchievementScore("numRocks", 100);
    relaunch();
    Achievements::rockHandler();
    // An assertion, because the checks for false after locking would prove nothing if the feat had
    // never been earned.
    ASSERT_TRUE(Achievements::getAchievement(Achievements::id_100Rocks));
    Achievements::lockAllAchievements();
    // The stored 100 plus one rock. Locking clears flags only, which is why the next rock, the
    // 102nd, is enough to earn the feat again.
    EXPECT_EQ(Achievements::_numRocks, 101);
    for (int n = 1; n <= 15; ++n) {
        EXPECT_FALSE(Achievements::getAchievement(n));
    }
    Achievements::rockHandler();  // the next rock earns it again at once
    EXPECT_TRUE(Achievements::getAchievement(Achievements::id_100Rocks));
}

TEST_F(AchievementsTest, LoadingNeverClearsAFlagEarnedThisLaunch) {
    Achievements::supermanHandler();
    // Sets memory and store against each other in both directions: superman is earned in memory
    // but 0 in the store, mooveit the reverse. load() is called without a reset and must leave
    // both set.
    SaveData::setAchievementUnlocked(id("superman"), 0);
    SaveData::setAchievementUnlocked(id("mooveit"), 1);
    Achievements::load();
    EXPECT_TRUE(Achievements::getAchievement(Achievements::id_Superman));
    EXPECT_TRUE(Achievements::getAchievement(Achievements::id_100Moose));
}

TEST_F(AchievementsTest, AnAbandonedRunDropsItsCountsANormalEndKeepsThem) {
    GameController& gc = playing();
    GameController::setScoreHigh(50);
    for (int i = 0; i < 6; ++i) {
        Achievements::tripped(Achievements::id_TripBird);
    }
    gc.gameOver();  // no new best: counted in memory only
    EXPECT_EQ(Achievements::_numBirds, 6);
    EXPECT_EQ(SaveData::getAchievementScore("numBirds"), 0);

    startPlaying();
    for (int i = 0; i < 3; ++i) {
        Achievements::tripped(Achievements::id_TripBird);
        Achievements::rockHandler();
    }
    gc.quitGame();  // abandoned from the pause panel
    EXPECT_EQ(Achievements::_numBirds, 0);
    EXPECT_EQ(Achievements::_numRocks, 0);

    startPlaying();
    for (int i = 0; i < 4; ++i) {
        Achievements::tripped(Achievements::id_TripBird);
    }
    gc.restartGame();  // retry from the pause panel drops them too
    EXPECT_EQ(Achievements::_numBirds, 0);

    startPlaying();
    Achievements::tripped(Achievements::id_TripBird);
    GameController::setScore(60);
    gc.gameOver();  // a new best writes the counters
    EXPECT_EQ(SaveData::getAchievementScore("numBirds"), 1);
    relaunch();
    EXPECT_EQ(Achievements::_numBirds, 1);
}

}  // namespace
