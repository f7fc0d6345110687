// Weather and spray: the drifting flakes, the snow sprayed up behind the
// ball (two sizes of clump, each with a smaller crumb beside it) and the tiny
// puffs creatures kick up.

#include "content/Builders.h"
#include "game/GentleSnow.h"
#include "game/ParticleControl.h"
#include "game/SnowFlakeControl.h"
#include "game/TinySnowParticleControl.h"

namespace content {

namespace {

// Spray is drawn behind the ball on "BG" (in front of the slope) or in front
// of it on "Ball" (in front of the overlay); the particle picks the layer, the
// order here works on both.
constexpr int SPRAY_ORDER = 5;

engine::GameObject& buildSnowFlake(engine::Scene& scene) {
    engine::GameObject& flake = scene.createObject("SnowFlake");
    auto& control = flake.addComponent<SnowFlakeControl>();
    control.flake1 = art("Sprites/Snow/flake1");
    control.flake2 = art("Sprites/Snow/flake2");
    control.flake3 = art("Sprites/Snow/flake3");
    addSprite(flake, control.flake1, LAYER_FOREGROUND, 0);
    return flake;
}

// The snowfall drawn instead of the flakes when the player asks for less motion.
engine::GameObject& buildGentleSnow(engine::Scene& scene) {
    engine::GameObject& snow = scene.createObject("GentleSnow");
    auto& gentle = snow.addComponent<GentleSnow>();
    gentle.pictures = {art("Sprites/Snow/flake1"), art("Sprites/Snow/flake3"), art("Sprites/Snow/flake2")};
    gentle.sortingLayer = LAYER_FOREGROUND;
    return snow;
}

engine::GameObject& buildSpray(engine::Scene& scene, const std::string& name, const std::string& clump,
                               const std::string& crumb, engine::Vec3 crumbAt) {
    engine::GameObject& part = scene.createObject(name);
    addSprite(part, schemed(clump), LAYER_BG, SPRAY_ORDER);
    spriteObject(scene, name + "Crumb", schemed(crumb), LAYER_BG, SPRAY_ORDER, &part, crumbAt);
    part.addComponent<ParticleControl>();
    return part;
}

engine::GameObject& buildSnowPart1(engine::Scene& scene) {
    return buildSpray(scene, "SnowPart1", "Sprites/Snow/snowPart1", "Sprites/Snow/tinySnowPart1", {0.07f, -0.03f, 0});
}

engine::GameObject& buildSnowPart2(engine::Scene& scene) {
    return buildSpray(scene, "SnowPart2", "Sprites/Snow/snowPart2", "Sprites/Snow/tinySnowPart2", {-0.05f, 0.04f, 0});
}

engine::GameObject& buildTinySnowPart(engine::Scene& scene) {
    engine::GameObject& puff = scene.createObject("TinySnowPart");
    auto& control = puff.addComponent<TinySnowParticleControl>();
    control.tinySnowPart1 = schemed("Sprites/Snow/tinySnowPart1");
    control.tinySnowPart2 = schemed("Sprites/Snow/tinySnowPart2");
    addSprite(puff, control.tinySnowPart1, LAYER_OBSTICALS, SPRAY_ORDER);
    return puff;
}

}  // namespace

void registerSnowTemplates() {
    engine::Templates::add("snowFlakePf", &buildSnowFlake);
    engine::Templates::add("gentleSnowPF", &buildGentleSnow);
    engine::Templates::add("snowPart1PF", &buildSnowPart1);
    engine::Templates::add("snowPart2PF", &buildSnowPart2);
    engine::Templates::add("tinySnowPartPF", &buildTinySnowPart);
}

}  // namespace content
