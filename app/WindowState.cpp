/*
 * Remembers the desktop window between launches in a small key=value file and decides how the next
 * window opens. Loading reads the file into a scratch copy and hands it over only if at least one
 * line made sense; saving rewrites the whole file. chooseWindowOptions then merges the loaded
 * state with the command line. Trouble with the file is logged and reported as false rather than
 * thrown, so it does not stop a launch.
 */
#include "app/WindowState.h"

#include "engine/AtomicFile.h"

#include "engine/Log.h"
#include "engine/SmallTextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace app {

namespace fs = std::filesystem;

namespace {

// The same bounds the command line's --window keeps.
constexpr int MIN_WIDTH = 160;
constexpr int MIN_HEIGHT = 120;
// One limit for both sides.
constexpr int MAX_SIDE = 16384;
// A window file is a few dozen bytes; anything far bigger is not one.
constexpr std::uintmax_t MAX_FILE_BYTES = 4096;

// Writes out only when the text is a number within min and max, so a rejected value leaves the
// caller's default in place.
bool toInt(std::string_view text, int min, int max, int& out) {
    int v = 0;
    if (engine::parseDecimal(text, v) != engine::IntParse::Ok || v < min || v > max) {
        return false;
    }
    out = v;
    return true;
}

// Takes every line it understands (blanks, CRLF and a byte order mark are
// fine); a key left out keeps its default. Returns how many lines were left out.
int parse(const std::string& text, const fs::path& file, WindowState& out, int& understood) {
    bool haveWidth = false;
    bool haveHeight = false;
    bool haveFullscreen = false;
    bool haveMaximized = false;
    int number = 0;
    int dropped = 0;
    understood = 0;
    // The first valid value of a key wins. After "width=99999" is dropped as too large, a later
    // "width=800" is still accepted; after "width=800", a second width line matches no branch and
    // counts as dropped.
    for (const std::string_view raw : engine::splitLines(text)) {
        // Counted before blank and comment lines are skipped, so the number in the log matches the
        // line in a text editor.
        ++number;
        const std::string_view line = engine::trimBlanks(raw);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const auto eq = line.find('=');
        // Without an '=' the find result is npos and substr yields the whole line; ok then starts
        // false and sends the line to the dropped ones.
        const std::string_view key = engine::trimBlanks(line.substr(0, eq));
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : engine::trimBlanks(line.substr(eq + 1));
        bool ok = eq != std::string_view::npos;
        if (ok && key == "width" && !haveWidth) {
            ok = haveWidth = toInt(value, MIN_WIDTH, MAX_SIDE, out.width);
        } else if (ok && key == "height" && !haveHeight) {
            ok = haveHeight = toInt(value, MIN_HEIGHT, MAX_SIDE, out.height);
        } else if (ok && key == "fullscreen" && !haveFullscreen) {
            // Read as a number from 0 to 1, so "yes" or 2 is dropped and the flag keeps its
            // earlier value.
            int flag = 0;
            ok = haveFullscreen = toInt(value, 0, 1, flag);
            out.fullscreen = ok ? flag == 1 : out.fullscreen;
        } else if (ok && key == "maximized" && !haveMaximized) {
            int flag = 0;
            ok = haveMaximized = toInt(value, 0, 1, flag);
            out.maximized = ok ? flag == 1 : out.maximized;
        } else {
            ok = false;
        }
        if (ok) {
            ++understood;
        } else {
            ++dropped;
            engine::logLine("window: %s line %d is not understood and left out", file.string().c_str(), number);
        }
    }
    return dropped;
}

}  // namespace

// For a file holding "width=900" and "colour=3", the width is taken, the other line is logged, a
// copy of the file is kept, and the result is true with the caller's height unchanged.
bool loadWindowState(const fs::path& file, WindowState& out) {
    const engine::SmallTextFile read = engine::readSmallTextFile(file, MAX_FILE_BYTES);
    switch (read.status) {
    case engine::SmallTextFile::Status::Missing:
        return false;
    case engine::SmallTextFile::Status::NoAccess:
        engine::logLine("window: %s cannot be opened for reading (%s); opening the window at its default size and "
                        "leaving the file as it is",
                        file.string().c_str(), read.why.c_str());
        return false;
    case engine::SmallTextFile::Status::Bad: {
        // moveAside may give back an empty path, in which case the last two parts of the message
        // print as nothing.
        const fs::path aside = engine::moveAside(file);
        engine::logLine("window: ignoring %s (%s); opening the window at its default size%s%s", file.string().c_str(),
                        read.why.c_str(), aside.empty() ? "" : ", the file is kept as ", aside.string().c_str());
        return false;
    }
    case engine::SmallTextFile::Status::Read:
        break;
    }
    // Works on a copy so that out stays untouched if nothing usable turns up. Width, height and
    // fullscreen start from the caller's values; maximized does not.
    WindowState state = out;
    // A file from before the game remembered maximised windows was left unmaximised.
    state.maximized = false;
    int understood = 0;
    const int dropped = parse(read.text, file, state, understood);
    // Runs before the check for an empty result, so a file in which no line made sense is also
    // copied before the next save replaces it.
    if (dropped > 0) {
        // The next save replaces the file; the player's own version stays beside it.
        const fs::path aside = engine::keepCopyAside(file, read.text);
        if (!aside.empty()) {
            engine::logLine("window: %s as it was is kept as %s", file.string().c_str(), aside.string().c_str());
        }
    }
    if (understood == 0) {
        return false;
    }
    out = state;
    return true;
}

bool saveWindowState(const fs::path& file, const WindowState& state) {
    // A file we may not read is not ours to replace.
    if (engine::readSmallTextFile(file, MAX_FILE_BYTES).status == engine::SmallTextFile::Status::NoAccess) {
        engine::logLine("window: %s cannot be read, so it is not written over", file.string().c_str());
        return false;
    }
    // The longest possible text is 101 characters, with both numbers at the 11 characters a 32-bit
    // int can need. snprintf cuts off silently, so recount when adding a key.
    char text[160];
    std::snprintf(text, sizeof text,
                  "# The game window as it was last left.\nwidth=%d\nheight=%d\nfullscreen=%d\nmaximized=%d\n",
                  state.width, state.height, state.fullscreen ? 1 : 0, state.maximized ? 1 : 0);
    // An empty string means success.
    const std::string error = engine::replaceFileAtomically(file, text);
    if (!error.empty()) {
        engine::logLine("window: cannot write %s (%s)", file.string().c_str(), error.c_str());
        return false;
    }
    return true;
}

// Applied in layers, later ones winning. A remembered 1600x900 fullscreen window with --window
// 800x600 opens as a plain 800x600 window; adding --fullscreen makes it fullscreen again but keeps
// 800x600 as its size. --fullscreen can only switch the mode on, and leaves a remembered maximized
// flag as it was.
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
    // With nothing remembered and nothing asked for, the size comes from the defaults in Options,
    // which keeps them in one place.
    if (remembered == nullptr && !sizeGiven) {
        wo.width = options.windowWidth;
        wo.height = options.windowHeight;
    }
    return wo;
}

}  // namespace app
