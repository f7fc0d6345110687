#include "obstacles/BallObsticalControl.h"

#include "audio/SoundManager.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/SnowBallParticle.h"
#include "game/Tags.h"
#include "player/BallControl.h"
#include "player/PlayerControl.h"

namespace {

// Must match the number of offsets below and the cases in makeSnowBall(), which uses the same
// index for both.
constexpr int CHUNK_COUNT = 6;
// Where each chunk starts round the burst.
constexpr engine::Vec2 CHUNK_OFFSETS[CHUNK_COUNT] = {{-0.35f, 0}, {0.35f, 0}, {-0.2f, 0.2f},
                                                     {0, 0.35f},   {0.2f, 0.2f}, {0, 0}};

}  // namespace

void BallObsticalControl::awake() {
    _gc = GameController::find(scene());
    _run = RunEvents::find(scene());
    _player = scene().findWithTag(tags::PLAYER);
    if (engine::GameObject* player = _player.get()) {
        _pc = player->getComponent<PlayerControl>();
    }
    _ball = scene().findWithTag(tags::BALL);
    if (engine::GameObject* ball = _ball.get()) {
        if (const BallControl* bc = ball->getComponent<BallControl>()) {
            _ballRadius = bc->radius;
        }
    }
    transform().translate({0, 0.48f, 0});
    // Its rough overlay is drawn half see-through, like the player's ball.
    for (engine::SpriteRenderer* sr : gameObject().getComponentsInChildren<engine::SpriteRenderer>(true)) {
        if (sr->sortingLayerName() == "Ball" && sr->sortingOrder == 2) {
            sr->color = {1, 1, 1, 0.5f};
        }
    }
}

void BallObsticalControl::update() {
    GameController* gc = _gc.get();
    if (gc == nullptr || gc->isPaused) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    vx = gc->speed;
    vy = gc->slopeRatio * gc->speed;
    const engine::Vec3 pos = transform().position();
    const engine::Vec3 d = gc->slopeScroll(gc->speed, dt);
    const float x = pos.x + d.x;
    transform().setPosition({x, pos.y + d.y, pos.z});

    engine::GameObject* ball = _ball.get();
    if (!_hasSwapped && gc->state == GameController::IN_GAME && ball != nullptr) {
        // The two balls touch.
        if (touchesBall(ball->transform().position().x, x, _ballRadius)) {
            swapBalls();
            SoundManager::PlaySFX(SoundManager::SFXTypes::snow_explosion, 1, 1);
            return;
        }
    }

    if (x - 0.5f > gc->edgeRight) {
        scene().destroy(gameObject());
        return;
    }
    // An incoming snowball vanishes as soon as the bear has been hit by anything.
    engine::GameObject* bear = gc->_player ? gc->_player.get() : scene().findWithTag(tags::PLAYER);
    const PlayerControl* pc = bear != nullptr ? bear->getComponent<PlayerControl>() : nullptr;
    if (ball != nullptr && (bear == nullptr || (pc != nullptr && pc->isDead))) {
        scene().destroy(gameObject());
    }
}

void BallObsticalControl::swapBalls() {
    engine::GameObject& ball = *_ball.get();
    // The speed rises before the ball moves, so the swap's louder rolling sound takes the new speed.
    if (RunEvents* run = _run.get()) {
        run->applyAccel();
    }
    _hasSwapped = true;
    const engine::Vec3 p = transform().position();
    const engine::Vec3 b = ball.transform().position();
    transform().setPosition(b);
    if (auto* bc = ball.getComponent<BallControl>()) {
        bc->ballSwap(p);
    }
    if (PlayerControl* pc = _pc.get(); _player && pc != nullptr) {
        pc->ballHitBall();
    }
    scene().instantiate(BallExplodeAnimPF, b, 0);
    for (int i = 0; i < CHUNK_COUNT; ++i) {
        makeSnowBall(i, b);
    }
    scene().destroy(gameObject());
}

void BallObsticalControl::makeSnowBall(int i, engine::Vec3 pos) {
    // Six chunks share five templates: indices 0 and 1, the left and right ones, both use the
    // first.
    const std::string& name = i == 0 || i == 1 ? snowball1PF
                              : i == 2         ? snowball2PF
                              : i == 3         ? snowball3PF
                              : i == 4         ? snowball4PF
                                               : snowball5PF;
    const int a = engine::Random::range(1, 8);
    const int b = engine::Random::range(2, 6);
    const engine::Vec2 offset = CHUNK_OFFSETS[i];
    engine::GameObject* chunk = scene().instantiate(name, {pos.x + offset.x, pos.y + offset.y, pos.z});
    if (chunk == nullptr) {
        return;
    }
    if (auto* particle = chunk->getComponent<SnowBallParticle>()) {
        const float speed = _gc ? _gc->speed : 0;
        // The random factors are fifths of the game speed, drawn apart for x and y. With speed 2,
        // a = 3 and b = 4 the chunk gets 1.2 to the right and 1.6 upward.
        particle->vx = speed * static_cast<float>(a) * 0.2f;
        particle->vy = speed * static_cast<float>(b) * 0.2f;
    }
}
