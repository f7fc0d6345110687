#pragma once
// The size a picture file says it has, read from its first bytes before
// anything is decoded. A picture is decoded into width x height x 4 bytes, so a
// small file that claims 20000 x 20000 pixels would take gigabytes: such
// pictures are refused by their header, before the decoder sees them.

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

struct ImageHeader {
    int width = 0;
    int height = 0;
    const char* format = "";  // "png" or "jpeg"
};

// Larger than any picture the game draws (its widest is 2430 pixels), small
// enough that a refused one cannot exhaust memory.
constexpr int MAX_IMAGE_SIDE = 8192;

// Reads a PNG's IHDR or a JPEG's frame header. False when the bytes are
// neither, or are cut off before the size.
bool readImageHeader(const std::uint8_t* data, std::size_t size, ImageHeader& out);

// Whether a picture with these bytes may be decoded: a PNG or JPEG of at
// least one pixel and at most MAX_IMAGE_SIDE on a side. When not, `why` says
// what is wrong, for one log line.
bool imageHeaderAcceptable(const std::uint8_t* data, std::size_t size, std::string& why);

}  // namespace engine
