// The desktop's local game service: the best ten scores per leaderboard with
// their dates, achievement progress, kept in the data folder across launches,
// replaced whole on every change, and a damaged file kept aside.

#include "engine/platform/FileGameServiceStore.h"
#include "support/PermissionsBinding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::platform::FileGameServiceStore;

// Tests get a folder each, named after the test, so they cannot read one another's files.
class LocalGameService : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("gameservice_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an interrupted run are cleared before the test as well as after it;
        // remove_all accepts a path that does not exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "gameservice.txt";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    fs::path file;
};

TEST_F(LocalGameService, KeepsTheBestTenPerLeaderboardWithDatesAcrossLaunches) {
    {
        FileGameServiceStore store(file);
        for (int i = 1; i <= 12; ++i) {
            // The scores run 10 to 60, then 0, then 10 to 50. The eleventh (40) pushes out the 0
            // and the twelfth (50) pushes out a 10, so each submission makes the list at the time
            // it is sent.
            ASSERT_TRUE(store.submitScore("board.a", i * 10 % 70, "2026-01-" + std::string(i < 10 ? "0" : "") + std::to_string(i)));
        }
        store.submitScore("board.b", 5, "2026-02-01");
        ASSERT_TRUE(store.reportAchievement("ach.1", 100));
    }
    // The first store is gone by now, so what this one knows can only have come from the file, as
    // after a new launch.
    FileGameServiceStore again(file);
    const auto a = again.leaderboard("board.a");
    ASSERT_EQ(a.size(), 10u);
    EXPECT_EQ(a[0].score, 60);
    EXPECT_EQ(a[0].date, "2026-01-06");
    // Equal scores: the earlier one ranks higher.
    EXPECT_EQ(a[1].score, 50);
    EXPECT_EQ(a[1].date, "2026-01-05");
    EXPECT_EQ(a[2].score, 50);
    EXPECT_EQ(a[2].date, "2026-01-12");
    for (std::size_t i = 1; i < a.size(); ++i) {
        EXPECT_GE(a[i - 1].score, a[i].score);
    }
    EXPECT_EQ(again.leaderboard("board.b").size(), 1u);
    EXPECT_TRUE(again.leaderboard("board.c").empty());
    EXPECT_EQ(again.achievementProgress("ach.1"), 100);
    EXPECT_EQ(again.achievementProgress("ach.2"), 0);
    EXPECT_FALSE(fs::exists(fs::path(file.string() + ".tmp"))) << "no half-written file is left behind";
}

TEST_F(LocalGameService, AHandEditedOrDamagedFileKeepsEveryGoodLineAndTheOriginalAside) {
    const struct {
        const char* name;
        std::string text;
        std::size_t scores;  // on "board"
        int achievement;     // progress of "ach"
        bool keptAside;
    } cases[] = {
        {"asWritten", "# Skellow Brumb game service\nscore\tboard\t42\t2026-01-01\nachievement\tach\t100\n", 1, 100, false},
        {"crlfAndBom", "\xef\xbb\xbfscore\tboard\t42\t2026-01-01\r\nachievement\tach\t100\r\n", 1, 100, false},
        {"oldMacCr", "# Skellow Brumb game service\rscore\tboard\t42\t2026-01-01\rscore\tboard\t9\t2026-01-02\rachievement\tach\t100\r", 2, 100, false},
        {"blanksAndPlus", "\n  score\tboard\t+42\t2026-01-01  \n\nachievement\tach\t 50\n", 1, 50, false},
        {"badScoreAmongGood", "score\tboard\tnot a number\t2026-01-01\nscore\tboard\t7\t2026-01-02\n", 1, 0, true},
        {"garbage", "garbage\nachievement\tach\t100\n", 0, 100, true},
        {"achievementPastAHundred", "achievement\tach\t400\nscore\tboard\t1\t2026-01-01\n", 1, 0, true},
        {"binary", std::string("\x00\xff\x01\n", 4), 0, 0, true},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            std::ofstream out(file, std::ios::binary);
            out << c.text;
        }
        FileGameServiceStore store(file);
        EXPECT_EQ(store.leaderboard("board").size(), c.scores) << c.name;
        EXPECT_EQ(store.achievementProgress("ach"), c.achievement) << c.name;
        const fs::path aside = file.string() + ".corrupt-1";
        EXPECT_EQ(fs::exists(aside), c.keptAside) << c.name;
        if (c.keptAside) {
            std::ifstream in(aside, std::ios::binary);
            const std::string kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            EXPECT_EQ(kept, c.text) << c.name << ": the original is kept byte for byte";
        }
        ASSERT_TRUE(store.submitScore("board", 3, "2026-01-03")) << c.name;
        FileGameServiceStore again(file);
        EXPECT_EQ(again.leaderboard("board").size(), c.scores + 1) << c.name;
        EXPECT_EQ(again.achievementProgress("ach"), c.achievement) << c.name;
    }
}

TEST_F(LocalGameService, SomethingThatIsNoFileIsMovedAsideAndTheStoreStartsAfresh) {
    // A folder sits where the file belongs. It has to be moved away first, or the path would not
    // be free for the write below.
    fs::create_directory(file);
    FileGameServiceStore store(file);
    EXPECT_TRUE(fs::is_directory(file.string() + ".corrupt-1"));
    EXPECT_TRUE(store.submitScore("board", 3, "2026-01-01"));
    EXPECT_EQ(FileGameServiceStore(file).leaderboard("board").size(), 1u);
}

TEST_F(LocalGameService, ASaveThatFailsIsToldOnceKeepsTheEntriesAndIsTriedAgainLessAndLess) {
    // A plain file where the folder should be: every save fails, root or not.
    std::ofstream(dir / "blocked") << "not a folder";
    const fs::path blocked = dir / "blocked" / "gameservice.txt";
    FileGameServiceStore store(blocked);
    std::vector<std::string> told;
    store.onProblem = [&told](const std::string& text) { told.push_back(text); };

    EXPECT_FALSE(store.submitScore("board", 42, "2026-01-01"));
    EXPECT_EQ(told, std::vector<std::string>{"Leaderboard cannot be saved: write error"});
    EXPECT_EQ(store.leaderboard("board").size(), 1u) << "the entry is kept in memory";
    // An hour of frames: tries at 0, 1, 3, 7, 15, 31, 63 s, then every 60 s, as the progress does.
    for (int second = 0; second <= 3600; ++second) {
        EXPECT_FALSE(store.autoSave(static_cast<float>(second)));
    }
    EXPECT_EQ(store.failedSaves(), 1 + 7 + (3600 - 63) / 60);
    EXPECT_EQ(told.size(), 1u) << "once, not at every try";

    // Quitting, with the folder back: the last try saves it, and the notice is gone.
    fs::remove(dir / "blocked");
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.problem().empty());
    EXPECT_EQ(FileGameServiceStore(blocked).leaderboard("board").size(), 1u);
}

TEST_F(LocalGameService, AFileThatMayNotBeReadIsToldAndNeverSavedOver) {
    const std::string before = "score\tboard\t90\t2025-12-31\n";
    std::ofstream(file) << before;
    fs::permissions(file, fs::perms::none);
    const int failed = withPermissionsBinding(dir, [](const fs::path& folder) {
        FileGameServiceStore store(folder / "gameservice.txt");
        std::vector<std::string> told;
        store.onProblem = [&told](const std::string& text) { told.push_back(text); };
        if (store.autoSave(0) != true || told.size() != 1) {
            return 1;  // told at the first frame, before anything is lost
        }
        if (store.submitScore("board", 7, "2026-01-01") || store.autoSave(5) || store.flush()) {
            return 2;  // it must not write over the file
        }
        if (told != std::vector<std::string>{"Leaderboard cannot be saved: the save file cannot be read"}) {
            return 3;
        }
        return store.leaderboard("board").size() == 1 ? 0 : 4;
    });
    EXPECT_EQ(failed, 0);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before);
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1")) << "nothing to keep aside: the file is not corrupt";
}

TEST_F(LocalGameService, IdentifiersTheFileCannotHoldAreRefused) {
    FileGameServiceStore store(file);
    // Tabs separate the fields and line breaks the records, so an identifier holding either would
    // be read back as something else.
    EXPECT_FALSE(store.submitScore("tab\there", 1, "2026-01-01"));
    EXPECT_FALSE(store.submitScore("line\nbreak", 1, "2026-01-01"));
    EXPECT_FALSE(store.reportAchievement("", 100));
    EXPECT_TRUE(store.submitScore("fine.id", 1, "2026-01-01"));
    // A reported 250 is accepted and stored as 100, whereas a 400 already standing in the file
    // makes that line count as damaged.
    EXPECT_TRUE(store.reportAchievement("fine.ach", 250));
    EXPECT_EQ(store.achievementProgress("fine.ach"), 100) << "progress is capped at 100";
}

}  // namespace
