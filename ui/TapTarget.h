#pragma once
// Whatever a tap can land on: a button, the cog, the drop-down, or the panel
// of a screen laid over another. Several of them can lie under one point
// (a column dropped over a menu, a shop over the game-over panel), yet one tap
// must reach one of them only: the one drawn on top. Each control asks
// `isTopAt` before it takes the pointer as its own, so within a frame at most
// one of them sees the pointer, whatever order they update in. A panel that
// takes taps and does nothing with them keeps everything under it still.

#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {
class Scene;
}

class TapTarget {
public:
    TapTarget() = default;
    virtual ~TapTarget() = default;
    TapTarget(const TapTarget&) = delete;
    TapTarget& operator=(const TapTarget&) = delete;

    // Whether a tap at this world point lands on it now (drawn, inside its hit area).
    virtual bool takesTapAt(engine::Vec3 point) const = 0;
    // The drawer whose layer and order say what lies above what.
    virtual const engine::Renderable* tapDrawer() const = 0;

    // The target drawn on top of all that take a tap at `point` (null: the tap
    // falls on the screen itself). Ties go to the later made, as they are drawn.
    static const TapTarget* topAt(const engine::Scene& scene, engine::Vec3 point);
    bool isTopAt(const engine::Scene& scene, engine::Vec3 point) const { return topAt(scene, point) == this; }

    // A press the screen itself has taken (the title starts on it): no control
    // takes the pointer until it is lifted, even if it slides onto one.
    static void claimPress() { _pressClaimed = true; }
    // Whether the press under way is claimed; once the pointer is up it is not.
    static bool pressClaimed();

    // Drawn at all: enabled, on an active object, not see-through, not shrunk to nothing.
    static bool drawn(const engine::Renderable* r);

private:
    static inline bool _pressClaimed = false;
};
