// The desktop's local game service: the best ten scores per leaderboard with
// their dates, achievement progress, kept in the data folder across launches,
// replaced whole on every change, and a damaged file kept aside.

#include "engine/platform/DesktopServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using engine::platform::FileGameServiceStore;

class LocalGameService : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("gameservice_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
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
            ASSERT_TRUE(store.submitScore("board.a", i * 10 % 70, "2026-01-" + std::string(i < 10 ? "0" : "") + std::to_string(i)));
        }
        store.submitScore("board.b", 5, "2026-02-01");
        ASSERT_TRUE(store.reportAchievement("ach.1", 100));
    }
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

TEST_F(LocalGameService, ADamagedFileIsKeptAsideAndTheStoreStartsAfresh) {
    for (const char* text : {"score\tboard\tnot a number\t2026-01-01\n", "garbage\n", "achievement\tx\t400\n"}) {
        {
            std::ofstream out(file);
            out << text;
        }
        FileGameServiceStore store(file);
        EXPECT_TRUE(store.leaderboard("board").empty()) << text;
        EXPECT_FALSE(fs::exists(file)) << text;
        store.submitScore("board", 3, "2026-01-01");
        EXPECT_TRUE(fs::exists(file)) << text;
        fs::remove(file);
    }
    EXPECT_TRUE(fs::exists(fs::path(file.string() + ".corrupt-1")));
    EXPECT_TRUE(fs::exists(fs::path(file.string() + ".corrupt-3")));
}

TEST_F(LocalGameService, IdentifiersTheFileCannotHoldAreRefused) {
    FileGameServiceStore store(file);
    EXPECT_FALSE(store.submitScore("tab\there", 1, "2026-01-01"));
    EXPECT_FALSE(store.submitScore("line\nbreak", 1, "2026-01-01"));
    EXPECT_FALSE(store.reportAchievement("", 100));
    EXPECT_TRUE(store.submitScore("fine.id", 1, "2026-01-01"));
    EXPECT_TRUE(store.reportAchievement("fine.ach", 250));
    EXPECT_EQ(store.achievementProgress("fine.ach"), 100) << "progress is capped at 100";
}

}  // namespace
