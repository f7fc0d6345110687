// The first bytes of a picture file as a disk or a server hands them over:
// any bytes at all. The header reader must never read past them, and what it
// accepts must be a PNG or JPEG of a size the decoder may be given.

#include "engine/ImageHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ImageHeader header;
    const bool read = engine::readImageHeader(data, size, header);
    std::string why;
    const bool accepted = engine::imageHeaderAcceptable(data, size, why);
    if (accepted && (!read || header.width < 1 || header.height < 1 || header.width > engine::MAX_IMAGE_SIDE ||
                     header.height > engine::MAX_IMAGE_SIDE)) {
        std::abort();
    }
    if (accepted != why.empty()) {
        std::abort();
    }
    return 0;
}
