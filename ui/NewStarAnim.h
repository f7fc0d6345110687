#pragma once
// The star on the game-over menu that marks a new best score: loops its
// pictures on the scene clock.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>
#include <vector>

class NewStarAnim final : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    int fps = 15;
    engine::Ref<engine::SpriteRenderer> _sr;

    void awake() override;
    void update() override;
};
