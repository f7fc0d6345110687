#pragma once
// Holds what a library writes to standard error while this object lives, so
// that noise meant for developers (ALSA's eight lines when a machine has no
// sound card) can go to the detail log instead of the player's terminal.

#include <cstdio>
#include <string>
#include <vector>

namespace engine::platform {

class StderrCapture final {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Puts standard error back and returns the lines written meanwhile.
    std::vector<std::string> finish();

private:
    int _saved = -1;
    std::FILE* _held = nullptr;
};

}  // namespace engine::platform
