/*
 * Writes the header and samples to a neighbouring file with ".part" added to its name, then
 * renames that to the target. An existing target is therefore left alone until the write calls
 * have succeeded.
 */
#include "Wav.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace sfxgen {

namespace {

// Shifting out the bytes gives little-endian order, as WAV requires, whatever the host's own
// order.
void putU32(std::ofstream& out, std::uint32_t v) {
    char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
                 static_cast<char>((v >> 24) & 0xFF)};
    out.write(b, 4);
}

void putU16(std::ofstream& out, std::uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    out.write(b, 2);
}

}  // namespace

bool writeWav16(const std::filesystem::path& path, const Buffer& samples, int sampleRate, int channels) {
    if (channels < 1 || sampleRate < 1) {
        return false;
    }
    std::filesystem::path temp = path;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
        auto blockAlign = static_cast<std::uint16_t>(channels * 2);
        out.write("RIFF", 4);
        // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
        // for the data chunk's header make 36. With 1000 samples it is 2036.
        putU32(out, 36 + dataBytes);
        out.write("WAVE", 4);
        out.write("fmt ", 4);
        putU32(out, 16);
        putU16(out, 1);  // PCM
        putU16(out, static_cast<std::uint16_t>(channels));
        putU32(out, static_cast<std::uint32_t>(sampleRate));
        putU32(out, static_cast<std::uint32_t>(sampleRate) * blockAlign);
        putU16(out, blockAlign);
        putU16(out, 16);
        out.write("data", 4);
        putU32(out, dataBytes);
        std::vector<char> pcm(samples.size() * 2);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            float v = clampf(samples[i], -1.0f, 1.0f);
            // Scaling by 32767 keeps both ends within int16 range, so -1 becomes -32767. A value
            // of 0.5 gives 16383.5, which lround takes to 16384.
            auto s = static_cast<std::int16_t>(std::lround(v * 32767.0f));
            auto u = static_cast<std::uint16_t>(s);
            pcm[2 * i] = static_cast<char>(u & 0xFF);
            pcm[2 * i + 1] = static_cast<char>((u >> 8) & 0xFF);
        }
        out.write(pcm.data(), static_cast<std::streamsize>(pcm.size()));
        if (!out) {
            return false;
        }
    }
    // The block above has closed the stream, so its buffered bytes are flushed before the rename.
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace sfxgen
