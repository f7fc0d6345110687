#pragma once
// Reading the game's small text files (saves, the window state, input
// scripts, a local advert document) so that no file can stall or swamp the
// game: regular files only, opened without waiting on a pipe or a device, and
// never more than a limit. The helpers below read such a text the forgiving
// way a person edits it: a UTF-8 byte order mark, CRLF or CR line ends, blanks
// around words and a '+' before a number are all fine.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SmallTextFile {
    enum class Status {
        Missing,   // nothing there: a fresh start
        Read,      // `text` holds the whole file
        NoAccess,  // there, but it could not be opened or read (permissions, I/O): not corrupt, leave it be
        Bad,       // not a file we could have written (a folder, a pipe, too large)
    };
    Status status = Status::Missing;
    std::string text;
    // What went wrong, for a log line ("Permission denied", "not a regular file").
    std::string why;
};

// Reads `file` whole. Never blocks on a FIFO and never holds more than
// `maxBytes` of it in memory.
SmallTextFile readSmallTextFile(const std::filesystem::path& file, std::size_t maxBytes);

// The lines of `text`: a leading byte order mark is skipped, "\n", "\r\n" and
// a lone "\r" (old Mac files) end a line, and a last line without an end counts too.
std::vector<std::string_view> splitLines(std::string_view text);

// `text` without the spaces and tabs around it.
std::string_view trimBlanks(std::string_view text);

// A decimal integer with an optional sign ("+127", "-3"). A number beyond the
// int range is clamped to it and reported as such.
enum class IntParse { Ok, Clamped, Bad };
IntParse parseDecimal(std::string_view text, int& out);

// Keeps `text` next to `file` as "<file>.corrupt-<N>" with the first free N,
// without touching `file` itself (it may be a link the player made). Returns
// the copy's path, or an empty path when no copy could be written.
std::filesystem::path keepCopyAside(const std::filesystem::path& file, const std::string& text);

// Moves `file` itself to "<file>.corrupt-<N>" (for something that is not a
// file we could copy: a folder, a pipe). Returns where it went, or empty.
std::filesystem::path moveAside(const std::filesystem::path& file);

// `text` cut to at most `limit` bytes for a message, with "..." when cut.
std::string shortened(std::string_view text, std::size_t limit);

}  // namespace engine
