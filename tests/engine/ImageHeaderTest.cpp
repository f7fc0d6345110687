// A picture's size is read from its header and checked before anything is
// decoded: a small file that declares a huge picture is refused with a log
// line instead of taking gigabytes.

#include "engine/ImageHeader.h"
#include "engine/Log.h"
#include "engine/platform/Backends.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// PNG stores integers most significant byte first, whatever the host's order, so the value is
// split by shifts: 2430 (0x97e) becomes 00 00 09 7e. It overwrites bytes in place and never grows
// the vector, so at + 4 must not exceed b.size().
void putBe32(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v >> 24);
    b[at + 1] = std::uint8_t(v >> 16);
    b[at + 2] = std::uint8_t(v >> 8);
    b[at + 3] = std::uint8_t(v);
}

// The CRC-32 that PNG puts after each chunk, worked out bit by bit without a table, which is fast
// enough for 17 bytes. It starts from all ones and is inverted at the end, as PNG requires.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) {
            // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied only for a set bit, without a branch.
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
    }
    return ~c;
}

// The first 33 bytes of a PNG: signature and a well-formed IHDR chunk.
Bytes pngHeader(std::uint32_t width, std::uint32_t height) {
    static constexpr std::uint8_t START[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                               0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // Bytes 26 to 28 (compression, filter and interlace) stay zero, which is a valid choice for
    // each of them.
    Bytes b(33, 0);
    std::copy(std::begin(START), std::end(START), b.begin());
    putBe32(b, 16, width);
    putBe32(b, 20, height);
    b[24] = 8;  // bit depth
    b[25] = 6;  // RGBA
    // The CRC covers the four type bytes and the 13 data bytes, but not the length before them. It
    // must come last: a field changed after it would leave the checksum stale.
    putBe32(b, 29, crc32(b.data() + 12, 17));
    return b;
}

// A JPEG with an APP0 segment before its baseline frame header.
Bytes jpegHeader(std::uint16_t width, std::uint16_t height) {
    // Segment lengths count their own two bytes, so the 4 covers the length and "JF", and the next
    // marker follows at once. The frame header gives height before width, and the bytes stop after
    // the component count.
    return {0xff, 0xd8, 0xff, 0xe0, 0, 4, 'J', 'F', 0xff, 0xc0, 0, 11, 8,
            std::uint8_t(height >> 8), std::uint8_t(height), std::uint8_t(width >> 8), std::uint8_t(width), 3};
}

struct HeaderCase {
    const char* what;
    Bytes bytes;
    bool accepted;
};

TEST(ImageHeader, AcceptsOnlyPicturesOfASaneSize) {
    const Bytes png = pngHeader(2430, 1080);
    // The limit is on each side, not on the area: 8193 x 16 has far fewer pixels than 8192 x 8192,
    // yet is refused. 0x80000001 turns negative as a signed int, so a check made only after such a
    // cast would take it for a small width.
    const HeaderCase cases[] = {
        {"the widest picture of the game", png, true},
        {"a PNG at the limit", pngHeader(8192, 8192), true},
        {"a PNG one pixel over the limit", pngHeader(8193, 16), false},
        {"a PNG of 20000 x 20000", pngHeader(20000, 20000), false},
        {"a PNG whose width would wrap a signed int", pngHeader(0x80000001u, 4), false},
        {"a PNG of no pixels", pngHeader(0, 10), false},
        {"a PNG cut off inside IHDR", Bytes(png.begin(), png.begin() + 20), false},
        {"a JPEG", jpegHeader(640, 480), true},
        {"a JPEG over the limit", jpegHeader(9000, 100), false},
        {"a JPEG cut off in its frame header", Bytes{0xff, 0xd8, 0xff, 0xc0, 0, 11, 8, 1}, false},
        {"a JPEG with a segment running past the end", Bytes{0xff, 0xd8, 0xff, 0xe0, 0xff, 0xff, 0}, false},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, false},
        {"nothing", Bytes{}, false},
    };
    for (const HeaderCase& c : cases) {
        std::string why;
        EXPECT_EQ(engine::imageHeaderAcceptable(c.bytes.data(), c.bytes.size(), why), c.accepted) << c.what;
        // The reason is part of the contract: empty when the picture is accepted, filled in when
        // it is refused.
        EXPECT_EQ(why.empty(), c.accepted) << c.what << ": " << why;
    }
    engine::ImageHeader header;
    ASSERT_TRUE(engine::readImageHeader(png.data(), png.size(), header));
    EXPECT_EQ(header.width, 2430);
    EXPECT_EQ(header.height, 1080);
    const Bytes jpeg = jpegHeader(640, 480);
    // The same header object is read into again, so the values of the PNG must be overwritten.
    ASSERT_TRUE(engine::readImageHeader(jpeg.data(), jpeg.size(), header));
    EXPECT_EQ(header.width, 640);
    EXPECT_EQ(header.height, 480);
}

std::vector<std::string> g_log;
// The line is copied into a string, so it can still be examined after the call that logged it has
// returned.
void capture(const char* line) { g_log.emplace_back(line); }

// A real, decodable PNG whose header is rewritten to claim a huge size.
TEST(ImageHeader, AHugeDeclaredPictureIsRefusedBeforeDecoding) {
    auto decoders = engine::platform::createSdlDecoders();
    engine::platform::Image small;
    small.width = 4;
    small.height = 4;
    small.rgba.assign(4 * 4 * 4, 200);
    const std::string path = ::testing::TempDir() + "/huge-header.png";
    ASSERT_TRUE(decoders->encodePng(path, small));
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        bytes = all.str();
    }
    // The replacement below ends at byte 33, so a shorter file would not have the whole range to
    // overwrite.
    ASSERT_GT(bytes.size(), 33u);
    const Bytes huge = pngHeader(20000, 20000);
    // The new CRC matches the new size, so a checksum error cannot be what refuses the file. The
    // signature, the chunk length and the pixel data of the 4 x 4 picture stay as the encoder
    // wrote them.
    bytes.replace(16, 17, reinterpret_cast<const char*>(huge.data()) + 16, 17);  // size, format and CRC
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    g_log.clear();
    engine::setLogSink(&capture);
    engine::platform::Image fromFile;
    engine::platform::Image fromMemory;
    const bool fileDecoded = decoders->decodeImage(path, fromFile);
    const bool memoryDecoded = decoders->decodeImageMemory(bytes, fromMemory);
    // The sink is put back before the first check after decoding, because a failing ASSERT returns
    // at once and would leave capture installed for later tests.
    engine::setLogSink(nullptr);
    std::remove(path.c_str());

    EXPECT_FALSE(fileDecoded);
    EXPECT_FALSE(memoryDecoded);
    EXPECT_TRUE(fromFile.rgba.empty());
    // One line for each of the two decodes, so neither path may refuse silently or log twice.
    ASSERT_EQ(g_log.size(), 2u);
    for (const std::string& line : g_log) {
        EXPECT_NE(line.find("refused"), std::string::npos) << line;
        EXPECT_NE(line.find("20000x20000"), std::string::npos) << line;
    }
}

}  // namespace
