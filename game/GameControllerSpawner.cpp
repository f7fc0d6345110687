// What comes up the slope: each time the obstacle cool-down runs out during
// play the controller makes one spawn decision here. A run opens with rocks
// until the first point and trees until the second; certain scores bring the
// snowman or a slider; a due speed-up brings the rolling snowball with its
// warning; otherwise one of thirteen patterns is drawn from a window that
// moves up by two for every rolling snowball the bear has jumped. Coins are
// offered more often the longer a run goes without them.
//
// Every object made here is traced as {"event":"spawn","template":...,"x":...,"y":...}.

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

void GameController::createObstical() {
    if (state == GAME_OVER) {
        return;
    }

    // A speed-up is due: the rolling snowball comes instead of a pattern, unless
    // the bear is already down (then that speed-up is simply dropped).
    if (_changeSpeed) {
        _changeSpeed = false;
        engine::GameObject* bear = _player ? _player.get() : scene().findWithTag(tags::PLAYER);
        const SessionBear* pc = bear != nullptr ? bear->getComponent<SessionBear>() : nullptr;
        if (bear != nullptr && (pc == nullptr || !pc->isKnockedOff())) {
            createBallObstical();
            createGroupOfCoins(4, 4);
            _obsticalCoolDown += 3;
            return;
        }
    }

    // The opening and the milestones. The score only rises as obstacles pass the
    // bear, so every spawn before the first rock has passed is another rock.
    if (score == 0) {
        createRock();
        return;
    }
    if (score == 1) {
        createTree();
        return;
    }
    if (score % 11 == 0) {
        createLooper();
        return;
    }
    if (score % 5 == 0) {
        if (Utils::randomPosOrNeg() == 1) {
            createBird(false, false, false);
        }
        createSlider();
        return;
    }

    // A coin offer grows likelier with every second without one, up to 70 %.
    if (!_coinAvail) {
        _coinFreq = std::min(_coinFreq, COIN_FREQ_CAP);
        const int c = Utils::randomDistribution(1, 10, 1);
        if (_coinFreq > static_cast<float>(c)) {
            _coinAvail = true;
            _coinFreq = 0;
        }
    }

    // The window of patterns slides up as the bear jumps rolling snowballs;
    // a repeat of the last draw becomes the pattern just above the window.
    const int base = 2 * numBallsJumped;
    int r = engine::Random::range(base, base + 5);
    if (r == _lastRI) {
        r = base + 5;
    }
    _lastRI = r;

    switch (std::min(r, LAST_PATTERN)) {
        case 0:
            createRock();
            if (_coinAvail) {
                createCoin(_altObStart);
            }
            break;
        case 1:
            createTree();
            if (_coinAvail) {
                createCoin(_altObStart);
            }
            break;
        case 2:
            createBird(false, false, true);
            _obsticalCoolDown -= 1;
            if (_coinAvail) {
                createGroupOfCoins(3, 0);
            }
            break;
        case 3: {
            const int n = rowSize(2);
            createLineOfRocks(n);
            if (_coinAvail) {
                createLineOfCoins(n);
            }
            break;
        }
        case 4:
            spawn(getSmallObstical(), _obStart);
            spawn(getBigObstical(), _altObStart);
            break;
        case 5:
            createTree();
            createBird(true, true, false);
            spawn(getBigObstical(), alongSlope(_altObStart, speed));
            if (_coinAvail) {
                createCoin(alongSlope(_altObStart, 0.5f));
            }
            _obsticalCoolDown += speed;
            break;
        case 6: {
            const int n = rowSize(2);
            createLineOfTrees(n);
            if (_coinAvail) {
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
            spawn(getSmallObstical(), _altObStart);
            if (_coinAvail) {
                createCoin(alongSlope(_altObStart, 0.5f));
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

std::string GameController::getSmallObstical() const {
    // At score 0 only the first small template, at 1 the first two, at 2 the
    // first three; from 3 on all four alike.
    const int r = engine::Random::range(1, 5);
    if (r == 1 || score == 0) {
        return ObSmallPF1;
    }
    if (r == 2 || score == 1) {
        return ObSmallPF2;
    }
    if (r == 3 || score == 2) {
        return ObSmallPF3;
    }
    return ObBeaverPF;
}

std::string GameController::getBigObstical() const { return engine::Random::range(1, 3) == 1 ? ObBigPF1 : ObBigPF2; }

std::string GameController::getSlidingObstical() const {
    return engine::Random::range(1, 3) == 1 ? ObSlider1 : ObSlider2;
}

std::string GameController::getLoopingObstical() const { return ObLooper1; }

// ---------------------------------------------------------------------------
// Single objects

void GameController::createRock() { spawn(getSmallObstical(), _obStart); }

void GameController::createTree() { spawn(getBigObstical(), _obStart); }

void GameController::createBeaver() { spawn(ObBeaverPF, _obStart); }

void GameController::createLooper() {
    if (SpawnedObstical* ob = obsticalOf(spawn(getLoopingObstical(), _obStart))) {
        ob->setLoops(2);
    }
    _obsticalCoolDown += 4.2f;
}

void GameController::createSlider() {
    if (SpawnedObstical* ob = obsticalOf(spawn(getSlidingObstical(), _altObStart))) {
        ob->setSlideSpeed(speed - 0.5f);
    }
    _obsticalCoolDown += 1;
}

void GameController::createBird(bool forceHigh, bool pushBack, bool canFlyAway) {
    engine::Vec3 pos = _birdStart;
    if (pushBack) {
        // Less far back the more snowballs the bear has jumped.
        pos.x -= 2 * speed - 0.5f * static_cast<float>(numBallsJumped);
    }
    bool flyAway = false;
    if (canFlyAway && Utils::randomPosOrNeg() == 1) {
        flyAway = true;  // it keeps the start height
    } else if (forceHigh || Utils::randomPosOrNeg() == 1) {
        pos.y += 0.5f;
    }
    engine::GameObject* bird = spawn(ObBird1, pos);
    if (flyAway && bird != nullptr) {
        if (auto* bc = bird->getComponent<SpawnedBird>()) {
            bc->flyAway();
        }
    }
}

void GameController::createBallObstical() {
    spawn(BallObsticalPF, alongSlope(_obStart, 2));
    // The warning sign stays where its template puts it.
    const engine::Templates::Builder* builder = engine::Templates::find(warningPF);
    if (builder == nullptr) {
        engine::logLine("spawner: no template \"%s\" for the warning sign", warningPF.c_str());
        return;
    }
    scene().beginBuild();
    engine::GameObject& warning = (*builder)(scene());
    scene().endBuild();
    const engine::Vec3 at = warning.transform().position();
    engine::Trace::Event("spawn").field("template", warningPF).field("x", at.x).field("y", at.y).emit();
}

void GameController::createCoin(engine::Vec3 pos) {
    _coinAvail = false;
    spawn(CoinPF, pos);
}

void GameController::createCoinCollectedAnim(engine::Vec3 pos) { spawn(CoinCollectAnimPF, pos); }

// ---------------------------------------------------------------------------
// Rows and groups

void GameController::createLineOfRocks(int n) {
    for (int i = 0; i < n; ++i) {
        const engine::Vec3 pos = alongSlope(_obStart, (0.5f * speed + 0.4f) * static_cast<float>(i));
        // The last of the line is sometimes a tree.
        if (i == n - 1 && engine::Random::range(0, 3) == 0) {
            spawn(getBigObstical(), pos);
        } else {
            spawn(getSmallObstical(), pos);
        }
    }
    _obsticalCoolDown += 0.5f * static_cast<float>(n);
}

void GameController::createLineOfTrees(int n) {
    for (int i = 0; i < n; ++i) {
        spawn(getBigObstical(), alongSlope(_obStart, (speed + 0.4f) * static_cast<float>(i)));
    }
    _obsticalCoolDown += 0.75f * static_cast<float>(n);
}

void GameController::createMixedLine(int n) {
    for (int i = 0; i < n; ++i) {
        const engine::Vec3 pos = alongSlope(_obStart, (0.5f * speed + 0.4f) * static_cast<float>(i));
        spawn(Utils::randomPosOrNeg() == -1 ? getSmallObstical() : getBigObstical(), pos);
    }
    _obsticalCoolDown += 0.75f * static_cast<float>(n);
}

void GameController::createGroupOfRocks(int n) {
    for (int i = 0; i < n; ++i) {
        spawn(getSmallObstical(), alongSlope(_obStart, 0.4f * static_cast<float>(i)));
    }
}

void GameController::createGroupOfTrees(int n) {
    for (int i = 0; i < n; ++i) {
        spawn(getBigObstical(), alongSlope(_obStart, 0.32f * static_cast<float>(i)));
    }
}

void GameController::createLineOfCoins(int n) {
    _coinAvail = false;
    // Each coin sits 0.52 up the slope from the rock of the same index.
    for (int i = 0; i < n; ++i) {
        createCoin(alongSlope(_obStart, (0.5f * speed + 0.4f) * static_cast<float>(i) - 0.52f));
    }
    _obsticalCoolDown += 0.5f * static_cast<float>(n);
}

void GameController::createLineOfCoinsInTrees(int n) {
    _coinAvail = false;
    // One unit behind the tree of the same index.
    for (int i = 0; i < n; ++i) {
        createCoin(alongSlope(_obStart, (speed + 0.4f) * static_cast<float>(i) + 1));
    }
    _obsticalCoolDown += 0.5f * static_cast<float>(n);
}

void GameController::createGroupOfCoins(int n, float pushBackDist) {
    _coinAvail = false;
    // The group plays the rising sequence from its first sound.
    _coinPitch = 1;
    for (int i = 0; i < n; ++i) {
        createCoin(alongSlope(_obStart, 0.4f * static_cast<float>(i) + pushBackDist));
    }
}

void GameController::reduceGap() {
    _obsticalGap = std::max(2.0f, Utils::roundToDecimalPlace(_obsticalGap - 0.02f, 2));
}

// ---------------------------------------------------------------------------
// Helpers

engine::Vec3 GameController::alongSlope(engine::Vec3 from, float d) const {
    return {from.x - d, from.y - d * slopeRatio, 0};
}

int GameController::rowSize(float factor) const {
    const float product = factor * speed;
    // The default rounding mode sends exact halves to the even neighbour.
    return static_cast<int>(std::nearbyint(static_cast<double>(product)));
}

engine::GameObject* GameController::spawn(const std::string& templateName, engine::Vec3 pos) {
    engine::GameObject* object = scene().instantiate(templateName, pos);
    if (object != nullptr) {
        engine::Trace::Event("spawn").field("template", templateName).field("x", pos.x).field("y", pos.y).emit();
    }
    return object;
}
