#pragma once
// Scripted input: a file of timed events that stands in for the pointer and
// the keyboard, so that a run can be replayed exactly.
//
//   # FRAME EVENT ARGS
//   120 press 0 0        primary pointer down at world (0, 0)
//   121 release 0 0
//   200 move -1.5 0.25
//   300 keydown space
//   301 keyup space
//   400 text BEAR        typed characters (the rest of the line)

#include "engine/Math.h"

#include <string>
#include <vector>

namespace engine {

struct ScriptEvent {
    enum class Kind { Press, Release, Move, KeyDown, KeyUp, Text };
    long frame = 0;
    Kind kind = Kind::Press;
    Vec2 world;        // press, release, move
    std::string text;  // key name or typed text
};

class InputScript final {
public:
    // Parses script text. On a bad line returns false with "line N: what is wrong" in *error.
    static bool parse(const std::string& text, InputScript& out, std::string* error);
    static bool load(const std::string& file, InputScript& out, std::string* error);

    const std::vector<ScriptEvent>& events() const { return _events; }
    // The events of one frame, in file order.
    void eventsAt(long frame, std::vector<const ScriptEvent*>& out) const;
    void add(ScriptEvent event);

private:
    std::vector<ScriptEvent> _events;  // sorted by frame, stable
};

}  // namespace engine
