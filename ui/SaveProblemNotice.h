#pragma once
// SaveProblemNotice: when the game cannot save (a full disk, a read-only
// folder, a save file it may not read), the player is told with a short line on
// screen ("Progress cannot be saved: disk full", "Leaderboard cannot be saved:
// ...") and the trace gets a "notice" event with the same text. Each store
// reports a problem once per streak of failures, so this shows once, not every
// frame.

#include <string>

namespace engine {
class Preferences;
namespace platform {
class GameServiceStore;
}
}  // namespace engine

class SaveProblemNotice final {
public:
    SaveProblemNotice() = delete;

    // Routes the problems of `store` here.
    static void attach(engine::Preferences& store);
    // The same for the local leaderboard and achievements ("Leaderboard cannot be saved: ...").
    static void attach(engine::platform::GameServiceStore& store);
    // Tells the player and the trace.
    static void show(const std::string& text);
};
