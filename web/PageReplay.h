#pragma once
// Replays on the page. A replay given in the address (?replay=<the file's
// bytes as base64url, no padding>, as a shared link has it) is read here; the
// page's build has no zlib, so a compressed body is inflated by the browser's
// own DecompressionStream, which answers later: the launch waits for it. The
// page keeps the last run and the best run in local storage, as base64url
// text (an item holds text, not bytes).

#include "engine/Preferences.h"
#include "engine/Replay.h"

#include <memory>
#include <string>

namespace page {

class AddressReplay final {
public:
    enum class State { Reading, Ready, Refused };

    // Starts reading the address's value; Refused at once when it cannot be a replay.
    State start(const std::string& base64url);
    // Where the reading has got to (the browser's inflating takes a moment).
    State poll();

    const engine::Recording& recording() const { return _recording; }
    // One line for the player when Refused ("the recording is damaged ...").
    const std::string& problem() const { return _problem; }

private:
    State refuse(const std::string& why);
    State decode(const std::string& file);

    State _state = State::Refused;
    std::string _file;
    std::size_t _bodyAt = 0;
    std::size_t _bodyLength = 0;
    engine::Recording _recording;
    std::string _problem;
};

// A replay file kept in the local storage item `key`.
std::unique_ptr<engine::PreferenceBacking> replayInLocalStorage(const std::string& key);

}  // namespace page
