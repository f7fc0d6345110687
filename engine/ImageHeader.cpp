#include "engine/ImageHeader.h"

#include <cstring>

namespace engine {

namespace {

std::uint32_t readBe32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

std::uint32_t readBe16(const std::uint8_t* p) { return (std::uint32_t(p[0]) << 8) | std::uint32_t(p[1]); }

// A side as an int, saturated: the check against the limit must not wrap.
int side(std::uint32_t value) { return value > 0x7fffffffu ? 0x7fffffff : static_cast<int>(value); }

bool readPng(const std::uint8_t* data, std::size_t size, ImageHeader& out) {
    static constexpr std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, then the first chunk must be IHDR: length 13, type, width, height.
    if (size < 24 || std::memcmp(data, SIGNATURE, 8) != 0 || readBe32(data + 8) != 13 ||
        std::memcmp(data + 12, "IHDR", 4) != 0) {
        return false;
    }
    out.width = side(readBe32(data + 16));
    out.height = side(readBe32(data + 20));
    out.format = "png";
    return true;
}

// Walks the markers up to the first start-of-frame, which holds the size.
bool readJpeg(const std::uint8_t* data, std::size_t size, ImageHeader& out) {
    if (size < 4 || data[0] != 0xff || data[1] != 0xd8) {
        return false;
    }
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xff) {
            return false;
        }
        const std::uint8_t marker = data[pos + 1];
        if (marker == 0xff) {  // fill byte before a marker
            ++pos;
            continue;
        }
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            pos += 2;  // markers without a length
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) {
            return false;  // end of image or scan data before any frame header
        }
        const std::uint32_t length = readBe16(data + pos + 2);
        if (length < 2) {
            return false;
        }
        // Start of frame: every SOFn except DHT (c4), JPG (c8) and DAC (cc).
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // length, precision, height, width
            if (length < 7 || pos + 9 > size) {
                return false;
            }
            out.height = side(readBe16(data + pos + 5));
            out.width = side(readBe16(data + pos + 7));
            out.format = "jpeg";
            return true;
        }
        pos += 2 + std::size_t(length);
    }
    return false;
}

}  // namespace

bool readImageHeader(const std::uint8_t* data, std::size_t size, ImageHeader& out) {
    if (data == nullptr) {
        return false;
    }
    ImageHeader header;
    if (!readPng(data, size, header) && !readJpeg(data, size, header)) {
        return false;
    }
    out = header;
    return true;
}

bool imageHeaderAcceptable(const std::uint8_t* data, std::size_t size, std::string& why) {
    ImageHeader header;
    if (!readImageHeader(data, size, header)) {
        why = "not a PNG or JPEG picture";
        return false;
    }
    if (header.width < 1 || header.height < 1) {
        why = "declares " + std::to_string(header.width) + "x" + std::to_string(header.height) + " pixels";
        return false;
    }
    if (header.width > MAX_IMAGE_SIDE || header.height > MAX_IMAGE_SIDE) {
        why = "declares " + std::to_string(header.width) + "x" + std::to_string(header.height) +
              " pixels, more than " + std::to_string(MAX_IMAGE_SIDE) + " on a side";
        return false;
    }
    return true;
}

}  // namespace engine
