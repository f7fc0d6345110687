// Ground obstacles: up the slope to the pick-up line, once round the ball
// (one point, none for coins, none from a dead bear), the snowman's three
// turns, sliding, flying off and fading.

#include "PlayerTestScene.h"

#include "engine/Collider2D.h"
#include "obstacles/ObsticalBasic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using playertest::boxSprite;
using playertest::PlayerScene;

class ObsticalBasicTest : public PlayerScene {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        // What an obstacle asks the controller to make: a stump, and the snowman's rocks.
        for (const char* name : {"StumpPF", "ObSmallPF1", "ObSmallPF2", "ObSmallPF3", "ObBeaverPF"}) {
            engine::Templates::add(name, [name](engine::Scene& s) -> engine::GameObject& {
                return s.createObject(std::string("Made") + name);
            });
        }
        engine::Templates::add("testObstical", [this](engine::Scene& s) -> engine::GameObject& {
            engine::GameObject& o = s.createObject(_nextName);
            o.tag = _nextName.rfind("Coin", 0) == 0 ? "Coin" : "Obstical";
            o.addComponent<engine::SpriteRenderer>().sprite = boxSprite(0.2f, _nextHeight, "norm");
            auto& ob = o.addComponent<ObsticalBasic>();
            ob.obsticalKind = playertest::kindNamed(_nextName);
            ob.spriteNorm = boxSprite(0.2f, _nextHeight, "norm");
            ob.spriteAroundBall = boxSprite(0.2f, _nextHeight, "around");
            ob.spriteExit = boxSprite(0.2f, _nextHeight, "exit");
            return o;
        });
        makeBallAndBear();
        step(2);
    }

    // An obstacle of that name on the slope, `d` units left of the pick-up line.
    ObsticalBasic& place(const std::string& name, float d = 0.3f, float height = 0.2f) {
        _nextName = name;
        _nextHeight = height;
        engine::GameObject* o = scene().instantiate("testObstical", {-d, -0.88f - d * 0.1f, 0});
        return *o->getComponent<ObsticalBasic>();
    }

    float distanceFromBall(const ObsticalBasic& ob) const {
        const engine::Vec3 p = ob.transform().position();
        const engine::Vec3 c = ball->transform().position();
        return std::hypot(p.x - c.x, p.y - c.y);
    }

    int made(const std::string& prefix) const {
        int n = 0;
        for (const auto& o : engine_->scene().objects()) {
            if (!o->isDestroyed() && o->name.rfind(prefix, 0) == 0) {
                ++n;
            }
        }
        return n;
    }

    std::string _nextName = "Rock";
    float _nextHeight = 0.2f;
};

}  // namespace

TEST_F(ObsticalBasicTest, TheBallPicksItUpOnceItCrossesThePickUpLine) {
    ObsticalBasic& ob = place("Tree", 0.3f, 0.6f);
    EXPECT_FLOAT_EQ(ob.ballX(), 0);
    EXPECT_FLOAT_EQ(ob.ballRadius(), 0.45f);
    engine::Ref<ObsticalBasic> ref(ob);
    bool picked = false;
    for (int i = 0; i < 60 && !picked; ++i) {
        const float before = ob.transform().position().x;
        step();
        if (ob.hitball) {
            picked = true;
            // It would have crossed the line this frame: it is put on the line, at the bottom of the ball.
            EXPECT_GT(before + 1.5f / 60.0f, 0.0f);
            EXPECT_FLOAT_EQ(ob.angle(), -180);
            EXPECT_FLOAT_EQ(ob.transform().position().x, 0);
            EXPECT_EQ(ob.gameObject().getComponent<engine::SpriteRenderer>()->sprite->path, "around");
        } else {
            EXPECT_LE(ob.transform().position().x, 0);
        }
    }
    ASSERT_TRUE(picked);
    EXPECT_EQ(made("MadeStumpPF"), 1);  // a tree leaves its stump
    // Carried: it rides the tree's radius round the ball, turned to stand out of it.
    step();
    EXPECT_NEAR(distanceFromBall(ob), 0.45f + 0.6f - 0.18f, 1e-4f);
}

TEST_F(ObsticalBasicTest, OnlyPickedUpDuringPlay) {
    gc->state = GameController::GAME_OVER;
    ObsticalBasic& passing = place("Rock", 0.1f);
    engine::Ref<ObsticalBasic> ref(passing);
    step(20);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(passing.hitball);
    EXPECT_GT(passing.transform().position().x, 0);  // after the game it passes the ball

    // A new run starting fades every obstacle in half a second, and its trigger goes first.
    bc->setEnabled(false);  // the ball stays put instead of rolling in
    gc->state = GameController::ROLL_IN;
    auto& collider = passing.gameObject().addComponent<engine::BoxCollider2D>();
    step();
    EXPECT_FALSE(collider.enabled());
    EXPECT_LT(passing.alpha(), 1);
    step(30);
    EXPECT_FALSE(ref);
}

TEST_F(ObsticalBasicTest, OnePointPerTurnNoneForCoinsNoneFromADeadBear) {
    struct Case {
        const char* name;
        bool bearDead;
        int points;
        const char* handler;  // the counter call made on the turn, or ""
    };
    const Case cases[] = {
        {"Rock", false, 1, "rockHandler"},   {"Tree", false, 1, "treeHandler"}, {"Moose", false, 1, "mooseHandler"},
        {"Beaver", false, 1, "beaverHandler"}, {"Penguin", false, 1, ""},      {"Coin", false, 0, ""},
        {"Rock", true, 0, "rockHandler"},
    };
    for (const Case& c : cases) {
        GameController::setScore(0);
        Achievements::calls.clear();
        pc->isDead = c.bearDead;
        ObsticalBasic& ob = place(c.name);
        engine::Ref<ObsticalBasic> ref(ob);
        ASSERT_TRUE(stepUntil([&] { return ob.hitball; }, 60)) << c.name;
        int pointsAtTop = -1;
        ASSERT_TRUE(stepUntil(
            [&] {
                if (pointsAtTop < 0 && ob.angle() > 0 && ob.angle() < 25) {
                    pointsAtTop = GameController::score();  // over the top, not yet past 30 degrees
                }
                return ob.exiting;
            },
            300))
            << c.name;
        EXPECT_EQ(pointsAtTop, 0) << c.name;
        EXPECT_EQ(GameController::score(), c.points) << c.name;
        EXPECT_EQ(achievementCalls(c.handler), c.handler[0] != '\0' ? 1 : 0) << c.name;
        // Thrown off, it spins 5 degrees a frame (on from the angle it rode to).
        step();
        const float spin = ob.transform().rotation();
        step();
        EXPECT_NEAR(ob.transform().rotation() - spin, 5, 1e-3f) << c.name;
        scene().destroy(ob.gameObject());
    }
}

TEST_F(ObsticalBasicTest, TheSnowmanRidesThreeTurnsAtThreeRadiiAndLeavesTwoRocks) {
    ObsticalBasic& snowman = place("Snowman", 0.3f, 0.62f);
    snowman.setLoops(2);
    EXPECT_EQ(sfxCount("snowman"), 1);
    std::map<int, std::vector<float>> radiiByLoopsLeft;
    ASSERT_TRUE(stepUntil(
        [&] {
            if (snowman.hitball) {
                radiiByLoopsLeft[snowman.getLoops()].push_back(distanceFromBall(snowman));
            }
            return snowman.exiting;
        },
        600));
    const float r = 0.45f;
    const std::map<int, float> expected{{2, r - 0.05f}, {1, r - 0.26f}, {0, r - 0.42f}};
    ASSERT_EQ(radiiByLoopsLeft.size(), 3u);
    for (const auto& [loops, radii] : radiiByLoopsLeft) {
        // The first frame of each key is the pick-up, or the end of the turn before
        // (placed at the old radius just before the loop count dropped).
        for (std::size_t i = 1; i < radii.size(); ++i) {
            EXPECT_NEAR(radii[i], expected.at(loops), 1e-4f) << loops << " loops left, frame " << i;
        }
    }
    EXPECT_EQ(GameController::score(), 3);
    EXPECT_EQ(made("MadeObSmall") + made("MadeObBeaver"), 2);
    EXPECT_EQ(achievementCalls("snowmanSkipped"), 1);
}

TEST_F(ObsticalBasicTest, ASliderCatchesUpWithTheSlopeInAQuarterSecond) {
    ObsticalBasic& slider = place("Moose", 1.5f);
    slider.setSlideSpeed(1.0f);
    step();
    EXPECT_NEAR(slider.vx, 1.5f - 1.0f, 1e-4f);
    EXPECT_NEAR(slider.vy, 0.1f * 1.5f - 0.1f * 1.0f, 1e-4f);
    step(14);
    EXPECT_TRUE(slider.isSliding());
    step();
    EXPECT_FALSE(slider.isSliding());
    step();
    EXPECT_FLOAT_EQ(slider.vx, 1.5f);
}

TEST_F(ObsticalBasicTest, HittingTheBearThrowsItOffWhereItIs) {
    ObsticalBasic& beaver = place("Beaver");
    ASSERT_TRUE(stepUntil([&] { return beaver.hitball; }, 60));
    step(10);
    const engine::Vec3 at = beaver.transform().position();
    beaver.hitPlayer();
    EXPECT_TRUE(beaver.exiting);
    EXPECT_FALSE(beaver.hitball);
    EXPECT_FLOAT_EQ(beaver.vy, 1);
    EXPECT_NEAR(beaver.transform().position().y, at.y - 0.35f, 1e-5f);
    EXPECT_EQ(sfxCount("swing_small"), 1);
}

// What the built-in player sees ahead is where the obstacle goes: its motion,
// stepped ahead from where it stands, against the real obstacle frame by frame
// up the slope, at the pick-up, round the ball and until it is thrown off.
// The snowman with three loops sinks only after its second turn.
struct AheadCase {
    const char* name;
    float d;
    float height;
    int loops;     // negative: not a looping obstacle
    float slide;   // 0: not sliding
};

class ObsticalAhead : public ObsticalBasicTest, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(ObsticalAhead, SteppedAheadIsWhereItGoes) {
    const AheadCase c = GetParam();
    ObsticalBasic& ob = place(c.name, c.d, c.height);
    if (c.loops >= 0) {
        ob.setLoops(c.loops);
    }
    if (c.slide > 0) {
        ob.setSlideSpeed(c.slide);
    }
    engine::Ref<ObsticalBasic> ref(ob);
    std::vector<ObsticalMotion::Pose> poses(900);
    ob.motion().ahead(ob.slopeNow(), true, ob.transform().rotation(), 1.0f / 60.0f, poses);
    std::size_t f = 1;
    bool wasCarried = false;
    for (; f < poses.size() && ref && !ref->exiting; ++f) {
        step();
        if (ref->exiting) {
            break;
        }
        wasCarried = wasCarried || ref->hitball;
        const engine::Vec3 p = ref->transform().position();
        ASSERT_TRUE(poses[f].live) << "frame " << f;
        ASSERT_NEAR(poses[f].pos.x, p.x, 1e-5f) << "frame " << f;
        ASSERT_NEAR(poses[f].pos.y, p.y, 1e-5f) << "frame " << f;
        ASSERT_NEAR(poses[f].rot, ref->transform().rotation(), 1e-4f) << "frame " << f;
    }
    ASSERT_TRUE(ref && ref->exiting) << "thrown off within the frames looked at";
    EXPECT_TRUE(wasCarried);
    EXPECT_FALSE(poses[f].live) << "thrown off on the frame the motion says, frame " << f;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ObsticalAhead,
                         ::testing::Values(AheadCase{"Rock", 0.3f, 0.2f, -1, 0}, AheadCase{"Tree", 0.3f, 0.6f, -1, 0},
                                           AheadCase{"Beaver", 0.4f, 0.3f, -1, 0},
                                           AheadCase{"Moose", 1.5f, 0.3f, -1, 1.0f},
                                           AheadCase{"Snowman", 0.3f, 0.62f, 2, 0},
                                           AheadCase{"Snowman", 0.3f, 0.62f, 3, 0}));
