// The drop-down in the top-left corner: it slides in on the title and on the
// game-over screen once the bear is gone, drops its column on a tap, folds it
// back on the next, ignores taps while folding, and slides away with the
// column when a run starts.

#include "game/GameController.h"
#include "game/Tags.h"
#include "tests/game/MenusTestScene.h"
#include "ui/DropdownMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using Kind = engine::ScriptEvent::Kind;
using menustest::MenusScene;

namespace {

class Dropdown : public MenusScene {
protected:
    // The game scene's own drop-down.
    DropdownMenu& placeDropdown() {
        loadGame();
        _dropdown = sceneDropdown();
        EXPECT_TRUE(_dropdown);
        step(1);
        return *_dropdown.get();
    }
    DropdownMenu* sceneDropdown() {
        for (const auto& o : scene().objects()) {
            if (auto* d = o->getComponent<DropdownMenu>()) {
                return d;
            }
        }
        return nullptr;
    }
    DropdownMenu& dd() { return *_dropdown.get(); }
    float y() { return dd().transform().position().y; }
    void tapDropdown() {
        const engine::Vec2 at = centreOf(&dd().gameObject());
        pointer({{0, Kind::Press, at}, {3, Kind::Release, at}});
        step(5);
    }
    bool stepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            step();
        }
        return done();
    }
    std::vector<float> columnYs() {
        std::vector<float> ys;
        if (dd()._btns) {
            for (const auto& button : *dd()._btns) {
                ys.push_back(button ? button->transform().localPosition.y : 99.0f);
            }
        }
        return ys;
    }

    engine::Ref<DropdownMenu> _dropdown;
};

}  // namespace

// The title's shop button holds the very corner: the drop-down rests just
// under it (beside it on a wide screen) and comes in from off the screen
// without ever passing over it: from the left edge under it, from above
// beside it. A phone held sideways (2202x1082) is narrower than wide.
TEST_F(Dropdown, SlidesInOnTheTitleNeverOverTheShopButton) {
    struct Shape {
        int w, h;
        bool fromTheLeft;
    };
    for (const Shape shape : {Shape{1024, 768, true}, Shape{1280, 720, true}, Shape{2202, 1082, true},
                              Shape{1728, 720, false}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        titletest::resetLaunch();
        content::registerAll();
        makeSizedEngine(shape.w, shape.h);
        DropdownMenu& d = placeDropdown();
        const engine::Bounds shop = spriteOf(scene().findByName("shop"))->bounds();
        const auto own = [&] { return spriteOf(&d.gameObject())->bounds(); };
        EXPECT_TRUE(shape.fromTheLeft ? own().max.x <= gc()->edgeLeft : own().min.y >= gc()->edgeTop)
            << "starts hidden off the " << (shape.fromTheLeft ? "left" : "top") << " edge";
        for (int i = 0; i < 90 && !d._isOn; ++i) {
            const engine::Bounds b = own();
            ASSERT_FALSE(b.min.x < shop.max.x && shop.min.x < b.max.x && b.min.y < shop.max.y && shop.min.y < b.max.y)
                << "over the shop button on frame " << i;
            step();
        }
        ASSERT_TRUE(d._isOn);
        const float w = 0.7f * own().size().x;
        if (shape.fromTheLeft) {
            EXPECT_FLOAT_EQ(d.transform().position().x, gc()->edgeLeft + w);
            EXPECT_NEAR(own().max.y, shop.min.y - 0.06f, 1e-5f);
        } else {
            EXPECT_NEAR(own().min.x, shop.max.x + 0.06f, 1e-5f);
            EXPECT_FLOAT_EQ(y(), gc()->edgeTop - w);
        }
    }
}

// When the shop button goes or comes (the title's start, home from the
// game-over menu) the drop-down goes off and comes in at its new place: it
// never jumps there.
TEST_F(Dropdown, MovesToItsNewPlaceWithoutJumping) {
    DropdownMenu& d = placeDropdown();
    ASSERT_TRUE(stepUntil([&] { return d._isOn; }, 90));
    // A move between two frames on which some of it shows is one slide step at most.
    const auto shows = [&] {
        const engine::Bounds b = spriteOf(&d.gameObject())->bounds();
        return b.max.x > gc()->edgeLeft && b.min.y < gc()->edgeTop;
    };
    engine::Vec3 was = d.transform().position();
    bool showed = shows();
    for (int i = 0; i < 90; ++i) {
        if (i == 0) {
            scene().destroy(*scene().findByName("shop"));
        }
        step();
        const engine::Vec3 now = d.transform().position();
        if (showed && shows()) {
            EXPECT_LE(std::fabs(now.x - was.x) + std::fabs(now.y - was.y), 0.02f + 1e-5f) << "frame " << i;
        }
        was = now;
        showed = shows();
    }
    EXPECT_TRUE(d._isOn);
    EXPECT_FLOAT_EQ(y(), gc()->edgeTop - 0.7f * spriteOf(&d.gameObject())->bounds().size().x) << "in the corner";
}

// Where the title's shop button is not, it rests in the corner itself.
TEST_F(Dropdown, OnTheGameOverScreenItRestsInTheCorner) {
    startRun();
    _dropdown = sceneDropdown();
    ASSERT_TRUE(stepUntil([&] { return y() >= dd()._posOff.y; }, 300));
    endRun(1);
    scene().destroy(*scene().findWithTag(tags::PLAYER));
    ASSERT_TRUE(stepUntil([&] { return dd()._isOn; }, 120));
    const float w = 0.7f * spriteOf(&dd().gameObject())->bounds().size().x;
    EXPECT_FLOAT_EQ(dd().transform().position().x, gc()->edgeLeft + w);
    EXPECT_FLOAT_EQ(y(), gc()->edgeTop - w);
}

// Over the shop and the score table it is gone, and its column with it; it comes back after.
TEST_F(Dropdown, GoneOverTheShopAndTheScoreTable) {
    for (const GameController::State over : {GameController::SHOP, GameController::SCORES}) {
        SCOPED_TRACE(GameController::stateName(over));
        DropdownMenu& d = placeDropdown();
        ASSERT_TRUE(stepUntil([&] { return d._isOn; }, 90));
        tapDropdown();
        ASSERT_TRUE(d.haveButtons);
        gc()->state = over;
        step(1);
        EXPECT_FALSE(spriteOf(&d.gameObject())->enabled());
        EXPECT_FALSE(d._btns) << "the column went with it";
        tapDropdown();
        EXPECT_FALSE(d._btns) << "a tap where it was does nothing";
        gc()->state = GameController::START_MENU;
        step(1);
        EXPECT_TRUE(spriteOf(&d.gameObject())->enabled());
        tapDropdown();
        EXPECT_TRUE(d.haveButtons);
    }
}

// The column drops to its resting heights and grows to full size; a second tap folds it back.
TEST_F(Dropdown, TapDropsTheColumnAndASecondTapFoldsItBack) {
    DropdownMenu& d = placeDropdown();
    ASSERT_TRUE(stepUntil([&] { return d._isOn; }, 60));
    tapDropdown();
    EXPECT_EQ(sfxCount("btn_open"), 1);
    ASSERT_TRUE(d._btns);
    ASSERT_EQ(d._btns->size(), 4u);
    const char* names[] = {"google_plus", "scores", "achievements", "zentavo"};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ((*d._btns)[k]->name, names[k]);
        EXPECT_EQ((*d._btns)[k]->transform().parent(), &d.transform());
    }
    step(60);
    EXPECT_EQ(columnYs(), (std::vector<float>{-0.3f, -0.6f, -0.9f, -1.2f}));
    for (const auto& button : *d._btns) {
        EXPECT_FLOAT_EQ(button->transform().localScale.x, 1.0f);
        EXPECT_FLOAT_EQ(spriteOf(button.get())->color.a, 1.0f);
    }

    std::vector<engine::Ref<engine::GameObject>> column(d._btns->begin(), d._btns->end());
    tapDropdown();
    EXPECT_EQ(sfxCount("btn_close"), 1);
    EXPECT_FALSE(d.haveButtons);
    ASSERT_TRUE(stepUntil([&] { return !d._btns; }, 120)) << "the list goes once the column is in";
    for (const auto& button : column) {
        EXPECT_FALSE(button);
    }
}

// While folding back a tap does nothing; after the fold it opens again with the open sound.
TEST_F(Dropdown, TapWhileFoldingIsIgnored) {
    DropdownMenu& d = placeDropdown();
    ASSERT_TRUE(stepUntil([&] { return d._isOn; }, 60));
    tapDropdown();
    step(60);
    tapDropdown();  // folding back
    ASSERT_TRUE(d._btns);
    tapDropdown();
    EXPECT_FALSE(d.haveButtons);
    EXPECT_EQ(sfxCount("btn_open"), 1);
    EXPECT_EQ(sfxCount("btn_close"), 1) << "nothing to fold a second time";
    ASSERT_TRUE(stepUntil([&] { return !d._btns; }, 120));
    tapDropdown();
    EXPECT_TRUE(d.haveButtons);
    EXPECT_EQ(sfxCount("btn_open"), 2);
}

// The lower buttons fold back later: button k starts 0.1 s after the fold began.
TEST_F(Dropdown, FoldBackIsStaggered) {
    DropdownMenu& d = placeDropdown();
    ASSERT_TRUE(stepUntil([&] { return d._isOn; }, 60));
    d.toggleBtns();
    step(60);
    d.toggleBtns();
    step(3);  // 0.05 s: only the first has moved
    const std::vector<float> ys = columnYs();
    ASSERT_EQ(ys.size(), 4u);
    EXPECT_GT(ys[0], -0.3f);
    EXPECT_FLOAT_EQ(ys[1], -0.6f);
    EXPECT_FLOAT_EQ(ys[3], -1.2f);
}

// Signed out, the column holds only sign-in and more games, resting at -0.3 and -0.6.
TEST_F(Dropdown, SignedOutColumnHasTwoButtons) {
    DropdownMenu& d = placeDropdown();
    ASSERT_TRUE(stepUntil([&] { return d._isOn; }, 60));
    d.justSignedOut();
    EXPECT_FALSE(d._googleSignedIn);
    ASSERT_TRUE(d._btns);
    ASSERT_EQ(d._btns->size(), 2u);
    EXPECT_EQ((*d._btns)[0]->name, "google_plus");
    EXPECT_EQ((*d._btns)[1]->name, "zentavo");
    step(60);
    EXPECT_EQ(columnYs(), (std::vector<float>{-0.3f, -0.6f}));
    d.justSignedIn();
    EXPECT_EQ(d._btns->size(), 4u);
}

// When a run starts the drop-down slides away and its column folds back.
TEST_F(Dropdown, SlidesOutWithTheColumnWhenARunStarts) {
    DropdownMenu& d = placeDropdown();
    ASSERT_TRUE(stepUntil([&] { return d._isOn; }, 60));
    d.toggleBtns();
    step(60);
    gc()->startNewGame();
    step(1);
    EXPECT_FALSE(d.haveButtons);
    ASSERT_TRUE(stepUntil([&] { return !d._isOn; }, 60));
    EXPECT_FLOAT_EQ(y(), d._posOff.y);
    ASSERT_TRUE(stepUntil([&] { return !d._btns; }, 120));
}

// A run that starts while it is still sliding in sends it away all the same.
TEST_F(Dropdown, ARunStartedMidSlideSendsItAway) {
    startRun();  // three frames of title: not all the way in yet
    _dropdown = sceneDropdown();
    ASSERT_TRUE(_dropdown);
    EXPECT_TRUE(stepUntil([&] { return y() >= dd()._posOff.y; }, 120)) << "it left the screen";
}

// On the game-over screen it comes in only once the bear is gone.
TEST_F(Dropdown, OnTheGameOverScreenWaitsForTheBearToGo) {
    startRun();
    _dropdown = sceneDropdown();
    // It left with the title; let it finish going before the run ends.
    ASSERT_TRUE(stepUntil([&] { return y() >= dd()._posOff.y; }, 300));
    endRun(1);
    step(60);
    EXPECT_FALSE(dd()._isOn) << "the bear is still there";
    EXPECT_FLOAT_EQ(y(), dd()._posOff.y);
    scene().destroy(*scene().findWithTag(tags::PLAYER));
    EXPECT_TRUE(stepUntil([&] { return dd()._isOn; }, 60));
}

// Only a press that begins on the control is a tap; one that slides onto it is not.
TEST_F(Dropdown, APressMustBeginOnTheControl) {
    DropdownMenu& d = placeDropdown();
    ASSERT_TRUE(stepUntil([&] { return d._isOn; }, 60));
    // Without the title a press elsewhere starts nothing; the drop-down goes to the corner.
    scene().destroy(*scene().findByName("TitleMenu"));
    ASSERT_TRUE(stepUntil([&] { return !d._isOn; }, 60));
    ASSERT_TRUE(stepUntil([&] { return d._isOn; }, 60));
    const engine::Vec2 on = centreOf(&d.gameObject());
    const engine::Vec2 off{on.x + 0.5f, on.y - 0.5f};
    pointer({{0, Kind::Press, off}, {3, Kind::Move, on}, {6, Kind::Release, on}});
    step(8);
    EXPECT_FALSE(d._btns && !d._btns->empty());
    pointer({{0, Kind::Press, on}, {3, Kind::Release, on}});
    step(5);
    EXPECT_TRUE(d.haveButtons);
}
