#pragma once
// A recorded stretch of frames and everything they read from outside the
// simulation, so that it can be played again exactly: each frame's time step
// as the loop used it, the drawable area's size, the input events that
// reached the game, and small numbered signals the game itself records (an
// advert covering the run). The start of the stretch is described by the
// random source's seed, the local time, the clock, and named values the game
// fills in (its own state and saved values).
//
// The file ("replay file") is small and versioned:
//
//   "SBRP"            magic, 4 bytes
//   u8                format version (1)
//   u8                body method: 0 stored, 1 zlib
//   string            the game's version       (varint length, at most 32 bytes)
//   string            digest of the build's play settings (at most 64 bytes)
//   varint            body length, uncompressed (at most 4 MB)
//   u32               CRC-32 of the uncompressed body
//   body              (stored or zlib, to the end of the file)
//
// and the body holds the start and the frames (see Replay.cpp). Every count
// and length is checked against a limit while reading: a damaged, truncated
// or foreign file is refused with one line that says why.

#include "engine/Application.h"
#include "engine/platform/Platform.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct ReplayFrame {
    float seconds = 1.0f / 60.0f;
    // The drawable area in pixels this frame (the shape the game is laid out for).
    int outputWidth = 0;
    int outputHeight = 0;
    // What reached the game's input this frame, in order (no Quit).
    std::vector<platform::InputEvent> events;
    // The game's own per-frame facts: (what, value), in order.
    std::vector<std::pair<int, int>> signals;
};

// How the clock stood when the stretch began, bit for bit.
struct ReplayClock {
    double time = 0;
    double levelLoadTime = 0;
    double unscaledTime = 0;
    float timeScale = 1;
    double fixedBacklog = 0;  // seconds owed to the fixed step
    float clockRate = 1;      // how fast game time runs against real time (a slower game speed)
};

struct Recording {
    static constexpr int FORMAT_VERSION = 1;

    std::string gameVersion;
    std::string buildDigest;
    int gameSpeed = 100;  // percent of normal speed the run was played at
    std::uint64_t seed = 0;
    LocalTime localTime;
    ReplayClock clock;
    // The game's own state at the start, by name.
    std::vector<std::pair<std::string, std::int64_t>> values;
    // The saved values at the start.
    std::vector<std::pair<std::string, int>> prefs;
    // The score the run ended with, as the recording game saw it.
    int score = 0;
    std::vector<ReplayFrame> frames;

    // Seconds of play in the recording (the sum of its time steps).
    double seconds() const;
    // A value by name; `fallback` when it is not there.
    std::int64_t value(const std::string& name, std::int64_t fallback = 0) const;
};

// Limits every reader keeps.
struct ReplayLimits {
    std::size_t maxFileBytes = std::size_t(1) << 20;
    std::size_t maxBodyBytes = std::size_t(4) << 20;
    std::size_t maxFrames = 60 * 60 * 60 * 3;  // three hours at 60 frames a second
    std::size_t maxEventsPerFrame = 64;
    std::size_t maxSignalsPerFrame = 16;
    std::size_t maxValues = 256;
    std::size_t maxPrefs = 1024;
    std::size_t maxKeyBytes = 64;
    std::size_t maxTextBytes = 256;
    int maxOutputSide = 16384;
    // The longest time step a frame may claim (the desktop loop never passes more than 0.1 s).
    float maxFrameSeconds = 0.1f;
};

class ReplayFile final {
public:
    // The file's bytes; compressed when the build has zlib (the browser's build stores).
    static std::string encode(const Recording& recording);
    static std::string encode(const Recording& recording, bool compress);
    // False with one line in *error ("not a replay file", "truncated", ...).
    static bool decode(const std::string& bytes, Recording& out, std::string* error,
                       const ReplayLimits& limits = ReplayLimits{});
    // Whether this build can read a zlib body itself.
    static bool hasZlib();

    // For a build without zlib, where something else (the browser) inflates:
    // true when `bytes` is a replay file with a zlib body, with where that
    // body begins and how long it is inflated; `asStored` then gives the file
    // as if it had been stored, for decode to check and read.
    static bool compressedBody(const std::string& bytes, std::size_t& bodyAt, std::size_t& bodyLength);
    static std::string asStored(const std::string& bytes, std::size_t bodyAt, const std::string& body);

    // Reads a header only: version and digest (for a quick refusal).
    static bool peekHeader(const std::string& bytes, std::string& gameVersion, std::string& buildDigest,
                           std::string* error);

    static bool load(const std::string& path, Recording& out, std::string* error,
                     const ReplayLimits& limits = ReplayLimits{});
    // Written atomically (temporary file, sync, rename).
    static bool save(const std::string& path, const Recording& recording, std::string* error);

    // The bytes as base64url without padding (for an address), and back.
    static std::string toBase64Url(const std::string& bytes);
    static bool fromBase64Url(const std::string& text, std::string& bytes, std::size_t maxBytes);

    static std::uint32_t crc32(const std::string& bytes);
};

// The time step grid window frames are put on: 1/1920 s, so that a 60 Hz
// loop's steps are a few small numbers and a replay stays small.
inline constexpr float FRAME_GRID = 1920.0f;

// Puts a window's measured frame times on that grid, carrying what each
// rounding leaves over to the next frame, so the game's clock keeps to the
// wall clock's.
class FrameSteps final {
public:
    float next(float measuredSeconds);

private:
    double _carry = 0.0;
};

}  // namespace engine
