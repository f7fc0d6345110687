#include "obstacles/ObsticalBasic.h"

#include "audio/SoundManager.h"
#include "engine/Collider2D.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/SoundCue.h"
#include "game/Tags.h"
#include "game/Utils.h"
#include "player/BallControl.h"
#include "player/PlayerControl.h"
#include "progress/Achievements.h"

#include <cmath>
#include <string>

using SFX = SoundManager::SFXTypes;

namespace {

// How far past the top a carried obstacle must be before its point counts.
constexpr float SCORE_ANGLE = 30;
// Spray thrown up when the ball takes an obstacle.
constexpr int PICKUP_SNOW_PARTICLES = 14;

}  // namespace

void ObsticalBasic::setLoops(int num) {
    _numLoops = num;
    _isLooping = true;
    SoundManager::PlaySFX(SFX::snowman, 1, 1);
    SoundCue::show(scene(), "HO HO HO", transform().position());
}

void ObsticalBasic::setSlideSpeed(float speed) {
    _slideSpeed = speed;
    _isSliding = true;
}

// ---------------------------------------------------------------------------
// At creation

void ObsticalBasic::awake() {
    _gc = GameController::find(scene());
    _run = RunEvents::find(scene());
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* sr = _sr.get(); sr != nullptr && spriteNorm) {
        sr->sprite = spriteNorm;
    }
    _ball = scene().findWithTag(tags::BALL);
    if (engine::GameObject* ball = _ball.get()) {
        _ballX = ball->transform().position().x;
        const BallControl* bc = ball->getComponent<BallControl>();
        _ballRadius = Utils::roundToDecimalPlace((bc != nullptr ? bc->radius : 0) * 0.9f, 2);
    }
    if (const engine::SpriteRenderer* sr = _sr.get()) {
        const engine::Vec2 size = sr->bounds().size();
        _w = size.x;
        _h = size.y;
    }
    _player = scene().findWithTag(tags::PLAYER);
    if (engine::GameObject* player = _player.get()) {
        _pc = player->getComponent<PlayerControl>();
    }

    switch (obsticalKind) {
        case ObsticalKind::Tree:
            if (!GameController::doubleHelpDone() && _run) {
                _run->addHelp();
            }
            break;
        case ObsticalKind::Rock:
            if (!GameController::singleHelpDone() && _run) {
                _run->addHelp();
            }
            transform().translate({0, 0.05f, 0});
            break;
        case ObsticalKind::Moose:
            SoundManager::PlaySFX(SFX::cow_bell, 1, 1);
            SoundCue::show(scene(), "DING DONG", transform().position());
            break;
        case ObsticalKind::Penguin:
            SoundManager::PlaySFX(SFX::penguin_run, 0.9f, Utils::varyPitch());
            SoundCue::show(scene(), "PITTER-PAT", transform().position());
            break;
        case ObsticalKind::Beaver:
        case ObsticalKind::Snowman:
        case ObsticalKind::Bird:
        case ObsticalKind::Coin:
        case ObsticalKind::Other:
            break;
    }
}

// ---------------------------------------------------------------------------
// Every frame

void ObsticalBasic::update() {
    GameController* gc = _gc.get();
    if (gc == nullptr || gc->isPaused) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    bool carried = false;

    if (exiting) {
        // Flying away: a fixed drift to the right, falling, spinning 5 degrees a frame.
        vx = 3;
        vy = vy - 2.5f * dt;
        transform().translate({vx * dt, vy * dt, 0});
        _angle = _angle + 5;
        transform().setRotation(_angle);
    } else if (hitball && _ball) {
        rotateAroundBall(dt);
        carried = true;
    } else {
        const float z = transform().position().z;
        ObsticalMotion m = motion();
        const bool picked = m.slideUp(slopeNow(), gc->state == GameController::IN_GAME && !exiting, dt);
        takeMotion(m);
        if (picked) {
            // The ball picks it up at its bottom.
            _contactPos = {m.pos.x, m.pos.y, z};
            if (obsticalKind == ObsticalKind::Tree) {
                createStump();
            }
            if (engine::SpriteRenderer* sr = _sr.get(); sr != nullptr && spriteAroundBall) {
                sr->sprite = spriteAroundBall;
            }
            if (RunEvents* run = _run.get()) {
                for (int i = 0; i < PICKUP_SNOW_PARTICLES; ++i) {
                    run->addSnowParticles();
                }
            }
        }
        transform().setPosition({m.pos.x, m.pos.y, z});
    }

    if (!carried) {
        const float left = _sr ? _sr->bounds().min.x : transform().position().x;
        if (left > gc->edgeRight) {
            destroyMe();
            return;
        }
    }

    if (!_fading) {
        if (gc->state == GameController::GAME_OVER) {
            _fading = !exiting && !_ball;
        } else if (gc->state == GameController::ROLL_IN) {
            _fading = true;
        }
    }
    if (_fading) {
        fadeToDestroy(dt);
    }
}

ObsticalMotion ObsticalBasic::motion() const {
    ObsticalMotion m;
    m.kind = obsticalKind;
    m.looping = _isLooping;
    m.ballX = _ballX;
    m.ballRadius = _ballRadius;
    m.h = _h;
    const engine::Vec3 pos = transform().position();
    m.pos = {pos.x, pos.y};
    m.angle = _angle;
    m.carried = hitball;
    m.sliding = _isSliding;
    m.slideSpeed = _slideSpeed;
    m.numLoops = _numLoops;
    m.velocity = {vx, vy};
    return m;
}

// Position and rotation are not copied here. The caller writes them itself, because the motion is
// flat and the object's z has to be kept.
void ObsticalBasic::takeMotion(const ObsticalMotion& m) {
    _angle = m.angle;
    hitball = m.carried;
    _isSliding = m.sliding;
    _slideSpeed = m.slideSpeed;
    _numLoops = m.numLoops;
    vx = m.velocity.x;
    vy = m.velocity.y;
}

// Gathers what the motion needs from outside the obstacle. When the ball no longer exists, hasBall
// is cleared so that the motion does not rely on a centre.
ObsticalMotion::Slope ObsticalBasic::slopeNow() const {
    ObsticalMotion::Slope slope;
    if (const GameController* gc = _gc.get()) {
        slope.speed = gc->speed;
        slope.slopeRatio = gc->slopeRatio;
        slope.spinRatio = gc->spinRatio;
    }
    if (const engine::GameObject* ball = _ball.get()) {
        const engine::Vec3 c = ball->transform().position();
        slope.ballCentre = {c.x, c.y};
    } else {
        slope.hasBall = false;
    }
    return slope;
}

float ObsticalBasic::rideRadius() const { return motion().rideRadius(); }

void ObsticalBasic::rotateAroundBall(float dt) {
    RunEvents* run = _run.get();
    const float z = transform().position().z;
    ObsticalMotion m = motion();
    m.carry(slopeNow(), dt);
    takeMotion(m);
    transform().setPosition({m.pos.x, m.pos.y, z});
    transform().setRotation(m.carriedRotation());

    // The point of this turn, just past the top: none for coins, none once the bear is down.
    if (!_scoreTriggered && _angle > SCORE_ANGLE) {
        const PlayerControl* pc = _pc.get();
        if (_player && pc != nullptr && !pc->isDead && obsticalKind != ObsticalKind::Coin && run != nullptr) {
            run->addToScore(1);
        }
        _scoreTriggered = true;
        achievementGrindNumbers();
    }

    // Back at the bottom: another turn for a looping obstacle, else thrown off.
    if (m.turnOver()) {
        if (!m.nextTurn()) {
            ballFinished();
        } else {
            takeMotion(m);
            _scoreTriggered = false;
            if (run != nullptr) {
                run->createRock();
            }
        }
    }
}

void ObsticalBasic::ballFinished() {
    swingSFX();
    exiting = true;
    vy = 2.5f;
    hitball = false;
    transform().setRotation(0);
    if (obsticalKind == ObsticalKind::Beaver) {
        vy = 3;
        _contactPos.y += 1;
    } else if (_isLooping) {
        Achievements::snowmanSkipped();
    }
    transform().setPosition(_contactPos);
    if (engine::SpriteRenderer* sr = _sr.get(); sr != nullptr && spriteExit) {
        sr->sprite = spriteExit;
    }
}

void ObsticalBasic::swingSFX() {
    switch (obsticalKind) {
        case ObsticalKind::Beaver:
            SoundManager::PlaySFX(SFX::beaver_fly, 1, 1);
            break;
        case ObsticalKind::Moose:
            SoundManager::PlaySFX(SFX::cow_fly, 0.8f, Utils::varyPitch());
            break;
        case ObsticalKind::Penguin:
            SoundManager::PlaySFX(SFX::penguin_fly, 0.5f, Utils::varyPitch());
            break;
        case ObsticalKind::Tree:
        case ObsticalKind::Rock:
        case ObsticalKind::Snowman:
        case ObsticalKind::Bird:
        case ObsticalKind::Coin:
        case ObsticalKind::Other:
            break;
    }
}

void ObsticalBasic::achievementGrindNumbers() {
    switch (obsticalKind) {
        case ObsticalKind::Tree:
            Achievements::treeHandler();
            break;
        case ObsticalKind::Moose:
            Achievements::mooseHandler();
            break;
        case ObsticalKind::Beaver:
            Achievements::beaverHandler();
            break;
        case ObsticalKind::Rock:
            Achievements::rockHandler();
            break;
        case ObsticalKind::Penguin:
        case ObsticalKind::Snowman:
        case ObsticalKind::Bird:
        case ObsticalKind::Coin:
        case ObsticalKind::Other:
            break;
    }
}

void ObsticalBasic::hitPlayer() {
    exiting = true;
    vy = 1;
    hitball = false;
    SoundManager::PlaySFX(SFX::swing_small, 0.5f, Utils::varyPitch());
    if (obsticalKind == ObsticalKind::Beaver || obsticalKind == ObsticalKind::Penguin) {
        transform().translate({0, -0.35f, 0});
    }
}

void ObsticalBasic::createStump() {
    if (GameController* gc = _gc.get()) {
        scene().instantiate(gc->StumpPF, _contactPos);
    }
}

// Runs on each frame of the fade. The collider goes off first, so a half-vanished obstacle no
// longer takes part in contacts.
void ObsticalBasic::fadeToDestroy(float dt) {
    if (auto* collider = gameObject().getComponent<engine::Collider2D>()) {
        collider->setEnabled(false);
    }
    // Two units a second, so a fully opaque sprite is gone after half a second.
    _alpha = _alpha - 2 * dt;
    if (engine::SpriteRenderer* sr = _sr.get()) {
        sr->color = {1, 1, 1, _alpha};
    }
    if (_alpha <= 0) {
        destroyMe();
    }
}

void ObsticalBasic::destroyMe() { scene().destroy(gameObject()); }
