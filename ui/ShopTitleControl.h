#pragma once
// The bear's name on the shop's ribbon, a picture per bear type. It follows
// the bear on stage: the curtain swaps the bear while shut, and the name
// changes with it.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>
#include <vector>

class ShopTitleControl final : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Sprite>> sprites;  // the names, by bear type
    int _index = -1;
    engine::Ref<engine::SpriteRenderer> _sr;

    void awake() override;
    void update() override;

    // Shows the name of the bear now on stage.
    void setText();
};
