#pragma once
// Tells the notices over the game (an achievement earned, "copied") where they
// may go this frame: not over the bear or the air it jumps through during a
// run, not over the game-over menu where it comes to rest, and not over the
// cog, the drop-down and its column, or a played-back run's REPLAY mark. A notice finds its place at the top of
// the screen among those, or waits for room.

#include "engine/GameObject.h"
#include "engine/Math.h"

#include <vector>

class GameController;

class NoticeRoom final : public engine::Component {
public:
    void start() override;
    void update() override;

    // What a notice must not cover now, in world units.
    std::vector<engine::Bounds> keepClear();

private:
    engine::Ref<GameController> _gc;
};
