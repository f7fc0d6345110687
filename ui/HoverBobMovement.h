#pragma once
// A gentle up-and-down bob: each time slot of the clock adds the next small
// offset of a table that sums to zero, once per frame.

#include "engine/GameObject.h"
#include "engine/Math.h"

#include <array>

class HoverBobMovement final : public engine::Component {
public:
    engine::Vec3 _startPos;
    std::array<float, 10> _yy{};
    int speed = 15;  // time slots per second

    void start() override;
    void update() override;
};
