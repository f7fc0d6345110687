#pragma once
// Replacing a small file so that a crash or a pulled plug at any moment leaves
// either the old file or the new one, never half of one: write a temporary
// file in the same folder, sync it, rename it over the old one, sync the folder.
//
// A file that is a symbolic link stays one: the file it points to is replaced.
// The replaced file keeps its permission bits. Whatever an earlier crash left
// under the temporary name (a file, a link, even a folder) is cleared first, so
// it cannot block saving.

#include <filesystem>
#include <string>

namespace engine {

// Writes `text` as the new content of `file`, creating its folder if needed.
// Returns what went wrong, or an empty string on success; `errorNumber`, when
// given, receives the errno of the failure (0 on success).
std::string replaceFileAtomically(const std::filesystem::path& file, const std::string& text,
                                  int* errorNumber = nullptr);

}  // namespace engine
