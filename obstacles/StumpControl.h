#pragma once
// StumpControl: the stump a picked-up tree leaves where the ball took it. It
// rides the slope off the screen, and goes at once when a new run starts.

#include "engine/GameObject.h"

class GameController;

class StumpControl final : public engine::Component {
public:
    void awake() override;
    void update() override;

private:
    engine::Ref<GameController> _gc;
};
