#include "game/ObsticalSpawner.h"

#include "game/GameController.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Trace.h"
#include "game/SessionPeers.h"
#include "game/Tags.h"
#include "game/Utils.h"

#include <algorithm>
#include <cmath>

namespace {

// Indices above the last pattern all mean the last one.
constexpr int LAST_PATTERN = 12;
// Coin offers: the seconds without one are capped here before the draw.
constexpr float COIN_FREQ_CAP = 8;

SpawnedObstical* obsticalOf(engine::GameObject* object) {
    return object != nullptr ? object->getComponent<SpawnedObstical>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The decision

void ObsticalSpawner::createObstical() {
    if (_gc.state == GameController::GAME_OVER) {
        return;
    }
    if (sendRollingSnowball() || createMilestone()) {
        return;
    }
    offerCoins();
    createPattern(drawPattern());
}

bool ObsticalSpawner::sendRollingSnowball() {
    // A speed-up is due: the rolling snowball comes instead of a pattern, unless
    // the bear is already down (then that speed-up is simply dropped).
    if (_gc._changeSpeed) {
        _gc._changeSpeed = false;
        engine::GameObject* bear = _gc._player ? _gc._player.get() : _gc.scene().findWithTag(tags::PLAYER);
        const SessionBear* pc = bear != nullptr ? bear->getComponent<SessionBear>() : nullptr;
        if (bear != nullptr && (pc == nullptr || !pc->isKnockedOff())) {
            createBallObstical();
            createGroupOfCoins(4, 4);
            _gc._obsticalCoolDown += 3;
            return true;
        }
    }
    return false;
}

bool ObsticalSpawner::createMilestone() {
    // The opening and the milestones. The score only rises as obstacles pass the
    // bear, so every spawn before the first rock has passed is another rock.
    if (_gc.score() == 0) {
        createRock();
        return true;
    }
    if (_gc.score() == 1) {
        createTree();
        return true;
    }
    if (_gc.score() % 11 == 0) {
        createLooper();
        return true;
    }
    if (_gc.score() % 5 == 0) {
        if (Utils::randomPosOrNeg() == 1) {
            createBird(false, false, false);
        }
        createSlider();
        return true;
    }
    return false;
}

void ObsticalSpawner::offerCoins() {
    // A coin offer grows likelier with every second without one, up to 70 %.
    if (!_gc._coinAvail) {
        _gc._coinFreq = std::min(_gc._coinFreq, COIN_FREQ_CAP);
        const int c = Utils::randomDistribution(1, 10, 1);
        if (_gc._coinFreq > static_cast<float>(c)) {
            _gc._coinAvail = true;
            _gc._coinFreq = 0;
        }
    }
}

int ObsticalSpawner::drawPattern() {
    // The window of patterns slides up as the bear jumps rolling snowballs;
    // a repeat of the last draw becomes the pattern just above the window.
    const int base = 2 * _gc.numBallsJumped;
    int r = engine::Random::range(base, base + 5);
    if (r == _gc._lastRI) {
        r = base + 5;
    }
    _gc._lastRI = r;
    return r;
}

void ObsticalSpawner::createPattern(int r) {
    switch (std::min(r, LAST_PATTERN)) {
        case 0:
            createRock();
            if (_gc._coinAvail) {
                createCoin(_gc._altObStart);
            }
            break;
        case 1:
            createTree();
            if (_gc._coinAvail) {
                createCoin(_gc._altObStart);
            }
            break;
        case 2:
            createBird(false, false, true);
            _gc._obsticalCoolDown -= 1;
            if (_gc._coinAvail) {
                createGroupOfCoins(3, 0);
            }
            break;
        case 3: {
            const int n = rowSize(2);
            createLineOfRocks(n);
            if (_gc._coinAvail) {
                createLineOfCoins(n);
            }
            break;
        }
        case 4:
            spawn(getSmallObstical(), _gc._obStart);
            spawn(getBigObstical(), _gc._altObStart);
            break;
        case 5:
            createTree();
            createBird(true, true, false);
            spawn(getBigObstical(), alongSlope(_gc._altObStart, _gc.speed));
            if (_gc._coinAvail) {
                createCoin(alongSlope(_gc._altObStart, 0.5f));
            }
            _gc._obsticalCoolDown += _gc.speed;
            break;
        case 6: {
            const int n = rowSize(2);
            createLineOfTrees(n);
            if (_gc._coinAvail) {
                createLineOfCoinsInTrees(n - 1);
            }
            break;
        }
        case 7:
            createBird(false, true, true);
            createGroupOfRocks(rowSize(1.2f));
            break;
        case 8:
            createBird(false, false, true);
            createTree();
            spawn(getSmallObstical(), _gc._altObStart);
            if (_gc._coinAvail) {
                createCoin(alongSlope(_gc._altObStart, 0.5f));
            }
            break;
        case 9:
            createGroupOfCoins(3, 0);
            break;
        case 10:
            createGroupOfTrees(rowSize(1.15f));
            break;
        case 11:
            createMixedLine(rowSize(1.5f));
            break;
        default:
            createBird(false, false, true);
            createMixedLine(rowSize(2));
            break;
    }
}

// ---------------------------------------------------------------------------
// Template choice

std::string ObsticalSpawner::getSmallObstical() const {
    // At score 0 only the first small template, at 1 the first two, at 2 the
    // first three; from 3 on all four alike.
    const int r = engine::Random::range(1, 5);
    if (r == 1 || _gc.score() == 0) {
        return _gc.ObSmallPF1;
    }
    if (r == 2 || _gc.score() == 1) {
        return _gc.ObSmallPF2;
    }
    if (r == 3 || _gc.score() == 2) {
        return _gc.ObSmallPF3;
    }
    return _gc.ObBeaverPF;
}

std::string ObsticalSpawner::getBigObstical() const { return engine::Random::range(1, 3) == 1 ? _gc.ObBigPF1 : _gc.ObBigPF2; }

std::string ObsticalSpawner::getSlidingObstical() const {
    return engine::Random::range(1, 3) == 1 ? _gc.ObSlider1 : _gc.ObSlider2;
}

std::string ObsticalSpawner::getLoopingObstical() const { return _gc.ObLooper1; }

// ---------------------------------------------------------------------------
// Single objects

void ObsticalSpawner::createRock() { spawn(getSmallObstical(), _gc._obStart); }

void ObsticalSpawner::createTree() { spawn(getBigObstical(), _gc._obStart); }

void ObsticalSpawner::createBeaver() { spawn(_gc.ObBeaverPF, _gc._obStart); }

void ObsticalSpawner::createLooper() {
    if (SpawnedObstical* ob = obsticalOf(spawn(getLoopingObstical(), _gc._obStart))) {
        ob->setLoops(2);
    }
    _gc._obsticalCoolDown += 4.2f;
}

void ObsticalSpawner::createSlider() {
    if (SpawnedObstical* ob = obsticalOf(spawn(getSlidingObstical(), _gc._altObStart))) {
        ob->setSlideSpeed(_gc.speed - 0.5f);
    }
    _gc._obsticalCoolDown += 1;
}

void ObsticalSpawner::createBird(bool forceHigh, bool pushBack, bool canFlyAway) {
    engine::Vec3 pos = _gc._birdStart;
    if (pushBack) {
        // Less far back the more snowballs the bear has jumped.
        pos.x -= 2 * _gc.speed - 0.5f * static_cast<float>(_gc.numBallsJumped);
    }
    bool flyAway = false;
    if (canFlyAway && Utils::randomPosOrNeg() == 1) {
        flyAway = true;  // it keeps the start height
    } else if (forceHigh || Utils::randomPosOrNeg() == 1) {
        pos.y += 0.5f;
    }
    engine::GameObject* bird = spawn(_gc.ObBird1, pos);
    if (flyAway && bird != nullptr) {
        if (auto* bc = bird->getComponent<SpawnedBird>()) {
            bc->flyAway();
        }
    }
}

void ObsticalSpawner::createBallObstical() {
    spawn(_gc.BallObsticalPF, alongSlope(_gc._obStart, 2));
    // The warning sign stays where its template puts it.
    const engine::Templates::Builder* builder = engine::Templates::find(_gc.warningPF);
    if (builder == nullptr) {
        engine::logLine("spawner: no template \"%s\" for the warning sign", _gc.warningPF.c_str());
        return;
    }
    _gc.scene().beginBuild();
    engine::GameObject& warning = (*builder)(_gc.scene());
    _gc.scene().endBuild();
    const engine::Vec3 at = warning.transform().position();
    engine::Trace::Event("spawn").field("template", _gc.warningPF).field("x", at.x).field("y", at.y).emit();
}

void ObsticalSpawner::createCoin(engine::Vec3 pos) {
    _gc._coinAvail = false;
    spawn(_gc.CoinPF, pos);
}

// ---------------------------------------------------------------------------
// Rows and groups

void ObsticalSpawner::createLineOfRocks(int n) {
    for (int i = 0; i < n; ++i) {
        const engine::Vec3 pos = alongSlope(_gc._obStart, (0.5f * _gc.speed + 0.4f) * static_cast<float>(i));
        // The last of the line is sometimes a tree.
        if (i == n - 1 && engine::Random::range(0, 3) == 0) {
            spawn(getBigObstical(), pos);
        } else {
            spawn(getSmallObstical(), pos);
        }
    }
    _gc._obsticalCoolDown += 0.5f * static_cast<float>(n);
}

void ObsticalSpawner::createLineOfTrees(int n) {
    for (int i = 0; i < n; ++i) {
        spawn(getBigObstical(), alongSlope(_gc._obStart, (_gc.speed + 0.4f) * static_cast<float>(i)));
    }
    _gc._obsticalCoolDown += 0.75f * static_cast<float>(n);
}

void ObsticalSpawner::createMixedLine(int n) {
    for (int i = 0; i < n; ++i) {
        const engine::Vec3 pos = alongSlope(_gc._obStart, (0.5f * _gc.speed + 0.4f) * static_cast<float>(i));
        spawn(Utils::randomPosOrNeg() == -1 ? getSmallObstical() : getBigObstical(), pos);
    }
    _gc._obsticalCoolDown += 0.75f * static_cast<float>(n);
}

void ObsticalSpawner::createGroupOfRocks(int n) {
    for (int i = 0; i < n; ++i) {
        spawn(getSmallObstical(), alongSlope(_gc._obStart, 0.4f * static_cast<float>(i)));
    }
}

void ObsticalSpawner::createGroupOfTrees(int n) {
    for (int i = 0; i < n; ++i) {
        spawn(getBigObstical(), alongSlope(_gc._obStart, 0.32f * static_cast<float>(i)));
    }
}

void ObsticalSpawner::createLineOfCoins(int n) {
    _gc._coinAvail = false;
    // Each coin sits 0.52 up the slope from the rock of the same index.
    for (int i = 0; i < n; ++i) {
        createCoin(alongSlope(_gc._obStart, (0.5f * _gc.speed + 0.4f) * static_cast<float>(i) - 0.52f));
    }
    _gc._obsticalCoolDown += 0.5f * static_cast<float>(n);
}

void ObsticalSpawner::createLineOfCoinsInTrees(int n) {
    _gc._coinAvail = false;
    // One unit behind the tree of the same index.
    for (int i = 0; i < n; ++i) {
        createCoin(alongSlope(_gc._obStart, (_gc.speed + 0.4f) * static_cast<float>(i) + 1));
    }
    _gc._obsticalCoolDown += 0.5f * static_cast<float>(n);
}

void ObsticalSpawner::createGroupOfCoins(int n, float pushBackDist) {
    _gc._coinAvail = false;
    // The group plays the rising sequence from its first sound.
    _gc._coinPitch = 1;
    for (int i = 0; i < n; ++i) {
        createCoin(alongSlope(_gc._obStart, 0.4f * static_cast<float>(i) + pushBackDist));
    }
}

void ObsticalSpawner::reduceGap() {
    _gc._obsticalGap = std::max(2.0f, Utils::roundToDecimalPlace(_gc._obsticalGap - 0.02f, 2));
}

// ---------------------------------------------------------------------------
// Helpers

engine::Vec3 ObsticalSpawner::alongSlope(engine::Vec3 from, float d) const {
    return {from.x - d, from.y - d * _gc.slopeRatio, 0};
}

int ObsticalSpawner::rowSize(float factor) const {
    const float product = factor * _gc.speed;
    // The default rounding mode sends exact halves to the even neighbour.
    return static_cast<int>(std::nearbyint(static_cast<double>(product)));
}

engine::GameObject* ObsticalSpawner::spawn(const std::string& templateName, engine::Vec3 pos) {
    engine::GameObject* object = _gc.scene().instantiate(templateName, pos);
    if (object != nullptr) {
        engine::Trace::Event("spawn").field("template", templateName).field("x", pos.x).field("y", pos.y).emit();
    }
    return object;
}
