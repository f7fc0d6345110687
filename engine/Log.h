#pragma once
// One line to the platform log (standard error on the desktop). Failures in the
// game are silent for the player; this is where a tester learns about them.
// Control bytes and broken UTF-8 in a line are written as \xNN, so text from
// outside can never drive the terminal.
//
// Two kinds of line: logLine is for what a player should read (a save that
// cannot be written, no sound device, a missing picture); logDetail is the
// chatter of a healthy run (the platform stand-ins' calls, the ad SDK's events,
// a request that went unanswered) and only reaches standard error with
// --verbose. Both always go into the trace as "log" events when it is open.

#include <cstdarg>
#include <string>
#include <string_view>

namespace engine {

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logDetail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// `text` as a log line shows it: control bytes, C1 controls and broken UTF-8
// as \xNN. For anything from outside printed to a terminal some other way.
std::string escapeControls(std::string_view text);

// --verbose: detail lines reach standard error too.
void setLogVerbose(bool verbose);
bool logVerbose();

// Tests can silence the log or capture it. A sink hears every line, detail
// lines included, whatever the verbosity.
using LogSink = void (*)(const char* line);
void setLogSink(LogSink sink);

}  // namespace engine
