// Every picture and sound the game loads is there: both scenes, every object
// template, every sound effect (with its random variants) and both tracks.
#include "support/EngineFixture.h"

#include "audio/SoundManager.h"
#include "content/Content.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include <string>
#include <vector>

namespace {

// Collects the engine's log messages about missing files while the real content runs: both scenes
// are loaded, then every registered template is created once. The log sink receives nothing but
// the line, so the list lives at file level and SetUp empties it for each test. Sounds are not
// played; their paths are asked of SoundManager and looked up directly.
std::vector<std::string> g_missing;

void collectMissing(const char* line) {
    const std::string text(line);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // other log lines are ignored.
    if (text.rfind("missing picture", 0) == 0 || text.rfind("missing sound", 0) == 0) {
        g_missing.push_back(text);
    }
}

class AssetPaths : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_missing.clear();
        engine::setLogSink(&collectMissing);
        content::resetLaunchState();
        content::registerAll();
    }
    void TearDown() override {
        // A sink that does nothing replaces the collector, so later tests do not add to the list.
        engine::setLogSink([](const char*) {});
        EngineFixture::TearDown();
        content::resetLaunchState();
    }
};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l + "\n";
    }
    return out;
}

}  // namespace

TEST_F(AssetPaths, BothScenesAndEveryTemplateFindTheirPictures) {
    ASSERT_TRUE(engine_->loadScene(content::FIRST_SCENE));
    step(3);
    ASSERT_TRUE(engine_->loadScene("Game"));
    step(3);
    for (const std::string& name : engine::Templates::names()) {
        engine::GameObject* object = scene().instantiate(name, {0, 0, 0});
        ASSERT_NE(object, nullptr) << name;
        scene().destroy(*object);
    }
    step();
    EXPECT_TRUE(g_missing.empty()) << joined(g_missing);
}

TEST_F(AssetPaths, EverySoundEffectAndTrackHasItsFile) {
    for (int e = 0; e < SoundManager::SFX_COUNT; ++e) {
        // The gusts and flights pick among several files: draw often enough to see them all.
        for (int draw = 0; draw < 40; ++draw) {
            const std::string path = SoundManager::sfxPath(static_cast<SoundManager::SFXTypes>(e));
            ASSERT_FALSE(path.empty()) << e;
            EXPECT_TRUE(engine::Assets::exists(path)) << path;
        }
    }
    for (auto track : {SoundManager::mainTrack, SoundManager::menu_music}) {
        EXPECT_TRUE(engine::Assets::exists(SoundManager::musicPath(track))) << SoundManager::musicName(track);
    }
}
