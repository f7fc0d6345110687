#include "obstacles/HelpControl.h"

#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"

#include <cmath>

namespace {

constexpr float HOLD = 1;  // seconds the first play rests on its last frame

}  // namespace

void HelpControl::awake() {
    _single = {touch_single_00, touch_single_01, touch_single_02, touch_single_03, touch_single_04,
               touch_single_05, touch_single_06, touch_single_07, touch_single_08};
    _double = {touch_double_00, touch_double_01, touch_double_02, touch_double_03, touch_double_04,
               touch_double_05, touch_double_06, touch_double_07, touch_double_08, touch_double_09,
               touch_double_10, touch_double_11, touch_double_12, touch_double_13};
    _gc = GameController::find(scene());
    _run = RunEvents::find(scene());
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    // The first hint of a launch is always the single tap, whoever asked for it.
    if (!GameController::singleHelpDone() || GameController::doubleHelpDone()) {
        GameController::helpShown(false);
        _curAnim = &_single;
    } else {
        GameController::helpShown(true);
        _curAnim = &_double;
    }
    animTime = 0;
    _numLoop = 0;
    _wait = 0;
    _f = 0;
    showFrame(_f);
}

void HelpControl::update() {
    GameController* gc = _gc.get();
    if (gc == nullptr) {
        return;
    }
    if (gc->state != GameController::IN_GAME) {
        if (RunEvents* run = _run.get()) {
            run->removeHelp();
        }
        return;
    }
    const float dt = engine::Time::deltaTime();
    animTime = animTime + dt;
    const int numFrames = static_cast<int>(_curAnim->size());
    if (_f < numFrames - 1 && _wait == 0) {
        _f = static_cast<int>(std::floor(animTime * fps)) % numFrames;
        showFrame(_f);
    } else if (_wait <= HOLD) {
        _wait = _wait + dt;
        // The second play holds its last frame for one frame only.
        if (_numLoop == 1) {
            _wait = _wait + HOLD;
        }
    } else {
        animTime = 0;
        _wait = 0;
        _f = 0;
        showFrame(_f);
        _numLoop = _numLoop + 1;
        if (_numLoop == 2 && gc->isHelping) {
            _numLoop = 0;
            if (RunEvents* run = _run.get()) {
                run->removeHelp();
            }
        }
    }
}

void HelpControl::showFrame(int f) {
    engine::SpriteRenderer* sr = _sr.get();
    if (sr != nullptr && f >= 0 && f < static_cast<int>(_curAnim->size())) {
        sr->sprite = (*_curAnim)[static_cast<std::size_t>(f)];
    }
}
