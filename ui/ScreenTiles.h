#pragma once
// Full-screen backdrops made of tiles (the credits and the score table): copies
// of one tile template laid column by column from the bottom left until the
// screen is covered. The template's own picture tells the size of every tile.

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
