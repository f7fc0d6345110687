#include "obstacles/BirdControl.h"

#include "audio/SoundManager.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/SoundCue.h"
#include "game/Utils.h"
#include "obstacles/BirdAnimDisplay.h"
#include "obstacles/BirdMotion.h"

BirdMotion BirdControl::motion() const {
    return {transform().position().x, _localSpeed, _flySpeed, _inversed, _flyAway};
}

void BirdControl::flyAway() { _inversed = true; }

void BirdControl::start() {
    _gc = GameController::find(scene());
    _run = RunEvents::find(scene());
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
            SoundCue::show(scene(), "CAW!", _cur);
        }
    }

    // Passing the ball is worth a point, whether or not the bear is still up.
    if (!_scoreTriggered && _cur.x > _ballX) {
        _scoreTriggered = true;
        if (RunEvents* run = _run.get()) {
            run->addToScore(1);
        }
    }

    BirdMotion m = motion();
    const bool fright = m.step(speed, dt);
    _localSpeed = m.localSpeed;
    _flySpeed = m.flySpeed;
    _flyAway = m.startled;
    if (fright) {
        if (auto* anim = gameObject().getComponent<BirdAnimDisplay>()) {
            anim->showStartleAnim();
        }
        SoundManager::PlaySFX(SoundManager::bird_sqwark, 1, 1.2f);
        SoundCue::show(scene(), "SQUAWK!", transform().position());
    }
    _cur.x = m.x;
    transform().setPosition(_cur);

    if (engine::SpriteRenderer* sr = _sr.get()) {
        const engine::Bounds b = sr->bounds();
        if (b.min.x > gc->edgeRight || (_flyAway && b.max.x < gc->edgeLeft)) {
            scene().destroy(gameObject());
        }
    }
}
