#pragma once
// The few moves every template and scene builder repeats: pick a picture
// (its night twin in a night launch), hang a drawer on an object, fit a
// trigger box to a picture. Only content/ uses these.

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "ui/BasicButton.h"

#include <memory>
#include <string>
#include <vector>

namespace content {

// A picture by resource path ("Sprites/Ball/ball"); null (and one log line) when missing.
std::shared_ptr<engine::Sprite> art(const std::string& path);
// The picture, or its "_night" twin when this launch is in the night scheme
// and the twin exists. Templates are built when an object is made, after the
// scheme has been decided, so every object takes the scheme at its creation.
std::shared_ptr<engine::Sprite> schemed(const std::string& path);
// The day or the night picture, by this launch's scheme.
std::shared_ptr<engine::Sprite> dayOrNight(const std::string& dayPath, const std::string& nightPath);
// `prefix` + "00", "01", ... for `count` pictures ("Sprites/Feet/sf_" -> sf_00 ... sf_05).
std::vector<std::shared_ptr<engine::Sprite>> frames(const std::string& prefix, int count);
// The same, each frame by the colour scheme as schemed() picks it.
std::vector<std::shared_ptr<engine::Sprite>> schemedFrames(const std::string& prefix, int count);

// Resource paths of the pictures under a folder as a launch in that scheme
// shows them: a picture's "_night" twin in its place at night, the twins left
// out by day. File-system work: it may run beside the frame loop.
std::vector<std::string> schemedPictures(const std::string& folder, bool night);
// Asks for the shop's pictures ahead (the panel, the curtain, the names, the
// bear in use on stage) while `button`, one that opens the shop, is up, so
// that the shop opens whole; once no such button is (a run cannot open the
// shop), they are let go.
void requestShopAhead(engine::GameObject& button);
// Asks for what a run shows once it is under way (the creatures, a snowball
// bursting, the game-over menu): called as a run's ball is made.
void requestRunAhead();

// A drawer on `object` showing `sprite` on a sorting layer and order.
engine::SpriteRenderer& addSprite(engine::GameObject& object, std::shared_ptr<engine::Sprite> sprite,
                                  const std::string& layer, int order = 0);
// A new object (child of `parent` when given, at local `pos`) with a drawer.
engine::GameObject& spriteObject(engine::Scene& scene, const std::string& name, std::shared_ptr<engine::Sprite> sprite,
                                 const std::string& layer, int order, engine::GameObject* parent = nullptr,
                                 engine::Vec3 pos = {});
// A button named `name` that runs `kind`'s command, with the faces `face` +
// "_up" / "_over", and `altFace`'s pair while its alternate is up (the same
// pair when none is given).
engine::GameObject& buttonObject(engine::Scene& scene, const std::string& name, BasicButton::Kind kind,
                                 const std::string& face, int order, const std::string& altFace = {});
// A trigger box of `fraction` of the picture's size, shifted by `offset` (local units).
engine::BoxCollider2D& addTriggerBox(engine::GameObject& object, const engine::Sprite* sprite, engine::Vec2 fraction = {1, 1},
                                     engine::Vec2 offset = {});

// Sorting layers, back to front.
inline constexpr const char* LAYER_BG = "BG";
inline constexpr const char* LAYER_DEFAULT = "Default";
inline constexpr const char* LAYER_OBSTICALS = "Obsticals";
inline constexpr const char* LAYER_BALL = "Ball";
inline constexpr const char* LAYER_PLAYER = "Player";
inline constexpr const char* LAYER_FOREGROUND = "Foreground";
inline constexpr const char* LAYER_GUI = "GUI";

// Each area registers its templates (Templates*.cpp) and the two scenes (Scenes.cpp).
void registerWorldTemplates();
void registerPlayerTemplates();
void registerSnowTemplates();
void registerTitleTemplates();
void registerHudTemplates();
void registerMenusTemplates();
void registerIntroTemplates();
void registerShopTemplates();
void registerScoresTemplates();
void registerCreatureTemplates();
void registerObstacleTemplates();
void registerScenes();

}  // namespace content
