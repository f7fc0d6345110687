// The page keeps its local leaderboard where it keeps its saves: the store's
// text in a backing (local storage there, a plain struct here).
#include "engine/platform/FileGameServiceStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Lives in the test rather than in a store: a ShelfBacking holds just a reference, so text written
// through one store can be read by the next, and the test can look at it directly.
struct Shelf {
    bool saved = false;
    std::string text;
    std::vector<std::string> aside;
};

class ShelfBacking final : public engine::PreferenceBacking {
public:
    explicit ShelfBacking(Shelf& shelf) : _shelf(shelf) {}
    std::string name() const override { return "shelf"; }
    // The text is copied out even when nothing was written; the false result is what tells "no
    // save yet" from an empty save.
    bool read(std::string& text) override {
        text = _shelf.text;
        return _shelf.saved;
    }
    std::string write(const std::string& text) override {
        _shelf.saved = true;
        _shelf.text = text;
        return {};
    }
    // Pushes before counting, so the first name ends in 1. The shelf's own text stays where it is
    // until the next write.
    std::string keepAside() override {
        _shelf.aside.push_back(_shelf.text);
        return "shelf.corrupt-" + std::to_string(_shelf.aside.size());
    }

private:
    Shelf& _shelf;
};

using engine::platform::FileGameServiceStore;

}  // namespace

TEST(GameServiceBacking, ScoresAndAchievementsOutliveTheStore) {
    Shelf shelf;
    {
        // The inner scope destroys this store before the second is built, so the second can know
        // the scores from the shelf alone.
        FileGameServiceStore store(std::make_unique<ShelfBacking>(shelf));
        EXPECT_TRUE(store.submitScore("board", 12, "2026-12-24"));
        EXPECT_TRUE(store.submitScore("board", 30, "2026-12-25"));
        EXPECT_TRUE(store.reportAchievement("ach01", 100));
    }
    ASSERT_TRUE(shelf.saved);
    FileGameServiceStore again(std::make_unique<ShelfBacking>(shelf));
    const auto board = again.leaderboard("board");
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].score, 30);
    EXPECT_EQ(again.achievementProgress("ach01"), 100);
}

TEST(GameServiceBacking, GarbledTextIsKeptAsideAndTheStoreStartsAfresh) {
    Shelf shelf;
    shelf.saved = true;
    // The third field cannot be read as a score, and saved is set so that read() reports an
    // existing save.
    shelf.text = "score\tboard\tnot a number\t2026-12-24\n";
    FileGameServiceStore store(std::make_unique<ShelfBacking>(shelf));
    EXPECT_TRUE(store.leaderboard("board").empty());
    ASSERT_EQ(shelf.aside.size(), 1u);
    EXPECT_EQ(shelf.aside[0], "score\tboard\tnot a number\t2026-12-24\n");
    EXPECT_TRUE(store.submitScore("board", 5, "2026-12-24"));
    EXPECT_NE(shelf.text.find("score\tboard\t5\t2026-12-24"), std::string::npos);
}
