#include "engine/platform/SoundFiles.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

// The declarations only: the decoder itself is Debian's libstb on the desktop
// and compiled into the page for the browser.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine::platform {

namespace {
std::uint32_t readLe32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t readLe16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
}  // namespace

bool decodeWav(const std::string& file, Pcm& out) {
    // Read in one go: the music is megabytes, and it is loaded in the frame a run starts.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return false;
    }
    const std::uintmax_t fileSize = std::filesystem::file_size(file, ec);
    if (ec || fileSize > (std::uintmax_t(1) << 30)) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> data(static_cast<std::size_t>(fileSize));
    if (!in || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
        return false;
    }
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    int channels = 0;
    int rate = 0;
    int bits = 0;
    size_t pos = 12;
    while (pos + 8 <= data.size()) {
        const unsigned char* chunk = data.data() + pos;
        const std::uint32_t size = readLe32(chunk + 4);
        const size_t body = pos + 8;
        if (size > data.size() - body) {
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            const std::uint16_t format = readLe16(data.data() + body);
            channels = readLe16(data.data() + body + 2);
            rate = static_cast<int>(readLe32(data.data() + body + 4));
            bits = readLe16(data.data() + body + 14);
            if (format != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 2 || rate <= 0 ||
                rate > 384000) {
                return false;
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (channels == 0) {
                return false;
            }
            out.channels = channels;
            out.sampleRate = rate;
            out.samples.clear();
            if (bits == 16) {
                out.samples.resize(size / 2);
                if constexpr (std::endian::native == std::endian::little) {
                    std::memcpy(out.samples.data(), data.data() + body, out.samples.size() * 2);
                } else {
                    for (size_t i = 0; i < out.samples.size(); ++i) {
                        out.samples[i] = static_cast<std::int16_t>(readLe16(data.data() + body + i * 2));
                    }
                }
            } else {
                out.samples.resize(size);
                for (size_t i = 0; i < size; ++i) {
                    out.samples[i] = static_cast<std::int16_t>((int(data[body + i]) - 128) << 8);
                }
            }
            // Keep whole frames only.
            out.samples.resize(out.samples.size() - out.samples.size() % size_t(channels));
            return true;
        }
        pos = body + size + (size & 1u);
    }
    return false;
}

bool decodeOgg(const std::string& file, Pcm& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 4 || data.size() > size_t(std::numeric_limits<int>::max()) ||
        std::memcmp(data.data(), "OggS", 4) != 0) {
        return false;
    }
    int channels = 0;
    int rate = 0;
    short* decoded = nullptr;
    const int frames = stb_vorbis_decode_memory(data.data(), int(data.size()), &channels, &rate, &decoded);
    // The decoder's buffer is malloc'd; it goes back the same way whatever happens next.
    const std::unique_ptr<short, void (*)(void*)> owned(decoded, &std::free);
    if (frames <= 0 || decoded == nullptr || channels < 1 || channels > 2 || rate <= 0 || rate > 384000) {
        return false;
    }
    out.channels = channels;
    out.sampleRate = rate;
    out.samples.assign(decoded, decoded + size_t(frames) * size_t(channels));
    return true;
}

OggSlices::OggSlices(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (in) {
        _data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (_data.size() < 4 || _data.size() > size_t(std::numeric_limits<int>::max()) ||
        std::memcmp(_data.data(), "OggS", 4) != 0) {
        _failed = _done = true;
        return;
    }
    int error = 0;
    _vorbis = stb_vorbis_open_memory(_data.data(), int(_data.size()), &error, nullptr);
    if (_vorbis == nullptr) {
        _failed = _done = true;
        return;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(_vorbis);
    _channels = info.channels;
    _rate = int(info.sample_rate);
    if (_channels < 1 || _channels > 2 || _rate <= 0 || _rate > 384000) {
        _failed = _done = true;
    }
}

OggSlices::~OggSlices() {
    if (_vorbis != nullptr) {
        stb_vorbis_close(_vorbis);
    }
}

bool OggSlices::decodeUntil(std::chrono::steady_clock::time_point until) {
    // Room for a whole piece of the stream at a time, as stb_vorbis_decode_memory leaves.
    const std::size_t room = std::size_t(_channels) * 4096;
    while (!_done) {
        if (_samples.size() < _used + room) {
            _samples.resize(std::max(_samples.size() * 2, _used + room));
        }
        const int n = stb_vorbis_get_frame_short_interleaved(_vorbis, _channels, _samples.data() + _used,
                                                              int(_samples.size() - _used));
        if (n == 0) {
            _done = true;
            _failed = _used == 0;
            break;
        }
        _used += std::size_t(n) * std::size_t(_channels);
        if (std::chrono::steady_clock::now() >= until) {
            break;
        }
    }
    return _done;
}

bool OggSlices::take(Pcm& out) {
    if (!_done || _failed) {
        return false;
    }
    out.channels = _channels;
    out.sampleRate = _rate;
    _samples.resize(_used);
    out.samples = std::move(_samples);
    _samples.clear();
    _used = 0;
    _failed = true;  // taken once
    return true;
}

bool decodeSoundFile(const std::string& file, Pcm& out) {
    const bool ogg = file.size() > 4 && file.compare(file.size() - 4, 4, ".ogg") == 0;
    return ogg ? decodeOgg(file, out) : decodeWav(file, out);
}

}  // namespace engine::platform
