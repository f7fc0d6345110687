#include "engine/Log.h"

#include "engine/Trace.h"

#include <cstdio>

namespace engine {

namespace {
void defaultSink(const char* line) {
    std::fprintf(stderr, "%s\n", line);
}
LogSink g_sink = &defaultSink;
bool g_verbose = false;

void emit(bool detail, const char* format, va_list args) {
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    if (Trace::enabled()) {
        Trace::Event event("log");
        event.field("text", buffer);
        if (detail) {
            event.field("detail", true);
        }
        event.emit();
    }
    // A test's sink hears everything; standard error only what the player asked for.
    if (!detail || g_verbose || g_sink != &defaultSink) {
        g_sink(buffer);
    }
}
}  // namespace

void setLogSink(LogSink sink) {
    g_sink = sink != nullptr ? sink : &defaultSink;
}

void setLogVerbose(bool verbose) { g_verbose = verbose; }
bool logVerbose() { return g_verbose; }

void logLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(false, format, args);
    va_end(args);
}

void logDetail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(true, format, args);
    va_end(args);
}

}  // namespace engine
