#pragma once
// CameraControl: the main camera's jolts. A hit on the bear gives a short
// shake, a snowball hitting snowball a bigger one, and while the run is on the
// camera rumbles harder the faster the slope goes. Outside play, or paused, it
// rests at its home position. A night launch clears the sky to purple.

#include "engine/GameObject.h"
#include "game/GameController.h"

class CameraControl final : public engine::Component {
public:
    static constexpr engine::Color NIGHT_SKY{0.3f, 0.19f, 0.72f, 1.0f};
    static constexpr engine::Vec3 REST_POSITION{0, 0, -10};

    engine::Ref<GameController> _gc;
    bool _shake = false;
    bool _bigShake = false;
    float _time = 0;  // seconds of shake left

    // A short shake: the bear was hit.
    void shakeCamera();
    // A longer, wider shake: the bear's snowball hit another snowball.
    void bigImpactShake();

    void awake() override;
    void start() override;
    void update() override;

private:
    // The speed rumble: one jolt of `step` on one axis, redrawn every frame.
    void rumble(float step);
    void smallRumble() { rumble(0.005f); }
    void medRumble() { rumble(0.01f); }
    void bigRumble() { rumble(0.02f); }
    // One jolt of a shake: integers from [lo, 2) times `step`, on one axis.
    void jolt(int lo, float step);
};
