// An input script as a tester may write it (or a file that is not one at
// all). A script that parses keeps its events in frame order.

#include "engine/InputScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::InputScript script;
    std::string error;
    if (!engine::InputScript::parse(text, script, &error)) {
        if (error.empty()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    long last = -1;
    for (const engine::ScriptEvent& e : script.events()) {
        if (e.frame < last) {
            std::abort();
        }
        last = e.frame;
    }
    if (!script.events().empty()) {
        std::vector<const engine::ScriptEvent*> at;
        script.eventsAt(script.events().front().frame, at);
        if (at.empty()) {
            std::abort();
        }
    }
    return 0;
}
