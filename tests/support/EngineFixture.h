#pragma once
// A headless engine for tests: no window, no sound, the real decoders, and a
// scene the test fills itself. Step frames and look at what happened.

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/Assets.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testsupport {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { makeEngine({}); }

    void TearDown() override {
        engine_.reset();
        engine::Preferences::setActive(nullptr);
        engine::Scenes::clear();
        engine::Templates::clear();
        engine::Application::reset();
    }

    void makeEngine(engine::EngineConfig config) {
        engine_.reset();
        engine::Application::reset();
        auto window = std::make_unique<engine::platform::HeadlessWindow>(1280, 720);
        window_ = window.get();
        config.headless = true;
        engine_ = std::make_unique<engine::Engine>(std::move(window), engine::platform::makeSilentAudioDevice(),
                                                   engine::platform::createSdlDecoders(), config);
        engine::Assets::setRoot(SB_ASSETS_DIR);
        engine::Scenes::add("Test", [](engine::Scene&) {});
        engine_->loadScene("Test");
    }

    engine::Scene& scene() { return engine_->scene(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine_->stepFrame(1.0f / 60.0f);
        }
    }

    std::unique_ptr<engine::Engine> engine_;
    engine::platform::HeadlessWindow* window_ = nullptr;
};

}  // namespace testsupport
