// A replay file as a player may hand it over (a link, a download, a damaged
// disk): the reader either refuses it with a reason or reads a recording that
// writes back to a file it reads the same way. Bytes without the magic are
// also tried as the body of a stored file with a right checksum, so that the
// body's reader is reached, not only the header's. A compressed file's body
// is also handed back as if it had been inflated, as the page does.

#include "engine/Replay.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(const std::string& bytes) {
    engine::Recording r;
    std::string why;
    if (!engine::ReplayFile::decode(bytes, r, &why)) {
        if (why.empty() || why.find('\n') != std::string::npos) {
            std::abort();  // a refusal says why, in one line
        }
        return;
    }
    engine::Recording again;
    if (!engine::ReplayFile::decode(engine::ReplayFile::encode(r), again, &why) ||
        again.frames.size() != r.frames.size() || again.values != r.values || again.prefs != r.prefs) {
        std::abort();
    }
}

// A stored replay file around `body`: the magic, format 1, stored, a version and digest, length and checksum.
std::string storedFile(const std::string& body) {
    std::string f = "SBRP";
    f += '\x01';
    f += '\x00';
    f += '\x01';
    f += 'v';
    f += '\x01';
    f += 'd';
    std::size_t n = body.size();
    while (n >= 0x80) {
        f += static_cast<char>((n & 0x7f) | 0x80);
        n >>= 7;
    }
    f += static_cast<char>(n);
    const std::uint32_t crc = engine::ReplayFile::crc32(body);
    for (int i = 0; i < 4; ++i) {
        f += static_cast<char>((crc >> (8 * i)) & 0xff);
    }
    return f + body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    // As the page reads it: a compressed body inflated elsewhere, handed back as if stored.
    std::size_t at = 0;
    std::size_t length = 0;
    if (engine::ReplayFile::compressedBody(bytes, at, length)) {
        if (at > bytes.size() || length > engine::ReplayLimits{}.maxBodyBytes) {
            std::abort();
        }
        check(engine::ReplayFile::asStored(bytes, at, bytes.substr(at)));
    }
    if (bytes.rfind("SBRP", 0) != 0) {
        check(storedFile(bytes));
    }
    return 0;
}
