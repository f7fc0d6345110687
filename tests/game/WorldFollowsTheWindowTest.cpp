// The world follows the window, on the real game content: a game launched at
// one size and then resized (maximised, made fullscreen, dragged) to another
// looks exactly like a game launched at that other size — corner buttons,
// drop-down, copyright, warning sign, sky, far background, the line where
// obstacles and birds come in, the screen edges that snow and leavers go by,
// and the letterbox bars outside the shapes the game is made for.

#include "engine/Camera.h"
#include "engine/Sprite.h"
#include "engine/platform/Headless.h"
#include "game/Tags.h"
#include "tests/game/TitleTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>

namespace {

struct Size {
    int w;
    int h;
};

struct ResizeCase {
    const char* name;
    Size launched;
    Size resized;
};

void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.name;
}

// Everything a player would see move, by name: three numbers each.
using Layout = std::map<std::string, engine::Vec3>;

class WorldFollowsTheWindow : public titletest::GameScene, public ::testing::WithParamInterface<ResizeCase> {
protected:
    // The title as it stands after the same frames, with a warning sign up,
    // and (when `resizeTo` is given) the window resized half-way through.
    Layout titleAfter(Size launched, const Size* resizeTo) {
        titletest::resetLaunch();
        content::registerAll();
        makeSizedEngine(launched.w, launched.h);
        loadGame();
        step(60);
        // The spawner puts this up when a rolling snowball is on its way.
        scene().instantiate(gc()->warningPF);
        step(2);
        if (resizeTo != nullptr) {
            window_->nullRenderer().setOutputSize(resizeTo->w, resizeTo->h);
        }
        step(4);
        return layout();
    }

    engine::Vec3 placeOf(const std::string& name) {
        engine::GameObject* go = scene().findByName(name);
        EXPECT_NE(go, nullptr) << name;
        return go != nullptr ? go->transform().position() : engine::Vec3{};
    }

    Layout layout() {
        Layout l;
        GameController& g = *gc();
        l["edges left, right"] = {g.edgeLeft, g.edgeRight, 0};
        l["edges top, bottom"] = {g.edgeTop, g.edgeBtm, 0};
        l["obstacles come in at"] = g._obStart;
        l["second obstacles come in at"] = g._altObStart;
        l["birds come in at"] = g._birdStart;
        l["cog"] = placeOf("Cog");
        l["shop button"] = placeOf("shop");
        l["drop-down"] = placeOf("Dropdown");
        l["copyright"] = placeOf("copyright");
        l["warning sign"] = placeOf("Warning");
        l["start prompt"] = placeOf("StartPrompt");
        l["word Skellow"] = placeOf("TitleSkellow");
        l["word Brumb"] = placeOf("TitleBrumb");
        l["title ball"] = placeOf("TitleBall");
        if (engine::GameObject* ball = scene().findByName("TitleBall")) {
            l["title sized by"] = ball->transform().localScale;
        }
        l["far background"] = placeOf("BackgroundFar");
        if (engine::GameObject* sky = scene().findByName("Sky")) {
            l["sky stretched by"] = sky->transform().localScale;
        }
        const engine::Camera* cam = engine::Camera::main();
        if (cam != nullptr) {
            l["viewport x, y"] = {cam->viewX, cam->viewY, 0};
            l["viewport size"] = {cam->viewW, cam->viewH, 0};
        }
        return l;
    }
};

}  // namespace

TEST_P(WorldFollowsTheWindow, ResizedIsLaidOutAsLaunchedAtThatSize) {
    const ResizeCase& c = GetParam();
    const Layout direct = titleAfter(c.resized, nullptr);
    const Layout resized = titleAfter(c.launched, &c.resized);
    ASSERT_EQ(direct.size(), resized.size());
    for (const auto& [what, at] : direct) {
        const engine::Vec3 other = resized.at(what);
        EXPECT_NEAR(other.x, at.x, 1e-5f) << what;
        EXPECT_NEAR(other.y, at.y, 1e-5f) << what;
        EXPECT_NEAR(other.z, at.z, 1e-5f) << what;
    }
    // The corner pieces are in the corners of the new screen, not the old one.
    const float right = static_cast<float>(c.resized.w) / static_cast<float>(c.resized.h);
    const float shown = std::min(std::max(right, 4.0f / 3.0f), 2.4f);
    EXPECT_NEAR(resized.at("edges left, right").y, shown, 1e-3f);
    EXPECT_LT(resized.at("cog").x, shown);
    EXPECT_GT(resized.at("cog").x, shown - 0.3f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WorldFollowsTheWindow,
    ::testing::Values(ResizeCase{"MaximisedOnAWideScreen", {1280, 720}, {1920, 1200}},
                      ResizeCase{"DraggedSquareIsLetterboxedAtFourByThree", {1280, 720}, {900, 900}},
                      ResizeCase{"FullscreenOnAnUltrawide", {1280, 720}, {3440, 1440}},
                      ResizeCase{"BackFromUltrawideToNarrow", {3440, 1440}, {1024, 768}},
                      ResizeCase{"PastTheWidestShapeIsLetterboxedAtTwoPointFour", {1600, 900}, {3000, 900}}),
    [](const ::testing::TestParamInfo<ResizeCase>& p) { return std::string(p.param.name); });

class WorldFollowsTheWindowInPlay : public titletest::GameScene {};

// During a run too: the obstacles come in at the new left edge, and the sky
// and the far background cover the whole of a wider screen.
TEST_F(WorldFollowsTheWindowInPlay, ObstaclesEnterAtTheNewLeftEdgeAndTheSceneryCoversIt) {
    loadGame();
    step(10);
    tap({0.0f, -0.3f}, 2);
    for (int i = 0; i < 600 && gc()->state != GameController::IN_GAME; ++i) {
        step();
    }
    ASSERT_EQ(gc()->state, GameController::IN_GAME);
    step(30);
    window_->nullRenderer().setOutputSize(2400, 1000);  // 2.4: the widest the game shows
    step(1);
    EXPECT_NEAR(gc()->edgeLeft, -2.4f, 1e-4f);
    EXPECT_NEAR(gc()->_obStart.x, -2.6f, 1e-4f);
    const auto covers = [](const engine::GameObject* go, float left, float right) {
        const auto* sr = go != nullptr ? go->getComponent<engine::SpriteRenderer>() : nullptr;
        return sr != nullptr && sr->bounds().min.x <= left && sr->bounds().max.x >= right;
    };
    EXPECT_TRUE(covers(scene().findByName("Sky"), -2.4f, 2.4f));
    // The far mountains are three pictures side by side, drifting right.
    engine::GameObject* bg = scene().findByName("BackgroundFar");
    ASSERT_NE(bg, nullptr);
    bool obstacleSeen = false;
    for (int i = 0; i < 400 && gc()->state == GameController::IN_GAME; ++i) {
        const float x = bg->transform().position().x;
        ASSERT_GE(x + 1.5f * 4.5f, 2.4f) << "frame " << i << ": the mountains end short of the right edge";
        ASSERT_LE(x - 1.5f * 4.5f, -2.4f) << "frame " << i << ": the mountains end short of the left edge";
        // The slope is a tile and its copy, one tile further down the slope.
        const engine::GameObject* slope = scene().findByName("Slope");
        const engine::GameObject* copy = scene().findByName("SlopeCopy");
        ASSERT_TRUE(slope != nullptr && copy != nullptr);
        const engine::Bounds a = slope->getComponent<engine::SpriteRenderer>()->bounds();
        const engine::Bounds b = copy->getComponent<engine::SpriteRenderer>()->bounds();
        ASSERT_LE(std::min(a.min.x, b.min.x), -2.4f) << "frame " << i << ": the slope ends short of the left edge";
        ASSERT_GE(std::max(a.max.x, b.max.x), 2.4f) << "frame " << i << ": the slope ends short of the right edge";
        step();
        // The first obstacle of the run comes in at the new left edge, out of sight.
        if (!obstacleSeen) {
            const std::vector<engine::GameObject*> obstacles = scene().findAllWithTag(tags::OBSTICAL);
            if (!obstacles.empty()) {
                obstacleSeen = true;
                for (const engine::GameObject* o : obstacles) {
                    EXPECT_LT(o->transform().position().x, -2.35f) << o->name;
                }
            }
        }
    }
    EXPECT_TRUE(obstacleSeen);
}

namespace {

// A screen put up over the title, and what of it depends on the screen's shape.
struct OverlayCase {
    const char* name;
    const char* scene;
    void (*open)(GameController& gc);
    std::vector<std::string> parts;  // objects by name; every one of that name counts, in order
};

void PrintTo(const OverlayCase& c, std::ostream* os) {
    *os << c.name;
}

class OverlaysFollowTheWindow : public titletest::GameScene, public ::testing::WithParamInterface<OverlayCase> {
protected:
    std::vector<engine::Vec3> partsAfter(Size launched, const Size* resizeTo) {
        const OverlayCase& c = GetParam();
        titletest::resetLaunch();
        content::registerAll();
        makeSizedEngine(launched.w, launched.h);
        EXPECT_TRUE(engine_->loadScene(c.scene));
        step(20);
        if (c.open != nullptr) {
            c.open(*gc());
            step(40);
        }
        if (resizeTo != nullptr) {
            window_->nullRenderer().setOutputSize(resizeTo->w, resizeTo->h);
        }
        step(4);
        std::vector<engine::Vec3> out;
        for (const std::string& name : c.parts) {
            int found = 0;
            for (const auto& object : scene().objects()) {
                if (!object->isDestroyed() && object->name == name) {
                    out.push_back(object->transform().position());
                    out.push_back(object->transform().lossyScale());
                    ++found;
                }
            }
            EXPECT_GT(found, 0) << name;
        }
        return out;
    }
};

}  // namespace

TEST_P(OverlaysFollowTheWindow, ResizedIsLaidOutAsLaunchedAtThatSize) {
    for (const ResizeCase& r : {ResizeCase{"wider", {1280, 720}, {3440, 1440}},
                                ResizeCase{"narrower", {3440, 1440}, {1024, 768}}}) {
        SCOPED_TRACE(r.name);
        const std::vector<engine::Vec3> direct = partsAfter(r.resized, nullptr);
        const std::vector<engine::Vec3> resized = partsAfter(r.launched, &r.resized);
        ASSERT_EQ(direct.size(), resized.size()) << "as many pieces (tiles) as a launch at that size makes";
        for (std::size_t i = 0; i < direct.size(); ++i) {
            EXPECT_NEAR(resized[i].x, direct[i].x, 1e-4f) << "piece " << i / 2;
            EXPECT_NEAR(resized[i].y, direct[i].y, 1e-4f) << "piece " << i / 2;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, OverlaysFollowTheWindow,
    ::testing::Values(OverlayCase{"TheMakersCartoon", "Intro", nullptr, {"ZentavoIntro"}},
                      OverlayCase{"Credits",
                                  "Game",
                                  [](GameController& gc) { gc.showCredits(); },
                                  {"Credits", "CreditsBackdrop", "CreditsTile"}},
                      OverlayCase{"Shop", "Game", [](GameController& gc) { gc.showShop(); }, {"Shop"}}),
    [](const ::testing::TestParamInfo<OverlayCase>& p) { return std::string(p.param.name); });
