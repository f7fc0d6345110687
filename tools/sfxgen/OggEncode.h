#pragma once
// Ogg Vorbis through Debian's oggenc (vorbis-tools), the same bytes on every
// run: the stream's serial number is given, not drawn at random.

#include <filesystem>

namespace sfxgen {

// Encodes `wav` into `ogg` at Vorbis quality `quality` (0 to 10). False when
// oggenc is missing or fails; the WAV is left where it was.
bool encodeOgg(const std::filesystem::path& wav, const std::filesystem::path& ogg, int serial, int quality);

}  // namespace sfxgen
