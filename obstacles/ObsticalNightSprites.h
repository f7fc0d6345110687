#pragma once
// ObsticalNightSprites: the moonlit pictures of an obstacle. In a night launch
// they take the place of the obstacle's normal, carried and thrown-off
// pictures before it first shows one, and a creature's run or pop-up frames
// are swapped for their moonlit twins too; by day it does nothing.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>
#include <vector>

class ObsticalBasic;

class ObsticalNightSprites final : public engine::Component {
public:
    std::shared_ptr<engine::Sprite> spriteNorm;
    std::shared_ptr<engine::Sprite> spriteAroundBall;
    std::shared_ptr<engine::Sprite> spriteExit;
    // The moonlit frames of a creature's animation (moose, penguin, beaver); empty for the others.
    std::vector<std::shared_ptr<engine::Sprite>> frames;

    void awake() override;

private:
    engine::Ref<ObsticalBasic> _ob;
};
