// The score table's reply as any server may send it: any bytes at all. The
// rows read back are the ones a player would see, never an empty slot.

#include "engine/Log.h"
#include "scores/HighScore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink(&quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    HighScore client;
    const auto rows = client.ParseScoreData(text);
    if (rows) {
        for (const Score& row : *rows) {
            if (row.userName == scorerows::EMPTY_NAME) {
                std::abort();
            }
        }
        // What the server side writes, the game side reads back the same.
        const auto again = scorerows::parse(scorerows::removeMarker(scorerows::format(*rows)));
        if (!again || again->size() != rows->size()) {
            std::abort();
        }
    }
    return 0;
}
