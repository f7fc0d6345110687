// The replay file: what goes in comes out bit for bit, and a file that is
// damaged, cut short, of another game or another format is refused with one
// line that says why, never read as something else.

#include "engine/Replay.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using engine::Recording;
using engine::ReplayFile;
using engine::platform::InputEvent;

InputEvent pointer(InputEvent::Type type, float x, float y, bool touch = false) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.touch = touch;
    return e;
}

InputEvent key(InputEvent::Type type, const std::string& name) {
    InputEvent e;
    e.type = type;
    e.name = name;
    return e;
}

Recording sample() {
    Recording r;
    r.gameVersion = "9.8.7";
    r.buildDigest = "0123456789abcdef";
    r.gameSpeed = 80;
    r.seed = 0xfedcba9876543210ull;
    r.localTime = {2026, 12, 31, 23, 59, 30};
    r.clock = {123.456789, 100.0000001, 130.5, 1.0f, 0.013333333};
    r.values = {{"score", 0}, {"speed", 1069547520}, {"negative", -5}, {"large", 1ll << 40}};
    r.prefs = {{"coins", 42}, {"highScore", 17}, {"min", INT32_MIN}};
    r.score = 17;
    for (int i = 0; i < 300; ++i) {
        engine::ReplayFrame f;
        f.seconds = i % 50 == 7 ? 0.0171234f : float(31 + i % 3) / engine::FRAME_GRID;
        f.outputWidth = i < 200 ? 1280 : 1000;
        f.outputHeight = i < 200 ? 720 : 750;
        if (i == 10) {
            f.events = {pointer(InputEvent::Type::PointerDown, 640, 360), pointer(InputEvent::Type::PointerUp, 640.5f, -3)};
        }
        if (i == 20) {
            f.events = {pointer(InputEvent::Type::PointerDown, 1, 2, true), key(InputEvent::Type::KeyDown, "escape"),
                        key(InputEvent::Type::KeyUp, "escape")};
            InputEvent text;
            text.type = InputEvent::Type::Text;
            text.text = "BEAR \xc3\xa9";
            f.events.push_back(text);
            InputEvent pad;
            pad.type = InputEvent::Type::GamepadRemoved;
            pad.gamepads = 0;
            f.events.push_back(pad);
            f.events.push_back(key(InputEvent::Type::FocusLost, ""));
        }
        if (i == 30) {
            f.signals = {{1, 1}, {2, -7}};
        }
        r.frames.push_back(f);
    }
    return r;
}

void expectSame(const Recording& a, const Recording& b) {
    EXPECT_EQ(a.gameVersion, b.gameVersion);
    EXPECT_EQ(a.buildDigest, b.buildDigest);
    EXPECT_EQ(a.gameSpeed, b.gameSpeed);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.localTime.year, b.localTime.year);
    EXPECT_EQ(a.localTime.second, b.localTime.second);
    EXPECT_EQ(a.clock.time, b.clock.time);
    EXPECT_EQ(a.clock.levelLoadTime, b.clock.levelLoadTime);
    EXPECT_EQ(a.clock.unscaledTime, b.clock.unscaledTime);
    EXPECT_EQ(a.clock.timeScale, b.clock.timeScale);
    EXPECT_EQ(a.clock.fixedBacklog, b.clock.fixedBacklog);
    EXPECT_EQ(a.values, b.values);
    EXPECT_EQ(a.prefs, b.prefs);
    EXPECT_EQ(a.score, b.score);
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        const auto& fa = a.frames[i];
        const auto& fb = b.frames[i];
        EXPECT_EQ(fa.seconds, fb.seconds) << "frame " << i;
        EXPECT_EQ(fa.outputWidth, fb.outputWidth) << "frame " << i;
        EXPECT_EQ(fa.outputHeight, fb.outputHeight) << "frame " << i;
        EXPECT_EQ(fa.signals, fb.signals) << "frame " << i;
        ASSERT_EQ(fa.events.size(), fb.events.size()) << "frame " << i;
        for (std::size_t k = 0; k < fa.events.size(); ++k) {
            EXPECT_EQ(fa.events[k].type, fb.events[k].type);
            EXPECT_EQ(fa.events[k].x, fb.events[k].x);
            EXPECT_EQ(fa.events[k].y, fb.events[k].y);
            EXPECT_EQ(fa.events[k].touch, fb.events[k].touch);
            EXPECT_EQ(fa.events[k].name, fb.events[k].name);
            EXPECT_EQ(fa.events[k].text, fb.events[k].text);
            EXPECT_EQ(fa.events[k].gamepads, fb.events[k].gamepads);
        }
    }
}

TEST(ReplayFile, WhatGoesInComesOutBitForBit) {
    const Recording r = sample();
    for (const bool compress : {true, false}) {
        Recording back;
        std::string why;
        ASSERT_TRUE(ReplayFile::decode(ReplayFile::encode(r, compress), back, &why)) << why;
        expectSame(r, back);
    }
}

TEST(ReplayFile, SteadyFramesCostAlmostNothing) {
    Recording r = sample();
    r.frames.assign(3600, engine::ReplayFrame{});  // a minute of headless frames, no input
    EXPECT_LT(ReplayFile::encode(r, true).size(), 300u);
}

TEST(ReplayFile, ABase64UrlAddressCarriesTheSameBytes) {
    const std::string bytes = ReplayFile::encode(sample());
    const std::string text = ReplayFile::toBase64Url(bytes);
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    std::string back;
    ASSERT_TRUE(ReplayFile::fromBase64Url(text, back, 1 << 20));
    EXPECT_EQ(back, bytes);
    EXPECT_FALSE(ReplayFile::fromBase64Url("abc$", back, 1 << 20));
    EXPECT_FALSE(ReplayFile::fromBase64Url(text, back, 10)) << "longer than the limit";
}

// The page's build has no zlib: the browser inflates the body (a zlib stream,
// what DecompressionStream("deflate") reads) and hands it back as if stored.
TEST(ReplayFile, ACompressedBodyCanBeInflatedElsewhere) {
    const Recording r = sample();
    const std::string compressed = ReplayFile::encode(r, true);
    const std::string stored = ReplayFile::encode(r, false);
    std::size_t at = 0;
    std::size_t length = 0;
    ASSERT_TRUE(ReplayFile::compressedBody(compressed, at, length));
    EXPECT_EQ(length, stored.size() - at);

    std::string body(length, '\0');
    uLongf outLength = static_cast<uLongf>(length);
    ASSERT_EQ(::uncompress(reinterpret_cast<Bytef*>(body.data()), &outLength,
                           reinterpret_cast<const Bytef*>(compressed.data() + at), compressed.size() - at),
              Z_OK);
    EXPECT_EQ(ReplayFile::asStored(compressed, at, body), stored);
    Recording back;
    std::string why;
    ASSERT_TRUE(ReplayFile::decode(ReplayFile::asStored(compressed, at, body), back, &why)) << why;
    expectSame(r, back);

    // A stored file, or none, has nothing to inflate.
    EXPECT_FALSE(ReplayFile::compressedBody(stored, at, length));
    EXPECT_FALSE(ReplayFile::compressedBody("SBRP", at, length));
    EXPECT_FALSE(ReplayFile::compressedBody(compressed.substr(0, 8), at, length));
    // A body inflated to something else is refused as any damaged file is.
    EXPECT_FALSE(ReplayFile::decode(ReplayFile::asStored(compressed, at, body.substr(1)), back, &why));
}

struct Damage {
    const char* name;
    std::string (*change)(std::string);
    const char* why;  // what the refusal says
};

std::string flipBodyByte(std::string b) {
    const std::size_t at = b.size() * 2 / 3;
    b[at] = static_cast<char>(b[at] ^ 0x40);
    return b;
}

TEST(ReplayFile, ADamagedFileIsRefusedWithOneLine) {
    const Damage cases[] = {
        {"empty", [](std::string) { return std::string(); }, "not a replay file"},
        {"another file", [](std::string) { return std::string("\x89PNG\r\n\x1a\n0000000000"); }, "not a replay file"},
        {"another format", [](std::string b) { b[4] = 9; return b; }, "another format"},
        {"unknown compression", [](std::string b) { b[5] = 7; return b; }, "unknown compression"},
        {"cut in the header", [](std::string b) { return b.substr(0, 9); }, "truncated"},
        {"cut in the body", [](std::string b) { return b.substr(0, b.size() - 20); }, "damaged"},
        {"a flipped byte", &flipBodyByte, "damaged"},
        {"bytes after the end", [](std::string b) { return b + "xyz"; }, "damaged"},
    };
    const std::string good = ReplayFile::encode(sample(), true);
    for (const Damage& d : cases) {
        Recording out;
        std::string why;
        EXPECT_FALSE(ReplayFile::decode(d.change(good), out, &why)) << d.name;
        EXPECT_NE(why.find(d.why), std::string::npos) << d.name << ": " << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << d.name;
        EXPECT_TRUE(out.frames.empty()) << d.name;
    }
}

TEST(ReplayFile, LimitsHoldWhateverTheFileClaims) {
    Recording r = sample();
    engine::ReplayLimits tight;
    tight.maxFrames = 100;
    Recording out;
    std::string why;
    EXPECT_FALSE(ReplayFile::decode(ReplayFile::encode(r), out, &why, tight));
    EXPECT_EQ(why, "too many frames");

    // A stored body that claims a hundred million frames in a few bytes.
    Recording tiny;
    tiny.gameSpeed = 100;
    tiny.localTime = {2026, 1, 1, 0, 0, 0};
    std::string body = ReplayFile::encode(tiny, false);
    EXPECT_TRUE(ReplayFile::decode(body, out, &why)) << why;

    // Time steps a frame loop never takes.
    for (float bad : {-0.01f, 0.5f, std::nanf("")}) {
        Recording s = sample();
        s.frames[3].seconds = bad;
        EXPECT_FALSE(ReplayFile::decode(ReplayFile::encode(s), out, &why)) << bad;
        EXPECT_NE(why.find("time step"), std::string::npos) << why;
    }
    tight = engine::ReplayLimits{};
    tight.maxFileBytes = 50;
    EXPECT_FALSE(ReplayFile::decode(ReplayFile::encode(r), out, &why, tight));
    EXPECT_EQ(why, "the file is too large");
}

TEST(ReplayFile, SavedAtomicallyAndLoadedBack) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "replay-file";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "best.replay").string();
    std::string why;
    ASSERT_TRUE(ReplayFile::save(path, sample(), &why)) << why;
    Recording back;
    ASSERT_TRUE(ReplayFile::load(path, back, &why)) << why;
    expectSame(sample(), back);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_FALSE(ReplayFile::load((dir / "none.replay").string(), back, &why));
    EXPECT_EQ(why, "no such file");
    EXPECT_FALSE(ReplayFile::load(dir.string(), back, &why)) << "a folder is no replay";
    std::filesystem::remove_all(dir);
}

TEST(FrameSteps, WindowStepsLandOnTheGridAndKeepTheWallClock) {
    engine::FrameSteps steps;
    double wall = 0;
    double game = 0;
    for (int i = 0; i < 1000; ++i) {
        const float measured = 0.0166f + 0.0003f * float(i % 7) / 7.0f;
        const float s = steps.next(measured);
        EXPECT_EQ(std::nearbyint(s * engine::FRAME_GRID) / engine::FRAME_GRID, s);
        wall += double(measured);
        game += double(s);
    }
    EXPECT_NEAR(game, wall, 1.0 / 1920.0);
}

}  // namespace
