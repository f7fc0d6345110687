#pragma once
// PenguinAnimControl: the penguin obstacle's waddle on the slope; its short
// steps kick the snow up close to its feet.

#include "obstacles/SlopeRunAnim.h"

class PenguinAnimControl final : public SlopeRunAnim {
public:
    PenguinAnimControl() : SlopeRunAnim(0.05f) {}
};
