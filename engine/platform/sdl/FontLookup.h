#pragma once
// Where the UI font lives on this machine, asked of fontconfig rather than
// assumed: distributions put DejaVu Sans in different folders.

#include <string>

namespace engine::platform {

// The file of the closest match to `family` (bold or regular); empty when
// fontconfig knows no font at all.
std::string findFontFile(const std::string& family, bool bold);

}  // namespace engine::platform
