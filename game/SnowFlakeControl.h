#pragma once
// SnowFlakeControl: one of the twenty flakes drifting over every screen. It
// swirls by a fixed step table, drifts faster past a running bear, and when it
// leaves at the right or the bottom it waits in the controller's pool and asks
// for a replacement, so the count stays at twenty.

#include "engine/GameObject.h"
#include "game/GameController.h"
#include "engine/Sprite.h"

#include <array>
#include <memory>

class SnowFlakeControl final : public engine::Component {
public:
    static constexpr std::array<int, 16> STEPS{0, 0, 1, 1, 2, 2, 2, 1, 1, 0, 0, 1, 2, 3, 2, 1};

    engine::Ref<GameController> _gc;
    engine::Ref<engine::SpriteRenderer> _sr;
    std::shared_ptr<engine::Sprite> flake1;
    std::shared_ptr<engine::Sprite> flake2;
    std::shared_ptr<engine::Sprite> flake3;
    float _w = 0;
    float _h = 0;
    float _angle = 0;  // degrees
    std::array<int, 16> _steps{};
    int _index = 0;
    float vx = 0;
    float vy = 0;
    bool _dormant = false;

    // A fresh look: one of the three pictures, a new swirl angle, awake again.
    void setUp();

    void awake() override;
    void update() override;
};
