#pragma once
// ObsticalNightSprites: the moonlit pictures of an obstacle. In a night launch
// they take the place of the obstacle's normal, carried and thrown-off
// pictures before it first shows one; by day it does nothing.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>

class ObsticalBasic;

class ObsticalNightSprites final : public engine::Component {
public:
    std::shared_ptr<engine::Sprite> spriteNorm;
    std::shared_ptr<engine::Sprite> spriteAroundBall;
    std::shared_ptr<engine::Sprite> spriteExit;

    void awake() override;

private:
    engine::Ref<ObsticalBasic> _ob;
};
