// The maker's cartoon as a launch meets it: the intro scene with the real
// content, each picture's hold, each sound once (also when frames are long),
// a tap that skips to the game, and the hand-over to "Game" with the
// launch-long objects and the colour scheme already settled.

#include "engine/Camera.h"
#include "engine/Trace.h"
#include "game/CameraControl.h"
#include "tests/game/TitleTestScene.h"
#include "ui/ZentavoIntroControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The sounds the cartoon asks for, in order: picture, effect, volume, pitch.
struct ExpectedCue {
    int image;
    const char* effect;
    float volume;
    float pitch;
};
constexpr ExpectedCue CUES[] = {
    {1, "bear_gasp", 0.8f, 1.1f},       {6, "bear_gasp", 0.9f, 1.2f},   {10, "bear_blow", 0.8f, 1.0f},
    {16, "bear_blow", 0.8f, 0.9f},      {19, "bear_gasp", 1.0f, 1.6f},  {20, "bear_sneeze", 1.0f, 1.2f},
    {22, "bear_die_groan", 1.0f, 1.7f}, {30, "zentavo", 1.0f, 1.0f},
};

// Seconds each picture stays on screen.
float expectedHold(int image) {
    switch (image) {
    case 0: case 4: case 9: return 0.8f;
    case 13: case 15: case 17: case 18: return 0.4f;
    case 21: return 0.2f;
    case 30: return 2.0f;
    default: return 0.1f;
    }
}

std::string field(const std::string& line, const std::string& key) {
    const std::string k = "\"" + key + "\":";
    std::size_t at = line.find(k);
    if (at == std::string::npos) {
        return {};
    }
    at += k.size();
    if (line[at] == '"') {
        return line.substr(at + 1, line.find('"', at + 1) - at - 1);
    }
    return line.substr(at, line.find_first_of(",}", at) - at);
}

class IntroSplash : public titletest::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        _tracePath = ::testing::TempDir() + "/intro_trace_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl";
        std::replace(_tracePath.begin() + static_cast<long>(::testing::TempDir().size()), _tracePath.end(), '/', '_');
        engine::Trace::open(_tracePath);
    }

    void TearDown() override {
        engine::Trace::close();
        GameScene::TearDown();
    }

    void loadIntro() { ASSERT_TRUE(engine_->loadScene("Intro")); }

    ZentavoIntroControl* intro() {
        if (scene().name() != "Intro") {
            return nullptr;
        }
        engine::GameObject* go = scene().findByName("ZentavoIntro");
        return go != nullptr ? go->getComponent<ZentavoIntroControl>() : nullptr;
    }

    // Trace lines of one kind of event written so far (reading flushes by closing; tracing goes on).
    std::vector<std::string> traceLines(const std::string& event) {
        engine::Trace::close();
        std::string all;
        {
            std::ifstream in(_tracePath);
            all.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        _kept += all;
        engine::Trace::open(_tracePath);
        std::vector<std::string> out;
        const std::string key = "\"event\":\"" + event + "\"";
        std::size_t from = 0;
        while (from < _kept.size()) {
            std::size_t to = _kept.find('\n', from);
            if (to == std::string::npos) {
                to = _kept.size();
            }
            const std::string line = _kept.substr(from, to - from);
            if (line.find(key) != std::string::npos) {
                out.push_back(line);
            }
            from = to + 1;
        }
        return out;
    }

    std::vector<std::string> soundNames() {
        std::vector<std::string> names;
        for (const std::string& line : traceLines("sfx")) {
            names.push_back(field(line, "name"));
        }
        return names;
    }

    static std::vector<std::string> cueNames(int upToImage) {
        std::vector<std::string> names;
        for (const ExpectedCue& cue : CUES) {
            if (cue.image <= upToImage) {
                names.emplace_back(cue.effect);
            }
        }
        return names;
    }

    std::string _tracePath;
    std::string _kept;
};

}  // namespace

class IntroSplashHolds : public IntroSplash, public ::testing::WithParamInterface<float> {};

// Every picture stays its hold, to within a frame, and then the game loads:
// about 8.4 s in all.
TEST_P(IntroSplashHolds, EachPictureStaysItsHoldThenTheGameLoads) {
    const float dt = GetParam();
    loadIntro();
    std::vector<int> framesShown(31, 0);
    int frames = 0;
    while (intro() != nullptr && frames < 2000) {
        engine_->stepFrame(dt);
        ++frames;
        if (ZentavoIntroControl* z = intro()) {
            ASSERT_GE(z->_index, 0);
            ASSERT_LT(z->_index, 31);
            ++framesShown[static_cast<std::size_t>(z->_index)];
        } else {
            // The frame that loads the game still showed the last picture.
            ++framesShown[30];
        }
    }
    EXPECT_EQ(scene().name(), "Game");
    float holds = 0;
    for (int image = 0; image < 31; ++image) {
        const float shown = static_cast<float>(framesShown[static_cast<std::size_t>(image)]) * dt;
        const float hold = expectedHold(image);
        // The first picture's first frame already counts down; the last one's does not.
        const float early = image == 0 ? dt : 0;
        const float slack = image == 30 ? 2 * dt : dt;
        EXPECT_GE(shown, hold - early - 1e-4f) << "picture " << image;
        EXPECT_LE(shown, hold + slack + 1e-4f) << "picture " << image;
        holds += hold;
    }
    EXPECT_NEAR(holds, 8.4f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, IntroSplashHolds, ::testing::Values(1.0f / 60.0f, 1.0f / 30.0f));

// Every cue sounds once, on the frame its picture first shows, with its volume and pitch.
TEST_F(IntroSplash, EachCueSoundsOnceWhenItsPictureFirstShows) {
    loadIntro();
    std::size_t heard = 0;
    int lastImage = 0;
    for (int frame = 0; frame < 1000 && intro() != nullptr; ++frame) {
        step();
        const ZentavoIntroControl* z = intro();
        if (z == nullptr) {
            break;
        }
        const std::vector<std::string> sounds = traceLines("sfx");
        if (z->_index != lastImage) {
            lastImage = z->_index;
            const bool hasCue = std::any_of(std::begin(CUES), std::end(CUES),
                                            [&](const ExpectedCue& c) { return c.image == lastImage; });
            ASSERT_EQ(sounds.size(), heard + (hasCue ? 1 : 0)) << "picture " << lastImage;
        } else {
            ASSERT_EQ(sounds.size(), heard) << "a sound between pictures, on picture " << lastImage;
        }
        heard = sounds.size();
    }
    const std::vector<std::string> lines = traceLines("sfx");
    ASSERT_EQ(lines.size(), std::size(CUES));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(field(lines[i], "name"), CUES[i].effect);
        EXPECT_EQ(field(lines[i], "volume"), engine::Trace::formatFloat(CUES[i].volume)) << CUES[i].effect;
        EXPECT_EQ(field(lines[i], "pitch"), engine::Trace::formatFloat(CUES[i].pitch)) << CUES[i].effect;
    }
}

class IntroSplashLongFrames : public IntroSplash, public ::testing::WithParamInterface<float> {};

// However far a long frame runs the timer below zero, the cartoon moves on one
// picture per frame: no picture and no sound is skipped or doubled.
TEST_P(IntroSplashLongFrames, EveryCueStillSoundsExactlyOnce) {
    const float frameSeconds = GetParam();
    loadIntro();
    int frames = 0;
    while (scene().name() == "Intro" && frames < 200) {
        engine_->stepFrame(frameSeconds);
        ++frames;
    }
    EXPECT_EQ(scene().name(), "Game");
    EXPECT_EQ(soundNames(), cueNames(30));
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, IntroSplashLongFrames, ::testing::Values(0.25f, 1.0f, 5.0f, 60.0f));

class IntroSplashTap : public IntroSplash, public ::testing::WithParamInterface<int> {};

// A tap anywhere, at any point of the cartoon, loads the game on the frame it
// is released; the sounds heard are those of the pictures shown until then.
TEST_P(IntroSplashTap, ReleaseLoadsTheGameAtOnce) {
    const int pressOnImage = GetParam();
    loadIntro();
    while (intro() != nullptr && intro()->_index < pressOnImage) {
        step();
    }
    ASSERT_NE(intro(), nullptr);
    ASSERT_EQ(intro()->_index, pressOnImage);

    tap({0.3f, -0.2f}, 5);
    int lastImage = pressOnImage;
    for (int held = 0; held < 5; ++held) {
        step();
        ASSERT_NE(intro(), nullptr) << "the press alone must not skip";
        lastImage = intro()->_index;
    }
    EXPECT_EQ(soundNames(), cueNames(lastImage));
    step();  // the release
    EXPECT_EQ(scene().name(), "Game");
    // Sounds after the hand-over belong to the game (its wind); none is the cartoon's.
    std::vector<std::string> after = soundNames();
    after.erase(std::remove(after.begin(), after.end(), std::string("wind")), after.end());
    EXPECT_EQ(after, cueNames(lastImage));
}

// Dozing (before the first gasp), just after it, on the sneeze, on the logo.
INSTANTIATE_TEST_SUITE_P(Moments, IntroSplashTap, ::testing::Values(0, 1, 21, 30));

// The hand-over: one scene event naming "Game"; the input poller and the advert
// policy made by the intro live on; a night launch's game scene is built night.
TEST_F(IntroSplash, HandsOverToTheGameWithTheLaunchObjectsAndTheScheme) {
    engine::Clock::setLocalTimeOverride(engine::LocalTime{2026, 12, 23, 22, 0, 0});
    loadIntro();
    step();
    ASSERT_TRUE(InputHandler::instance);
    const engine::GameObject* poller = &InputHandler::instance->gameObject();
    ASSERT_NE(AdsManager::instance.get(), nullptr);
    const AdsManager* ads = AdsManager::instance.get();
    EXPECT_EQ(GameSettings::colourScheme, GameSettings::SCHEME_NIGHT);

    while (scene().name() == "Intro" && engine::Time::frameCount() < 1000) {
        step();
    }
    ASSERT_EQ(scene().name(), "Game");
    const std::vector<std::string> scenes = traceLines("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(field(scenes.back(), "name"), "Game");
    EXPECT_EQ(std::count_if(scenes.begin(), scenes.end(), [](const std::string& l) { return field(l, "name") == "Game"; }),
              1);

    step(2);
    ASSERT_TRUE(InputHandler::instance);
    EXPECT_EQ(&InputHandler::instance->gameObject(), poller);
    EXPECT_EQ(AdsManager::instance.get(), ads);
    const engine::Camera* camera = scene().mainCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->backgroundColor, CameraControl::NIGHT_SKY);
    ASSERT_NE(gc(), nullptr);
    EXPECT_EQ(gc()->state, GameController::START_MENU);
}

namespace {

struct IntroShape {
    const char* name;
    int w;
    int h;
};

class IntroSplashFits : public IntroSplash, public ::testing::WithParamInterface<IntroShape> {};

}  // namespace

// At every shape the bear and the maker's name are whole on the last picture:
// the middle nine tenths of the picture's width is on screen, the picture is
// never smaller than that needs, and a narrow screen shows no sky cut off at
// the top (the snow goes on below in the camera's colour).
TEST_P(IntroSplashFits, TheBearAndTheMakersNameStayWhole) {
    makeSizedEngine(GetParam().w, GetParam().h);
    loadIntro();
    step(1);
    ZentavoIntroControl* control = intro();
    ASSERT_NE(control, nullptr);
    const auto* sr = control->gameObject().getComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(sr != nullptr && sr->sprite);
    const engine::Camera* camera = engine::Camera::main();
    const engine::Vec3 topRight = camera->viewportToWorldPoint({1, 1, 0});
    const engine::Vec3 bottomLeft = camera->viewportToWorldPoint({0, 0, 0});
    const engine::Bounds picture = sr->bounds();
    const float kept = picture.size().x * ZentavoIntroControl::KEPT_SHARE * 0.5f;
    EXPECT_GE(picture.center().x - kept, bottomLeft.x - 1e-4f);
    EXPECT_LE(picture.center().x + kept, topRight.x + 1e-4f);
    EXPECT_GE(picture.max.y, topRight.y - 1e-4f) << "no gap above the sky";
    // As large as the screen lets it be: it fills the height or the kept share fills the width.
    const bool fillsHeight = picture.min.y <= bottomLeft.y + 1e-4f;
    const bool keptFillsWidth = std::abs(2 * kept - (topRight.x - bottomLeft.x)) < 1e-3f;
    EXPECT_TRUE(fillsHeight || keptFillsWidth);
    EXPECT_EQ(camera->backgroundColor.g, ZentavoIntroControl::SNOW_BELOW.g);
}

INSTANTIATE_TEST_SUITE_P(Shapes, IntroSplashFits,
                         ::testing::Values(IntroShape{"FourByThree", 1024, 768}, IntroShape{"Square", 800, 800},
                                           IntroShape{"SixteenByNine", 1280, 720}, IntroShape{"Wide", 1728, 720}),
                         [](const ::testing::TestParamInfo<IntroShape>& p) { return std::string(p.param.name); });
