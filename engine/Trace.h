#pragma once
// The run's trace: one JSON object per line, each with "frame" and "event",
// for testers and tools to follow a run. The format is an interface: fields
// are only ever added, never renamed.
//
//   Trace::Event("score").field("score", 12).emit();
//   -> {"frame":301,"event":"score","score":12}

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Trace final {
public:
    // "-" is standard output. Returns false when the file cannot be opened.
    static bool open(const std::string& path);
    static void close();
    static bool enabled() { return (_out != nullptr || _listener) && !_muted; }
    // Also hands every line (without its line end) to `listener`; empty removes it.
    static void setListener(std::function<void(std::string_view line)> listener) { _listener = std::move(listener); }
    // While muted nothing is written (a replay setting itself up).
    static void setMuted(bool muted) { _muted = muted; }

    class Event final {
    public:
        explicit Event(std::string_view name);
        Event& field(std::string_view key, std::string_view value);
        Event& field(std::string_view key, const char* value) { return field(key, std::string_view(value)); }
        Event& field(std::string_view key, const std::string& value) { return field(key, std::string_view(value)); }
        Event& field(std::string_view key, int value);
        Event& field(std::string_view key, long value);
        Event& field(std::string_view key, float value);
        Event& field(std::string_view key, double value) = delete;  // the game's numbers are single precision
        Event& field(std::string_view key, bool value);
        void emit();

    private:
        void key(std::string_view k);
        std::string _line;
        bool _live;
    };

    // Appends a JSON string literal for `text` to `out`.
    static void appendQuoted(std::string& out, std::string_view text);
    // The shortest text that reads back as the same float; non-finite numbers become null.
    static std::string formatFloat(float value);

private:
    static inline std::FILE* _out = nullptr;
    static inline bool _ownsFile = false;
    static inline bool _muted = false;
    static inline std::function<void(std::string_view)> _listener;
};

}  // namespace engine
