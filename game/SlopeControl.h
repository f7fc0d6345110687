#pragma once
// SlopeControl: the snowy slope under the ball. Two tiles (this one and a copy
// hung behind it) scroll right and up at the game speed; when this tile has
// gone past the right edge the pair steps back by one tile, so the slope never
// ends. The tile's art rises half its height over its width, as the hill does.

#include "engine/GameObject.h"
#include "game/GameController.h"

#include <string>

class SlopeControl final : public engine::Component {
public:
    std::string duplicate;  // template of the copy of this tile
    engine::Ref<GameController> _gc;
    engine::Vec3 _startV3;
    float _w = 0;
    float _h = 0;

    void start() override;
    void update() override;
};
