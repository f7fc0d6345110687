#pragma once
// The real game content on a headless engine: every template and both scenes
// registered, every launch-level value clean, a noon launch (day scheme), an
// in-memory preference store, and scripted taps at world positions.

#include "audio/SoundManager.h"
#include "content/Content.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/InputScript.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/GameSettings.h"
#include "game/InputHandler.h"
#include "game/Tags.h"
#include "player/PlayerControl.h"
#include "progress/Achievements.h"
#include "services/AdMediationBridge.h"
#include "services/AdsManager.h"
#include "services/GameServices.h"
#include "services/ZentavoUtils.h"
#include "support/EngineFixture.h"
#include "game/GameOptions.h"
#include "ui/OptionsControl.h"
#include "ui/TitleMenu.h"

#include <memory>
#include <optional>
#include <string>

namespace titletest {

inline void resetLaunch() {
    GameController::resetStatics();
    GameSettings::resetStatics();
    InputHandler::resetStatics();
    PlayerControl::resetStatics();
    Achievements::resetStatics();
    GameServices::resetStatics();
    ZentavoUtils::resetStatics();
    AdsManager::resetStatics();
    AdMediationBridge::resetStatics();
    SoundManager::resetStatics();
    GameOptions::resetStatics();
    OptionsControl::resetStatics();
    engine::Time::setTimeScale(1);
}

class GameScene : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        resetLaunch();
        engine::Preferences::setActive(&_prefs);
        engine::Clock::setLocalTimeOverride(engine::LocalTime{2026, 1, 10, 12, 0, 0});
        content::registerAll();
    }

    void TearDown() override {
        EngineFixture::TearDown();
        engine::Clock::setLocalTimeOverride(std::nullopt);
        resetLaunch();
    }

    // A fresh headless engine whose screen is w x h pixels (for other aspect ratios).
    void makeSizedEngine(int w, int h) {
        engine_.reset();
        engine::Application::reset();
        engine::EngineConfig config;
        config.headless = true;
        auto window = std::make_unique<engine::platform::HeadlessWindow>(w, h);
        window_ = window.get();
        engine_ = std::make_unique<engine::Engine>(std::move(window), engine::platform::makeSilentAudioDevice(),
                                                   engine::platform::createSdlDecoders(), config);
        engine::Assets::setRoot(SB_ASSETS_DIR);
    }

    void loadGame() {
        ASSERT_TRUE(engine_->loadScene("Game"));
    }

    // The pointer goes down at a world point on the next frame and comes up `holdFrames` later.
    void tap(engine::Vec2 world, int holdFrames = 1) {
        engine::InputScript script;
        const long now = engine::Time::frameCount();
        script.add({now, engine::ScriptEvent::Kind::Press, world, {}});
        script.add({now + holdFrames, engine::ScriptEvent::Kind::Release, world, {}});
        engine_->setInputScript(std::move(script));
    }

    void pressKey(const std::string& key) {
        engine::InputScript script;
        const long now = engine::Time::frameCount();
        script.add({now, engine::ScriptEvent::Kind::KeyDown, {}, key});
        script.add({now + 1, engine::ScriptEvent::Kind::KeyUp, {}, key});
        engine_->setInputScript(std::move(script));
    }

    GameController* gc() {
        return scene().findComponentWithTag<GameController>(tags::GAME_CONTROLLER);
    }

    TitleMenu* title() {
        engine::GameObject* go = scene().findByName("TitleMenu");
        return go != nullptr ? go->getComponent<TitleMenu>() : nullptr;
    }

    engine::Preferences _prefs;
};

}  // namespace titletest
