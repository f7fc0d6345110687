#include "engine/Log.h"

#include "engine/Trace.h"
#include "engine/Utf8.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

namespace {
void defaultSink(const char* line) {
    std::fprintf(stderr, "%s\n", line);
}
LogSink g_sink = &defaultSink;

void appendHex(std::string& out, unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", c);
    out += buf;
}

}  // namespace

// Log lines carry text from outside (names from the score server, file
// contents): a terminal must never see its escape codes, and a stray newline
// must not fake a second line. Control bytes, C1 controls and bytes that are
// no UTF-8 are written as \xNN; tabs and well-formed text stay as they are.
std::string escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t' || (c >= 0x20 && c < 0x7f)) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t length = c >= 0x80 ? utf8SequenceLength(text, i) : 0;
        // U+0080 to U+009F: the C1 controls, which some terminals act on too.
        const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (length == 0 || c1) {
            appendHex(out, c);
            ++i;
            if (c1) {
                appendHex(out, static_cast<unsigned char>(text[i]));
                ++i;
            }
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

namespace {

bool g_verbose = false;

void emit(bool detail, const char* format, va_list args) {
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    const std::string line = escapeControls(buffer);
    if (Trace::enabled()) {
        Trace::Event event("log");
        event.field("text", line);
        if (detail) {
            event.field("detail", true);
        }
        event.emit();
    }
    // A test's sink hears everything; standard error only what the player asked for.
    if (!detail || g_verbose || g_sink != &defaultSink) {
        g_sink(line.c_str());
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
