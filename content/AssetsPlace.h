#pragma once
// Where the game's pictures and sounds are, for the game and for the score
// server's checker alike.

#include <string>

namespace content {

// Beside the running program (a build tree), then where an install under any
// prefix puts them (bin/../share/skellow-brumb/assets), then the configured
// install folder. `executablePath` is tried when /proc/self/exe cannot be read.
std::string findAssets(const std::string& executablePath = std::string());

}  // namespace content
