// Pictures that arrive over HTTP are decoded from memory, never from a file;
// bytes that are not a picture simply give none.

#include "engine/platform/Backends.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

TEST(HttpPicture, DownloadedBytesDecodeToTheSamePixels) {
    auto decoders = engine::platform::createSdlDecoders();
    engine::platform::Image picture;
    picture.width = 3;
    picture.height = 2;
    // Six pixels of four bytes, row by row. The alphas of 40, 0 and 128 matter: multiplying colour
    // by alpha on the way would change 10, 20, 30.
    picture.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40, 0, 0, 0, 0, 255, 255, 255, 128};
    const std::string path = ::testing::TempDir() + "/house-ad.png";
    ASSERT_TRUE(decoders->encodePng(path, picture));
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Removed before decoding, so the pixels can come from nowhere but the bytes in memory.
    std::remove(path.c_str());

    engine::platform::Image decoded;
    ASSERT_TRUE(decoders->decodeImageMemory(bytes.str(), decoded));
    EXPECT_EQ(decoded.width, 3);
    EXPECT_EQ(decoded.height, 2);
    EXPECT_EQ(decoded.rgba, picture.rgba);
}

TEST(HttpPicture, BytesThatAreNoPictureLeaveTheImageAlone) {
    auto decoders = engine::platform::createSdlDecoders();
    // One image goes through all the cases, so a failed decode that touched its width or pixels
    // would show.
    engine::platform::Image kept;
    kept.width = 1;
    kept.height = 1;
    kept.rgba = {1, 2, 3, 4};
    // The third is a PNG signature cut off after three zero bytes; the explicit length of 11 keeps
    // those zeros in the string.
    const std::string cases[] = {"", "not a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11),
                                 "<html>404</html>"};
    for (const std::string& bytes : cases) {
        EXPECT_FALSE(decoders->decodeImageMemory(bytes, kept));
        EXPECT_EQ(kept.width, 1);
        EXPECT_EQ(kept.rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    }
}

}  // namespace
