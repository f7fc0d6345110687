#pragma once
// The game put together: sorting layers, object templates and scenes.

namespace content {

// Registers every template and scene with the engine. Safe to call more than once.
void registerAll();

// Puts every class-level value of the game back to how a launch finds it,
// so that each launch (and each test) starts clean.
void resetLaunchState();

// The scene a launch begins with.
inline constexpr const char* FIRST_SCENE = "Intro";

}  // namespace content
