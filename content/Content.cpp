#include "content/Content.h"

#include "content/Builders.h"
#include "engine/Sprite.h"

namespace content {

void registerAll() {
    // Back to front: scenery and spray behind the ball, obstacles, the ball, the
    // bear, flakes and effects, then every screen and number on top.
    engine::SortingLayers::set(
        {LAYER_BG, LAYER_DEFAULT, LAYER_OBSTICALS, LAYER_BALL, LAYER_PLAYER, LAYER_FOREGROUND, LAYER_GUI});
    registerWorldTemplates();
    registerPlayerTemplates();
    registerSnowTemplates();
    registerTitleTemplates();
    registerHudTemplates();
    registerScenes();
}

}  // namespace content
