#include "player/BallControl.h"

#include "audio/SoundManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/GameOptions.h"
#include "game/Tags.h"
#include "player/SnowWaveControl.h"

namespace {
// The radius the ball art is drawn at, for a template without an overlay.
constexpr float DEFAULT_RADIUS = 0.5f;
// How much faster the roll-out gets every step (units per second).
constexpr float ROLL_OUT_STEP = 0.02f;
// One jolt of the surface overlay.
constexpr float JITTER = 0.01f;

// The first object with `tag` among `root`'s descendants, depth first.
engine::GameObject* findChildWithTag(engine::GameObject& root, const std::string& tag) {
    for (engine::Transform* child : root.transform().children()) {
        engine::GameObject& obj = child->gameObject();
        if (!obj.isDestroyed() && obj.tag == tag) {
            return &obj;
        }
        if (engine::GameObject* found = findChildWithTag(obj, tag)) {
            return found;
        }
    }
    return nullptr;
}
}  // namespace

void BallControl::awake() {
    engine::Scene& sc = scene();
    _gc = GameController::find(sc);
    _run = RunEvents::find(sc);
    if (!_gc) {
        engine::logLine("BallControl: no GameController found; the ball stays put");
    }
    // The layers are this ball's own; another snowball's layers must not be taken.
    engine::GameObject* overlay = findChildWithTag(gameObject(), tags::BALL_OVERLAY);
    _bo = overlay != nullptr ? overlay : sc.findWithTag(tags::BALL_OVERLAY);
    engine::GameObject* rotLayer = findChildWithTag(gameObject(), tags::BALL_ROT_LAYER);
    _br = rotLayer != nullptr ? rotLayer : sc.findWithTag(tags::BALL_ROT_LAYER);

    radius = DEFAULT_RADIUS;
    engine::SpriteRenderer* overlaySr = _bo ? _bo->getComponent<engine::SpriteRenderer>() : nullptr;
    if (overlaySr != nullptr) {
        overlaySr->color = {1, 1, 1, 0.5f};
        if (overlaySr->sprite) {
            radius = overlaySr->bounds().size().x * 0.5f;
        } else {
            engine::logLine("BallControl: the ball overlay has no picture; radius %g", static_cast<double>(radius));
        }
    } else {
        engine::logLine("BallControl: no \"BallOverlay\" layer; radius %g", static_cast<double>(radius));
    }
    _slideSpeed = 0;
    _wave = sc.instantiate(snowWavePF, transform().position(), 0);
    SoundManager::PlaySFX(SoundManager::rolling_loop, 0.5f, 1.0f, true);
}

void BallControl::fixedUpdate() {
    if (!_gc || _gc->isPaused) {
        return;
    }
    GameController& gc = *_gc.get();
    const float dt = engine::Time::fixedDeltaTime();
    _localSpeed = gc.speed * gc.spinRatio;

    const engine::Vec3 p = transform().position();
    if (isSwapping) {
        const engine::Vec3 d = gc.slopeScroll(gc.speed, dt);
        if (p.x + d.x > 0) {
            transform().setPosition(gc.ballStart);
            isSwapping = false;
        } else {
            transform().setPosition({p.x + d.x, p.y + d.y, p.z});
        }
    } else if (gc.state == GameController::ROLL_IN) {
        const engine::Vec3 d = gc.slopeScroll(gc.speed, dt);
        if (p.x - d.x < 0) {
            // Arrived: the run starts, and the ball rests exactly at its place.
            if (RunEvents* run = _run.get()) {
                run->startGameplay();
            }
            transform().setPosition(gc.ballStart);
        } else {
            transform().setPosition({p.x - d.x, p.y - d.y, p.z});
        }
    }

    // Rolling to the left turns the ball counter-clockwise.
    if (engine::GameObject* rot = _br.get()) {
        rot->transform().rotate(_localSpeed * dt);
    }
    if (gc.state == GameController::GAME_OVER) {
        rollOut(dt);
    }
    jitterSurface();
}

void BallControl::rollOut(float dt) {
    // The speed starts at 0 and grows leftwards every step, without limit.
    const float v = _slideSpeed;
    _slideSpeed = v - ROLL_OUT_STEP;
    transform().translate(_gc->slopeScroll(v, dt));
    if (transform().position().x + radius < _gc->edgeLeft) {
        SoundManager::stopLoopingSFX(SoundManager::rolling_loop);
        scene().destroy(gameObject());
    }
}

void BallControl::jitterSurface() {
    // At most one axis moves, by one hundredth of a unit.
    const int d = engine::Random::effectsRange(-1, 2);
    const float dy = JITTER * static_cast<float>(d);
    float dx = 0;
    if (d == 0) {
        dx = JITTER * static_cast<float>(engine::Random::effectsRange(-1, 2));
    }
    if (engine::GameObject* overlay = _bo.get()) {
        engine::Vec3& local = overlay->transform().localPosition;
        // Less motion: drawn the same, the surface holds still.
        local = GameOptions::reducedMotion ? engine::Vec3{0, 0, local.z} : engine::Vec3{dx, dy, local.z};
    }
}

void BallControl::ballSwap(engine::Vec3 pos) {
    transform().setPosition(pos);
    isSwapping = true;
    if (engine::GameObject* wave = _wave.get()) {
        if (auto* control = wave->getComponent<SnowWaveControl>()) {
            control->growBig();
        }
    }
    // The swap has just raised the speed, so the rolling gets louder with every swap.
    if (_gc) {
        SoundManager::SetAudioSourceVol(SoundManager::rolling_loop, _gc->speed - 1);
    }
}
