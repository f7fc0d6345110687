#include "app/WindowState.h"

#include "engine/AtomicFile.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace app {

namespace fs = std::filesystem;

namespace {

// The same bounds the command line's --window keeps.
constexpr int MIN_WIDTH = 160;
constexpr int MIN_HEIGHT = 120;
constexpr int MAX_SIDE = 16384;
// A window file is a few dozen bytes; anything far bigger is not one.
constexpr std::uintmax_t MAX_FILE_BYTES = 4096;

bool toInt(const std::string& text, int min, int max, int& out) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const int v = std::stoi(text);
    if (v < min || v > max) {
        return false;
    }
    out = v;
    return true;
}

// Parses the whole file or nothing: every line a known key once, with a value in range.
bool parse(const std::string& text, WindowState& out, std::string& why) {
    WindowState s;
    bool haveWidth = false;
    bool haveHeight = false;
    bool haveFullscreen = false;
    bool haveMaximized = false;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const auto eq = line.find('=');
        const std::string key = eq == std::string::npos ? line : line.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        bool ok = eq != std::string::npos;
        if (ok && key == "width" && !haveWidth) {
            ok = toInt(value, MIN_WIDTH, MAX_SIDE, s.width);
            haveWidth = true;
        } else if (ok && key == "height" && !haveHeight) {
            ok = toInt(value, MIN_HEIGHT, MAX_SIDE, s.height);
            haveHeight = true;
        } else if (ok && key == "fullscreen" && !haveFullscreen) {
            ok = value == "0" || value == "1";
            s.fullscreen = value == "1";
            haveFullscreen = true;
        } else if (ok && key == "maximized" && !haveMaximized) {
            ok = value == "0" || value == "1";
            s.maximized = value == "1";
            haveMaximized = true;
        } else {
            ok = false;
        }
        if (!ok) {
            why = "line " + std::to_string(number) + " is not understood";
            return false;
        }
    }
    if (!haveWidth || !haveHeight || !haveFullscreen) {
        why = "width, height or fullscreen is missing";
        return false;
    }
    out = s;
    return true;
}


}  // namespace

bool loadWindowState(const fs::path& file, WindowState& out) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        return false;
    }
    const std::uintmax_t size = fs::file_size(file, ec);
    std::string why;
    std::string text;
    if (ec) {
        why = ec.message();
    } else if (size > MAX_FILE_BYTES) {
        why = "it is too large to be a window file";
    } else {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        if (!in) {
            why = "it cannot be read";
        }
        text = s.str();
    }
    if (why.empty() && parse(text, out, why)) {
        return true;
    }
    engine::logLine("window: ignoring %s (%s); opening the window at its default size", file.string().c_str(),
                    why.c_str());
    return false;
}

bool saveWindowState(const fs::path& file, const WindowState& state) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "# The game window as it was last left.\nwidth=%d\nheight=%d\nfullscreen=%d\nmaximized=%d\n",
                  state.width, state.height, state.fullscreen ? 1 : 0, state.maximized ? 1 : 0);
    const std::string error = engine::replaceFileAtomically(file, text);
    if (!error.empty()) {
        engine::logLine("window: cannot write %s (%s)", file.string().c_str(), error.c_str());
        return false;
    }
    return true;
}

engine::platform::WindowOptions chooseWindowOptions(const Options& options, const WindowState* remembered) {
    engine::platform::WindowOptions wo;
    const bool sizeGiven = options.windowGiven;
    const bool fullscreenGiven = options.fullscreen;
    if (remembered != nullptr) {
        wo.width = remembered->width;
        wo.height = remembered->height;
        wo.fullscreen = remembered->fullscreen;
        wo.maximized = remembered->maximized;
    }
    if (sizeGiven) {
        // Asking for a size means asking for a window of that size.
        wo.width = options.windowWidth;
        wo.height = options.windowHeight;
        wo.fullscreen = false;
        wo.maximized = false;
    }
    if (fullscreenGiven) {
        wo.fullscreen = true;
    }
    if (remembered == nullptr && !sizeGiven) {
        wo.width = options.windowWidth;
        wo.height = options.windowHeight;
    }
    return wo;
}

}  // namespace app
