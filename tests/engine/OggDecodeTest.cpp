// The music's decoder: a whole Vorbis stream decodes to the samples the
// generator wrote; anything else is refused, never a crash.
#include "engine/platform/SoundFiles.h"
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string music() { return std::string(SB_ASSETS_DIR) + "/Audio/Music/menu_music.ogg"; }

std::string bytesOf(const std::string& file) {
    // A file that cannot be opened gives an empty string rather than an error; the size check in
    // the test catches that.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string writeScratch(const std::string& name, const std::string& bytes) {
    const std::string file = ::testing::TempDir() + "/sb-ogg-" + std::to_string(::getpid()) + "-" + name;
    // The temporary stream is destroyed at the end of this statement, so the bytes are written and
    // the file closed before its path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

}  // namespace

TEST(OggDecode, TheMenuMusicDecodesToAMinuteOfSound) {
    engine::platform::Pcm pcm;
    ASSERT_TRUE(engine::platform::decodeOgg(music(), pcm));
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.sampleRate, 44100);
    EXPECT_GT(pcm.seconds(), 30.0f);
}

TEST(OggDecode, RefusesWhatIsNotAWholeStream) {
    const std::string whole = bytesOf(music());
    ASSERT_GT(whole.size(), 4096u);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string flipped = whole;
    for (size_t i = 200; i < 4000; i += 7) {
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
    }
    const Case cases[] = {
        {"empty", ""},
        {"magic only", "OggS"},
        {"headers cut", whole.substr(0, 100)},
        {"not ogg", std::string(5000, 'x')},
        {"a wav", "RIFF\x24\0\0\0WAVEfmt "},
        {"headers garbled", flipped},
    };
    for (const Case& c : cases) {
        engine::platform::Pcm pcm;
        const std::string file = writeScratch("case.ogg", c.bytes);
        // A garbled stream may still yield some sound; it must not crash or claim nonsense.
        const bool ok = engine::platform::decodeOgg(file, pcm);
        // Decoded a piece at a time, it is refused or taken alike.
        engine::platform::OggSlices slices(file);
        while (!slices.decodeUntil(std::chrono::steady_clock::now())) {
        }
        engine::platform::Pcm sliced;
        EXPECT_EQ(slices.take(sliced), ok) << c.name;
        EXPECT_EQ(sliced.samples.size(), ok ? pcm.samples.size() : 0u) << c.name;
        if (ok) {
            EXPECT_STREQ(c.name, "headers garbled") << "only a garbled body may still yield sound";
            EXPECT_TRUE(pcm.channels == 1 || pcm.channels == 2) << c.name;
            EXPECT_EQ(pcm.samples.size() % size_t(pcm.channels), 0u) << c.name;
        }
        fs::remove(file);
    }
    engine::platform::Pcm pcm;
    EXPECT_FALSE(engine::platform::decodeOgg("/no/such/file.ogg", pcm));
}

TEST(OggDecode, APieceAtATimeGivesTheSamplesOfTheWholeDecode) {
    engine::platform::Pcm whole;
    ASSERT_TRUE(engine::platform::decodeOgg(music(), whole));
    // One piece of the stream a call, as a page's frame with no time to spare gets.
    engine::platform::OggSlices slices(music());
    int calls = 1;
    while (!slices.decodeUntil(std::chrono::steady_clock::now())) {
        ++calls;
    }
    EXPECT_GT(calls, 100) << "spread over many frames";
    engine::platform::Pcm sliced;
    ASSERT_TRUE(slices.take(sliced));
    EXPECT_EQ(sliced.channels, whole.channels);
    EXPECT_EQ(sliced.sampleRate, whole.sampleRate);
    EXPECT_TRUE(sliced.samples == whole.samples) << sliced.samples.size() << " samples against " << whole.samples.size();
    EXPECT_FALSE(slices.take(sliced)) << "taken once";
}
