#include "engine/Log.h"

#include <cstdio>

namespace engine {

namespace {
void defaultSink(const char* line) {
    std::fprintf(stderr, "%s\n", line);
}
LogSink g_sink = &defaultSink;
}  // namespace

void setLogSink(LogSink sink) {
    g_sink = sink != nullptr ? sink : &defaultSink;
}

void logLine(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    g_sink(buffer);
}

}  // namespace engine
