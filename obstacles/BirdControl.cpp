#include "obstacles/BirdControl.h"

#include "audio/SoundManager.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/Utils.h"
#include "obstacles/BirdAnimDisplay.h"

namespace {

constexpr float MIN_SPEED = 1.6f;        // a normal bird is never slower than this
constexpr float SPEED_LEAD = 0.1f;       // a normal bird flies a little faster than the slope
constexpr float FLY_AWAY_LAG = 0.2f;     // a fly-away bird comes in a little slower
constexpr float STARTLE_X = -1.0f;       // where a fly-away bird takes fright
constexpr float STARTLE_BRAKE = 0.4f;    // share of the game speed lost at the fright
constexpr float MAX_RETREAT_SPEED = -1;  // a startled bird flies back left no faster than this

}  // namespace

void BirdControl::flyAway() { _inversed = true; }

void BirdControl::start() {
    if (engine::GameObject* go = scene().findWithTag("GameController")) {
        _gc = go->getComponent<GameController>();
    }
    if (GameController* gc = _gc.get()) {
        if (engine::GameObject* ball = gc->_ball.get()) {
            _ballX = ball->transform().position().x;
        }
    }
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* sr = _sr.get()) {
        const engine::Vec2 size = sr->bounds().size();
        _w = size.x;
        _h = size.y;
    }
    if (_inversed) {
        transform().localScale.x = -transform().localScale.x;
    }
}

void BirdControl::update() {
    GameController* gc = _gc.get();
    if (gc == nullptr) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    const float speed = gc->speed;
    _cur = transform().position();

    // The crow calls once, as it comes into view.
    if (!_inversed && !_sfxTriggered) {
        if (engine::SpriteRenderer* sr = _sr.get(); sr != nullptr && sr->bounds().max.x > gc->edgeLeft) {
            _sfxTriggered = true;
            SoundManager::PlaySFX(SoundManager::crow, 0.8f, Utils::varyPitch());
        }
    }

    // Passing the ball is worth a point, whether or not the bear is still up.
    if (!_scoreTriggered && _cur.x > _ballX) {
        _scoreTriggered = true;
        gc->addToScore(1);
    }

    if (!_inversed) {
        _localSpeed = speed + SPEED_LEAD;
        if (_localSpeed < MIN_SPEED) {
            _localSpeed = MIN_SPEED;
        }
    } else if (!_flyAway) {
        _localSpeed = speed - FLY_AWAY_LAG;
        if (_cur.x > STARTLE_X) {
            _flyAway = true;
            _flySpeed = (speed - FLY_AWAY_LAG) - STARTLE_BRAKE * speed;
            if (auto* anim = gameObject().getComponent<BirdAnimDisplay>()) {
                anim->showStartleAnim();
            }
            SoundManager::PlaySFX(SoundManager::bird_sqwark, 1, 1.2f);
        }
    } else {
        _flySpeed = _flySpeed - speed * dt;
        if (_flySpeed < MAX_RETREAT_SPEED) {
            _flySpeed = MAX_RETREAT_SPEED;
        }
        _localSpeed = _flySpeed;
    }

    _cur.x = _cur.x + _localSpeed * dt;
    transform().setPosition(_cur);

    if (engine::SpriteRenderer* sr = _sr.get()) {
        const engine::Bounds b = sr->bounds();
        if (b.min.x > gc->edgeRight || (_flyAway && b.max.x < gc->edgeLeft)) {
            scene().destroy(gameObject());
        }
    }
}
