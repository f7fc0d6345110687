// Beavers, moose and penguins on the slope: the beaver's pop-up, its single
// alarm and its digging; the run cycles that kick up snow; the snow wave in
// front of the ball; night pictures on obstacles.

#include "CreatureTestScene.h"

#include "game/GameSettings.h"
#include "obstacles/BeaverControl.h"
#include "obstacles/MooseAnimControl.h"
#include "obstacles/ObsticalBasic.h"
#include "obstacles/ObsticalNightSprites.h"
#include "obstacles/PenguinAnimControl.h"
#include "player/SnowWaveControl.h"

#include <vector>

namespace {

using creaturetest::CreatureScene;

class BeaverTest : public CreatureScene {
protected:
    // A beaver standing still where it is put (no slope ride unless it has an
    // obstacle behaviour), with nine frames, built like a template.
    BeaverControl& makeBeaver(engine::Vec3 at, bool withObstical = false) {
        scene().beginBuild();
        engine::GameObject& beaver = boxObject("Beaver", 0.26f, 0.26f, at);
        if (withObstical) {
            beaver.addComponent<ObsticalBasic>().obsticalKind = ObsticalKind::Beaver;
        }
        auto& control = beaver.addComponent<BeaverControl>();
        for (auto* f : {&control.sf_00, &control.sf_01, &control.sf_02, &control.sf_03, &control.sf_04, &control.sf_05,
                        &control.sf_06, &control.sf_07, &control.sf_08}) {
            *f = sessiontest::boxSprite(0.26f, 0.26f);
        }
        scene().endBuild();
        return control;
    }

    int tinySnow() const { return objectsNamed("TinySnow"); }
};

TEST_F(BeaverTest, WaitsUntilWhollyInView) {
    GameController& gc = playing();
    BeaverControl& beaver = makeBeaver({gc.edgeLeft + 0.1f, -0.5f, 0});  // left edge at edgeLeft - 0.03
    step(60);
    EXPECT_EQ(beaver.frameIndex(), 0);
    EXPECT_EQ(sfxCount("beaver_alarm"), 0);
}

TEST_F(BeaverTest, PopsUpOnceAtTwentyFramesASecondAndCallsTheAlarmOnce) {
    playing();
    BeaverControl& beaver = makeBeaver({-1.0f, -0.5f, 0});
    // A step every 0.05 s (every third or fourth frame at 60 a second).
    step(18);
    EXPECT_GE(beaver.frameIndex(), 4);
    EXPECT_LT(beaver.frameIndex(), BeaverControl::FRAME_COUNT - 1);
    EXPECT_EQ(sfxCount("beaver_alarm"), 0);
    step(22);
    EXPECT_EQ(beaver.frameIndex(), BeaverControl::FRAME_COUNT - 1);
    step(120);
    EXPECT_EQ(beaver.frameIndex(), BeaverControl::FRAME_COUNT - 1);  // it never pops up again
    EXPECT_EQ(sfxCount("beaver_alarm"), 1);
}

TEST_F(BeaverTest, AfterTheAlarmItDigsDownThrowingSnowEveryFrame) {
    playing();
    BeaverControl& beaver = makeBeaver({-1.0f, -0.5f, 0});
    step(40);  // popped up, alarm, pausing
    ASSERT_EQ(beaver.frameIndex(), BeaverControl::FRAME_COUNT - 1);
    step(10);  // the 0.1 s pause is over
    ASSERT_LE(beaver.waitLeft(), 0);
    const float y0 = beaver.transform().position().y;
    const int snow0 = tinySnow();
    step(5);
    EXPECT_NEAR(beaver.transform().position().y, y0 - 5 * 0.05f, 1e-4f);
    EXPECT_EQ(tinySnow() - snow0, 5);
}

TEST_F(BeaverTest, FreezesOnceTheBallHasIt) {
    playing();
    engine::Ref<BeaverControl> beaver = makeBeaver({-1.0f, -0.5f, 0}, true);
    beaver->gameObject().getComponent<ObsticalBasic>()->exiting = true;
    // An exiting obstacle is removed on its way out: watch it for as long as it is there.
    for (int frame = 0; frame < 60 && beaver; ++frame) {
        step();
        if (beaver) {
            EXPECT_EQ(beaver->frameIndex(), 0) << "frame " << frame;
        }
    }
    EXPECT_EQ(sfxCount("beaver_alarm"), 0);
}

TEST_F(BeaverTest, MooseAndPenguinKickSnowOnTheirLastFrameOnly) {
    playing();
    engine::GameObject& moose = boxObject("Moose", 0.62f, 0.56f, {-1.0f, -0.5f, 0});
    auto& m = moose.addComponent<MooseAnimControl>();
    engine::GameObject& penguin = boxObject("Penguin", 0.26f, 0.3f, {-0.5f, -0.5f, 0});
    auto& p = penguin.addComponent<PenguinAnimControl>();
    for (auto* f : {&m.sf_00, &m.sf_01, &m.sf_02, &m.sf_03, &m.sf_04, &m.sf_05, &p.sf_00, &p.sf_01, &p.sf_02,
                    &p.sf_03, &p.sf_04, &p.sf_05}) {
        *f = sessiontest::boxSprite(0.3f, 0.3f);
    }
    int lastFrames = 0;
    bool sawEveryFrame[6] = {};
    for (int i = 0; i < 60; ++i) {
        const int before = tinySnow();
        step();
        sawEveryFrame[m.frameIndex()] = true;
        const int kicks = (m.frameIndex() == 5 ? 1 : 0) + (p.frameIndex() == 5 ? 1 : 0);
        lastFrames += kicks;
        EXPECT_EQ(tinySnow() - before, kicks);
    }
    EXPECT_GT(lastFrames, 0);
    for (bool seen : sawEveryFrame) {
        EXPECT_TRUE(seen);
    }
}

TEST_F(BeaverTest, SnowWaveFollowsTheBallRisesOnASwapAndGoesWithTheBall) {
    GameController& gc = playing();
    engine::GameObject* wave = scene().instantiate("snowWavePF");
    ASSERT_NE(wave, nullptr);
    auto* control = wave->getComponent<SnowWaveControl>();
    ASSERT_NE(control, nullptr);
    step();
    EXPECT_NEAR(wave->transform().position().x, BALL_REST.x + 0.32f, 1e-5f);
    EXPECT_NEAR(wave->transform().position().y, BALL_REST.y - 0.34f, 1e-5f);
    EXPECT_FALSE(control->isRising());

    step(10);
    control->growBig();
    step();
    EXPECT_TRUE(control->isRising());
    EXPECT_EQ(control->frameIndex(), 0);
    step(6);  // 30 frames a second: three frames in
    control->growBig();  // a second swap restarts the rise
    step();
    EXPECT_EQ(control->frameIndex(), 0);
    step(20);  // nine rising frames last 0.3 s
    EXPECT_FALSE(control->isRising());

    scene().destroy(*gc._ball.get());
    step(2);
    EXPECT_EQ(objectsNamed("SnowWave"), 0);
}

TEST_F(BeaverTest, NightPicturesReplaceTheObstaclesOwnFromItsFirstFrame) {
    playing();
    for (int scheme : {GameSettings::SCHEME_DAY, GameSettings::SCHEME_NIGHT}) {
        GameSettings::colourScheme = scheme;
        // Built like a template: every part exists before any wakes.
        scene().beginBuild();
        auto day = sessiontest::boxSprite(0.3f, 0.2f);
        auto night = sessiontest::boxSprite(0.3f, 0.2f);
        auto nightAround = sessiontest::boxSprite(0.3f, 0.2f);
        auto nightExit = sessiontest::boxSprite(0.3f, 0.2f);
        engine::GameObject& rock = scene().createObject("Rock");
        rock.addComponent<engine::SpriteRenderer>().sprite = day;
        auto& ob = rock.addComponent<ObsticalBasic>();
        ob.obsticalKind = ObsticalKind::Rock;
        ob.spriteNorm = day;
        ob.spriteAroundBall = day;
        ob.spriteExit = day;
        auto& nightSprites = rock.addComponent<ObsticalNightSprites>();
        nightSprites.spriteNorm = night;
        nightSprites.spriteAroundBall = nightAround;
        nightSprites.spriteExit = nightExit;
        scene().endBuild();
        const bool isNight = scheme == GameSettings::SCHEME_NIGHT;
        EXPECT_EQ(ob.spriteNorm, isNight ? night : day);
        EXPECT_EQ(ob.spriteAroundBall, isNight ? nightAround : day);
        EXPECT_EQ(ob.spriteExit, isNight ? nightExit : day);
        EXPECT_EQ(rock.getComponent<engine::SpriteRenderer>()->sprite, isNight ? night : day);
        scene().destroy(rock);
        step();
    }
}

}  // namespace

namespace {

// The creatures as the game's templates make them.
class CreatureTemplates : public CreatureScene {
protected:
    void SetUp() override {
        CreatureScene::SetUp();
        content::registerObstacleTemplates();
    }
    void TearDown() override {
        GameSettings::colourScheme = GameSettings::SCHEME_DAY;
        CreatureScene::TearDown();
    }
    static bool moonlit(const std::shared_ptr<engine::Sprite>& s) {
        return s != nullptr && s->path.size() > 6 && s->path.compare(s->path.size() - 6, 6, "_night") == 0;
    }
};

}  // namespace

// By night the moose, penguins and beavers run (and pop up) in moonlit frames,
// every one of them, as every other obstacle is moonlit; by day never.
TEST_F(CreatureTemplates, RunAndPopUpFramesAreMoonlitAtNightOnly) {
    playing();
    struct Creature {
        const char* templateName;
        int frames;
    };
    for (int scheme : {GameSettings::SCHEME_DAY, GameSettings::SCHEME_NIGHT}) {
        GameSettings::colourScheme = scheme;
        const bool night = scheme == GameSettings::SCHEME_NIGHT;
        for (const Creature c : {Creature{"ObSlider1", 6}, Creature{"ObSmallPF3", 6}, Creature{"ObBeaverPF", 9}}) {
            engine::GameObject* creature = scene().instantiate(c.templateName, {-0.9f, -0.5f, 0});
            ASSERT_NE(creature, nullptr) << c.templateName;
            creature->transform().setPosition({-0.9f, -0.5f, 0});
            auto* sr = creature->getComponent<engine::SpriteRenderer>();
            ASSERT_NE(sr, nullptr);
            std::vector<std::string> shown;
            for (int f = 0; f < 40; ++f) {
                EXPECT_EQ(moonlit(sr->sprite), night) << c.templateName << " frame " << f << ": "
                                                      << (sr->sprite ? sr->sprite->path : "none");
                if (shown.empty() || (sr->sprite && shown.back() != sr->sprite->path)) {
                    shown.push_back(sr->sprite ? sr->sprite->path : "");
                }
                step();
            }
            EXPECT_GE(shown.size(), 3u) << c.templateName << " does not animate";
            if (auto* ob = creature->getComponent<ObsticalBasic>()) {
                EXPECT_EQ(moonlit(ob->spriteAroundBall), night) << c.templateName;
                EXPECT_EQ(moonlit(ob->spriteExit), night) << c.templateName;
            }
            scene().destroy(*creature);
            step();
        }
    }
}

// The beaver pops up standing on the snow, its picture over its trigger, so
// at the left of the screen (where the snow line meets the bottom edge) it is seen whole.
TEST_F(CreatureTemplates, TheBeaverStandsOnTheSnowOverItsTrigger) {
    playing();
    engine::GameObject* beaver = scene().instantiate("ObBeaverPF", {-0.9f, -0.5f, 0});
    ASSERT_NE(beaver, nullptr);
    step();
    const engine::Vec3 at = beaver->transform().position();
    const engine::Bounds picture = beaver->getComponent<engine::SpriteRenderer>()->bounds();
    const auto* box = beaver->getComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    // Obstacles ride 0.05 above the snow line: the picture's foot is on it.
    EXPECT_NEAR(picture.min.y, at.y - 0.05f, 0.01f);
    EXPECT_NEAR(picture.center().y, at.y + box->offset.y, 0.01f) << "the trigger sits on what is drawn";
}
