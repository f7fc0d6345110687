#pragma once
// Shows the day or the night picture, by the colour scheme of this launch
// as it stands when the object is made.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>

class ColourSchemeSpriteControl final : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> _sr;
    std::shared_ptr<engine::Sprite> dayTime;
    std::shared_ptr<engine::Sprite> nightTime;

    void awake() override;
};
