#include "autoplay/Autoplayer.h"

#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/PortableMath.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/Tags.h"
#include "obstacles/BallObsticalControl.h"
#include "obstacles/BirdControl.h"
#include "obstacles/BirdMotion.h"
#include "obstacles/ObsticalBasic.h"
#include "player/BallControl.h"
#include "player/PlayerControl.h"
#include "services/GameServices.h"
#include "ui/MenuControl.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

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
static_assert(HORIZON_STEPS <= JumpTouches::LONGEST_LOOK);
constexpr int PRESS_FRAMES_AHEAD = 50;
// Frames between looks while nothing is coming: anything new appears at the
// far end of the look ahead, well over a second before it needs a press.
constexpr long IDLE_LOOK_FRAMES = 10;
// A window remembered for longer than this belongs to something else.
constexpr long WINDOW_MEMORY_FRAMES = 60;
// Frames of an obstacle's look ahead that have gone by, kept until there are this many.
constexpr std::size_t FRAMES_KEPT_BEHIND = 240;
// Slack round every box, for the frame-by-frame motion the prediction smooths over.
constexpr float BOX_MARGIN = 0.03f;
// Fixed steps either side of a rolling snowball's arrival at which the bear must be in the air.
constexpr int SWAP_SLACK_STEPS = 2;
// Steps after the first press that a second one can follow (a release must come between).
constexpr int FIRST_DOUBLE_STEPS = 3;
constexpr int LAST_DOUBLE_STEPS = 35;
constexpr int DOUBLE_STEP_STRIDE = 2;
// The press choices: a single jump (0), then a second press FIRST_DOUBLE_STEPS,
// FIRST_DOUBLE_STEPS + 2, ... LAST_DOUBLE_STEPS steps after the first.
constexpr int CHOICES = 1 + (LAST_DOUBLE_STEPS - FIRST_DOUBLE_STEPS) / DOUBLE_STEP_STRIDE + 1;
// After a landing one more jump is tried with these second presses (-1: none).
constexpr int CONTINUATION_DOUBLES[] = {-1, 5, 9, 13, 17, 21};
// No jump lasts longer than this many steps.
constexpr int LONGEST_JUMP = 1000;

constexpr int secondPress(int d) { return d == 0 ? -1 : FIRST_DOUBLE_STEPS + DOUBLE_STEP_STRIDE * (d - 1); }
constexpr int choiceOf(int second) {
    return second < 0 ? 0 : (second - FIRST_DOUBLE_STEPS) / DOUBLE_STEP_STRIDE + 1;
}
// The continuation's second presses as press choices.
constexpr int CONTINUATION_CHOICES[] = {choiceOf(CONTINUATION_DOUBLES[0]), choiceOf(CONTINUATION_DOUBLES[1]),
                                        choiceOf(CONTINUATION_DOUBLES[2]), choiceOf(CONTINUATION_DOUBLES[3]),
                                        choiceOf(CONTINUATION_DOUBLES[4]), choiceOf(CONTINUATION_DOUBLES[5])};
static_assert(std::size(CONTINUATION_CHOICES) == std::size(CONTINUATION_DOUBLES));

engine::Vec2 turned(engine::Vec2 v, Autoplayer::Turn t) { return {v.x * t.c - v.y * t.s, v.x * t.s + v.y * t.c}; }

Autoplayer::Turn turnOf(float degrees) {
    const float r = degrees * engine::DEG2RAD;
    return {engine::portable::cos(r), engine::portable::sin(r)};
}

engine::Vec2 rotated(engine::Vec2 v, float degrees) { return turned(v, turnOf(degrees)); }

// Fixed steps done once the fixed phase of a frame ending at level time t has run.
long stepsBy(double t, double step) { return static_cast<long>(std::floor(t / step + 1e-4)); }

// The bear standing on the ground at `ground`, as every landing leaves it.
BearMotion standingAt(float ground) {
    BearMotion b;
    b.y = ground;
    return b;
}

// Sorts a step's blocked ranges and merges those that overlap. A range
// with nothing in it (or NaN at an end) touches no height and is dropped.
void mergeRanges(std::vector<Autoplayer::Range>& ranges) {
    std::size_t kept = 0;
    for (const Autoplayer::Range& r : ranges) {
        if (r.lo <= r.hi) {
            ranges[kept++] = r;
        }
    }
    ranges.resize(kept);
    if (kept < 2) {
        return;
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const Autoplayer::Range& a, const Autoplayer::Range& b) { return a.lo < b.lo; });
    std::size_t last = 0;
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].lo <= ranges[last].hi) {
            ranges[last].hi = std::max(ranges[last].hi, ranges[i].hi);
        } else {
            ranges[++last] = ranges[i];
        }
    }
    ranges.resize(last + 1);
}

// The scene is walked every look, and most of it is snow: its tags and
// names are told apart with compares of a known length.
constexpr std::string_view OBSTICAL_TAG = tags::OBSTICAL;

template <std::size_t N>
bool startsWith(const std::string& text, const char (&start)[N]) {
    return text.size() >= N - 1 && std::memcmp(text.data(), start, N - 1) == 0;
}

bool startsWith(const std::string& text, std::string_view start) {
    return text.size() >= start.size() && std::memcmp(text.data(), start.data(), start.size()) == 0;
}

bool sameMotion(const BearMotion& a, const BearMotion& b) {
    return a.y == b.y && a.vy == b.vy && a.forceUp == b.forceUp && a.onGround == b.onGround && a.jumped == b.jumped &&
           a.doubleJumped == b.doubleJumped;
}

}  // namespace

// ---------------------------------------------------------------------------
// The bear's jump

int Autoplayer::stepsAbove(float clearance, int doubleAfter, const BearMotion::Tuning& tuning) {
    const float dt = engine::Time::fixedDeltaTime();
    BearMotion b;
    int above = 0;
    for (int i = 0; i < LONGEST_JUMP; ++i) {
        b.step(i == 0 || i == doubleAfter, 0, dt, tuning);
        if (b.y > clearance) {
            ++above;
        }
        if (i > 0 && b.onGround) {
            break;
        }
    }
    return above;
}

float Autoplayer::bestRise(const BearMotion::Tuning& tuning) {
    const float dt = engine::Time::fixedDeltaTime();
    float best = 0;
    for (int doubleAfter = FIRST_DOUBLE_STEPS; doubleAfter <= LAST_DOUBLE_STEPS; ++doubleAfter) {
        BearMotion b;
        for (int i = 0; i < LONGEST_JUMP; ++i) {
            b.step(i == 0 || i == doubleAfter, 0, dt, tuning);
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

engine::GameObject* Autoplayer::tagged(engine::Ref<engine::GameObject>& held, const char* tag) {
    // Held between frames: looking an object up by its tag walks the whole scene.
    if (!held) {
        held = _engine.scene().findWithTag(tag);
    }
    return held.get();
}

void Autoplayer::frame(std::vector<engine::platform::InputEvent>& out) {
    const long now = engine::Time::frameCount();
    if (_held && now >= _releaseAt) {
        release(out);
    }
    engine::GameObject* gcObject = tagged(_gcObject, tags::GAME_CONTROLLER);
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
        _nextLook = -1;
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
    engine::GameObject* menu = scene.findWithTag(tags::MENU);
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

void Autoplayer::addBlocked(int step, std::vector<LocalBox>& boxes, const Pose& pose, Turn* turn, char* turnKnown) {
    if (!pose.live) {
        return;
    }
    const float bw = _bearHalf.x;
    const float bh = _bearHalf.y;
    const float m = BOX_MARGIN;
    for (LocalBox& box : boxes) {
        // Too far along to touch however it is turned: no need to turn it.
        if (std::fabs(pose.pos.x - _bearX) > bw + box.reach + m) {
            continue;
        }
        if (!box.turned || engine::portable::bitsOf(box.turnedBy) != engine::portable::bitsOf(pose.rot)) {
            // The pose's own turn is kept with the pose, from look to look, where there is room for it.
            Turn t;
            if (turn == nullptr) {
                t = turnOf(pose.rot);
            } else {
                if (*turnKnown == 0) {
                    *turn = turnOf(pose.rot);
                    *turnKnown = 1;
                }
                t = *turn;
            }
            box.turnedCenter = turned(box.center, t);
            const float angle = (pose.rot + box.axisAngle) * engine::DEG2RAD;
            box.turnedAxis = {engine::portable::cos(angle), engine::portable::sin(angle)};
            box.turned = true;
            box.turnedBy = pose.rot;
        }
        const engine::Vec2 c = pose.pos + box.turnedCenter;
        const engine::Vec2 ax = box.turnedAxis;
        const engine::Vec2 ay{-ax.y, ax.x};
        const float dx = c.x - _bearX;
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

bool Autoplayer::watch() {
    engine::Scene& scene = _engine.scene();
    engine::GameObject* gcObject = tagged(_gcObject, tags::GAME_CONTROLLER);
    GameController* gc = gcObject != nullptr ? gcObject->getComponent<GameController>() : nullptr;
    engine::GameObject* player = tagged(_playerObject, tags::PLAYER);
    PlayerControl* pc = player != nullptr ? player->getComponent<PlayerControl>() : nullptr;
    engine::GameObject* ball = tagged(_ballObject, tags::BALL);
    BallControl* bc = ball != nullptr ? ball->getComponent<BallControl>() : nullptr;
    if (gc == nullptr || pc == nullptr || pc->isDead || pc->displayState() >= PlayerControl::TREE || bc == nullptr) {
        return false;
    }
    const float dt = engine::Time::deltaTime();
    const double fixed = static_cast<double>(engine::Time::fixedDeltaTime());
    if (dt <= 0 || fixed <= 0) {
        return false;
    }
    _dt = static_cast<float>(fixed);

    // The bear as the last fixed step left it, and its jump as it is tuned.
    const engine::Vec3 bearPos = pc->transform().position();
    _bearX = bearPos.x;
    _bearHalf = {0.1f, 0.1f};
    _bearOffsetY = 0;
    if (auto* box = player->getComponent<engine::BoxCollider2D>()) {
        engine::Vec2 c, h, ax, ay;
        box->worldBox(c, h, ax, ay);
        _bearHalf = h;
        _bearX = c.x;
        _bearOffsetY = c.y - bearPos.y;
    }
    _bear = pc->motion();
    _tuning = pc->jumpTuning();
    _ground = pc->groundNow();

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
    _frameOfStep.assign(static_cast<std::size_t>(_horizon + 1), 0);
    int frames = 0;
    for (int j = 1; j <= _horizon; ++j) {
        const double at = static_cast<double>(done + j) * fixed;
        const int m = static_cast<int>(std::ceil((at - (t - frame)) / frame - 1e-4));
        _frameOfStep[static_cast<std::size_t>(j)] = std::max(0, m - 1);
        frames = std::max(frames, m);
    }
    // Cleared rather than rebuilt, so the lists keep their room from look to look.
    _blocked.resize(static_cast<std::size_t>(_horizon + 1));
    for (auto& ranges : _blocked) {
        ranges.clear();
    }
    _mustFly.assign(static_cast<std::size_t>(_horizon + 1), 0);
    _continuations.assign(static_cast<std::size_t>(_horizon + 2), -1);

    const float gs = gc->speed;
    const float slope = gc->slopeRatio;
    const engine::Vec2 ballC = ball->transform().position().xy();
    _poses.resize(static_cast<std::size_t>(frames + 1));
    _xs.resize(_poses.size());

    for (Watched& w : _watched) {
        w.seen = false;
    }
    for (const auto& held : scene.objects()) {
        engine::GameObject* ob = held.get();
        // Obstacles carry the tag; the rolling snowball need not, but its name
        // begins with its kind like every obstacle's. Names and tags first: the
        // scene is mostly snow.
        const bool obstacle = startsWith(ob->tag, OBSTICAL_TAG) && ob->tag.size() == OBSTICAL_TAG.size();
        if ((!obstacle && !startsWith(ob->name, "Ball")) || ob->isDestroyed() || !ob->activeInHierarchy()) {
            continue;
        }
        Watched& w = watched(*ob);
        const bool rollingBall = w.rolling != nullptr;
        if (!rollingBall && !obstacle) {
            continue;
        }
        const engine::Vec2 pos = ob->transform().position().xy();
        const float rot = ob->transform().rotation();

        if (rollingBall) {
            // It swaps with the ball the frame the two touch; the bear must be off the ball then.
            float x = pos.x;
            for (int f = 1; f <= frames; ++f) {
                x = x + gc->slopeScroll(gs, dt).x;
                if (BallObsticalControl::touchesBall(ballC.x, x, bc->radius)) {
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

        // Thrown off behind the ball, or going: nothing more to fear from it.
        ObsticalBasic* basic = w.basic;
        if (basic != nullptr && (basic->exiting || basic->isFading())) {
            continue;
        }
        _boxes.clear();
        for (engine::Collider2D* col : ob->getComponentsInChildren<engine::Collider2D>()) {
            if (!col->isLive()) {
                continue;
            }
            LocalBox lb;
            engine::Vec2 c;
            engine::Vec2 h;
            float axisAngle = 0;
            if (auto* box = dynamic_cast<engine::BoxCollider2D*>(col)) {
                engine::Vec2 ax, ay;
                box->worldBox(c, h, ax, ay);
                axisAngle = engine::portable::atan2(ax.y, ax.x) * engine::RAD2DEG - rot;
            } else {
                const engine::Bounds bounds = col->bounds();
                c = bounds.center();
                h = bounds.extents();
            }
            lb.center = rotated(c - pos, -rot);
            lb.half = h;
            lb.axisAngle = axisAngle;
            // A little over, for the rounding of the turn.
            lb.reach = lb.center.magnitude() + lb.half.magnitude() + 0.01f;
            _boxes.push_back(lb);
        }
        if (_boxes.empty()) {
            continue;  // nothing to touch
        }

        const Pose* poses = _poses.data();
        bool foreseen = false;
        if (BirdControl* bird = w.bird) {
            bird->motion().ahead(gs, dt, _xs);
            for (std::size_t f = 0; f < _poses.size(); ++f) {
                _poses[f] = {{_xs[f], pos.y}, rot, true};
            }
        } else if (basic != nullptr) {
            poses = foresee(w, basic->motion(), basic->slopeNow(), gc->state == GameController::IN_GAME, rot, dt);
            foreseen = true;
        } else {
            // Something that only lies on the slope and scrolls with it.
            engine::Vec2 at = pos;
            for (Pose& p : _poses) {
                p = {at, rot, true};
                at.x = at.x + gs * dt;
                at.y = at.y + slope * gs * dt;
            }
        }
        // Steps at which it is too far along for its furthest reaching box need no look at its boxes.
        float reach = 0;
        for (const LocalBox& box : _boxes) {
            reach = std::max(reach, box.reach);
        }
        const float far = _bearHalf.x + reach + BOX_MARGIN;
        for (int j = 1; j <= _horizon; ++j) {
            const Pose& pose = poses[_frameOfStep[static_cast<std::size_t>(j)]];
            if (pose.live && std::fabs(pose.pos.x - _bearX) <= far) {
                const auto f = static_cast<std::size_t>(_frameOfStep[static_cast<std::size_t>(j)]);
                if (foreseen) {
                    addBlocked(j, _boxes, pose, w.turns.data() + w.from + f, w.turnKnown.data() + w.from + f);
                } else {
                    addBlocked(j, _boxes, pose, nullptr, nullptr);
                }
            }
        }
    }
    // What has gone from the slope is forgotten.
    std::erase_if(_watched, [](const Watched& w) { return !w.seen; });
    return true;
}

Autoplayer::Watched& Autoplayer::watched(const engine::GameObject& ob) {
    const std::uint64_t id = ob.id();
    auto it = std::find_if(_watched.begin(), _watched.end(), [id](const Watched& w) { return w.id == id; });
    if (it == _watched.end()) {
        it = _watched.insert(_watched.end(), Watched{});
        it->id = id;
    }
    Watched& w = *it;
    w.seen = true;
    // The same components, in the same order, none of them gone or destroyed
    // since: getComponent would find the same parts. (A live weak handle
    // means the component at that address is still the one it was.)
    const auto& components = ob.components();
    bool same = w.held.size() == components.size();
    for (std::size_t i = 0; same && i < components.size(); ++i) {
        same = components[i].get() == w.heldAt[i] && !w.held[i].expired() &&
               (components[i]->isDestroyed() ? 1 : 0) == w.heldDestroyed[i];
    }
    if (!same) {
        w.held.assign(components.begin(), components.end());
        w.heldAt.clear();
        w.heldDestroyed.clear();
        for (const auto& c : components) {
            w.heldAt.push_back(c.get());
            w.heldDestroyed.push_back(c->isDestroyed() ? 1 : 0);
        }
        w.rolling = ob.getComponent<BallObsticalControl>();
        w.basic = ob.getComponent<ObsticalBasic>();
        w.bird = ob.getComponent<BirdControl>();
    }
    return w;
}

const Autoplayer::Pose* Autoplayer::foresee(Watched& f, const ObsticalMotion& motion,
                                            const ObsticalMotion::Slope& slope, bool canPickUp, float rot, float dt) {
    const long now = engine::Time::frameCount();
    // The motion is the game's own, step for step: if the obstacle stands
    // where the last look put it by now, at the same slope, the rest of
    // that look ahead is what a fresh one would give.
    const long since = now - f.frame;
    const auto kept = static_cast<long>(f.ahead.size() - f.from);
    bool carriedOn = kept > 0 && since >= 0 && since < kept && f.slope == slope && f.canPickUp == canPickUp &&
                     engine::portable::bitsOf(f.dt) == engine::portable::bitsOf(dt);
    if (carriedOn) {
        const ObsticalMotion::Ahead& then = f.ahead[f.from + static_cast<std::size_t>(since)];
        carriedOn = !then.thrown && engine::portable::bitsOf(then.rot) == engine::portable::bitsOf(rot) &&
                    then.motion.movesAs(motion);
    }
    if (carriedOn) {
        f.from += static_cast<std::size_t>(since);
        // The frames gone by are let go now and then, not at every look.
        if (f.from >= FRAMES_KEPT_BEHIND) {
            f.ahead.erase(f.ahead.begin(), f.ahead.begin() + static_cast<std::ptrdiff_t>(f.from));
            f.poses.erase(f.poses.begin(), f.poses.begin() + static_cast<std::ptrdiff_t>(f.from));
            f.turns.erase(f.turns.begin(), f.turns.begin() + static_cast<std::ptrdiff_t>(f.from));
            f.turnKnown.erase(f.turnKnown.begin(), f.turnKnown.begin() + static_cast<std::ptrdiff_t>(f.from));
            f.from = 0;
        }
    } else {
        f.ahead.assign(1, ObsticalMotion::Ahead{motion, rot, false});
        f.poses.assign(1, f.ahead.back().pose());
        f.turns.assign(1, Turn{});
        f.turnKnown.assign(1, 0);
        f.from = 0;
        f.slope = slope;
        f.canPickUp = canPickUp;
        f.dt = dt;
    }
    f.frame = now;
    while (f.ahead.size() - f.from < _poses.size()) {
        ObsticalMotion::Ahead next = f.ahead.back();
        next.next(slope, canPickUp, dt);
        f.ahead.push_back(next);
        f.poses.push_back(next.pose());
        f.turns.push_back(Turn{});
        f.turnKnown.push_back(0);
    }
    return f.poses.data() + f.from;
}

// ---------------------------------------------------------------------------
// Planning
//
// Every press choice starts from the same look: the bear's path until the
// press is the path without one, and a press from standing always gives the
// same jump. So the path without a press, the first touch of a bear standing
// from each step on, and the jumps from standing are worked out once per
// look, and each choice only walks its jump's own steps.

bool Autoplayer::touches(int step, float y, bool onGround) const {
    const auto idx = static_cast<std::size_t>(step);
    if (_mustFly[idx] != 0 && onGround) {
        return true;
    }
    for (const Range& r : _blocked[idx]) {
        if (y >= r.lo && y <= r.hi) {
            return true;
        }
    }
    return false;
}

void Autoplayer::prepare() {
    const auto steps = static_cast<std::size_t>(_horizon + 2);
    // Overlapping ranges of a step touch the same heights as their union:
    // merged, a height is tested against each step's few ranges in order.
    for (std::vector<Range>& ranges : _blocked) {
        mergeRanges(ranges);
    }
    // Without a press.
    _unpressed.resize(steps);
    _unpressed[0] = _bear;
    _waiting = _horizon + 1;
    BearMotion b = _bear;
    for (int j = 1; j <= _horizon; ++j) {
        b.step(false, _ground, _dt, _tuning);
        _unpressed[static_cast<std::size_t>(j)] = b;
        if (_waiting > _horizon && touches(j, b.y, b.onGround)) {
            _waiting = j;
        }
    }
}

void Autoplayer::preparePresses() {
    const auto steps = static_cast<std::size_t>(_horizon + 2);
    // Where the bear stands at rest until the press, as a landing leaves it, the press is a jump from standing.
    _standsBefore.assign(steps, 0);
    const BearMotion standing = standingAt(_ground);
    for (int j = 1; j <= _horizon + 1; ++j) {
        const bool rests = sameMotion(_unpressed[static_cast<std::size_t>(j - 1)], standing);
        _standsBefore[static_cast<std::size_t>(j)] = rests ? 1 : 0;
    }
    // Standing, from each step on.
    _nextStandingHit.assign(steps, _horizon + 1);
    for (int j = _horizon; j >= 1; --j) {
        _nextStandingHit[static_cast<std::size_t>(j)] =
            touches(j, _ground, true) ? j : _nextStandingHit[static_cast<std::size_t>(j + 1)];
    }
    _busy.clear();
    _busyRanges.clear();
    _busyFrom.assign(steps + 1, 0);
    for (int j = 1; j <= _horizon; ++j) {
        const auto idx = static_cast<std::size_t>(j);
        _busyFrom[idx] = static_cast<int>(_busy.size());
        const std::vector<Range>& ranges = _blocked[idx];
        if (_mustFly[idx] == 0 && ranges.empty()) {
            continue;
        }
        Busy busy;
        busy.step = j;
        // Merged and in order: the first range starts lowest, the last ends highest.
        busy.lo = ranges.empty() ? std::numeric_limits<float>::infinity() : ranges.front().lo;
        busy.hi = ranges.empty() ? -std::numeric_limits<float>::infinity() : ranges.back().hi;
        busy.first = static_cast<int>(_busyRanges.size());
        busy.count = static_cast<int>(ranges.size());
        busy.mustFly = _mustFly[idx] != 0;
        if (ranges.size() > 1) {
            _busyRanges.insert(_busyRanges.end(), ranges.begin(), ranges.end());
        }
        _busy.push_back(busy);
    }
    for (std::size_t idx = static_cast<std::size_t>(_horizon + 1); idx <= steps; ++idx) {
        _busyFrom[idx] = static_cast<int>(_busy.size());
    }
    _busyFrom[0] = 0;
    _airPaths.assign(steps, AirPath{});
    readyJumps();
    if (!_jumpTable) {
        _hits.assign(steps * CHOICES, Hit{});
    }
    touchesFromStanding();
}

void Autoplayer::readyJumps() {
    // The jumps from standing change only when the ground, the step or the tuning do.
    if (_jumpsReady && _jumpsGround == _ground && _jumpsDt == _dt && _jumpsTuning.spring == _tuning.spring &&
        _jumpsTuning.jumpDecay == _tuning.jumpDecay && _jumpsTuning.gravity == _tuning.gravity) {
        return;
    }
    _jumps.resize(CHOICES);
    for (int d = 0; d < CHOICES; ++d) {
        const int second = secondPress(d);
        Jump& jump = _jumps[static_cast<std::size_t>(d)];
        jump.y.clear();
        jump.onGround.clear();
        BearMotion s = standingAt(_ground);
        for (int i = 0; i < LONGEST_JUMP; ++i) {
            s.step(i == 0 || i == second, _ground, _dt, _tuning);
            jump.y.push_back(s.y);
            jump.onGround.push_back(s.onGround ? 1 : 0);
            if (i > std::max(0, second) && s.onGround) {
                break;  // down after the last press: it stands from here on
            }
        }
    }
    // A double jump is the single one until its second press: that much of
    // its walk is the single jump's.
    const Jump& single = _jumps[0];
    for (Jump& jump : _jumps) {
        std::size_t same = 0;
        while (same < jump.y.size() && same < single.y.size() && jump.y[same] == single.y[same] &&
               jump.onGround[same] == single.onGround[same]) {
            ++same;
        }
        jump.sameAsSingle = static_cast<int>(same);
    }

    std::vector<std::vector<float>> heights;
    std::vector<std::vector<char>> onGround;
    for (const Jump& jump : _jumps) {
        heights.push_back(jump.y);
        onGround.push_back(jump.onGround);
    }
    _jumpTable = _touches.setJumps(heights, onGround);
    _jumpsGround = _ground;
    _jumpsDt = _dt;
    _jumpsTuning = _tuning;
    _jumpsReady = true;
}

void Autoplayer::touchesFromStanding() {
    if (_jumpTable) {
        _touches.firstTouches(_busy, _busyRanges, _horizon, _firstTouch);
    }
}

Autoplayer::Hit Autoplayer::jumpHit(int press, int d) {
    if (_standsBefore[static_cast<std::size_t>(press)] != 0) {
        return fromStanding(press, d);
    }
    const BearMotion& before = _unpressed[static_cast<std::size_t>(press - 1)];
    const BearMotion standing = standingAt(_ground);
    const int second = d == 0 ? -1 : press + secondPress(d);
    if (!before.onGround) {
        // In the air a press is the double jump (or nothing, once that is
        // used), and so is a second press before the landing: every choice
        // flies the same way down. Only a second press after the landing
        // differs, as a jump from standing.
        const AirPath& air = airPath(press);
        if (air.settled) {
            Hit h;
            if (air.hit <= _horizon || air.landed > _horizon) {
                h.at = air.hit;  // touched on the way down, or still up at the horizon
                return h;
            }
            const int afterLanding = _nextStandingHit[static_cast<std::size_t>(air.landed + 1)];
            if (second < 0 || second <= air.landed) {
                const int last = std::max(press, second);
                const int landed = air.landed > last ? air.landed : last + 1;
                h.at = afterLanding;
                h.landed = landed <= _horizon && landed < afterLanding ? landed : 0;
                return h;
            }
            if (afterLanding < second || second > _horizon) {
                h.at = afterLanding;
                return h;
            }
            return fromStanding(second, 0);
        }
    }
    // Not yet settled: step this choice through. The steps before the press
    // are the path without one, which touches nothing before _waiting.
    const int last = std::max(press, second);
    Hit h;
    h.landed = 0;
    BearMotion b = before;
    for (int j = press; j <= _horizon; ++j) {
        b.step(j == press || j == second, _ground, _dt, _tuning);
        if (touches(j, b.y, b.onGround)) {
            h.at = j;
            return h;
        }
        if (h.landed == 0 && j > last && b.onGround) {
            h.landed = j;
        }
        if (h.landed != 0 && sameMotion(b, standing)) {
            // Down after its last press: it stands from here on.
            h.at = j + 1 > _horizon ? _horizon + 1 : _nextStandingHit[static_cast<std::size_t>(j + 1)];
            return h;
        }
    }
    h.at = _horizon + 1;
    return h;
}

const Autoplayer::AirPath& Autoplayer::airPath(int press) {
    AirPath& air = _airPaths[static_cast<std::size_t>(press)];
    if (air.worked) {
        return air;
    }
    air.worked = true;
    BearMotion b = _unpressed[static_cast<std::size_t>(press - 1)];
    const BearMotion standing = standingAt(_ground);
    air.hit = _horizon + 1;
    air.landed = _horizon + 1;
    for (int j = press; j <= _horizon; ++j) {
        b.step(j == press, _ground, _dt, _tuning);
        if (touches(j, b.y, b.onGround)) {
            air.hit = j;
            air.settled = true;
            return air;
        }
        if (b.onGround) {
            air.landed = j;
            // It stands from the next step on only if the landing leaves nothing behind.
            air.settled = sameMotion(b, standing);
            return air;
        }
    }
    air.settled = true;  // still up at the horizon
    return air;
}

inline Autoplayer::Hit Autoplayer::fromStanding(int press, int d) {
    if (!_jumpTable) {
        return walkFromStanding(press, d);
    }
    Hit h;
    h.landed = 0;
    const int touch = _firstTouch[static_cast<std::size_t>(press) * CHOICES + static_cast<std::size_t>(d)];
    if (touch > 0) {
        h.at = touch;
        return h;
    }
    const int landing = press + static_cast<int>(_jumps[static_cast<std::size_t>(d)].y.size()) - 1;
    if (landing > _horizon) {
        h.at = _horizon + 1;
        return h;
    }
    // Down after its last press, and standing from there.
    h.landed = landing;
    h.at = landing + 1 > _horizon ? _horizon + 1 : _nextStandingHit[static_cast<std::size_t>(landing + 1)];
    return h;
}

Autoplayer::Hit Autoplayer::walkFromStanding(int press, int d) {
    Hit& h = _hits[static_cast<std::size_t>(press) * CHOICES + static_cast<std::size_t>(d)];
    if (h.at >= 0) {
        return h;
    }
    const Jump& jump = _jumps[static_cast<std::size_t>(d)];
    const int length = static_cast<int>(jump.y.size());
    const int landing = press + length - 1;
    const int end = std::min(landing, _horizon);
    int from = press;
    if (d > 0 && jump.sameAsSingle > 0) {
        // Up to its second press it flies the single jump's path: a touch
        // there is the single jump's first one.
        const Hit single = walkFromStanding(press, 0);
        const int sharedEnd = press + jump.sameAsSingle - 1;
        if (single.at <= std::min(sharedEnd, _horizon)) {
            h.landed = 0;
            h.at = single.at;
            return h;
        }
        from = sharedEnd + 1;
    }
    h.landed = 0;
    // Only the steps with something to touch need looking at.
    const auto busyCount = static_cast<int>(_busy.size());
    for (int b = _busyFrom[static_cast<std::size_t>(std::min(from, _horizon + 1))]; b < busyCount; ++b) {
        const Busy& busy = _busy[static_cast<std::size_t>(b)];
        const int j = busy.step;
        if (j > end) {
            break;
        }
        const auto i = static_cast<std::size_t>(j - press);
        if (busy.mustFly && jump.onGround[i] != 0) {
            h.at = j;
            return h;
        }
        const float y = jump.y[i];
        if (!(y >= busy.lo && y <= busy.hi)) {
            continue;  // above or below all of them
        }
        if (busy.count == 1) {
            h.at = j;
            return h;
        }
        const Range* r = _busyRanges.data() + busy.first;
        for (int k = 0; k < busy.count; ++k) {
            if (y >= r[k].lo && y <= r[k].hi) {
                h.at = j;
                return h;
            }
        }
    }
    if (landing > _horizon) {
        h.at = _horizon + 1;
        return h;
    }
    // Down after its last press, and standing from there.
    h.landed = landing;
    h.at = h.landed + 1 > _horizon ? _horizon + 1 : _nextStandingHit[static_cast<std::size_t>(h.landed + 1)];
    return h;
}

int Autoplayer::continuation(int landedAt) {
    const bool kept = landedAt >= 0 && landedAt < static_cast<int>(_continuations.size());
    if (kept && _continuations[static_cast<std::size_t>(landedAt)] >= 0) {
        return _continuations[static_cast<std::size_t>(landedAt)];
    }
    // Standing from the landing on, then one more jump (with or without a double).
    const int standingHit = _nextStandingHit[static_cast<std::size_t>(std::min(landedAt + 1, _horizon + 1))];
    int best = 0;
    for (int c = landedAt + 1; c <= _horizon && best <= _horizon; c += 2) {
        if (standingHit < c) {
            // Touched standing before this press: so is every later one.
            best = std::max(best, standingHit);
            break;
        }
        for (const int choice : CONTINUATION_CHOICES) {
            const int hit = fromStanding(c, choice).at;
            best = std::max(best, hit);
            if (best > _horizon) {
                break;  // clear to the horizon: nothing does better
            }
        }
    }
    if (kept) {
        _continuations[static_cast<std::size_t>(landedAt)] = best;
    }
    return best;
}

int Autoplayer::valueOf(int press, int d) {
    const Hit h = jumpHit(press, d);
    if (h.at > _horizon) {
        return (_horizon + 1) * 4 + 2;  // clear all the way: the best there is
    }
    if (h.landed == 0 || h.at <= h.landed) {
        return h.at * 4;
    }
    // It comes down safely and is hit later: as good as one more jump from there
    // can make it, but worse than needing none.
    return std::max(h.at, continuation(h.landed)) * 4;
}

void Autoplayer::inGame(std::vector<engine::platform::InputEvent>& out) {
    const long now = engine::Time::frameCount();
    if (now < _quietUntil) {
        return;
    }
    // Between looks the plan of the last one stands: the motion it stepped
    // ahead is the game's own, so only what comes into view can change it.
    if (now < _nextLook) {
        return;
    }
    _nextLook = now + 1;
    engine::GameObject* gcObject = tagged(_gcObject, tags::GAME_CONTROLLER);
    if (GameController* gc = gcObject != nullptr ? gcObject->getComponent<GameController>() : nullptr;
        gc == nullptr || gc->isPaused) {
        return;
    }
    if (!watch()) {
        _windowStart = -1;
        return;
    }
    prepare();
    const int waiting = _waiting;
    if (waiting > _horizon) {
        _windowStart = -1;
        _nextLook = now + IDLE_LOOK_FRAMES;  // whatever comes next is still far off
        return;
    }
    preparePresses();
    // The best outcome of a press made w frames from now, a single jump counting a little more.
    const int clearSingle = (_horizon + 1) * 4 + 3;
    const int clearDouble = (_horizon + 1) * 4 + 2;
    const int framesAhead = static_cast<int>(_pressStep.size());
    std::vector<int>& best = _best;
    best.assign(static_cast<std::size_t>(framesAhead), -1);
    int bestAll = -1;
    for (int w = 0; w < framesAhead; ++w) {
        const int k = _pressStep[static_cast<std::size_t>(w)];
        if (k > _horizon || k >= waiting) {
            break;
        }
        // Once a single jump clears everything nothing can beat it: all that is
        // left to know is where that window ends, if it starts now.
        if (bestAll == clearSingle && (best[0] != clearSingle || best[static_cast<std::size_t>(w - 1)] != clearSingle)) {
            break;
        }
        if (w > 0 && k == _pressStep[static_cast<std::size_t>(w - 1)]) {
            // Seen on the same step as the frame before: the same press.
            best[static_cast<std::size_t>(w)] = best[static_cast<std::size_t>(w - 1)];
            continue;
        }
        int v = valueOf(k, 0) + 1;
        // No double jump beats a single one that clears, nor another that clears.
        for (int d = 1; d < CHOICES && v < clearDouble; ++d) {
            v = std::max(v, valueOf(k, d));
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
        // The best moment is still to come: look again most of the way there.
        _nextLook = now + std::max(1, first * 3 / 4);
        return;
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

std::shared_ptr<Autoplayer> installAutoplayer(engine::Engine& engine) {
    auto player = std::make_shared<Autoplayer>(engine);
    engine.setInputHook([player](std::vector<engine::platform::InputEvent>& out) { player->frame(out); });
    return player;
}
