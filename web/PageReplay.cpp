#include "web/PageReplay.h"

#include "engine/platform/web/WebBackends.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

// clang-format off
// Inflates a zlib stream with the browser's DecompressionStream, reading no
// more than `most` bytes of output (a hostile link may inflate without end).
// Module.sbInflate says how it went: {done, bytes} or {done, failed}.
EM_JS(void, sb_inflate_start, (const char* data, int size, int most), {
    var input = HEAPU8.slice(data, data + size);
    var state = { done: false, failed: "", bytes: null };
    Module.sbInflate = state;
    if (typeof DecompressionStream !== "function") {
        state.failed = "this browser cannot open a compressed replay";
        state.done = true;
        return;
    }
    var reader = new Blob([input]).stream().pipeThrough(new DecompressionStream("deflate")).getReader();
    var parts = [];
    var total = 0;
    function pump() {
        return reader.read().then(function (r) {
            if (r.done) {
                var out = new Uint8Array(total);
                var at = 0;
                parts.forEach(function (p) { out.set(p, at); at += p.length; });
                state.bytes = out;
                state.done = true;
                return;
            }
            total += r.value.length;
            if (total > most) {
                state.failed = "the compressed recording is damaged (it is longer than it says)";
                state.done = true;
                reader.cancel();
                return;
            }
            parts.push(r.value);
            return pump();
        });
    }
    pump().catch(function () {
        state.failed = "the compressed recording is damaged";
        state.done = true;
    });
});

// -1 while inflating, -2 when it failed (sb_inflate_problem says why), else the inflated length.
EM_JS(int, sb_inflate_size, (), {
    var s = Module.sbInflate;
    if (!s || !s.done) return -1;
    return s.failed ? -2 : s.bytes.length;
});

EM_JS(void, sb_inflate_copy, (char* out), {
    HEAPU8.set(Module.sbInflate.bytes, out);
    Module.sbInflate = null;
});

EM_JS(char*, sb_inflate_problem, (), {
    var text = (Module.sbInflate && Module.sbInflate.failed) || "the compressed recording is damaged";
    Module.sbInflate = null;
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

namespace page {

AddressReplay::State AddressReplay::refuse(const std::string& why) {
    _problem = why;
    _state = State::Refused;
    return _state;
}

AddressReplay::State AddressReplay::decode(const std::string& file) {
    std::string why;
    if (!engine::ReplayFile::decode(file, _recording, &why)) {
        return refuse(why);
    }
    _state = State::Ready;
    return _state;
}

AddressReplay::State AddressReplay::start(const std::string& base64url) {
    const std::size_t most = engine::ReplayLimits{}.maxFileBytes;
    if (base64url.empty()) {
        return refuse("the address holds no replay");
    }
    if (base64url.size() > (most + 2) / 3 * 4) {
        return refuse("the file is too large");
    }
    if (!engine::ReplayFile::fromBase64Url(base64url, _file, most)) {
        return refuse("the address does not hold a replay file (it is not base64url)");
    }
    if (!engine::ReplayFile::compressedBody(_file, _bodyAt, _bodyLength)) {
        // Stored, or not a replay at all: the decoder says which.
        return decode(_file);
    }
    sb_inflate_start(_file.data() + _bodyAt, static_cast<int>(_file.size() - _bodyAt),
                     static_cast<int>(_bodyLength));
    _state = State::Reading;
    return _state;
}

AddressReplay::State AddressReplay::poll() {
    if (_state != State::Reading) {
        return _state;
    }
    const int size = sb_inflate_size();
    if (size == -1) {
        return _state;
    }
    if (size == -2) {
        char* why = sb_inflate_problem();
        const std::string text = why != nullptr ? why : "the compressed recording is damaged";
        std::free(why);
        return refuse(text);
    }
    std::string body(static_cast<std::size_t>(size), '\0');
    sb_inflate_copy(body.data());
    // The decoder checks the length and the checksum as it does for a stored body.
    return decode(engine::ReplayFile::asStored(_file, _bodyAt, body));
}

namespace {

class Base64Backing final : public engine::PreferenceBacking {
public:
    explicit Base64Backing(std::unique_ptr<engine::PreferenceBacking> inner) : _inner(std::move(inner)) {}
    std::string name() const override { return _inner->name(); }
    bool read(std::string& bytes) override {
        std::string text;
        if (!_inner->read(text)) {
            return false;
        }
        if (!engine::ReplayFile::fromBase64Url(text, bytes, engine::ReplayLimits{}.maxFileBytes)) {
            bytes.clear();  // read as an empty file: refused as "not a replay file"
        }
        return true;
    }
    std::string write(const std::string& bytes) override {
        return _inner->write(engine::ReplayFile::toBase64Url(bytes));
    }
    std::string keepAside() override { return _inner->keepAside(); }

private:
    std::unique_ptr<engine::PreferenceBacking> _inner;
};

}  // namespace

std::unique_ptr<engine::PreferenceBacking> replayInLocalStorage(const std::string& key) {
    return std::make_unique<Base64Backing>(engine::platform::createLocalStorageBacking(key));
}

}  // namespace page
