#pragma once
// The real game content on a headless engine, the game scene loaded and run a
// few frames, every launch-level value clean before and after.

#include "content/Content.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace testsupport {

class GameSceneFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        content::resetLaunchState();
        content::registerAll();
        ASSERT_TRUE(engine_->loadScene("Game"));
        step(3);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        content::resetLaunchState();
    }
};

}  // namespace testsupport
