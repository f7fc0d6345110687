#pragma once
// The game put together: sorting layers, object templates and scenes.

namespace content {

// Registers every template and scene with the engine. Safe to call more than once.
void registerAll();

// The scene a launch begins with.
inline constexpr const char* FIRST_SCENE = "Intro";

}  // namespace content
