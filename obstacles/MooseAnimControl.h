#pragma once
// MooseAnimControl: the moose obstacle's run cycle on the slope; its long legs
// kick the snow up well ahead of its feet.

#include "obstacles/SlopeRunAnim.h"

class MooseAnimControl final : public SlopeRunAnim {
public:
    MooseAnimControl() : SlopeRunAnim(0.1f) {}
};
