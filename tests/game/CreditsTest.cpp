// The credits screen: the tiles that paper the screen behind the panel, the
// logo and buttons on the panel, the music and sound switches that hold for
// the launch, the wide-screen lift, and the screen going away with everything
// it made as soon as the state is no longer CREDITS.

#include "audio/SoundManager.h"
#include "tests/game/GameControllerTestScene.h"
#include "tests/game/TitleTestScene.h"
#include "ui/BasicButton.h"
#include "ui/CreditsControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// --- Tiles over a screen of any size, with throwaway templates -------------------

struct TileCase {
    float tw, th;  // the tile's picture
    float W, H;    // the screen between the controller's edges
    int cols, rows;
    float firstX, firstY;  // the first tile's centre
};

class CreditsTiles : public sessiontest::SessionScene, public ::testing::WithParamInterface<TileCase> {
protected:
    void SetUp() override {
        SessionScene::SetUp();
        const TileCase c = GetParam();
        engine::Templates::add("testTilePF", [c](engine::Scene& s) -> engine::GameObject& {
            engine::GameObject& o = s.createObject("Tile");
            o.addComponent<engine::SpriteRenderer>().sprite = sessiontest::boxSprite(c.tw, c.th);
            return o;
        });
        engine::Templates::add("testButtonPF", [](engine::Scene& s) -> engine::GameObject& {
            engine::GameObject& o = s.createObject("Button");
            o.addComponent<engine::SpriteRenderer>().sprite = sessiontest::boxSprite(0.3f, 0.3f);
            return o;
        });
        engine::Templates::add("testCreditsPF", [](engine::Scene& s) -> engine::GameObject& {
            engine::GameObject& o = s.createObject("Credits");
            auto& cc = o.addComponent<CreditsControl>();
            cc.tilePF = "testTilePF";
            cc.sfxBtnPF = cc.musicBtnPF = cc.homeBtnPF = cc.logoBtnPF = "testButtonPF";
            return o;
        });
    }
};

// Column by column from the bottom-left, each tile centred in its cell, on a
// screen centred on (0, 0); none is a child of the panel.
TEST_P(CreditsTiles, CoverTheScreenColumnByColumn) {
    const TileCase c = GetParam();
    GameController& gc = buildSession();
    gc.edgeLeft = -c.W / 2;
    gc.edgeRight = c.W / 2;
    gc.edgeBtm = -c.H / 2;
    gc.edgeTop = c.H / 2;
    gc.creditsPF = "testCreditsPF";
    gc.showCredits();
    step();

    engine::GameObject* panel = scene().findByName("Credits");
    ASSERT_NE(panel, nullptr);
    const CreditsControl* credits = panel->getComponent<CreditsControl>();
    ASSERT_NE(credits, nullptr);
    ASSERT_EQ(credits->_tiles.size(), static_cast<std::size_t>(c.cols * c.rows));
    if (!credits->_tiles.empty()) {
        // The worked case: 1 x 1 tiles on a 5.2 x 3 screen start at (-2.1, -1, 0).
        const engine::Vec3 first = credits->_tiles.front()->transform().position();
        EXPECT_NEAR(first.x, c.firstX, 1e-5f);
        EXPECT_NEAR(first.y, c.firstY, 1e-5f);
        EXPECT_FLOAT_EQ(first.z, 0);
    }
    EXPECT_EQ(countNamed("Tile"), c.cols * c.rows);
    for (int k = 0; k < c.cols * c.rows; ++k) {
        const engine::GameObject* tile = credits->_tiles[static_cast<std::size_t>(k)].get();
        ASSERT_NE(tile, nullptr) << "slot " << k;
        const int col = k / c.rows;
        const int row = k % c.rows;
        const engine::Vec3 at = tile->transform().position();
        EXPECT_NEAR(at.x, c.tw / 2 - c.W / 2 + static_cast<float>(col) * c.tw, 1e-5f) << "slot " << k;
        EXPECT_NEAR(at.y, c.th / 2 - c.H / 2 + static_cast<float>(row) * c.th, 1e-5f) << "slot " << k;
        EXPECT_EQ(tile->transform().parent(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CreditsTiles,
                         ::testing::Values(TileCase{1, 1, 5.2f, 3, 6, 3, -2.1f, -1},                 // six columns of three
                                           TileCase{0.5f, 0.5f, 3.5556f, 2, 8, 4, -1.5278f, -0.75f},  // 16:9
                                           TileCase{1, 0.8f, 4, 2, 4, 3, -1.5f, -0.6f},             // rows overhang
                                           TileCase{1, 1, 0, 3, 0, 0, 0, 0},                        // no width
                                           TileCase{1, 1, 5, -1, 0, 0, 0, 0}));                     // no height

// --- The real credits screen in the game scene ------------------------------------

class Credits : public titletest::GameScene {
protected:
    // The game scene on its title, then the credits as the cog opens them.
    CreditsControl* openCredits() {
        if (scene().name() != "Game") {
            loadGame();
            step(3);
        }
        gc()->showCredits();
        step();
        return credits();
    }

    CreditsControl* credits() {
        engine::GameObject* go = scene().findByName("Credits");
        return go != nullptr ? go->getComponent<CreditsControl>() : nullptr;
    }

    void tapOn(const engine::GameObject& object) {
        const engine::Vec3 at = object.transform().position();
        tap({at.x, at.y}, 5);
        step(6);
    }

    static BasicButton* buttonOf(const engine::Ref<engine::GameObject>& go) {
        return go ? go->getComponent<BasicButton>() : nullptr;
    }

    static const engine::Sprite* faceOf(const engine::Ref<engine::GameObject>& go) {
        const auto* sr = go ? go->getComponent<engine::SpriteRenderer>() : nullptr;
        return sr != nullptr ? sr->sprite.get() : nullptr;
    }
};

// The logo and three buttons sit on the panel as children, named by their kind;
// the tiles cover the whole screen behind it.
TEST_F(Credits, PanelCarriesTheLogoAndThreeButtonsOverATiledScreen) {
    CreditsControl* cc = openCredits();
    ASSERT_NE(cc, nullptr);
    step();
    struct Expected {
        const engine::Ref<engine::GameObject>* object;
        const char* name;
        engine::Vec3 local;
        BasicButton::Kind kind;
    };
    const Expected expected[] = {
        {&cc->_creditsBtn, "", {-0.7f, 0.2f, 0}, BasicButton::Kind::None},
        {&cc->_btnMusic, "music", {1, 0.5f, 0}, BasicButton::Kind::Music},
        {&cc->_btnSFX, "sfx", {1, 0, 0}, BasicButton::Kind::Sfx},
        {&cc->_btnHome, "home", {1.05f, -0.5f, 0}, BasicButton::Kind::Home},
    };
    for (const Expected& e : expected) {
        const engine::GameObject* go = e.object->get();
        ASSERT_NE(go, nullptr) << e.name;
        EXPECT_EQ(go->name, e.name);
        EXPECT_EQ(go->transform().parent(), &cc->transform()) << e.name;
        EXPECT_EQ(go->transform().localPosition, e.local) << e.name;
        const BasicButton* button = go->getComponent<BasicButton>();
        ASSERT_NE(button, nullptr) << e.name;
        EXPECT_EQ(button->kind(), e.kind) << e.name;
        EXPECT_NE(faceOf(*e.object), nullptr) << e.name;
    }

    // Every point of the screen is under some tile.
    const GameController& g = *gc();
    for (float x = g.edgeLeft; x <= g.edgeRight; x += 0.25f) {
        for (float y = g.edgeBtm; y <= g.edgeTop; y += 0.25f) {
            bool covered = false;
            for (const auto& tile : cc->_tiles) {
                const auto* sr = tile ? tile->getComponent<engine::SpriteRenderer>() : nullptr;
                covered = covered || (sr != nullptr && sr->bounds().contains({x, y}));
            }
            ASSERT_TRUE(covered) << "(" << x << ", " << y << ")";
        }
    }
}

enum class CloseBy { HomeButton, Cog, Escape };

class CreditsClose : public Credits, public ::testing::WithParamInterface<CloseBy> {};

// Whichever way the credits close, the next frame has no tile, panel, logo or button left.
TEST_P(CreditsClose, EverythingGoesOnTheNextFrame) {
    CreditsControl* cc = openCredits();
    ASSERT_NE(cc, nullptr);
    step();
    std::vector<engine::Ref<engine::GameObject>> made(cc->_tiles.begin(), cc->_tiles.end());
    ASSERT_FALSE(made.empty());
    made.insert(made.end(), {cc->_creditsBtn, cc->_btnMusic, cc->_btnSFX, cc->_btnHome,
                             engine::Ref<engine::GameObject>(cc->gameObject())});
    const engine::GameObject& home = *cc->_btnHome.get();

    switch (GetParam()) {
    case CloseBy::HomeButton:
        tapOn(home);
        break;
    case CloseBy::Cog:
        gc()->hideCredits();  // what the cog does in CREDITS
        step();
        break;
    case CloseBy::Escape:
        pressKey("escape");
        step();
        break;
    }
    step();
    EXPECT_EQ(gc()->state, GameController::START_MENU);
    for (const auto& object : made) {
        EXPECT_FALSE(object);
    }
    EXPECT_EQ(credits(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, CreditsClose, ::testing::Values(CloseBy::HomeButton, CloseBy::Cog, CloseBy::Escape));

struct SwitchCase {
    const char* kind;
    bool (*muted)();
    const char* onFace;
    const char* offFace;
};

class CreditsSwitch : public Credits, public ::testing::WithParamInterface<SwitchCase> {};

// A tap mutes, the next unmutes; each shows the face of the new setting, and
// credits opened again later start with the face of the setting in force.
TEST_P(CreditsSwitch, MutesAndUnmutesForTheLaunch) {
    const SwitchCase c = GetParam();
    CreditsControl* cc = openCredits();
    ASSERT_NE(cc, nullptr);
    step();
    auto switchOf = [&](CreditsControl* credits) {
        return std::string(c.kind) == "music" ? credits->_btnMusic : credits->_btnSFX;
    };
    engine::Ref<engine::GameObject> toggle = switchOf(cc);
    ASSERT_TRUE(toggle);
    ASSERT_FALSE(c.muted());
    EXPECT_EQ(faceOf(toggle)->path, std::string(c.onFace) + "_up");

    tapOn(*toggle.get());
    EXPECT_TRUE(c.muted());
    EXPECT_TRUE(buttonOf(toggle)->_alt);
    EXPECT_EQ(faceOf(toggle)->path.rfind(c.offFace, 0), 0u) << faceOf(toggle)->path;

    // Closed and opened again, the switch still reads muted.
    gc()->hideCredits();
    step(2);
    ASSERT_EQ(credits(), nullptr);
    cc = openCredits();
    ASSERT_NE(cc, nullptr);
    step();
    toggle = switchOf(cc);
    EXPECT_TRUE(c.muted());
    EXPECT_EQ(faceOf(toggle)->path, std::string(c.offFace) + "_up");

    tapOn(*toggle.get());
    EXPECT_FALSE(c.muted());
    EXPECT_FALSE(buttonOf(toggle)->_alt);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, CreditsSwitch,
    ::testing::Values(SwitchCase{"music", &SoundManager::getMusicMute, "Sprites/UI/Buttons/music_on",
                                 "Sprites/UI/Buttons/music_off"},
                      SwitchCase{"sfx", &SoundManager::getSFXMute, "Sprites/UI/Buttons/sfx_on",
                                 "Sprites/UI/Buttons/sfx_off"}),
    [](const ::testing::TestParamInfo<SwitchCase>& p) { return std::string(p.param.kind); });

struct LiftCase {
    int w, h;
    float lift;
};

class CreditsWide : public Credits, public ::testing::WithParamInterface<LiftCase> {};

// Only a screen wider than 2.15 : 1 lifts the panel (and all on it) by 0.03.
TEST_P(CreditsWide, PanelRisesOnlyOnAWideScreen) {
    const LiftCase c = GetParam();
    makeSizedEngine(c.w, c.h);
    CreditsControl* cc = openCredits();
    ASSERT_NE(cc, nullptr);
    EXPECT_FLOAT_EQ(cc->transform().position().y, c.lift);
    EXPECT_FLOAT_EQ(cc->_btnSFX->transform().position().y, c.lift);
}

INSTANTIATE_TEST_SUITE_P(Aspects, CreditsWide,
                         ::testing::Values(LiftCase{1280, 720, 0}, LiftCase{2150, 1000, 0},
                                           LiftCase{2400, 1000, 0.03f}));

}  // namespace
