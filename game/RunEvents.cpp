#include "game/RunEvents.h"

#include "engine/Scene.h"
#include "game/Tags.h"

engine::FaceRef<RunEvents> RunEvents::find(const engine::Scene& scene) {
    return scene.findComponentWithTag<RunEvents>(tags::GAME_CONTROLLER);
}
