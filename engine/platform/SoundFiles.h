#pragma once
// The sound files the game reads: short effects as WAV, the music as Ogg
// Vorbis. Each reader takes a whole file and gives interleaved 16-bit samples;
// anything it does not understand is refused (false), never half-read.

#include "engine/platform/Platform.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

struct stb_vorbis;

namespace engine::platform {

// WAV reader: 8- or 16-bit PCM, mono or stereo. False for anything else.
bool decodeWav(const std::string& file, Pcm& out);
// Ogg Vorbis; false for anything that is not a whole stream of one or two channels.
bool decodeOgg(const std::string& file, Pcm& out);
// Either, by the file's extension (".ogg" or anything else as WAV).
bool decodeSoundFile(const std::string& file, Pcm& out);

// An Ogg Vorbis file decoded a piece at a time, so that a frame loop with no
// thread to spare (the page) can spread a track over many of its frames. It
// gives the very samples decodeOgg gives.
class OggSlices final {
public:
    explicit OggSlices(const std::string& file);
    ~OggSlices();
    OggSlices(const OggSlices&) = delete;
    OggSlices& operator=(const OggSlices&) = delete;

    // Decodes until `until` (at least one piece); true once the stream is done.
    bool decodeUntil(std::chrono::steady_clock::time_point until);
    // The whole sound, once done; false for a file decodeOgg refuses.
    bool take(Pcm& out);

private:
    std::vector<unsigned char> _data;
    stb_vorbis* _vorbis = nullptr;
    int _channels = 0;
    int _rate = 0;
    std::vector<short> _samples;
    std::size_t _used = 0;  // samples decoded, all channels
    bool _done = false;
    bool _failed = false;
};

}  // namespace engine::platform
