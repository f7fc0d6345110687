#include "game/Autoplayer.h"

#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "obstacles/BallObsticalControl.h"
#include "obstacles/BirdControl.h"
#include "obstacles/ObsticalBasic.h"
#include "player/BallControl.h"
#include "player/PlayerControl.h"
#include "services/GameServices.h"
#include "ui/BasicButton.h"
#include "ui/MenuControl.h"


#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

// Where the autoplayer puts its finger: low on the ball, clear of the cog and
// of the title's shop button.
constexpr engine::Vec2 TAP_AT{0, -0.3f};
// Frames a press is held: long enough that a fixed step always sees it.
constexpr long HOLD_FRAMES = 2;
// A person looks at the title a moment before tapping it, and taps again now
// and then if nothing happened.
constexpr long TITLE_LOOK_FRAMES = 30;
constexpr long RETAP_FRAMES = 90;
// How far ahead the plan looks, in fixed steps, and how many frames ahead a
// press may be put off.
constexpr int HORIZON_STEPS = 100;
constexpr int PRESS_FRAMES_AHEAD = 50;
// A window remembered for longer than this belongs to something else.
constexpr long WINDOW_MEMORY_FRAMES = 60;
// Slack round every box, for the frame-by-frame motion the prediction smooths over.
constexpr float BOX_MARGIN = 0.03f;
// Fixed steps either side of a rolling snowball's arrival at which the bear must be in the air.
constexpr int SWAP_SLACK_STEPS = 2;
// Steps after the first press that a second one can follow (a release must come between).
constexpr int FIRST_DOUBLE_STEPS = 3;
constexpr int LAST_DOUBLE_STEPS = 35;

engine::Vec2 rotated(engine::Vec2 v, float degrees) {
    const float r = degrees * engine::DEG2RAD;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Fixed steps done once the fixed phase of a frame ending at level time t has run.
long stepsBy(double t, double step) { return static_cast<long>(std::floor(t / step + 1e-4)); }

}  // namespace

// ---------------------------------------------------------------------------
// The bear's jump

void Autoplayer::stepBear(BearMotion& b, bool press, float ground, float dt) {
    // The same operations, in the same order, as the bear's own fixed step.
    if (b.onGround) {
        if (press) {
            if (!b.jumped) {
                b.jumped = true;
                b.forceUp = SPRING;
            }
        } else {
            b.vy = 0;
            b.forceUp = 0;
        }
    } else {
        if (press && !b.doubleJumped) {
            b.doubleJumped = true;
            b.forceUp = SPRING;
            b.vy = 0;
        }
        b.vy = b.vy - GRAVITY * dt;
    }
    if (b.forceUp > 0) {
        b.vy = b.vy + b.forceUp;
        b.forceUp = b.forceUp - JUMP_DECAY * dt;
    } else {
        b.forceUp = 0;
    }
    float y = b.y + b.vy * dt;
    if (y <= ground) {
        y = ground;
        if (!b.onGround) {
            b.jumped = false;
            b.doubleJumped = false;
            b.onGround = true;
            b.vy = 0;
        }
    } else {
        b.onGround = false;
    }
    b.y = y;
}

int Autoplayer::stepsAbove(float clearance, int doubleAfter) {
    const float dt = engine::Time::fixedDeltaTime();
    BearMotion b;
    int above = 0;
    for (int i = 0; i < 1000; ++i) {
        stepBear(b, i == 0 || i == doubleAfter, 0, dt);
        if (b.y > clearance) {
            ++above;
        }
        if (i > 0 && b.onGround) {
            break;
        }
    }
    return above;
}

float Autoplayer::bestRise() {
    const float dt = engine::Time::fixedDeltaTime();
    float best = 0;
    for (int doubleAfter = FIRST_DOUBLE_STEPS; doubleAfter <= LAST_DOUBLE_STEPS; ++doubleAfter) {
        BearMotion b;
        for (int i = 0; i < 1000; ++i) {
            stepBear(b, i == 0 || i == doubleAfter, 0, dt);
            best = std::max(best, b.y);
            if (i > 0 && b.onGround) {
                break;
            }
        }
    }
    return best;
}

// ---------------------------------------------------------------------------
// Input

Autoplayer::Autoplayer(engine::Engine& engine) : _engine(engine) {}

void Autoplayer::press(std::vector<engine::platform::InputEvent>& out, engine::Vec2 world) {
    engine::Camera* camera = _engine.scene().mainCamera();
    if (camera == nullptr) {
        return;
    }
    const engine::Vec3 screen = camera->worldToScreenPoint({world.x, world.y, 0});
    _pointer = {screen.x, screen.y};
    engine::platform::InputEvent e;
    e.type = engine::platform::InputEvent::Type::PointerDown;
    e.x = _pointer.x;
    e.y = _pointer.y;
    out.push_back(e);
    const long now = engine::Time::frameCount();
    _held = true;
    _releaseAt = now + HOLD_FRAMES;
    _quietUntil = now + HOLD_FRAMES + 1;
    _lastTap = now;
}

void Autoplayer::release(std::vector<engine::platform::InputEvent>& out) {
    engine::platform::InputEvent e;
    e.type = engine::platform::InputEvent::Type::PointerUp;
    e.x = _pointer.x;
    e.y = _pointer.y;
    out.push_back(e);
    _held = false;
}

void Autoplayer::frame(std::vector<engine::platform::InputEvent>& out) {
    const long now = engine::Time::frameCount();
    if (_held && now >= _releaseAt) {
        release(out);
    }
    engine::Scene& scene = _engine.scene();
    engine::GameObject* gcObject = scene.findWithTag("GameController");
    GameController* gc = gcObject != nullptr ? gcObject->getComponent<GameController>() : nullptr;
    if (gc == nullptr) {
        // The intro plays out by itself.
        _gameFrames = 0;
        return;
    }
    ++_gameFrames;
    if (gc->state != _lastState) {
        _lastState = gc->state;
        _windowStart = -1;
        _lastTap = now;
    }
    if (_held) {
        return;
    }
    // The game stands still under an advert: tap it away, as a player would.
    if (GameServices::InterstitialAdIsDisplayed) {
        if (now - _lastTap >= RETAP_FRAMES) {
            press(out, TAP_AT);
        }
        return;
    }
    switch (gc->state) {
    case GameController::START_MENU: startOfTitle(out); break;
    case GameController::IN_GAME: inGame(out); break;
    case GameController::GAME_OVER: atGameOver(out); break;
    default: break;  // rolling in, or a screen over the menu: nothing to do
    }
}

void Autoplayer::startOfTitle(std::vector<engine::platform::InputEvent>& out) {
    const long now = engine::Time::frameCount();
    if (_gameFrames < TITLE_LOOK_FRAMES || now - _lastTap < RETAP_FRAMES) {
        return;
    }
    press(out, TAP_AT);
    ++_titleTaps;
}

void Autoplayer::atGameOver(std::vector<engine::platform::InputEvent>& out) {
    const long now = engine::Time::frameCount();
    if (now - _lastTap < RETAP_FRAMES) {
        return;
    }
    // Play again, once the menu has arrived and its play button takes taps.
    engine::Scene& scene = _engine.scene();
    engine::GameObject* menu = scene.findWithTag("Menu");
    const MenuControl* mc = menu != nullptr ? menu->getComponent<MenuControl>() : nullptr;
    engine::GameObject* play = scene.findByName("ButtonPlay");
    const engine::SpriteRenderer* sr = play != nullptr ? play->getComponent<engine::SpriteRenderer>() : nullptr;
    if (mc == nullptr || !mc->isReady || sr == nullptr || !sr->enabled()) {
        return;
    }
    press(out, sr->bounds().center());
    ++_playTaps;
}

// ---------------------------------------------------------------------------
// Watching the slope

void Autoplayer::addBlocked(int step, const std::vector<LocalBox>& boxes, const Pose& pose) {
    if (!pose.live) {
        return;
    }
    for (const LocalBox& box : boxes) {
        const engine::Vec2 c = pose.pos + rotated(box.center, pose.rot);
        const float angle = (pose.rot + box.axisAngle) * engine::DEG2RAD;
        const engine::Vec2 ax{std::cos(angle), std::sin(angle)};
        const engine::Vec2 ay{-ax.y, ax.x};
        const float dx = c.x - _bearX;
        const float bw = _bearHalf.x;
        const float bh = _bearHalf.y;
        const float m = BOX_MARGIN;
        if (std::fabs(dx) > bw + box.half.x * std::fabs(ax.x) + box.half.y * std::fabs(ay.x) + m) {
            continue;
        }
        float lo = -std::numeric_limits<float>::infinity();
        float hi = std::numeric_limits<float>::infinity();
        const float ry = bh + box.half.x * std::fabs(ax.y) + box.half.y * std::fabs(ay.y) + m;
        lo = std::max(lo, c.y - ry);
        hi = std::min(hi, c.y + ry);
        bool apart = false;
        for (int k = 0; k < 2 && !apart; ++k) {
            const engine::Vec2 u = k == 0 ? ax : ay;
            const float hu = k == 0 ? box.half.x : box.half.y;
            const float ru = hu + bw * std::fabs(u.x) + bh * std::fabs(u.y) + m;
            if (std::fabs(u.y) < 1e-6f) {
                apart = std::fabs(dx * u.x) > ru;
                continue;
            }
            // |dx u.x + (c.y - Y) u.y| <= ru, solved for the bear box's centre Y.
            float a = (-ru - dx * u.x) / u.y;
            float b = (ru - dx * u.x) / u.y;
            if (a > b) {
                std::swap(a, b);
            }
            lo = std::max(lo, c.y - b);
            hi = std::min(hi, c.y - a);
        }
        if (apart || lo > hi) {
            continue;
        }
        _blocked[static_cast<std::size_t>(step)].push_back({lo - _bearOffsetY, hi - _bearOffsetY});
    }
}

void Autoplayer::groundPoses(const ObsticalBasic& ob, engine::Vec2 pos, float rot, engine::Vec2 ballC, float dt,
                             std::vector<Pose>& poses) const {
    const float gs = _speed;
    const float spin = gs * _spinRatio;
    int loops = ob.getLoops();
    const bool looping = ob.isLooping();
    bool carried = ob.hitball;
    bool sliding = ob.isSliding();
    float slide = ob.slideSpeed();
    float angle = ob.angle();
    float radius = ob.rideRadius();
    float turn = rot;
    engine::Vec2 at = pos;
    if (carried) {
        // Measured rather than taken from the field: the ball may have moved since.
        const engine::Vec2 rel = pos - ballC;
        if (rel.magnitude() > 0.01f) {
            radius = rel.magnitude();
            angle = std::atan2(rel.y, rel.x) * engine::RAD2DEG - 90;
            if (angle < -180) {
                angle += 360;
            }
        }
    }
    // Its picture turns with the angle; trees, penguins and beavers hang the other way round.
    const bool hangs = !looping && (ob.isTree() || ob.isPenguin() || ob.isBeaver());
    for (Pose& p : poses) {
        if (carried) {
            if (angle > 180) {
                if (loops <= 0) {
                    break;  // thrown off behind the ball
                }
                loops -= 1;
                angle -= 360;
                const float r = ob.ballRadius();
                radius = loops >= 1 ? r - 0.26f : r - 0.42f;
            }
            p = {ballC + engine::Vec2{std::cos((angle + 90) * engine::DEG2RAD), std::sin((angle + 90) * engine::DEG2RAD)} *
                             radius,
                 turn, true};
            angle += spin * dt;
            turn += spin * dt;
            continue;
        }
        p = {at, rot, true};
        float vx = gs;
        float vy = _slopeRatio * gs;
        if (sliding) {
            vx = gs - slide;
            vy = _slopeRatio * gs - _slopeRatio * slide;
            slide = slide - 4 * dt;
            if (slide <= 0) {
                slide = 0;
                sliding = false;
            }
        }
        at.x = at.x + vx * dt;
        at.y = at.y + vy * dt;
        if (at.x > ob.ballX()) {
            // Picked up at the bottom of the ball.
            carried = true;
            angle = -180;
            turn = angle + (hangs ? 180.0f : 0.0f);
        }
    }
}

bool Autoplayer::watch() {
    engine::Scene& scene = _engine.scene();
    engine::GameObject* gcObject = scene.findWithTag("GameController");
    GameController* gc = gcObject != nullptr ? gcObject->getComponent<GameController>() : nullptr;
    engine::GameObject* player = scene.findWithTag("Player");
    PlayerControl* pc = player != nullptr ? player->getComponent<PlayerControl>() : nullptr;
    engine::GameObject* ball = scene.findWithTag("Ball");
    BallControl* bc = ball != nullptr ? ball->getComponent<BallControl>() : nullptr;
    if (gc == nullptr || pc == nullptr || pc->isDead || pc->displayState() >= PlayerControl::TREE || bc == nullptr) {
        return false;
    }
    const float dt = engine::Time::deltaTime();
    const double fixed = static_cast<double>(engine::Time::fixedDeltaTime());
    if (dt <= 0 || fixed <= 0) {
        return false;
    }

    // The bear as the last fixed step left it.
    const engine::Vec3 bearPos = pc->transform().position();
    _bearX = bearPos.x;
    _bearHalf = {0.1f, 0.1f};
    _bearOffsetY = 0;
    float bearOffsetX = 0;
    if (auto* box = player->getComponent<engine::BoxCollider2D>()) {
        engine::Vec2 c, h, ax, ay;
        box->worldBox(c, h, ax, ay);
        _bearHalf = h;
        bearOffsetX = c.x - bearPos.x;
        _bearOffsetY = c.y - bearPos.y;
    }
    _bearX += bearOffsetX;
    _bear.y = bearPos.y;
    _bear.vy = pc->verticalSpeed();
    _bear.onGround = pc->onGround();
    _bear.jumped = pc->jumped();
    _bear.doubleJumped = pc->doubleJumped();
    // What is left of a jump's push shows in the speed it has given so far.
    _bear.forceUp = 0;
    if (!_bear.onGround) {
        BearMotion probe;
        const float step = static_cast<float>(fixed);
        for (int doubled = 0; doubled < 2; ++doubled) {
            probe = BearMotion{};
            if (doubled == 1) {
                probe.onGround = false;
                probe.jumped = true;
                probe.y = 1;
            }
            for (int i = 0; i < 2; ++i) {
                stepBear(probe, i == 0, -10, step);
                if (std::fabs(probe.vy - _bear.vy) < 0.005f) {
                    _bear.forceUp = probe.forceUp;
                }
            }
        }
    }
    _ground = pc->groundY();
    if (bc->isSwapping) {
        _ground = std::min(_ground + 0.5f * ball->transform().position().x, _ground);
    }

    // When the coming steps run, counted from the one the bear is at now.
    const double t = static_cast<double>(engine::Time::timeSinceLevelLoad());
    const double frame = static_cast<double>(dt);
    const long done = stepsBy(t - frame, fixed);
    _pressStep.assign(PRESS_FRAMES_AHEAD + 1, 0);
    for (int w = 0; w <= PRESS_FRAMES_AHEAD; ++w) {
        _pressStep[static_cast<std::size_t>(w)] = static_cast<int>(stepsBy(t + w * frame, fixed) - done + 1);
    }
    _horizon = HORIZON_STEPS;
    // The frame (counted from now) whose movers a step's contacts see.
    std::vector<int> frameOfStep(static_cast<std::size_t>(_horizon + 1), 0);
    int frames = 0;
    for (int j = 1; j <= _horizon; ++j) {
        const double at = static_cast<double>(done + j) * fixed;
        const int m = static_cast<int>(std::ceil((at - (t - frame)) / frame - 1e-4));
        frameOfStep[static_cast<std::size_t>(j)] = std::max(0, m - 1);
        frames = std::max(frames, m);
    }
    _blocked.assign(static_cast<std::size_t>(_horizon + 1), {});
    _mustFly.assign(static_cast<std::size_t>(_horizon + 1), 0);
    _continuations.clear();

    const float gs = gc->speed;
    const float slope = gc->slopeRatio;
    _speed = gs;
    _slopeRatio = slope;
    _spinRatio = gc->spinRatio;
    const engine::Vec2 ballC = ball->transform().position().xy();
    std::vector<Pose> poses(static_cast<std::size_t>(frames + 1));
    std::vector<LocalBox> boxes;
    std::vector<engine::Collider2D*> colliders;

    for (const auto& held : scene.objects()) {
        engine::GameObject* ob = held.get();
        if (ob->isDestroyed() || !ob->activeInHierarchy()) {
            continue;
        }
        // Obstacles carry the tag; the rolling snowball need not.
        const bool rollingBall = ob->getComponent<BallObsticalControl>() != nullptr;
        if (!rollingBall && ob->tag != "Obstical") {
            continue;
        }
        const engine::Vec2 pos = ob->transform().position().xy();
        const float rot = ob->transform().rotation();

        if (rollingBall) {
            // It swaps with the ball the frame the two touch; the bear must be off the ball then.
            float x = pos.x;
            for (int f = 1; f <= frames; ++f) {
                x = x + gs * dt;
                if (ballC.x - x < 2 * bc->radius) {
                    const int swapStep = static_cast<int>(stepsBy(t + (f - 1) * frame, fixed) - done);
                    for (int j = swapStep - SWAP_SLACK_STEPS; j <= swapStep + SWAP_SLACK_STEPS; ++j) {
                        if (j >= 1 && j <= _horizon) {
                            _mustFly[static_cast<std::size_t>(j)] = 1;
                        }
                    }
                    break;
                }
            }
            continue;
        }

        colliders = ob->getComponentsInChildren<engine::Collider2D>();
        boxes.clear();
        for (engine::Collider2D* col : colliders) {
            if (!col->isLive()) {
                continue;
            }
            LocalBox lb;
            engine::Vec2 c = col->bounds().center();
            engine::Vec2 h = col->bounds().extents();
            float axisAngle = 0;
            if (auto* box = dynamic_cast<engine::BoxCollider2D*>(col)) {
                engine::Vec2 ax, ay;
                box->worldBox(c, h, ax, ay);
                axisAngle = std::atan2(ax.y, ax.x) * engine::RAD2DEG - rot;
            }
            lb.center = rotated(c - pos, -rot);
            lb.half = h;
            lb.axisAngle = axisAngle;
            boxes.push_back(lb);
        }
        if (boxes.empty()) {
            continue;  // fading out, or nothing to touch
        }

        poses.assign(poses.size(), Pose{});
        if (auto* bird = ob->getComponent<BirdControl>()) {
            // Straight along at its own height; a fly-away bird is startled and turns back.
            float x = pos.x;
            float v = bird->localSpeed();
            bool startled = bird->isStartled();
            for (int f = 0; f <= frames; ++f) {
                poses[static_cast<std::size_t>(f)] = {{x, pos.y}, rot, true};
                if (!bird->isFlyAway()) {
                    v = std::max(gs + 0.1f, 1.6f);
                } else if (!startled) {
                    v = gs - 0.2f;
                    if (x > -1) {
                        startled = true;
                        v = (gs - 0.2f) - 0.4f * gs;
                    }
                } else {
                    v = std::max(v - gs * dt, -1.0f);
                }
                x = x + v * dt;
            }
        } else if (auto* basic = ob->getComponent<ObsticalBasic>()) {
            if (basic->exiting || basic->isFading()) {
                continue;  // thrown off behind the ball, or going
            }
            groundPoses(*basic, pos, rot, ballC, dt, poses);
        } else {
            // Something that only lies on the slope and scrolls with it.
            engine::Vec2 at = pos;
            for (Pose& p : poses) {
                p = {at, rot, true};
                at.x = at.x + gs * dt;
                at.y = at.y + slope * gs * dt;
            }
        }
        for (int j = 1; j <= _horizon; ++j) {
            addBlocked(j, boxes, poses[static_cast<std::size_t>(frameOfStep[static_cast<std::size_t>(j)])]);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Planning

int Autoplayer::firstHit(BearMotion b, int press1, int press2, int* landedAt) const {
    const float dt = engine::Time::fixedDeltaTime();
    const int last = std::max(press1, press2);
    if (landedAt != nullptr) {
        *landedAt = 0;
    }
    for (int j = 1; j <= _horizon; ++j) {
        stepBear(b, j == press1 || j == press2, _ground, dt);
        const auto idx = static_cast<std::size_t>(j);
        if (_mustFly[idx] != 0 && b.onGround) {
            return j;
        }
        for (const Range& r : _blocked[idx]) {
            if (b.y >= r.lo && b.y <= r.hi) {
                return j;
            }
        }
        if (landedAt != nullptr && *landedAt == 0 && j > last && b.onGround) {
            *landedAt = j;
        }
    }
    return _horizon + 1;
}

int Autoplayer::continuation(int landedAt) {
    if (auto it = _continuations.find(landedAt); it != _continuations.end()) {
        return it->second;
    }
    BearMotion standing;
    standing.y = _ground;
    int best = 0;
    // Standing from the landing on, then one more jump (with or without a double).
    for (int c = landedAt + 1; c <= _horizon && best <= _horizon; c += 2) {
        for (int d = -1; d <= 21; d += (d < 0 ? 6 : 4)) {
            const int second = d < 0 ? -1 : c + d;
            // From the ground at the landing: steps before it are already past.
            BearMotion s = standing;
            int hit = _horizon + 1;
            const float dt = engine::Time::fixedDeltaTime();
            for (int j = landedAt + 1; j <= _horizon; ++j) {
                stepBear(s, j == c || j == second, _ground, dt);
                const auto idx = static_cast<std::size_t>(j);
                bool touched = _mustFly[idx] != 0 && s.onGround;
                for (const Range& r : _blocked[idx]) {
                    touched = touched || (s.y >= r.lo && s.y <= r.hi);
                }
                if (touched) {
                    hit = j;
                    break;
                }
            }
            best = std::max(best, hit);
        }
        if (best > _horizon) {
            break;
        }
    }
    _continuations[landedAt] = best;
    return best;
}

int Autoplayer::valueOf(const BearMotion& b, int press1, int press2) {
    int landed = 0;
    const int hit = firstHit(b, press1, press2, &landed);
    if (hit > _horizon) {
        return (_horizon + 1) * 4 + 2;  // clear all the way: the best there is
    }
    if (landed == 0 || hit <= landed) {
        return hit * 4;
    }
    // It comes down safely and is hit later: as good as one more jump from there
    // can make it, but worse than needing none.
    return std::max(hit, continuation(landed)) * 4;
}

void Autoplayer::inGame(std::vector<engine::platform::InputEvent>& out) {
    const long now = engine::Time::frameCount();
    if (now < _quietUntil) {
        return;
    }
    engine::GameObject* gcObject = _engine.scene().findWithTag("GameController");
    if (GameController* gc = gcObject->getComponent<GameController>(); gc == nullptr || gc->isPaused) {
        return;
    }
    if (!watch()) {
        _windowStart = -1;
        return;
    }
    const int waiting = firstHit(_bear, -1, -1, nullptr);
    if (waiting > _horizon) {
        _windowStart = -1;
        return;
    }
    // The best outcome of a press made w frames from now, a single jump counting a little more.
    const int framesAhead = static_cast<int>(_pressStep.size());
    std::vector<int> best(static_cast<std::size_t>(framesAhead), -1);
    int bestAll = -1;
    for (int w = 0; w < framesAhead; ++w) {
        const int k = _pressStep[static_cast<std::size_t>(w)];
        if (k > _horizon || k >= waiting) {
            break;
        }
        int v = valueOf(_bear, k, -1) + 1;
        for (int d = FIRST_DOUBLE_STEPS; d <= LAST_DOUBLE_STEPS; d += 2) {
            v = std::max(v, valueOf(_bear, k, k + d));
        }
        best[static_cast<std::size_t>(w)] = v;
        bestAll = std::max(bestAll, v);
    }
    if (bestAll <= waiting * 4 + 1) {
        _windowStart = -1;
        return;  // no press makes it better than waiting
    }
    int first = 0;
    while (best[static_cast<std::size_t>(first)] != bestAll) {
        ++first;
    }
    int lastOk = first;
    while (lastOk + 1 < framesAhead && best[static_cast<std::size_t>(lastOk + 1)] == bestAll) {
        ++lastOk;
    }
    if (first > 0) {
        _windowStart = now + first;
        return;  // the best moment is still to come
    }
    if (_windowStart < 0 || _windowStart > now || now - _windowStart > WINDOW_MEMORY_FRAMES) {
        _windowStart = now;
    }
    // Press in the middle of the window: the prediction may be a step off either way.
    const long middle = (_windowStart + now + lastOk) / 2;
    if (now >= middle) {
        _windowStart = -1;
        press(out, TAP_AT);
        ++_jumpPresses;
    }
}

// ---------------------------------------------------------------------------

void installAutoplayer(engine::Engine& engine) {
    auto player = std::make_shared<Autoplayer>(engine);
    engine.setInputHook([player](std::vector<engine::platform::InputEvent>& out) { player->frame(out); });
}
