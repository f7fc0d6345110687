/*
 * Runs a built game session frame by frame and checks its snow: drifting flakes, spray, puffs and
 * chunks. Each test calls buildSession() first and, where play matters, startPlaying(); most then
 * advance time with step(). The components that survive are gathered through live(), so counts
 * show whether objects are reused or pile up, and positions show where they start or whether they
 * move.
 */
#include "tests/game/GameControllerTestScene.h"

#include "game/SnowBallParticle.h"
#include "game/Tags.h"

#include <gtest/gtest.h>

#include <vector>

using sessiontest::SessionScene;

namespace {

class SnowScene : public SessionScene {
protected:
    // Collects pointers in scene order, at most one per object. They own nothing, so gather them
    // anew after a step that may destroy objects.
    template <class T>
    std::vector<T*> live() const {
        std::vector<T*> out;
        for (const auto& o : engine_->scene().objects()) {
            if (!o->isDestroyed()) {
                if (T* c = o->getComponent<T>()) {
                    out.push_back(c);
                }
            }
        }
        return out;
    }
};

TEST_F(SnowScene, TwentyFlakesFallForeverWithoutNewObjects) {
    buildSession();
    ASSERT_EQ(live<SnowFlakeControl>().size(), 20u);
    startPlaying();
    _gc->speed = 4.0f;
    for (int i = 0; i < 60 * 30; ++i) {
        step();
        for (SnowFlakeControl* f : live<SnowFlakeControl>()) {
            ASSERT_GE(f->_angle, 0.0f);
            ASSERT_LE(f->_angle, 360.0f);
        }
    }
    const auto flakes = live<SnowFlakeControl>();
    EXPECT_EQ(flakes.size(), 20u);
    // Twenty objects could exist and still be dormant, so the flakes that are awake are counted
    // separately.
    int awake = 0;
    for (SnowFlakeControl* f : flakes) {
        awake += f->_dormant ? 0 : 1;
    }
    EXPECT_EQ(awake, 20);  // every flake that left came back as its own replacement
}

TEST_F(SnowScene, NewFlakesStartWithinTheirColumn) {
    buildSession();
    const float w = _gc->edgeRight - _gc->edgeLeft;
    const std::size_t drifting = live<SnowFlakeControl>().size();
    for (int i = 0; i < 200; ++i) {
        _gc->createsnowFlake(true);
    }
    const auto flakes = live<SnowFlakeControl>();
    ASSERT_EQ(flakes.size(), drifting + 200);
    // No frame has run since the flakes were made, so these are starting positions. The new flakes
    // follow the first `drifting` entries. With edges at -3 and 3, w is 6 and x must lie between
    // -6 and 5.4.
    for (std::size_t i = drifting; i < flakes.size(); ++i) {
        const SnowFlakeControl* f = flakes[i];
        const float x = f->transform().position().x;
        EXPECT_GE(x, -w - 1e-5f);
        EXPECT_LE(x, 0.9f * w + 1e-5f);
    }
}

TEST_F(SnowScene, PausedNothingMovesAndFlakesStandStill) {
    buildSession();
    startPlaying();
    step(30);
    _gc->createTinySnowParticle({0, 0, 0}, {-1, 1});
    engine::GameObject& chunk = scene().createObject("Chunk");
    chunk.addComponent<SnowBallParticle>().vy = 1;
    step();
    _gc->pauseToggle();
    std::vector<std::pair<engine::Transform*, engine::Vec3>> before;
    for (const auto& o : scene().objects()) {
        if (!o->isDestroyed() && (o->getComponent<SnowFlakeControl>() || o->getComponent<ParticleControl>() ||
                                  o->getComponent<TinySnowParticleControl>() || o->getComponent<SnowBallParticle>())) {
            before.emplace_back(&o->transform(), o->transform().position());
        }
    }
    // Twenty flakes, one puff and one chunk make 22, so a higher count means spray was on hand to
    // be frozen as well.
    ASSERT_GT(before.size(), 22u);
    const std::size_t objects = scene().objects().size();
    step(30);
    for (const auto& [t, p] : before) {
        EXPECT_EQ(t->position(), p) << t->gameObject().name;
    }
    EXPECT_EQ(scene().objects().size(), objects);  // no spray while paused
}

TEST_F(SnowScene, SprayIsPooled) {
    buildSession();
    startPlaying();
    _gc->speed = 2.0f;  // every frame sprays
    scene().findWithTag(tags::BALL)->transform().setPosition(_gc->ballStart);  // rolled in
    // 1200 frames, so one new object per frame would end far above the limit of 300. live() also
    // counts idle particles as long as they are not destroyed.
    step(60 * 20);
    const auto particles = live<ParticleControl>();
    // The pool keeps the count to the most on screen at once, far below one per frame.
    EXPECT_LT(particles.size(), 300u);
    EXPECT_GT(particles.size(), 20u);
    for (ParticleControl* p : particles) {
        EXPECT_TRUE(p->_sr->sortingLayerName() == "Ball" || p->_sr->sortingLayerName() == "BG");
    }
}

TEST_F(SnowScene, AboutOneSprayParticleInFiveIsDrawnInFrontOfTheBall) {
    buildSession();
    constexpr int MADE = 1000;
    int inFront = 0;
    for (int i = 0; i < MADE; ++i) {
        engine::GameObject* o = scene().instantiate("snowPart1PF");
        ASSERT_NE(o, nullptr);
        inFront += o->getComponent<engine::SpriteRenderer>()->sortingLayerName() == "Ball" ? 1 : 0;
    }
    // One in five of 1000 is 200. Random draws stray around that, so 151 to 249 pass.
    EXPECT_GT(inFront, MADE * 15 / 100);
    EXPECT_LT(inFront, MADE * 25 / 100);
}

TEST_F(SnowScene, PuffsAndChunksAreGoneOnceOffScreen) {
    buildSession();
    startPlaying();
    _gc->createTinySnowParticle({0, 0, 0}, {-1, 1});
    engine::GameObject& chunk = scene().createObject("Chunk");
    chunk.addComponent<SnowBallParticle>();
    step();
    // Proves the puff existed, so the empty list further down means it was removed.
    EXPECT_EQ(live<TinySnowParticleControl>().size(), 1u);
    step(120);  // gravity per frame brings them below the screen soon
    EXPECT_TRUE(live<TinySnowParticleControl>().empty());
    EXPECT_TRUE(live<SnowBallParticle>().empty());
}

}  // namespace
