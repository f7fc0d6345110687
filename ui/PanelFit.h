#pragma once
// Where a panel may sit between the corner controls. The cog holds the
// top-right corner, and on the screens that have it the drop-down's column
// drops down the left edge; a panel (the game-over menu, the credits) keeps
// its whole drawn box clear of both at every shape of screen: under the cog
// or beside it, whichever leaves the panel larger, and right of the column,
// off centre where a narrow screen needs it. Nothing is drawn larger than
// its art.

#include "engine/Math.h"

#include <vector>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

struct PanelPlace {
    float scale = 1;
    float x = 0;
    float y = 0;  // the height it rests at: the design's, or lower to pass under the cog
};

struct PanelRoom {
    engine::Bounds screen;       // the visible area
    bool hasCog = false;
    engine::Bounds cog;          // the cog's drawn box, when it is up
    bool hasColumn = false;
    float columnRight = 0;       // the right side of the drop-down's strip, when it may open
    bool centred = false;        // the panel stays on the screen's centre line
};

// The largest scale (at most 1) and the place at which `box` (the panel's drawn
// box at scale 1, relative to its origin), with its origin at height `restY`,
// keeps clear of the corners and inside the screen. Centred where it can be.
PanelPlace fitPanel(const engine::Bounds& box, float restY, const PanelRoom& room);

// The room on this scene's screen now: the cog where it is drawn, and the
// drop-down's strip when `besideColumn`.
PanelRoom panelRoom(engine::Scene& scene, bool besideColumn);

// The drawn box of `panel` and everything under it, relative to its origin
// and at scale 1 (undoing the scale it has now), short of the parts in
// `leaveOut` (and what hangs from them).
engine::Bounds drawnBoxAtScaleOne(const engine::GameObject& panel,
                                  const std::vector<const engine::GameObject*>& leaveOut = {});

// The drawn box of `object` and everything under it, in world units; false
// when nothing of it is drawn.
bool drawnBox(const engine::GameObject& object, engine::Bounds& box);

// The room the drop-down's column takes from the left edge: its widest
// button's drawn box and the hit margin round it.
inline constexpr float COLUMN_REACH = 0.4f;
// Kept between a panel and a corner control, and between a panel and an edge.
inline constexpr float PANEL_GAP = 0.03f;
