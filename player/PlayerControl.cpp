#include "player/PlayerControl.h"

#include "audio/SoundManager.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PortableMath.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/CameraControl.h"
#include "game/GameController.h"
#include "game/GameOptions.h"
#include "game/InputHandler.h"
#include "game/ObsticalKind.h"
#include "game/Tags.h"
#include "game/Utils.h"
#include "player/BallControl.h"
#include "player/BearDisplay.h"
#include "player/ObsticalContact.h"
#include "progress/Achievements.h"
#include "ui/CogControl.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
// How high above the rolling-in ball the bear rides.
constexpr float ROLL_IN_RIDE_HEIGHT = 0.68f;
// Seconds the scared look lasts after jumping an incoming snowball.
constexpr float SCARED_SECONDS = 2.0f;
}  // namespace

void PlayerControl::awake() {
    engine::Scene& sc = scene();
    _gc = GameController::find(sc);
    _run = RunEvents::find(sc);
    if (!_gc) {
        engine::logLine("PlayerControl: no GameController found; the bear runs on defaults");
    }
    if (engine::GameObject* cog = sc.findWithTag(tags::COG)) {
        _cc = cog->getComponent<CogControl>();
    }
    _ball = sc.findWithTag(tags::BALL);
    if (_ball) {
        _bc = _ball->getComponent<BallControl>();
    }
    _bd = gameObject().getComponent<BearDisplay>();
    const engine::Vec3 pos = transform().position();
    _startPos = {pos.x, pos.y};
    _ground = pos.y;
    GROUND_Y = pos.y;
    init();
}

float PlayerControl::gameSpeed() const { return _gc ? _gc->speed : 1.5f; }

void PlayerControl::setPosition(engine::Vec3 pos) { transform().setPosition(pos); }

void PlayerControl::init() {
    isDead = false;
    isScared = true;
    _mouseDown = false;
    _mouseAvail = true;
    _pressWaiting = false;
    _scaredTime = 0;
    _onGround = true;
    _jumped = false;
    _doubleJumped = false;
    _nextPos = _startPos;
    _vx = 0;
    _vy = 0;
    isDormant = false;
    // A reused bear that was caught last run must not start the next catch half-way round.
    _angle = 0;
    _displayState = RUN;
    // With isScared set this shows the scared run (and clears the flag): the bear
    // looks scared while the ball rolls in.
    if (_bd) {
        _bd->setAnim(RUN, gameSpeed());
    }
    if (_gc) {
        _gc->numBallsJumped = 0;
    }
}

void PlayerControl::gameStarted(engine::Vec3 pos) {
    stopScaredAnim();
    _displayState = RUN;
    setPosition(pos);
    if (_bd) {
        _bd->setAnim(RUN, gameSpeed());
    }
}

void PlayerControl::stopScaredAnim() {
    isScared = false;
    _scaredTime = 0;
    _displayState = RUN;
    if (_bd) {
        _bd->setAnim(RUN, gameSpeed());
    }
}

void PlayerControl::update() {
    if (!_ball) {
        removePlayer();
        return;
    }
    if (rollInManager()) {
        return;
    }
    if (_displayState < TREE) {
        inputManager();
        if (isScared || _scaredTime > 0) {
            _scaredTime += engine::Time::deltaTime();
            if (_scaredTime > SCARED_SECONDS) {
                stopScaredAnim();
            }
        }
    } else {
        deadManager();
    }
    displayManager();
}

bool PlayerControl::rollInManager() {
    if (!_gc || _gc->state != GameController::ROLL_IN) {
        return false;
    }
    setPosition(_ball->transform().position() + engine::Vec3{0, ROLL_IN_RIDE_HEIGHT, 0});
    return true;
}

bool PlayerControl::pointerOverCog() const {
    const CogControl* cog = _cc.get();
    return cog != nullptr && cog->isOver;
}

void PlayerControl::inputManager() {
    const bool touch = InputHandler::touchDown;
    const bool touchBegan = touch && !_touchWasDown;
    _touchWasDown = touch;
    if (_gc && _gc->isPaused) {
        _jumped = false;
        // Whatever was pressed on the way into the pause is not a jump after it.
        _pressWaiting = false;
        return;
    }
    if (pointerOverCog()) {
        return;
    }
    if (touch) {
        _mouseDown = true;
    } else {
        _mouseDown = false;
        _mouseAvail = true;
    }
    // A key press counts for this frame's reading only; the fixed steps before
    // the next reading see it.
    const bool keyPressed = GameOptions::actionDown(GameOptions::Action::Jump);
    if (keyPressed) {
        _mouseDown = true;
    } else if (GameOptions::actionUp(GameOptions::Action::Jump)) {
        _mouseDown = false;
        _mouseAvail = true;
    }
    // A new press (a tap however short, a key) is held for the fixed steps
    // until one has run; holding on adds nothing, so it still jumps once.
    if (touchBegan || keyPressed) {
        _pressWaiting = true;
    }
    if (_pressWaiting) {
        _mouseDown = true;
    }
}

void PlayerControl::fixedUpdate() {
    if (_gc && _gc->state == GameController::IN_GAME && _displayState < TREE) {
        movementManager();
    }
    // This step has had its chance at the press; later steps go by what is held.
    _pressWaiting = false;
}

void PlayerControl::movementManager() {
    const float dt = engine::Time::fixedDeltaTime();
    const bool press = _mouseDown && _mouseAvail;

    _ground = groundNow();

    BearMotion m = motion();
    const BearMotion::Step s = m.step(press, _ground, dt, jumpTuning());
    _vy = m.vy;
    _forceUp = m.forceUp;
    _onGround = m.onGround;
    _jumped = m.jumped;
    _doubleJumped = m.doubleJumped;

    // A jump uses the press up: only a release makes the next one available.
    if (s.jumped) {
        _mouseAvail = false;
        SoundManager::PlaySFX(SoundManager::jump, 0.6f, Utils::varyPitch());
    } else if (s.doubleJumped) {
        _mouseAvail = false;
        SoundManager::PlaySFX(SoundManager::double_jump, 0.6f, Utils::varyPitch());
    }
    if (s.landed) {
        // Every landing counts towards the next speed-up.
        if (_run) {
            _run->speedUp();
        }
        SoundManager::PlaySFX(SoundManager::snow_land, 0.7f, 1.0f);
        if (isScared && _run) {
            _run->playRoarSFX();
        }
    }
    setPosition({_nextPos.x, m.y, 0});
}

float PlayerControl::groundNow() const {
    // While a swapped ball rolls back from the left the ground sinks with it.
    if (_bc && _bc->isSwapping && _ball) {
        return std::min(GROUND_Y + 0.5f * _ball->transform().position().x, GROUND_Y);
    }
    return GROUND_Y;
}

BearMotion PlayerControl::motion() const {
    return {transform().position().y, _vy, _forceUp, _onGround, _jumped, _doubleJumped};
}

void PlayerControl::displayManager() {
    float speed = 1;
    if (_displayState < TREE) {
        if (_onGround) {
            _displayState = RUN;
            speed = gameSpeed();
        } else if (_doubleJumped) {
            _displayState = DOUBLE;
            speed = 1.5f;
        } else if (_jumped) {
            _displayState = _vy < 0 ? FALL : JUMP;
            speed = 1;
        }
    }
    if (_displayState != _lastState && _bd) {
        _bd->setAnim(_displayState, speed);
    }
    _lastState = _displayState;
}

void PlayerControl::onTriggerEnter2D(engine::Collider2D& other) {
    if (isDead) {
        return;
    }
    // Only a bear in play can be knocked off. A leftover of the last run (a bird
    // still flying in) touching the bear as it rolls in would otherwise kill it
    // where no death sequence runs, and play would start with a bear that can
    // neither score nor fall: a run that never ends.
    if (_gc && _gc->state != GameController::IN_GAME) {
        return;
    }
    engine::GameObject& obj = other.gameObject();
    if (obj.tag == tags::OBSTICAL) {
        if (_run) {
            _run->shakeScreen();
        }
        ObsticalContact* ob = obj.getComponent<ObsticalContact>();
        const auto thrownSounds = [] {
            SoundManager::PlaySFX(SoundManager::thud, 0.5f, Utils::varyPitch());
            SoundManager::PlaySFX(SoundManager::swing_big, 0.5f, Utils::varyPitch());
        };
        const auto caughtSetUp = [this, ob] {
            _displayState = ROCK;
            getBallRadius();
            if (ob != nullptr) {
                ob->hitPlayer();
            }
        };
        switch (ob != nullptr ? ob->kind() : ObsticalKind::Other) {
            case ObsticalKind::Tree:
                _vy = 0.2f;
                _displayState = TREE;
                thrownSounds();
                if (_run) {
                    _run->playBearFlySFX();
                }
                beenKilled();
                break;
            case ObsticalKind::Rock:
                caughtSetUp();
                beenKilled();
                break;
            case ObsticalKind::Bird:
                _vy = 1;
                _displayState = BIRD;
                thrownSounds();
                if (_run) {
                    _run->playBearFlyBackSFX();
                }
                Achievements::tripped(Achievements::id_TripBird);
                beenKilled();
                break;
            case ObsticalKind::Penguin:
                caughtSetUp();
                Achievements::tripped(Achievements::id_TripPenguin);
                beenKilled();
                break;
            case ObsticalKind::Beaver:
                // A beaver already flying off does not hurt (the screen has shaken all the same).
                if (ob != nullptr && ob->isExiting()) {
                    return;
                }
                caughtSetUp();
                beenKilled();
                break;
            case ObsticalKind::Moose:
                _displayState = TREE;
                thrownSounds();
                if (_run) {
                    _run->playBearFlySFX();
                }
                beenKilled();
                break;
            case ObsticalKind::Snowman:
                beenKilled();
                if (ob != nullptr && ob->getLoops() >= 1) {
                    _displayState = TREE;
                    thrownSounds();
                    if (_run) {
                        _run->playBearFlySFX();
                    }
                } else {
                    // The snowman's last pass catches the bear; it is not thrown off.
                    _displayState = ROCK;
                    getBallRadius();
                    SoundManager::PlaySFX(SoundManager::swing_small, 0.5f, Utils::varyPitch());
                    Achievements::tripped(Achievements::id_TripHat);
                }
                break;
            case ObsticalKind::Coin:
            case ObsticalKind::Other:
                _displayState = TREE;
                beenKilled();
                break;
        }
    } else if (obj.tag == tags::COIN) {
        if (_run) {
            _run->coinCollected(obj.transform().position());
        }
        scene().destroy(obj);
    }
}

void PlayerControl::getBallRadius() {
    const float r = _bc ? _bc->radius : 0.5f;
    _ballRadius = Utils::roundToDecimalPlace(r * 1.35f, 2);
    _localspeed = gameSpeed() * 100;
}

void PlayerControl::ballHitBall() {
    if (engine::Camera* cam = scene().mainCamera()) {
        if (auto* shake = cam->gameObject().getComponent<CameraControl>()) {
            shake->bigImpactShake();
        }
    }
    if (_onGround) {
        // Standing on the ball when the snowball arrives throws the bear.
        _displayState = TREE;
        _vy = _vy + 2;
        isDead = true;
        beenKilled();
        if (_run) {
            _run->playBearFlySFX();
        }
        Achievements::supermanHandler();
    } else {
        isScared = true;
        int jumpedCount = 0;
        if (_gc) {
            _gc->numBallsJumped = _gc->numBallsJumped + 1;
            jumpedCount = _gc->numBallsJumped;
        }
        // Five in a row is a feat of speed: not in a run played slower.
        Achievements::ballJumpHandler(jumpedCount == 5 && !GameOptions::runSlowed());
    }
}

void PlayerControl::beenKilled() {
    isDead = true;
    SoundManager::fadeMusic(0, 0.02f);
}

void PlayerControl::removePlayer() { scene().destroy(gameObject()); }

engine::Vec3 PlayerControl::rotateWithBall() {
    _angle = _angle + _localspeed * engine::Time::deltaTime();
    transform().setRotation(_angle);
    const engine::Vec3 b = _ball ? _ball->transform().position() : engine::Vec3{};
    const float rad = (_angle + 90.0f) * Utils::DEG_TO_RAD;
    return {b.x + _ballRadius * engine::portable::cos(rad), b.y + _ballRadius * engine::portable::sin(rad), b.z};
}

void PlayerControl::deadManager() {
    const float dt = engine::Time::deltaTime();
    engine::Vec3 p = transform().position();
    switch (_displayState) {
        case TREE:
            _vy = _vy - 0.5f * gravity * dt;
            _vx = 3 * gameSpeed();
            p.x = p.x - _vx * dt;
            p.y = p.y + _vy * dt;
            setPosition({p.x, p.y, 0});
            if (_gc && p.x < _gc->edgeLeft) {
                if (RunEvents* run = _run.get()) {
                    run->gameOver();
                }
                removePlayer();
            }
            break;
        case BIRD:
            _vy = _vy - 0.5f * gravity * dt;
            _vx = 2 * gameSpeed();
            p.x = p.x + _vx * dt;
            p.y = p.y + _vy * dt;
            setPosition({p.x, p.y, 0});
            if (_gc && p.x > _gc->edgeRight) {
                if (RunEvents* run = _run.get()) {
                    run->gameOver();
                }
                removePlayer();
            }
            break;
        case ROCK:
            if (_bd && !_bd->animOver) {
                // The smack plays where the bear was hit, sinking onto the ball.
                const float target = _ball->transform().position().y + _ballRadius;
                p.y = Utils::easeFloatTo(p.y, target, 0.1f);
                setPosition({p.x, p.y, 0});
            } else {
                p = rotateWithBall();
                setPosition({p.x, p.y, 0});
                if (!isDormant) {
                    if (_run) {
                        _run->gameOver();
                    }
                    SoundManager::PlaySFX(SoundManager::thud, 1.0f, 1.0f);
                    if (_run) {
                        _run->playBearDieSFX();
                    }
                    isDormant = true;
                }
            }
            break;
        default:
            break;
    }
}
