#pragma once
// The cog in the top-right corner, on screen in every state but the shop.
// During a run it pauses the game; on the title, and on the game-over screen
// once the run's snowball is gone, it opens the credits; over the credits or
// the score table it closes them. The bear reads `isOver` so that a tap on
// the cog is not also a jump.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "ui/TapTarget.h"

#include <memory>

class GameController;

class CogControl final : public engine::Component, public TapTarget {
public:
    engine::Ref<GameController> _gc;
    engine::Ref<engine::SpriteRenderer> _sr;
    std::shared_ptr<engine::Sprite> up_sprite;
    std::shared_ptr<engine::Sprite> over_sprite;
    // The pointer is over the cog this frame.
    bool isOver = false;
    bool _clickAvail = false;  // a press on the cog is under way
    engine::Vec3 _pos;         // resting place in the corner

    void start() override;
    void update() override;
    void onScreenResize() override;

    // Inside the cog's picture, edges included, no margin.
    bool vectorIntersect(engine::Vec3 point) const;
    bool takesTapAt(engine::Vec3 point) const override { return vectorIntersect(point); }
    const engine::Renderable* tapDrawer() const override { return _sr.get(); }
    void clickHandler();

private:
    // Into the top-right corner of the screen as it is now.
    void place();
    float _w = 0;  // the cog's picture width, measured once
};
