// The game-over menu as the player meets it: the wait below the screen, the
// rise with the trip sound, readiness and the menu music, the star and the
// badge, freezing under an overlay and the flight off the top when the next
// run starts (from the menu or from the shop).

#include "game/GameController.h"
#include "tests/game/MenusTestScene.h"
#include "ui/BasicButton.h"
#include "ui/MenuControl.h"
#include "ui/ScoreDisplayMenu.h"
#include "ui/ShopCoinDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using menustest::MenusScene;

namespace {

class GameOverMenu : public MenusScene {
protected:
    static void givenCoinsAndBears(int coins, const std::array<bool, 7>& unlocked) {
        GameController::Shared shared = GameController::shared();
        shared.coins = coins;
        shared.bearsUnlocked = unlocked;
        GameController::restoreShared(shared);
    }
    // Steps until the menu is ready; the number of frames it took, or -1.
    int stepUntilReady(int limit = 400) {
        for (int frame = 1; frame <= limit; ++frame) {
            step();
            if (menu() != nullptr && menu()->isReady) {
                return frame;
            }
        }
        return -1;
    }

    float menuY() { return menuObject()->transform().position().y; }
};

}  // namespace

// Nothing moves for 2 s; the trip sound comes on the frame the wait runs out;
// the panel eases up for 32 frames and only then is ready, with the menu music.
TEST_F(GameOverMenu, WaitsTwoSecondsThenRisesWithTheTripSoundAndIsReadyOnArrival) {
    startRun();
    endRun(7);
    step(1);
    ASSERT_NE(menu(), nullptr);
    EXPECT_FLOAT_EQ(menuY(), -2.2f) << "the panel waits below the screen";

    int tripFrame = -1;
    int readyFrame = -1;
    int musicBefore = -1;
    for (int frame = 2; frame <= 200 && readyFrame < 0; ++frame) {
        const float yBefore = menuY();
        step();
        if (tripFrame < 0 && sfxCount("trip") > 0) {
            tripFrame = frame;
            EXPECT_FLOAT_EQ(menuY(), -2.2f) << "the trip frame itself does not move the panel";
            musicBefore = musicCount("menu_music");
        }
        if (tripFrame < 0) {
            EXPECT_FLOAT_EQ(menuY(), -2.2f) << "frame " << frame;
            EXPECT_FALSE(menu()->isReady);
        } else if (!menu()->isReady && frame > tripFrame) {
            EXPECT_GT(menuY(), yBefore) << "rising, frame " << frame;
            EXPECT_EQ(musicCount("menu_music"), musicBefore) << "no menu music before arrival";
        }
        if (menu()->isReady) {
            readyFrame = frame;
        }
    }
    // 2 s at 60 frames per second, counted from the menu's first frame.
    ASSERT_GE(tripFrame, 120);
    EXPECT_LE(tripFrame, 122);
    EXPECT_EQ(readyFrame - tripFrame, 32);
    EXPECT_FLOAT_EQ(menuY(), 0.0f);
    EXPECT_EQ(musicCount("menu_music"), musicBefore + 1);
    EXPECT_EQ(sfxCount("trip"), 1);
}

// The play button (and the space key) only act once the menu is ready.
TEST_F(GameOverMenu, PlayWaitsForTheMenuToBeReady) {
    startRun();
    endRun(3);
    step(60);
    pressKey("space");
    step(2);
    EXPECT_EQ(gc()->state, GameController::GAME_OVER);
    ASSERT_GT(stepUntilReady(), 0);
    pressKey("space");
    step(2);
    EXPECT_EQ(gc()->state, GameController::ROLL_IN);
}

// Quitting from the pause panel: in place at once, ready at once, no trip sound.
TEST_F(GameOverMenu, AfterQuittingTheMenuIsInPlaceAndReadyAtOnce) {
    startRun();
    gc()->pauseToggle();
    step(1);
    gc()->quitGame();
    step(1);
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(menu()->isReady);
    EXPECT_FLOAT_EQ(menuY(), 0.0f);
    EXPECT_FLOAT_EQ(menu()->wait, 0.0f);
    EXPECT_EQ(musicCount("menu_music"), 2) << "the title's and the menu's";
    step(200);
    EXPECT_EQ(sfxCount("trip"), 0);
}

struct RestCase {
    int width;
    int height;
    float restY;
};

class GameOverMenuRest : public GameOverMenu, public ::testing::WithParamInterface<RestCase> {};

// On a screen wider than 2.15 the panel rests a little higher; at exactly 2.15 it does not.
TEST_P(GameOverMenuRest, RestsAtTheHeightOfItsScreen) {
    const RestCase c = GetParam();
    makeSizedEngine(c.width, c.height);
    startRun();
    endRun(1);
    ASSERT_GT(stepUntilReady(), 0);
    EXPECT_NEAR(menuY(), c.restY, 0.001f);
}

INSTANTIATE_TEST_SUITE_P(MenuControl, GameOverMenuRest,
                         ::testing::Values(RestCase{1280, 720, 0.0f}, RestCase{2150, 1000, 0.0f},
                                           RestCase{2200, 1000, 0.03f}));

// The panel dips, then flies off the top; everything it made goes with it.
TEST_F(GameOverMenu, SlidesOutOnANewRunAndRemovesEverything) {
    startRun();
    GameController::setCoins(500);  // the badge shows
    gc()->newHighScore = true;    // and the star
    endRun(9);
    ASSERT_GT(stepUntilReady(), 0);
    MenuControl* mc = menu();
    ASSERT_TRUE(mc->_star);
    ASSERT_TRUE(mc->_alert);
    std::vector<engine::Ref<engine::GameObject>> pieces{mc->_star, mc->_alert, mc->_btnMoreZentavo, mc->_split,
                                                        mc->_btnScores, mc->_btnAchievements, mc->_coinsCollected,
                                                        mc->totalCoinsContainer};
    for (engine::Transform* child : menuObject()->transform().children()) {
        pieces.emplace_back(&child->gameObject());
    }
    engine::Ref<engine::GameObject> panel = menuObject();

    gc()->startNewGameHandler();
    step(1);
    EXPECT_FALSE(mc->isReady);
    EXPECT_NEAR(panel->transform().position().y, -0.05f, 1e-6f) << "it first dips";
    int frames = 1;
    while (panel && frames < 100) {
        step();
        ++frames;
    }
    EXPECT_EQ(frames, 27) << "from y 0 at 60 frames per second";
    for (const auto& piece : pieces) {
        EXPECT_FALSE(piece);
    }
}

// Over the shop, the scores or the credits the menu holds still, and goes on when they close.
class MenuUnderOverlay : public GameOverMenu, public ::testing::WithParamInterface<GameController::State> {};

TEST_P(MenuUnderOverlay, FreezesWhileTheOverlayIsOpen) {
    startRun();
    endRun(4);
    step(30);
    const float wait = menu()->wait;
    gc()->_prevState = gc()->state;
    gc()->state = GetParam();
    step(200);
    EXPECT_FLOAT_EQ(menu()->wait, wait) << "the wait holds";
    EXPECT_FLOAT_EQ(menuY(), -2.2f);
    EXPECT_EQ(sfxCount("trip"), 0);
    gc()->state = gc()->_prevState;
    const int frames = stepUntilReady();
    EXPECT_GT(frames, 32) << "the rest of the wait, then the rise";
    EXPECT_LT(frames, 130);
    EXPECT_EQ(sfxCount("trip"), 1);
}

INSTANTIATE_TEST_SUITE_P(MenuControl, MenuUnderOverlay,
                         ::testing::Values(GameController::SHOP, GameController::SCORES, GameController::CREDITS));

// A run started from the shop opened on the game-over menu sends the menu off too.
TEST_F(GameOverMenu, SlidesOutWhenTheRunStartsFromTheShop) {
    startRun();
    endRun(2);
    ASSERT_GT(stepUntilReady(), 0);
    engine::Ref<engine::GameObject> panel = menuObject();
    gc()->showShop();
    step(30);
    EXPECT_FLOAT_EQ(panel->transform().position().y, 0.0f) << "frozen behind the shop";
    // What the shop's select button does.
    gc()->setBearType(false);
    gc()->hideShop();
    gc()->startNewGameHandler();
    ASSERT_EQ(gc()->state, GameController::ROLL_IN);
    step(40);
    EXPECT_FALSE(panel);
}

// The badge shows when the coins buy a locked bear; decided once, at set-up.
struct BadgeCase {
    int coins;
    std::array<bool, 7> unlocked;
    bool badge;
};

class MenuBadge : public GameOverMenu, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(MenuBadge, ShowsWhenALockedBearIsAffordable) {
    const BadgeCase c = GetParam();
    givenCoinsAndBears(c.coins, c.unlocked);
    EXPECT_EQ(MenuControl::bearAvailToBuy(), c.badge);

    startRun();
    givenCoinsAndBears(c.coins, c.unlocked);  // the run's start reloads the saved values
    endRun(1);
    step(2);
    EXPECT_EQ(static_cast<bool>(menu()->_alert), c.badge);
    // Buying in the shop later does not take the badge away.
    GameController::setCoins(0);
    menu()->updateCoinDisplay();
    step(2);
    EXPECT_EQ(static_cast<bool>(menu()->_alert), c.badge);
}

constexpr std::array<bool, 7> NONE_BOUGHT{true, false, false, false, false, false, false};
constexpr std::array<bool, 7> KOALA_BOUGHT{true, true, false, false, false, false, false};
constexpr std::array<bool, 7> ALL_BOUGHT{true, true, true, true, true, true, true};
constexpr std::array<bool, 7> ALL_BUT_BARE{true, true, true, true, true, true, false};

INSTANTIATE_TEST_SUITE_P(MenuControl, MenuBadge,
                         ::testing::Values(BadgeCase{15, NONE_BOUGHT, true}, BadgeCase{14, NONE_BOUGHT, false},
                                           BadgeCase{40, KOALA_BOUGHT, true}, BadgeCase{39, KOALA_BOUGHT, false},
                                           BadgeCase{9999, ALL_BOUGHT, false}, BadgeCase{299, ALL_BUT_BARE, false},
                                           BadgeCase{300, ALL_BUT_BARE, true}, BadgeCase{0, NONE_BOUGHT, false}));

// A new best shows the star; a run that does not beat the best does not.
class MenuStar : public GameOverMenu, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuStar, OnlyAfterANewBest) {
    const bool best = GetParam();
    startRun();
    gc()->newHighScore = best;
    endRun(5);
    step(2);
    EXPECT_EQ(static_cast<bool>(menu()->_star), best);
    EXPECT_EQ(scene().findByName("NewStar") != nullptr, best);
}

INSTANTIATE_TEST_SUITE_P(MenuControl, MenuStar, ::testing::Bool());

// The menu shows the score, the best and the coins, and the shop can redraw the coins.
TEST_F(GameOverMenu, ShowsScoreBestAndCoinsAndRedrawsTheCoins) {
    startRun();
    GameController::setCoins(7);
    GameController::setScoreHigh(42);
    endRun(42);
    step(2);
    int shown = 0;
    for (engine::Transform* child : menuObject()->transform().children()) {
        for (engine::Transform* digit : child->children()) {
            if (auto* sr = digit->gameObject().getComponent<engine::SpriteRenderer>(); sr != nullptr && sr->sprite) {
                ++shown;
            }
        }
    }
    EXPECT_EQ(shown, 2 + 2 + 1) << "score 42, best 42, 7 coins";

    auto* coins = menu()->_coinsCollected->getComponent<ShopCoinDisplay>();
    ASSERT_NE(coins, nullptr);
    GameController::setCoins(123);
    menu()->updateCoinDisplay();
    int coinDigits = 0;
    for (engine::Transform* digit : menu()->_coinsCollected->transform().children()) {
        if (auto* sr = digit->gameObject().getComponent<engine::SpriteRenderer>(); sr != nullptr && sr->sprite) {
            ++coinDigits;
        }
    }
    EXPECT_EQ(coinDigits, 3);
}

namespace {

// The drawn digits of one number display, left to right.
std::vector<engine::Bounds> drawnDigits(engine::GameObject& display) {
    std::vector<engine::Bounds> out;
    for (engine::Transform* child : display.transform().children()) {
        const auto* sr = child->gameObject().getComponent<engine::SpriteRenderer>();
        if (sr != nullptr && sr->sprite != nullptr) {
            out.push_back(sr->bounds());
        }
    }
    std::sort(out.begin(), out.end(),
              [](const engine::Bounds& a, const engine::Bounds& b) { return a.min.x < b.min.x; });
    return out;
}

// A box the panel draws round a number, on the panel.
struct ScoreBox {
    const char* name;
    float x, y;
    float halfWidth;
};

class MenuNumbersFit : public GameOverMenu, public ::testing::WithParamInterface<int> {};

}  // namespace

// Whatever the score, each number sits inside the box the panel draws for it,
// centred, with the same gap between every pair of figures.
TEST_P(MenuNumbersFit, ScoreAndBestStayInsideTheirBoxesCentredAndEvenlySpaced) {
    const int value = GetParam();
    GameController::setScoreHigh(value);
    startRun();
    endRun(value);
    ASSERT_GT(stepUntilReady(), 0);
    const engine::Vec3 panel = menuObject()->transform().position();
    const ScoreBox scoreBox{"score", 0, 0.47f, 0.45f};
    const ScoreBox bestBox{"best", 0.9f, 0.4f, 0.35f};
    const std::string digits = std::to_string(value);
    int found = 0;
    for (engine::Transform* child : menuObject()->transform().children()) {
        auto* display = child->gameObject().getComponent<ScoreDisplayMenu>();
        if (display == nullptr) {
            continue;
        }
        const ScoreBox& box = display->useLargeFont ? scoreBox : bestBox;
        ++found;
        const std::vector<engine::Bounds> drawn = drawnDigits(child->gameObject());
        ASSERT_EQ(drawn.size(), digits.size()) << box.name << " " << value;
        const float left = drawn.front().min.x - panel.x;
        const float right = drawn.back().max.x - panel.x;
        EXPECT_GE(left, box.x - box.halfWidth) << box.name << " " << value << " overflows on the left";
        EXPECT_LE(right, box.x + box.halfWidth) << box.name << " " << value << " overflows on the right";
        EXPECT_NEAR((left + right) / 2, box.x, 0.005f) << box.name << " " << value << " is not centred";
        for (const engine::Bounds& d : drawn) {
            EXPECT_NEAR(d.center().y - panel.y, box.y, 0.02f) << box.name;
            EXPECT_LE(d.max.y - d.min.y, 0.34f) << box.name << " digits are taller than the box";
        }
        for (std::size_t i = 2; i < drawn.size(); ++i) {
            EXPECT_NEAR(drawn[i].min.x - drawn[i - 1].max.x, drawn[1].min.x - drawn[0].max.x, 1e-4f)
                << box.name << " " << value << ": uneven gaps";
        }
    }
    EXPECT_EQ(found, 2);
}

INSTANTIATE_TEST_SUITE_P(ZeroToNineNineNineNine, MenuNumbersFit,
                         ::testing::Values(0, 7, 77, 111, 777, 1000, 8888, 9999));
