#pragma once
// What the full-screen overlays (the credits and the score table) build alike:
// a backdrop of tiles, copies of one tile template laid column by column from
// the bottom left until the screen is covered (the template's own picture tells
// the size of every tile), and buttons hung on the overlay's panel.

#include "engine/GameObject.h"

#include <string>
#include <vector>

class GameController;
namespace engine {
class Scene;
}

// One slot per tile the screen needs; nothing (and one log line naming `owner`)
// when the template has no picture to measure.
std::vector<engine::Ref<engine::GameObject>> tileTheScreen(engine::Scene& scene, const std::string& tilePF,
                                                           const GameController& gc, const char* owner);

// A button made from `templateName` as a child of `panel` at `local`, named
// `kind` (a button reads its kind from its name on its first frame); null when
// there is no such template.
engine::GameObject* addPanelButton(engine::Component& panel, const std::string& templateName, const std::string& kind,
                                   engine::Vec3 local);
