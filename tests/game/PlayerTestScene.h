#pragma once
// The smallest scene the bear and its snowball need: a camera, a game
// controller that is only a holder of run values (its own frame logic is
// switched off, so the test decides the state and the speed), and templates
// for the ball (with its overlay and rotation layers), the bear (with frames
// that need no files) and obstacles. The trace is captured so tests can count
// the sounds asked for.

#include "audio/SoundManager.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "game/GameController.h"
#include "game/InputHandler.h"
#include "game/Tags.h"
#include "obstacles/ObsticalBasic.h"
#include "player/BallControl.h"
#include "player/BearDisplay.h"
#include "player/PlayerControl.h"
#include "progress/Achievements.h"
#include "services/GameServices.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace playertest {

// Frames per set, as the art draws them (run, run2, jump, jump2, jumpDown,
// double, smackTree, smackRock, smackBird).
inline constexpr int FRAME_COUNTS[BearDisplay::SET_COUNT] = {6, 6, 4, 4, 4, 8, 4, 8, 6};

// A picture of w x h world units that needs no file; its path names what it shows.
inline std::shared_ptr<engine::Sprite> boxSprite(float w, float h, const std::string& path = "") {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->path = path;
    sprite->pixelsPerUnit = 100;
    sprite->width = static_cast<int>(w * 100);
    sprite->height = static_cast<int>(h * 100);
    return sprite;
}

// Every frame array filled with stand-in pictures named "<set>/<Variant>/<n>".
inline void fillFakeFrames(BearDisplay& display) {
    for (int set = 0; set < BearDisplay::SET_COUNT; ++set) {
        for (int variant = 0; variant < BearDisplay::VARIANT_COUNT; ++variant) {
            BearDisplay::Frames& frames = *display.frames(set, variant);
            frames.clear();
            for (int n = 0; n < FRAME_COUNTS[set]; ++n) {
                frames.push_back(boxSprite(0.42f, 0.42f,
                                           BearDisplay::setNames()[static_cast<size_t>(set)] + "/" +
                                               BearDisplay::variantNames()[static_cast<size_t>(variant)] + "/" +
                                               std::to_string(n)));
            }
        }
    }
}

// The set prefix of what a bear display shows now ("run2"), "" when nothing.
inline std::string shownSet(const BearDisplay& display) {
    const BearDisplay::Frames* anim = display.currentAnim();
    if (anim == nullptr || anim->empty()) {
        return "";
    }
    const std::string& path = anim->front()->path;
    return path.substr(0, path.find('/'));
}

// The kind a game template of that name gives its obstacle ("Tree1" a tree,
// "Peng..." a penguin), for the stand-ins the tests name like the templates.
inline ObsticalKind kindNamed(const std::string& name) {
    static const std::pair<const char*, ObsticalKind> KINDS[] = {
        {"Tree", ObsticalKind::Tree},    {"Rock", ObsticalKind::Rock},   {"Moos", ObsticalKind::Moose},
        {"Peng", ObsticalKind::Penguin}, {"Beav", ObsticalKind::Beaver}, {"Snow", ObsticalKind::Snowman},
        {"Bird", ObsticalKind::Bird},    {"Coin", ObsticalKind::Coin},
    };
    for (const auto& [prefix, kind] : KINDS) {
        if (name.rfind(prefix, 0) == 0) {
            return kind;
        }
    }
    return ObsticalKind::Other;
}

inline void resetLaunch() {
    GameController::resetStatics();
    Achievements::recordCalls = true;
    InputHandler::resetStatics();
    Achievements::resetStatics();
    GameServices::resetStatics();
    SoundManager::resetStatics();
    PlayerControl::resetStatics();
    engine::Time::setTimeScale(1);
}

class PlayerScene : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        resetLaunch();
        engine::Preferences::setActive(&_prefs);
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        _tracePath = ::testing::TempDir() + "/player_trace_" + name + ".jsonl";
        engine::Trace::open(_tracePath);
        registerTemplates();

        engine::GameObject& cam = scene().createObject("Main Camera");
        cam.tag = tags::MAIN_CAMERA;
        cam.addComponent<engine::Camera>();

        engine::GameObject& gcObject = scene().createObject("GameController");
        gcObject.tag = tags::GAME_CONTROLLER;
        gc = &gcObject.addComponent<GameController>();
        // The controller only holds the run's values here: the test plays its part.
        gc->setEnabled(false);
        gc->edgeLeft = -2.1f;
        gc->edgeRight = 2.1f;
        gc->edgeTop = 1;
        gc->edgeBtm = -1;
        gc->slopeRatio = 0.1f;
        gc->spinRatio = 120;
        gc->speed = 1.5f;
        gc->ballStart = {0, -0.4f, 0};
        gc->_playerStart = {0, 0.28f, 0};
        gc->state = GameController::IN_GAME;
    }

    void TearDown() override {
        engine::Trace::close();
        EngineFixture::TearDown();
        resetLaunch();
        InputHandler::touchDown = false;
    }

    static void registerTemplates() {
        engine::Templates::add("ballPF", [](engine::Scene& sc) -> engine::GameObject& {
            engine::GameObject& ball = sc.createObject("Ball");
            ball.tag = tags::BALL;
            ball.addComponent<engine::SpriteRenderer>().sprite = boxSprite(1, 1, "ball");
            engine::GameObject& rot = sc.createObject("RotLayer", &ball);
            rot.tag = tags::BALL_ROT_LAYER;
            rot.addComponent<engine::SpriteRenderer>().sprite = boxSprite(1, 1, "rot");
            engine::GameObject& overlay = sc.createObject("Overlay", &ball);
            overlay.tag = tags::BALL_OVERLAY;
            overlay.addComponent<engine::SpriteRenderer>().sprite = boxSprite(1, 1, "overlay");
            ball.addComponent<BallControl>();
            return ball;
        });
        engine::Templates::add("snowWavePF", [](engine::Scene& sc) -> engine::GameObject& {
            return sc.createObject("SnowWave");
        });
        engine::Templates::add("playerPF", [](engine::Scene& sc) -> engine::GameObject& {
            engine::GameObject& bear = sc.createObject("Player");
            bear.tag = tags::PLAYER;
            bear.addComponent<engine::SpriteRenderer>();
            bear.addComponent<engine::BoxCollider2D>().size = {0.3f, 0.4f};
            fillFakeFrames(bear.addComponent<BearDisplay>());
            bear.addComponent<PlayerControl>();
            return bear;
        });
    }

    // The ball at rest and the bear on it, as when a run is under way.
    void makeBallAndBear(engine::Vec3 ballPos = {0, -0.4f, 0}) {
        ball = scene().instantiate("ballPF", ballPos);
        bear = scene().instantiate("playerPF", {0, 0.28f, 0});
        pc = bear->getComponent<PlayerControl>();
        bd = bear->getComponent<BearDisplay>();
        bc = ball->getComponent<BallControl>();
    }

    // An obstacle of that object name touching the bear where it stands.
    engine::GameObject& touchBear(const std::string& name, const std::string& tag = tags::OBSTICAL) {
        scene().beginBuild();
        engine::GameObject& ob = scene().createObject(name);
        ob.tag = tag;
        ob.transform().setPosition(bear->transform().position());
        ob.addComponent<engine::BoxCollider2D>().size = {0.3f, 0.3f};
        ob.addComponent<ObsticalBasic>().obsticalKind = kindNamed(name);
        scene().endBuild();
        return ob;
    }

    // Steps until `done` holds (true) or `limit` frames have passed (false).
    template <class Pred>
    bool stepUntil(Pred done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            step();
        }
        return done();
    }

    // How often the trace holds an effect of that name so far.
    int sfxCount(const std::string& name) const {
        std::fflush(nullptr);
        std::ifstream in(_tracePath);
        const std::string needle = "\"event\":\"sfx\",\"name\":\"" + name + "\"";
        int count = 0;
        std::string line;
        while (std::getline(in, line)) {
            if (line.find(needle) != std::string::npos) {
                ++count;
            }
        }
        return count;
    }

    // Game overs that went through (each submits the score once).
    static int gameOvers() {
        return static_cast<int>(std::count_if(GameServices::requests.begin(), GameServices::requests.end(),
                                              [](const std::string& r) { return r.rfind("SubmitScore", 0) == 0; }));
    }

    static int achievementCalls(const std::string& call) {
        return static_cast<int>(std::count(Achievements::calls.begin(), Achievements::calls.end(), call));
    }

    GameController* gc = nullptr;
    engine::Ref<engine::GameObject> ball;
    engine::Ref<engine::GameObject> bear;
    engine::Ref<PlayerControl> pc;
    engine::Ref<BearDisplay> bd;
    engine::Ref<BallControl> bc;
    engine::Preferences _prefs;
    std::string _tracePath;
};

}  // namespace playertest
