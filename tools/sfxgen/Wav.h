#pragma once
// Writes a clip as a plain 16-bit PCM WAV file, the format every audio
// loader reads. Samples beyond full scale are clamped (the levelling before
// this should make that never happen).

#include "Dsp.h"

#include <filesystem>

namespace sfxgen {

// Returns false (and leaves no half-written file) when the file cannot be written.
bool writeWav16(const std::filesystem::path& path, const Buffer& samples, int sampleRate, int channels = 1);

}  // namespace sfxgen
