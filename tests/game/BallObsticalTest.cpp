// The rolling snowball obstacle: the swap with the player's ball, the speed-up
// it brings, what it does to a standing or a jumping bear, and the burst.

#include "PlayerTestScene.h"

#include "game/CameraControl.h"
#include "game/SnowBallParticle.h"
#include "game/Tags.h"
#include "obstacles/BallObsticalControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using playertest::PlayerScene;

// Adds to the shared player scene the templates for the burst, the five kinds of chunk and the
// obstacle itself. A test makes an obstacle with roll() and lets frames run until the two
// snowballs meet.
class BallObsticalTest : public PlayerScene {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        scene().findWithTag(tags::MAIN_CAMERA)->addComponent<CameraControl>();
        engine::Templates::add("BallExplodeAnimPF",
                               [](engine::Scene& s) -> engine::GameObject& { return s.createObject("Burst"); });
        // The objects are named Chunk whichever of the five templates makes them, so
        // named("Chunk") counts the pieces without caring which kinds were picked.
        for (int i = 1; i <= 5; ++i) {
            engine::Templates::add("snowball" + std::to_string(i) + "PF", [](engine::Scene& s) -> engine::GameObject& {
                engine::GameObject& chunk = s.createObject("Chunk");
                chunk.addComponent<SnowBallParticle>();
                return chunk;
            });
        }
        engine::Templates::add("BallObsticalPF", [](engine::Scene& s) -> engine::GameObject& {
            engine::GameObject& o = s.createObject("BallObstical");
            engine::GameObject& overlay = s.createObject("Overlay", &o);
            auto& sr = overlay.addComponent<engine::SpriteRenderer>();
            sr.setSortingLayerName("Ball");
            sr.sortingOrder = 2;
            o.addComponent<BallObsticalControl>();
            return o;
        });
        makeBallAndBear();
        step(2);
    }

    // The incoming snowball `gap` units beyond touching the player's ball, at the ball's height.
    engine::Ref<BallObsticalControl> roll(float gap) {
        // A gap of 0.05 starts the obstacle at x = -1.05 and y = -0.88. The control adds the 0.48
        // back while it is being created, which leaves it at -0.4.
        engine::GameObject* o = scene().instantiate("BallObsticalPF", {-1.0f - gap, -0.4f - 0.48f, 0});
        return o->getComponent<BallObsticalControl>();
    }

    // Destroyed objects can still be in the scene's list, so they are skipped. The pointers are
    // plain ones: use them before the next step.
    std::vector<engine::GameObject*> named(const std::string& name) const {
        std::vector<engine::GameObject*> out;
        for (const auto& o : engine_->scene().objects()) {
            if (!o->isDestroyed() && o->name == name) {
                out.push_back(o.get());
            }
        }
        return out;
    }
};

}  // namespace

TEST_F(BallObsticalTest, TheSwapRaisesTheSpeedBeforeTheBallMoves) {
    auto incoming = roll(0.05f);
    ASSERT_TRUE(incoming);
    EXPECT_NEAR(incoming->transform().position().y, -0.4f, 1e-5f);  // raised onto the slope
    const engine::GameObject* overlay = incoming->transform().child(0) ? &incoming->transform().child(0)->gameObject() : nullptr;
    ASSERT_NE(overlay, nullptr);
    EXPECT_FLOAT_EQ(overlay->getComponent<engine::SpriteRenderer>()->color.a, 0.5f);

    // The Ref turns false once the obstacle is destroyed, which is how the test sees that the swap
    // is over.
    ASSERT_TRUE(stepUntil([&] { return !incoming; }, 30));
    // The run starts at 1.5, so the swap makes it 1.8 and the rolling volume 0.8. Had the sound
    // been set before the speed, the volume would be 0.5.
    EXPECT_FLOAT_EQ(gc->speed, 1.5f + 0.3f);
    EXPECT_TRUE(bc->isSwapping);
    EXPECT_LT(ball->transform().position().x, -0.9f);  // now where the incoming snowball was
    // The ball's louder rolling sound on the swap already heard the new speed.
    EXPECT_NEAR(SoundManager::GetAudioSourceVol("rolling_loop"), (1.5f + 0.3f) - 1, 1e-5f);
    EXPECT_EQ(sfxCount("snow_explosion"), 1);

    // One burst and six chunks, all round the old place of the player's ball.
    const auto bursts = named("Burst");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_NEAR(bursts.front()->transform().position().x, 0, 0.05f);
    EXPECT_NEAR(bursts.front()->transform().position().y, -0.4f, 0.05f);
    const auto chunks = named("Chunk");
    ASSERT_EQ(chunks.size(), 6u);
    for (const engine::GameObject* chunk : chunks) {
        const engine::Vec3 p = chunk->transform().position();
        // Adding 0.4 to y measures the distance from (0, -0.4), the old centre of the ball.
        EXPECT_LT(std::hypot(p.x, p.y + 0.4f), 0.5f);
        const auto* particle = chunk->getComponent<SnowBallParticle>();
        EXPECT_GT(particle->vx, 0);
        EXPECT_GT(particle->vy, 0);
    }
}

// Both cases share one scene and their order counts: numBallsJumped is not reset, so the standing
// case has to find it at 0 before the jump makes it 1.
TEST_F(BallObsticalTest, ABearStandingIsThrownAndABearInTheAirIsCounted) {
    struct Case {
        bool jumping;
        bool thrown;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.jumping ? "jumping" : "standing");
        Achievements::calls.clear();
        // The bear is off the ground before the snowball appears, and the small gap of 0.01 brings
        // the contact while it is still in the air.
        if (c.jumping) {
            InputHandler::touchDown = true;
            ASSERT_TRUE(stepUntil([&] { return !pc->onGround(); }, 10));
        }
        auto incoming = roll(0.01f);
        ASSERT_TRUE(stepUntil([&] { return !incoming; }, 10));
        InputHandler::touchDown = false;
        EXPECT_EQ(pc->isDead, c.thrown);
        EXPECT_EQ(achievementCalls("supermanHandler"), c.thrown ? 1 : 0);
        EXPECT_EQ(gc->numBallsJumped, c.thrown ? 0 : 1);
        if (c.thrown) {
            EXPECT_EQ(pc->displayState(), PlayerControl::TREE);
            // Start again with a fresh bear on a fresh ball.
            scene().destroy(*ball.get());
            scene().destroy(*bear.get());
            // A frame runs here so that the old pair is gone before the new one is made. The speed
            // then goes back to 1.5 because the swap raised it.
            step();
            gc->speed = 1.5f;
            makeBallAndBear();
            step(2);
        } else {
            EXPECT_TRUE(PlayerControl::isScared);
            EXPECT_EQ(achievementCalls("ballJumpHandler false"), 1);
        }
    }
}

// Outside play the obstacle rolls on for twenty frames without a swap, a burst or a change of
// speed. A dead bear then removes it within one frame.
TEST_F(BallObsticalTest, NoSwapOutsidePlayAndGoneOnceTheBearIsDown) {
    gc->state = GameController::GAME_OVER;
    bc->setEnabled(false);  // the ball stays where it is
    auto passing = roll(0.05f);
    step(20);
    ASSERT_TRUE(passing);
    EXPECT_FALSE(passing->hasSwapped());
    EXPECT_FLOAT_EQ(gc->speed, 1.5f);
    EXPECT_TRUE(named("Burst").empty());

    pc->isDead = true;
    step();
    EXPECT_FALSE(passing);
}
