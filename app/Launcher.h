#pragma once
// Puts a launch together: reads the command line, picks the window (real,
// offscreen or headless), the sound device, the data folder and the trace,
// loads the first scene and runs the frame loop.

#include <string>
#include <vector>

namespace app {

// Returns the process exit code: 0 on success, 1 on a failure to start, 2 on a bad argument.
int launch(const std::vector<std::string>& args, const std::string& executablePath);

// The default data folder: $XDG_DATA_HOME/skellow-brumb, else ~/.local/share/skellow-brumb.
std::string defaultDataDir();

}  // namespace app
