#include "player/BearDisplay.h"

#include "audio/SoundManager.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/PictureStore.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/Utils.h"
#include "player/PlayerControl.h"
#include "ui/ShopControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The shop's bear browsing makes the next bear's pictures ready through the
// bear's own list of them.
[[maybe_unused]] const bool SHOP_PRELOADS_BEARS = (ShopControl::preloadBear = &BearDisplay::preloadFrames, true);

}  // namespace

namespace {
// How far loadAllFrames looks for numbered frames of one set.
constexpr int MAX_FRAMES_PER_SET = 100;
}  // namespace

// The position of a name is its set index. The table in frames and the lists in prepare use the
// same order, and the names are part of the picture paths, so a change here must be made in all of
// those places.
const std::array<std::string, BearDisplay::SET_COUNT>& BearDisplay::setNames() {
    static const std::array<std::string, SET_COUNT> names{"run",    "run2",      "jump",      "jump2",    "jumpDown",
                                                          "double", "smackTree", "smackRock", "smackBird"};
    return names;
}

// The position of a name is the variant index, and the name is the picture folder. The three gummy
// colours must stay side by side, because they are reached as the gummy type plus 0, 1 or 2.
const std::array<std::string, BearDisplay::VARIANT_COUNT>& BearDisplay::variantNames() {
    static const std::array<std::string, VARIANT_COUNT> names{
        "Bear",      "KualaBear", "GummyGreenBear", "GummyOrangeBear", "GummyRedBear",
        "TeddyBear", "PandaBear", "GrizzlyBear",    "BareBear"};
    return names;
}

// Gives a pointer to one of this display's own frame lists, or null when either index is out of
// range. The table holds addresses inside this object, so it is built afresh for each call and
// cannot be shared between displays.
BearDisplay::Frames* BearDisplay::frames(int set, int variant) {
    if (set < 0 || set >= SET_COUNT || variant < 0 || variant >= VARIANT_COUNT) {
        return nullptr;
    }
    // Rows follow setNames, columns variantNames.
    const std::array<std::array<Frames*, VARIANT_COUNT>, SET_COUNT> table{{
        {&runBear, &runKualaBear, &runGummyGreenBear, &runGummyOrangeBear, &runGummyRedBear, &runTeddyBear,
         &runPandaBear, &runGrizzlyBear, &runBareBear},
        {&run2Bear, &run2KualaBear, &run2GummyGreenBear, &run2GummyOrangeBear, &run2GummyRedBear, &run2TeddyBear,
         &run2PandaBear, &run2GrizzlyBear, &run2BareBear},
        {&jumpBear, &jumpKualaBear, &jumpGummyGreenBear, &jumpGummyOrangeBear, &jumpGummyRedBear, &jumpTeddyBear,
         &jumpPandaBear, &jumpGrizzlyBear, &jumpBareBear},
        {&jump2Bear, &jump2KualaBear, &jump2GummyGreenBear, &jump2GummyOrangeBear, &jump2GummyRedBear,
         &jump2TeddyBear, &jump2PandaBear, &jump2GrizzlyBear, &jump2BareBear},
        {&jumpDownBear, &jumpDownKualaBear, &jumpDownGummyGreenBear, &jumpDownGummyOrangeBear,
         &jumpDownGummyRedBear, &jumpDownTeddyBear, &jumpDownPandaBear, &jumpDownGrizzlyBear, &jumpDownBareBear},
        {&doubleBear, &doubleKualaBear, &doubleGummyGreenBear, &doubleGummyOrangeBear, &doubleGummyRedBear,
         &doubleTeddyBear, &doublePandaBear, &doubleGrizzlyBear, &doubleBareBear},
        {&smackTreeBear, &smackTreeKualaBear, &smackTreeGummyGreenBear, &smackTreeGummyOrangeBear,
         &smackTreeGummyRedBear, &smackTreeTeddyBear, &smackTreePandaBear, &smackTreeGrizzlyBear,
         &smackTreeBareBear},
        {&smackRockBear, &smackRockKualaBear, &smackRockGummyGreenBear, &smackRockGummyOrangeBear,
         &smackRockGummyRedBear, &smackRockTeddyBear, &smackRockPandaBear, &smackRockGrizzlyBear,
         &smackRockBareBear},
        {&smackBirdBear, &smackBirdKualaBear, &smackBirdGummyGreenBear, &smackBirdGummyOrangeBear,
         &smackBirdGummyRedBear, &smackBirdTeddyBear, &smackBirdPandaBear, &smackBirdGrizzlyBear,
         &smackBirdBareBear},
    }};
    return table[static_cast<size_t>(set)][static_cast<size_t>(variant)];
}

namespace {
// Set 0, variant 0 and n = 7 give "Sprites/Bears/Bear/run_07". The indices are not checked here,
// so callers must pass valid ones.
std::string framePath(int set, int variant, int n) {
    char number[16];  // room for any int, so the compiler can see nothing is cut
    std::snprintf(number, sizeof number, "%02d", n);
    return "Sprites/Bears/" + BearDisplay::variantNames()[static_cast<size_t>(variant)] + "/" +
           BearDisplay::setNames()[static_cast<size_t>(set)] + "_" + number;
}
}  // namespace

void BearDisplay::loadVariantFrames(BearDisplay& display, int variant) {
    if (variant < 0 || variant >= VARIANT_COUNT) {
        return;
    }
    for (int set = 0; set < SET_COUNT; ++set) {
        Frames& out = *display.frames(set, variant);
        out.clear();
        for (int n = 0; n < MAX_FRAMES_PER_SET; ++n) {
            const std::string path = framePath(set, variant, n);
            if (!engine::Assets::exists(path)) {
                break;
            }
            if (auto sprite = engine::pictures().request(path)) {
                out.push_back(std::move(sprite));
            }
        }
        if (out.empty()) {
            engine::logLine("BearDisplay: no frames at %s", framePath(set, variant, 0).c_str());
        }
    }
}

void BearDisplay::loadAllFrames(BearDisplay& display) {
    for (int variant = 0; variant < VARIANT_COUNT; ++variant) {
        loadVariantFrames(display, variant);
    }
}

void BearDisplay::preloadFrames(int bearType) {
    engine::pictures().requestAhead(framesToPreload(bearType));
}

std::vector<std::string> BearDisplay::framesToPreload(int bearType) {
    std::vector<std::string> paths;
    int first = 0;
    int last = 0;
    if (bearType >= GameController::BEAR_NORM && bearType <= GameController::BEAR_BARE) {
        // The gummy bear's colour is drawn when the bear is made: all three are made ready.
        first = bearType + (bearType > GameController::BEAR_GUMMY ? 2 : 0);
        last = bearType == GameController::BEAR_GUMMY ? first + 2 : first;
    }
    for (int variant = first; variant <= last; ++variant) {
        for (int set = 0; set < SET_COUNT; ++set) {
            for (int n = 0; n < MAX_FRAMES_PER_SET; ++n) {
                const std::string path = framePath(set, variant, n);
                if (!engine::Assets::exists(path)) {
                    break;
                }
                paths.push_back(path);
            }
        }
    }
    return paths;
}

void BearDisplay::prepare() {
    if (_prepared) {
        return;
    }
    _prepared = true;
    const int type = GameController::bearType();
    if (type < GameController::BEAR_NORM || type > GameController::BEAR_BARE) {
        engine::logLine("BearDisplay: unknown bear type %d, drawing the normal bear", type);
        _index = 0;
    } else {
        _index = type;
        if (type == GameController::BEAR_GUMMY) {
            _index += Utils::randomDistribution(0, 2, 1);
        } else if (type > GameController::BEAR_GUMMY) {
            // The gummy bear's three colours sit between it and the later bears.
            _index += 2;
        }
    }
    VariantList* lists[SET_COUNT] = {&_run,    &_run2,      &_jump,      &_jump2,    &_jumpDown,
                                     &_double, &_smackTree, &_smackRock, &_smackBird};
    for (int set = 0; set < SET_COUNT; ++set) {
        for (int variant = 0; variant < VARIANT_COUNT; ++variant) {
            (*lists[set])[static_cast<size_t>(variant)] = frames(set, variant);
        }
    }
    // Only the bear that shows is loaded; a template (or a test) may have filled its frames already.
    bool filled = false;
    for (int set = 0; set < SET_COUNT; ++set) {
        filled = filled || !frames(set, _index)->empty();
    }
    if (!filled) {
        loadVariantFrames(*this, _index);
    }
    sr = gameObject().getComponent<engine::SpriteRenderer>();
    if (!sr) {
        sr = gameObject().getComponentInChildren<engine::SpriteRenderer>(true);
    }
    _curAnim = _run[static_cast<size_t>(_index)];
}

void BearDisplay::awake() { prepare(); }

void BearDisplay::start() {
    animTime = 0;
    footSFXAlt = false;
}

// A speed of 1.25 gives floor(12.5) = 12 frames a second. From 0 up to just under 0.1 the rate is
// 0, which holds the first frame.
void BearDisplay::updateFPS(float gameSpeed) { fps = std::floor(gameSpeed * 10.0f); }

// Resets the clock and flags before choosing, so setting the same animation again restarts it. The
// new picture appears at the next update, not here. An unknown type keeps the current frames and
// loops them without footsteps.
void BearDisplay::setAnim(int animType, float speed) {
    prepare();
    _f = 0;
    animTime = 0;
    _oneshot = false;
    animOver = false;
    _running = false;
    updateFPS(speed);
    const auto at = [this](const VariantList& list) { return list[static_cast<size_t>(_index)]; };
    switch (animType) {
        case PlayerControl::RUN:
            _running = true;
            if (PlayerControl::isScared) {
                // The scared run shows once; the next run is the normal one.
                _curAnim = at(_run2);
                // The flag is static, so it is cleared as soon as it has been used.
                PlayerControl::isScared = false;
            } else {
                _curAnim = at(_run);
            }
            break;
        case PlayerControl::JUMP:
            _curAnim = engine::Random::range(0, 2) == 0 ? at(_jump2) : at(_jump);
            break;
        case PlayerControl::FALL:
            _curAnim = at(_jumpDown);
            break;
        case PlayerControl::DOUBLE:
            _curAnim = at(_double);
            break;
        case PlayerControl::TREE:
            // Unlike the rock and bird smacks this one loops, so animOver stays false for it.
            _curAnim = at(_smackTree);
            break;
        case PlayerControl::ROCK:
            _curAnim = at(_smackRock);
            _oneshot = true;
            break;
        case PlayerControl::BIRD:
            _curAnim = at(_smackBird);
            _oneshot = true;
            break;
        default:
            break;
    }
}

// Without a renderer, a frame list or a frame of that number, the old picture simply stays.
void BearDisplay::show(int frame) {
    if (sr && _curAnim != nullptr && frame >= 0 && frame < static_cast<int>(_curAnim->size())) {
        sr->sprite = (*_curAnim)[static_cast<size_t>(frame)];
    }
}

void BearDisplay::update() {
    animTime += engine::Time::deltaTime();
    const int count = _curAnim != nullptr ? static_cast<int>(_curAnim->size()) : 0;
    if (!(_oneshot && animOver) && count > 0) {
        // With 12 frames a second and 0.5 seconds gone this is 6: in a set of four, a loop shows
        // frame 2 and a one-shot stays on frame 3.
        const int clocked = static_cast<int>(std::floor(animTime * fps));
        // A one-shot never wraps round, even when a long frame skips past its end.
        _f = _oneshot ? std::min(clocked, count - 1) : clocked % count;
        show(_f);
    }
    if (_running) {
        // A frame lasts over several updates, so footSFXAlt lets each footstep sound once and
        // makes the two take turns, starting with frame 0. If a long update skips frame 3, the
        // flag stays set and the next frame 0 is silent.
        if (_f == 3 && footSFXAlt) {
            footSFXAlt = false;
            SoundManager::PlaySFX(SoundManager::footstep_2, 0.2f, 1.0f);
        } else if (_f == 0 && !footSFXAlt) {
            footSFXAlt = true;
            SoundManager::PlaySFX(SoundManager::footstep_1, 0.2f, 1.0f);
        }
    }
    // A one-shot counts as over when its last frame is first reached, not when that frame's time
    // is up; a set of one frame is over at the first update.
    if (_oneshot && count > 0 && _f == count - 1) {
        animOver = true;
    }
}
