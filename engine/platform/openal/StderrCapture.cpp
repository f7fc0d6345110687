#include "engine/platform/openal/StderrCapture.h"

#include <cstring>
#include <unistd.h>

namespace engine::platform {

StderrCapture::StderrCapture() {
    std::fflush(stderr);
    _held = std::tmpfile();
    if (_held == nullptr) {
        return;
    }
    _saved = dup(STDERR_FILENO);
    if (_saved < 0 || dup2(fileno(_held), STDERR_FILENO) < 0) {
        // Nothing is captured; the library writes where it always did.
        if (_saved >= 0) {
            close(_saved);
            _saved = -1;
        }
        std::fclose(_held);
        _held = nullptr;
    }
}

StderrCapture::~StderrCapture() { finish(); }

std::vector<std::string> StderrCapture::finish() {
    std::vector<std::string> lines;
    if (_held == nullptr) {
        return lines;
    }
    std::fflush(stderr);
    dup2(_saved, STDERR_FILENO);
    close(_saved);
    _saved = -1;
    std::rewind(_held);
    std::string line;
    char chunk[512];
    size_t total = 0;
    // A few kilobytes say all there is to say; a library gone wild is cut short.
    constexpr size_t LIMIT = 64 * 1024;
    while (total < LIMIT && std::fgets(chunk, sizeof chunk, _held) != nullptr) {
        line += chunk;
        total += std::strlen(chunk);
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    std::fclose(_held);
    _held = nullptr;
    return lines;
}

}  // namespace engine::platform
