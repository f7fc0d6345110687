#pragma once
// HelpControl: the tutorial hint of a launch's first rock and tree — a hand
// tapping once (jump), then a hand tapping twice (double jump). Each hint
// plays twice and goes; it goes at once when the run ends.

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "game/RunEvents.h"

#include <memory>
#include <vector>

class GameController;

class HelpControl final : public engine::Component {
public:
    static constexpr int SINGLE_FRAMES = 9;
    static constexpr int DOUBLE_FRAMES = 14;

    // Frames of both hints, set by the template.
    std::shared_ptr<engine::Sprite> touch_single_00, touch_single_01, touch_single_02, touch_single_03,
        touch_single_04, touch_single_05, touch_single_06, touch_single_07, touch_single_08;
    std::shared_ptr<engine::Sprite> touch_double_00, touch_double_01, touch_double_02, touch_double_03,
        touch_double_04, touch_double_05, touch_double_06, touch_double_07, touch_double_08, touch_double_09,
        touch_double_10, touch_double_11, touch_double_12, touch_double_13;

    float animTime = 0;

    // Which hint this is: true for the double-tap one.
    bool isDoubleHint() const { return _curAnim == &_double; }
    int frameIndex() const { return _f; }
    int loopsDone() const { return _numLoop; }

    void awake() override;
    void update() override;

private:
    void showFrame(int f);

    std::vector<std::shared_ptr<engine::Sprite>> _single;
    std::vector<std::shared_ptr<engine::Sprite>> _double;
    const std::vector<std::shared_ptr<engine::Sprite>>* _curAnim = &_single;
    engine::Ref<GameController> _gc;
    engine::FaceRef<RunEvents> _run;  // what the piece tells the session
    engine::Ref<engine::SpriteRenderer> _sr;
    int _f = 0;
    float fps = 15;
    int _numLoop = 0;
    float _wait = 0;
};
