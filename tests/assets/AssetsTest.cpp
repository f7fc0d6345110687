// The generated art and sound: complete, readable, audible, reproducible.
#include "engine/platform/SoundFiles.h"
#include "engine/platform/Backends.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One manifest line: a path below the assets folder without its extension, then two words kept as
// text. The picture test compares a with the decoded width and b with the height as strings, so
// "064" would not match a width of 64.
struct Entry {
    std::string path;
    std::string a;
    std::string b;
};

// A manifest that can't be opened gives an empty list, not an error, because the first getline
// fails at once. Callers have to check for emptiness or their loops pass without testing anything.
std::vector<Entry> manifest(const std::string& generator) {
    std::vector<Entry> out;
    std::ifstream in(fs::path(SB_ASSETS_DIR) / "manifest" / (generator + ".txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Entry e;
        words >> e.path >> e.a >> e.b;
        // A blank line leaves the path empty and is dropped. A line with only a path is kept, and
        // its empty sizes then fail the comparison.
        if (!e.path.empty()) {
            out.push_back(e);
        }
    }
    return out;
}

// Empty items are dropped, so "one||two|" gives just "one" and "two".
std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream s(list);
    std::string item;
    while (std::getline(s, item, '|')) {
        if (!item.empty()) {
            out.push_back(item);
        }
    }
    return out;
}

// Keys are relative to the root, so trees written to two different folders can be compared path by
// path. A root that doesn't exist makes the iterator throw.
std::map<std::string, std::string> readTree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            files[fs::relative(entry.path(), root).string()] = bytes.str();
        }
    }
    return files;
}

}  // namespace

TEST(Pictures, EveryPictureInTheManifestsDecodesAtItsSizeAndShowsSomething) {
    auto decoders = engine::platform::createSdlDecoders();
    size_t checked = 0;
    for (const char* gen : {"artgen", "uigen"}) {
        const auto entries = manifest(gen);
        EXPECT_FALSE(entries.empty()) << gen << " wrote no manifest";
        for (const Entry& e : entries) {
            engine::platform::Image image;
            const std::string file = std::string(SB_ASSETS_DIR) + "/" + e.path + ".png";
            // Stops the whole test at the first picture that won't decode, since the checks below
            // need its size and pixels.
            ASSERT_TRUE(decoders->decodeImage(file, image)) << file;
            EXPECT_EQ(std::to_string(image.width), e.a) << e.path;
            EXPECT_EQ(std::to_string(image.height), e.b) << e.path;
            size_t visible = 0;
            // Alpha is the last of a pixel's four bytes, hence the start at 3 and the step of 4.
            // Alpha of 16 or less counts as invisible.
            for (size_t i = 3; i < image.rgba.size(); i += 4) {
                visible += image.rgba[i] > 16 ? 1 : 0;
            }
            EXPECT_GT(visible, 0u) << e.path << " is fully transparent";
            ++checked;
        }
    }
    EXPECT_TRUE(fs::exists(fs::path(SB_ASSETS_DIR) / "contact-sheet.png"));
    EXPECT_GT(checked, 0u);
}

// The number displays space digits by their pictures' widths, so a digit
// picture with blank columns at its sides reads as a gap between figures.
TEST(Pictures, DigitPicturesAreTightRoundTheirFigures) {
    auto decoders = engine::platform::createSdlDecoders();
    for (const char* font : {"Small", "Large"}) {
        for (int d = 0; d < 10; ++d) {
            const std::string file =
                std::string(SB_ASSETS_DIR) + "/Sprites/UI/Digits/" + font + "/" + std::to_string(d) + ".png";
            engine::platform::Image image;
            ASSERT_TRUE(decoders->decodeImage(file, image)) << file;
            const auto w = static_cast<size_t>(image.width);
            // Starting at opposite extremes makes a picture with nothing visible fail both edge
            // checks once it is wider than 5 pixels.
            size_t first = w;
            size_t last = 0;
            for (size_t i = 3; i < image.rgba.size(); i += 4) {
                if (image.rgba[i] > 16) {
                    // i / 4 is the pixel's index and the remainder by the width is its column:
                    // with w = 20, byte 167 belongs to pixel 41, which is column 1.
                    const size_t x = (i / 4) % w;
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
            EXPECT_LE(first, 4u) << file << " has a blank left edge";
            // Up to four blank columns pass on each side: with w = 20, first may be 4 and last may
            // be 15. Adding to last instead of subtracting from w keeps the unsigned sum from
            // wrapping on a very narrow picture.
            EXPECT_GE(last + 5, w) << file << " has a blank right edge";
        }
    }
}

// The slope is one tile and its copy, the copy a tile's width to the left and
// half its height lower, scrolled along the incline: where they meet, the
// tile's left edge from its middle down lies against its own right edge from
// the top. Any difference there is a seam the player sees scroll past.
TEST(Pictures, TheSlopeTileJoinsItsCopyWithoutASeam) {
    auto decoders = engine::platform::createSdlDecoders();
    for (const char* name : {"slopeTile", "slopeTile_night"}) {
        const std::string file = std::string(SB_ASSETS_DIR) + "/Sprites/World/" + name + ".png";
        engine::platform::Image image;
        ASSERT_TRUE(decoders->decodeImage(file, image)) << file;
        const int w = image.width;
        const int half = image.height / 2;
        const auto at = [&](int x, int y, int c) { return int(image.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + c]); };
        double total = 0;
        int worst = 0;
        int worstRow = 0;
        for (int k = 0; k < half; ++k) {
            for (int c = 0; c < 4; ++c) {
                const int d = std::abs(at(0, half + k, c) - at(w - 1, k, c));
                total += d;
                if (d > worst) {
                    worst = d;
                    worstRow = k;
                }
            }
        }
        const double mean = total / (half * 4.0);
        EXPECT_LT(mean, 2.0) << name << ": the joined edges differ by " << mean << " on average";
        EXPECT_LE(worst, 40) << name << ": the joined edges differ by " << worst << " at " << worstRow
                             << " rows below the right edge's top";
    }
}

TEST(Sounds, EveryEffectIsAudibleUnclippedAndShort) {
    for (const auto& entry : fs::directory_iterator(fs::path(SB_ASSETS_DIR) / "Audio" / "SFX")) {
        const std::string name = entry.path().stem().string();
        engine::platform::Pcm pcm;
        ASSERT_TRUE(engine::platform::decodeWav(entry.path().string(), pcm)) << name;
        ASSERT_FALSE(pcm.samples.empty()) << name;
        int peak = 0;
        size_t clipped = 0;
        for (std::int16_t s : pcm.samples) {
            peak = std::max(peak, std::abs(int(s)));
            clipped += (s == 32767 || s == -32768) ? 1 : 0;
        }
        EXPECT_GT(peak, 3276) << name << " is nearly silent (peak below -20 dBFS)";
        EXPECT_LE(clipped, 2u) << name << " clips";
        const float limit = name == "zentavo" ? 4.0f : 3.0f;
        EXPECT_LT(pcm.seconds(), limit) << name;
    }
}

TEST(Sounds, MusicLoopsAreLongAndJoinWithoutAClick) {
    float lengths[2] = {0, 0};
    int i = 0;
    for (const char* track : {"main", "menu_music"}) {
        engine::platform::Pcm pcm;
        const std::string file = std::string(SB_ASSETS_DIR) + "/Audio/Music/" + track + ".ogg";
        ASSERT_TRUE(engine::platform::decodeOgg(file, pcm)) << track;
        // Compressed: a minute of music is well under a megabyte.
        EXPECT_LT(fs::file_size(file), 1024u * 1024u) << track;
        EXPECT_GE(pcm.seconds(), 30.0f) << track;
        lengths[i++] = pcm.seconds();
        // At the seam the wave goes on as it does anywhere else: the jump from the
        // last frame to the first is no bigger than the biggest step inside the track.
        const size_t ch = size_t(pcm.channels);
        int biggestStep = 0;
        for (size_t s = ch; s < pcm.samples.size(); ++s) {
            biggestStep = std::max(biggestStep, std::abs(int(pcm.samples[s]) - int(pcm.samples[s - ch])));
        }
        for (size_t c = 0; c < ch; ++c) {
            const int seam = std::abs(int(pcm.samples[c]) - int(pcm.samples[pcm.samples.size() - ch + c]));
            EXPECT_LE(seam, biggestStep) << track << " clicks at the loop";
        }
    }
    // The main track takes over at the menu music's playback position: the same length of bar.
    EXPECT_FLOAT_EQ(lengths[0], lengths[1]);
}

// Runs each generator twice into separate folders and compares the two trees byte for byte. The
// expected bytes come from the first run, not from stored files, so a deliberate change to the art
// doesn't break this test.
TEST(Generators, TheSameSourcesMakeTheSameBytes) {
    const auto generators = split(SB_GENERATORS);
    ASSERT_FALSE(generators.empty());
    const fs::path base = fs::path(::testing::TempDir()) / "sb-generated";
    for (const std::string& gen : generators) {
        const std::string name = fs::path(gen).filename().string();
        const fs::path first = base / (name + "-1");
        const fs::path second = base / (name + "-2");
        // Files left by an earlier, interrupted run would otherwise be counted as output of this
        // one.
        fs::remove_all(first);
        fs::remove_all(second);
        ASSERT_EQ(std::system((gen + " " + first.string() + " >/dev/null 2>&1").c_str()), 0) << gen;
        ASSERT_EQ(std::system((gen + " " + second.string() + " >/dev/null 2>&1").c_str()), 0) << gen;
        const auto a = readTree(first);
        const auto b = readTree(second);
        EXPECT_FALSE(a.empty()) << name;
        // With equal counts, finding each path of a in b proves that both hold the same paths, so
        // one loop in one direction is enough.
        EXPECT_EQ(a.size(), b.size()) << name;
        for (const auto& [path, bytes] : a) {
            auto it = b.find(path);
            ASSERT_NE(it, b.end()) << name << ": " << path;
            // Comparing inside EXPECT_TRUE keeps a failure from printing the contents of both
            // files.
            EXPECT_TRUE(it->second == bytes) << name << ": " << path << " differs between runs";
        }
        fs::remove_all(first);
        fs::remove_all(second);
    }
}
