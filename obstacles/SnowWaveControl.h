#pragma once
// The wave of snow the ball pushes in front of it. For now only the call the
// ball makes when it swaps; the wave's animation comes with the creatures.

#include "engine/GameObject.h"

class SnowWaveControl final : public engine::Component {
public:
    // The wave rises when a new ball rolls in.
    void growBig() {}
};
