// The score server's request reader, fed what any client may send, cut into
// pieces where the first byte says: whatever comes, every request it reads
// keeps within the body cap, and once it refuses it reads nothing more.

#include "server/RequestReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    constexpr std::size_t CAP = 4096;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    scoreserver::RequestReader reader(CAP);
    bool refused = false;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.feed(bytes.substr(at, piece));
        for (auto step = reader.next(); step != scoreserver::RequestReader::Step::NeedMore; step = reader.next()) {
            if (step == scoreserver::RequestReader::Step::Refused) {
                refused = true;
                break;
            }
            if (refused || reader.request().body.size() > CAP || reader.request().path.empty()) {
                std::abort();
            }
        }
        if (refused) {
            reader.feed("GET / HTTP/1.1\r\n\r\n");
            if (reader.next() != scoreserver::RequestReader::Step::Refused) {
                std::abort();
            }
            break;
        }
    }
    return 0;
}
