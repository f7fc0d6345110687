#pragma once
// The sound files the game reads: short effects as WAV, the music as Ogg
// Vorbis. Each reader takes a whole file and gives interleaved 16-bit samples;
// anything it does not understand is refused (false), never half-read.

#include "engine/platform/Platform.h"

#include <string>

namespace engine::platform {

// WAV reader: 8- or 16-bit PCM, mono or stereo. False for anything else.
bool decodeWav(const std::string& file, Pcm& out);
// Ogg Vorbis; false for anything that is not a whole stream of one or two channels.
bool decodeOgg(const std::string& file, Pcm& out);
// Either, by the file's extension (".ogg" or anything else as WAV).
bool decodeSoundFile(const std::string& file, Pcm& out);

}  // namespace engine::platform
