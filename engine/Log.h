#pragma once
// One line to the platform log (standard error on the desktop). Failures in the
// game are silent for the player; this is where a tester learns about them.
// Control bytes and broken UTF-8 in a line are written as \xNN, so text from
// outside can never drive the terminal.

#include <cstdarg>

namespace engine {

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests can silence the log or capture it.
using LogSink = void (*)(const char* line);
void setLogSink(LogSink sink);

}  // namespace engine
