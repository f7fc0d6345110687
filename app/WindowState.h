#pragma once
// The desktop window as the player left it: its size (in window points, the
// size it has when neither fullscreen nor maximised), whether it was
// fullscreen and whether it was maximised. Files from before the maximised
// line existed still read, as a window that was not maximised. Kept in
// window.ini in the data folder, beside but apart from the game's saved
// preferences, so that a new window size never touches the player's progress.
// The file is replaced atomically at the end of every windowed launch. It is
// read forgivingly (CRLF, blanks, a byte order mark); a line that makes no
// sense is left out with a log line and that key keeps its default, and a file
// with such lines is first copied aside to window.ini.corrupt-<N>. One that may
// not be read is left alone and never written over.

#include "app/CommandLine.h"
#include "engine/platform/Backends.h"

#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct WindowState {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool maximized = false;
};

// The file's name inside the data folder.
inline constexpr const char* WINDOW_STATE_FILE = "window.ini";

// False when the file is missing (silently) or holds nothing usable (a log line); `out` is then untouched.
// Keys the file leaves out keep the value they have in `out`.
bool loadWindowState(const std::filesystem::path& file, WindowState& out);
// Writes a temporary file beside `file`, syncs it and renames it over `file`. False and a log line on failure.
bool saveWindowState(const std::filesystem::path& file, const WindowState& state);

// How the window opens: --window and --fullscreen given on the command line win,
// then the remembered state (when there is one), then the defaults. `args` are
// the arguments `options` was parsed from.
engine::platform::WindowOptions chooseWindowOptions(const Options& options, const WindowState* remembered);

}  // namespace app
