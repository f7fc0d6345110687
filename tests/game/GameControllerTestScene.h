#pragma once
// The smallest game scene the session's behaviours need: a camera with its
// CameraControl, a "Hill" with a known rise, the controller, and throwaway
// templates for the ball, the bear, the menus and the snow. Every launch-level
// value starts clean and the run's trace is captured so tests can read it.

#include "audio/SoundManager.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "game/CameraControl.h"
#include "game/GameController.h"
#include "game/GameSettings.h"
#include "game/InputHandler.h"
#include "game/ParticleControl.h"
#include "game/SnowFlakeControl.h"
#include "game/Tags.h"
#include "game/TinySnowParticleControl.h"
#include "progress/Achievements.h"
#include "services/GameServices.h"
#include "services/ZentavoUtils.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace sessiontest {

// A picture of w x h world units that needs no file.
inline std::shared_ptr<engine::Sprite> boxSprite(float w, float h) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->pixelsPerUnit = 100;
    // At 100 pixels per unit, a 4 by 1 box becomes 400 by 100 pixels. The cast drops fractions, so
    // a side below 0.01 would end up 0 pixels wide.
    sprite->width = static_cast<int>(w * 100);
    sprite->height = static_cast<int>(h * 100);
    return sprite;
}

inline void resetLaunch() {
    GameController::resetStatics();
    Achievements::recordCalls = true;
    GameSettings::resetStatics();
    InputHandler::resetStatics();
    Achievements::resetStatics();
    GameServices::resetStatics();
    ZentavoUtils::resetStatics();
    SoundManager::resetStatics();
    engine::Clock::setLocalTimeOverride(std::nullopt);
    engine::Time::setTimeScale(1);
}

class SessionScene : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        resetLaunch();
        engine::Preferences::setActive(&_prefs);
        _tracePath = ::testing::TempDir() + "/session_trace_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl";
        // Parameterised tests have a slash in their name, which would point into a folder that
        // does not exist. Only the part after the temp directory is changed: with "/tmp/", test
        // "Gap/0" becomes "/tmp/_session_trace_Gap_0.jsonl".
        std::replace(_tracePath.begin() + static_cast<long>(::testing::TempDir().size()), _tracePath.end(), '/', '_');
        engine::Trace::open(_tracePath);
        registerTemplates();
    }

    // The trace is closed first, so the teardown of the scene adds nothing to it. The statics are
    // reset last, so that whatever the base teardown changes in them does not reach the next test.
    void TearDown() override {
        engine::Trace::close();
        engine::Time::setTimeScale(1);
        engine::Clock::setLocalTimeOverride(std::nullopt);
        EngineFixture::TearDown();
        resetLaunch();
    }

    static void registerTemplates() {
        auto named = [](const std::string& tname, const std::string& objectName, const std::string& tag) {
            engine::Templates::add(tname, [objectName, tag](engine::Scene& s) -> engine::GameObject& {
                engine::GameObject& o = s.createObject(objectName);
                o.tag = tag;
                return o;
            });
        };
        named("ballPF", "Ball", "Ball");
        named("playerPF", "Bear", "Player");
        named("menuPF", "GameOverMenu", "Menu");
        named("pausePF", "PauseMenu", "Untagged");
        named("shopPF", "Shop", "Untagged");
        named("creditsPF", "Credits", "Untagged");
        named("scoresPF", "Scores", "Untagged");
        named("newHighScorePopUpPF", "NewBestPopUp", "Untagged");
        named("CoinCollectAnimPF", "CoinFlash", "Untagged");
        named("helpPF", "Help", "Untagged");
        named("SparklePF", "Sparkle", "Untagged");
        named("attentionPF", "Attention", "Untagged");
        engine::Templates::add("snowFlakePf", [](engine::Scene& s) -> engine::GameObject& {
            engine::GameObject& o = s.createObject("SnowFlake");
            o.addComponent<engine::SpriteRenderer>().sprite = boxSprite(0.05f, 0.05f);
            auto& c = o.addComponent<SnowFlakeControl>();
            c.flake1 = boxSprite(0.04f, 0.04f);
            c.flake2 = boxSprite(0.05f, 0.05f);
            c.flake3 = boxSprite(0.06f, 0.06f);
            return o;
        });
        for (const char* name : {"snowPart1PF", "snowPart2PF"}) {
            engine::Templates::add(name, [](engine::Scene& s) -> engine::GameObject& {
                engine::GameObject& o = s.createObject("SnowPart");
                o.addComponent<engine::SpriteRenderer>().sprite = boxSprite(0.05f, 0.05f);
                o.addComponent<ParticleControl>();
                return o;
            });
        }
        engine::Templates::add("tinySnowPartPF", [](engine::Scene& s) -> engine::GameObject& {
            engine::GameObject& o = s.createObject("TinySnow");
            o.addComponent<engine::SpriteRenderer>().sprite = boxSprite(0.02f, 0.02f);
            o.addComponent<TinySnowParticleControl>();
            return o;
        });
    }

    // Camera, hill (4 wide, 1 high: a slope of 1/8) and controller; one frame
    // runs the controller's init.
    GameController& buildSession(bool runFirstFrame = true) {
        // The camera and the hill are created before the controller steps, since its init derives
        // the screen edges and the slope from them. Passing false leaves init still to run, so a
        // test can change the scene first and must then step itself.
        engine::GameObject& cam = scene().createObject("Main Camera");
        cam.tag = tags::MAIN_CAMERA;
        cam.transform().localPosition = {0, 0, -10};
        cam.addComponent<engine::Camera>();
        _cc = &cam.addComponent<CameraControl>();

        engine::GameObject& hill = scene().createObject("Hill");
        hill.tag = tags::HILL;
        hill.addComponent<engine::SpriteRenderer>().sprite = boxSprite(4, 1);

        engine::GameObject& go = scene().createObject("GameController");
        go.tag = tags::GAME_CONTROLLER;
        _gc = &go.addComponent<GameController>();
        if (runFirstFrame) {
            step();
        }
        return *_gc;
    }

    // A run that has rolled in and is being played.
    void startPlaying() {
        // Both calls happen within one frame: the state passes through ROLL_IN, which is traced,
        // and reaches IN_GAME without waiting for the ball to roll in.
        _gc->startNewGame();
        _gc->startGameplay();
    }

    int countNamed(const std::string& name) const {
        int n = 0;
        for (const auto& o : engine_->scene().objects()) {
            // A destroyed object can still be in the scene's list, so it is skipped. This makes
            // counts correct right after a removal.
            if (!o->isDestroyed() && o->name == name) {
                ++n;
            }
        }
        return n;
    }

    // Trace lines of one kind of event, as written so far. Reading closes the
    // file (that is what flushes it); tracing goes on into a fresh one.
    std::vector<std::string> traceLines(const std::string& event) {
        engine::Trace::close();
        {
            // The inner block closes the input file before the trace reopens the same path. The
            // text is appended to what was read earlier, so each call returns all matching lines
            // since SetUp and callers compare counts before and after.
            std::ifstream in(_tracePath);
            _traceSoFar.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        engine::Trace::open(_tracePath);
        std::vector<std::string> out;
        // The closing quote makes the match exact: asking for "score" does not return an event
        // whose name merely starts with it.
        const std::string key = "\"event\":\"" + event + "\"";
        std::size_t from = 0;
        while (from < _traceSoFar.size()) {
            std::size_t to = _traceSoFar.find('\n', from);
            // A last line without a line break runs to the end of the text; from then passes the
            // size and the loop ends.
            if (to == std::string::npos) {
                to = _traceSoFar.size();
            }
            const std::string line = _traceSoFar.substr(from, to - from);
            if (line.find(key) != std::string::npos) {
                out.push_back(line);
            }
            from = to + 1;
        }
        return out;
    }

    void pressKey(const std::string& name) {
        engine::platform::InputEvent e;
        e.type = engine::platform::InputEvent::Type::KeyDown;
        e.name = name;
        window_->post(e);
        step();
        // The release is only queued here and arrives with the next step. To press a key twice,
        // step once in between.
        e.type = engine::platform::InputEvent::Type::KeyUp;
        window_->post(e);
    }

    engine::Preferences _prefs;
    GameController* _gc = nullptr;
    CameraControl* _cc = nullptr;
    std::string _tracePath;

private:
    std::string _traceSoFar;
};

}  // namespace sessiontest
