// The world the run happens in: the sky, the far mountains, the slope tiles
// and the hill the slope's incline is measured on. Each is a template so the
// game scene reads as a list of placements.

#include "content/Builders.h"
#include "game/ScreenFill.h"
#include "game/ScreenWrapBG.h"
#include "game/SlopeControl.h"
#include "game/Tags.h"

namespace content {

namespace {

constexpr float BG_FAR_WIDTH = 4.5f;  // the mountains repeat every 4.5 units

// The sky gradient, stretched over the whole screen behind everything.
engine::GameObject& buildSky(engine::Scene& scene) {
    engine::GameObject& sky = scene.createObject("Sky");
    addSprite(sky, dayOrNight("Sprites/World/sky_day", "Sprites/World/sky_night"), LAYER_BG, -30);
    sky.addComponent<ScreenFill>();
    return sky;
}

// The far mountains drift at a tenth of the slope's pace. A copy hangs one
// picture width to each side, so even the widest screen never sees an edge.
engine::GameObject& buildBgFar(engine::Scene& scene) {
    engine::GameObject& bg = scene.createObject("BackgroundFar");
    addSprite(bg, schemed("Sprites/World/bgFar"), LAYER_BG, -20);
    spriteObject(scene, "BackgroundFarLeft", schemed("Sprites/World/bgFar"), LAYER_BG, -20, &bg, {-BG_FAR_WIDTH, 0, 0});
    spriteObject(scene, "BackgroundFarRight", schemed("Sprites/World/bgFar"), LAYER_BG, -20, &bg, {BG_FAR_WIDTH, 0, 0});
    bg.addComponent<ScreenWrapBG>();
    return bg;
}

// The object the slope's incline is measured on (half its height over its
// width: 0.1). Its drawer stays off: the slope tiles show the snow.
engine::GameObject& buildHill(engine::Scene& scene) {
    engine::GameObject& hill = scene.createObject("Hill");
    hill.tag = tags::HILL;
    addSprite(hill, schemed("Sprites/World/Hill"), LAYER_BG, -10).setEnabled(false);
    return hill;
}

// One slope tile; its copy joins it on the first frame, one tile further down the slope.
engine::GameObject& buildSlope(engine::Scene& scene) {
    engine::GameObject& slope = scene.createObject("Slope");
    addSprite(slope, schemed("Sprites/World/slopeTile"), LAYER_BG, 0);
    slope.addComponent<SlopeControl>().duplicate = "slopeTileCopyPF";
    return slope;
}

engine::GameObject& buildSlopeCopy(engine::Scene& scene) {
    engine::GameObject& copy = scene.createObject("SlopeCopy");
    addSprite(copy, schemed("Sprites/World/slopeTile"), LAYER_BG, 0);
    return copy;
}

}  // namespace

void registerWorldTemplates() {
    engine::Templates::add("skyPF", &buildSky);
    engine::Templates::add("bgFarPF", &buildBgFar);
    engine::Templates::add("hillPF", &buildHill);
    engine::Templates::add("slopePF", &buildSlope);
    engine::Templates::add("slopeTileCopyPF", &buildSlopeCopy);
}

}  // namespace content
