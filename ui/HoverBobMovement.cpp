/*
 * Adds the current slot's table entry to the stored base height once per update.
 */
#include "ui/HoverBobMovement.h"

#include "engine/Time.h"

#include <cmath>

void HoverBobMovement::start() {
    _startPos = transform().localPosition;
    _yy = {0.001f, 0.002f, 0.002f, 0.001f, 0.0f, -0.001f, -0.002f, -0.002f, -0.001f, 0.0f};
}

void HoverBobMovement::update() {
    transform().localPosition = _startPos;
    const auto slot = static_cast<long>(std::floor(engine::Time::timeSinceLevelLoad() * static_cast<float>(speed)));
    // At speed 15, one second gives slot 15 and index 5; negative slots also wrap into 0 to 9.
    const long index = ((slot % 10) + 10) % 10;
    _startPos.y += _yy[static_cast<std::size_t>(index)];
}
