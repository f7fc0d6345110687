#pragma once
// Replacing a small file so that a crash or a pulled plug at any moment leaves
// either the old file or the new one, never half of one: write a temporary
// file in the same folder, sync it, rename it over the old one, sync the folder.

#include <filesystem>
#include <string>

namespace engine {

// Writes `text` as the new content of `file`, creating its folder if needed.
// Returns what went wrong, or an empty string on success.
std::string replaceFileAtomically(const std::filesystem::path& file, const std::string& text);

}  // namespace engine
