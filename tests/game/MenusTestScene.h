#pragma once
// The real game scene for the screens around a run: the title's fixture plus
// the sounds asked for (read back from the trace), pointer scripts that press,
// move and release at world points, and a quick way to end a run.

#include "engine/InputScript.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Trace.h"
#include "game/Tags.h"
#include "tests/game/TitleTestScene.h"
#include "ui/MenuControl.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace menustest {

class MenusScene : public titletest::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        _tracePath = ::testing::TempDir() + "/menus_trace_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl";
        std::replace(_tracePath.begin() + static_cast<long>(::testing::TempDir().size()), _tracePath.end(), '/', '_');
        engine::Trace::open(_tracePath);
    }

    void TearDown() override {
        engine::Trace::close();
        GameScene::TearDown();
    }

    // Trace lines of one kind of event that mention `needle`, as written so far.
    int countEvents(const std::string& event, const std::string& needle) {
        engine::Trace::close();
        {
            std::ifstream in(_tracePath);
            _traceSoFar.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        engine::Trace::open(_tracePath);
        const std::string key = "\"event\":\"" + event + "\"";
        int n = 0;
        std::size_t from = 0;
        while (from < _traceSoFar.size()) {
            std::size_t to = _traceSoFar.find('\n', from);
            if (to == std::string::npos) {
                to = _traceSoFar.size();
            }
            const std::string line = _traceSoFar.substr(from, to - from);
            if (line.find(key) != std::string::npos && line.find(needle) != std::string::npos) {
                ++n;
            }
            from = to + 1;
        }
        return n;
    }
    int sfxCount(const std::string& name) { return countEvents("sfx", "\"name\":\"" + name + "\""); }
    int musicCount(const std::string& track) { return countEvents("music", "\"track\":\"" + track + "\""); }

    // Pointer events from the next frame on: (frames from now, kind, world point).
    struct PointerStep {
        int after;
        engine::ScriptEvent::Kind kind;
        engine::Vec2 world;
    };
    void pointer(std::initializer_list<PointerStep> steps) {
        engine::InputScript script;
        const long now = engine::Time::frameCount();
        for (const PointerStep& s : steps) {
            script.add({now + s.after, s.kind, s.world, {}});
        }
        engine_->setInputScript(std::move(script));
    }

    static engine::SpriteRenderer* spriteOf(engine::GameObject* go) {
        return go != nullptr ? go->getComponent<engine::SpriteRenderer>() : nullptr;
    }
    static engine::Vec2 centreOf(engine::GameObject* go) {
        engine::SpriteRenderer* sr = spriteOf(go);
        return sr != nullptr ? sr->bounds().center() : engine::Vec2{};
    }

    // The game scene with the title gone and a run under way (the ball and the bear exist).
    void startRun() {
        loadGame();
        step(3);
        gc()->startNewGame();
        step(2);
        gc()->startGameplay();
        step(1);
    }

    // The run ends with `score` points: the game-over menu is made (sliding in).
    void endRun(int score) {
        GameController::setScore(score);
        gc()->gameOver();
    }

    engine::GameObject* menuObject() { return scene().findWithTag(tags::MENU); }
    MenuControl* menu() {
        engine::GameObject* go = menuObject();
        return go != nullptr ? go->getComponent<MenuControl>() : nullptr;
    }

    std::string _tracePath;

private:
    std::string _traceSoFar;
};

}  // namespace menustest
