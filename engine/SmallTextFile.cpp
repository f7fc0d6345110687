#include "engine/SmallTextFile.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Enough numbered copies for years of bad luck; past that we stop looking.
constexpr int MAX_ASIDE_COPIES = 1000;

// Path += joins without a separator, so "save.txt" with n = 2 becomes "save.txt.corrupt-2" in the
// same folder.
fs::path numbered(const fs::path& file, int n) {
    fs::path out = file;
    out += ".corrupt-" + std::to_string(n);
    return out;
}

// Looks at a link itself, so a dangling link counts as something. A lookup that fails for another
// reason, such as a folder that may not be searched, also counts as taken.
bool somethingAt(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

}  // namespace

SmallTextFile readSmallTextFile(const fs::path& file, std::size_t maxBytes) {
    SmallTextFile out;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Saved first, because somethingAt makes system calls that may change errno.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            // A dangling link is not a fresh start: something is there.
            out.status = somethingAt(file) ? SmallTextFile::Status::Bad : SmallTextFile::Status::Missing;
            out.why = out.status == SmallTextFile::Status::Bad ? "a link to nothing" : "";
        } else if (error == ELOOP || error == ENXIO) {
            out.status = SmallTextFile::Status::Bad;
            out.why = std::strerror(error);
        } else {
            out.status = SmallTextFile::Status::NoAccess;
            out.why = std::strerror(error);
        }
        return out;
    }
    // Asking the open descriptor and not the path makes the checks apply to the very file that is
    // read, even if the path is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.status = SmallTextFile::Status::NoAccess;
        out.why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        out.status = SmallTextFile::Status::Bad;
        out.why = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        out.status = SmallTextFile::Status::Bad;
        out.why = "too large (" + std::to_string(st.st_size) + " bytes, at most " + std::to_string(maxBytes) + ")";
    } else {
        // The size may change while we read; never hold more than the limit.
        out.status = SmallTextFile::Status::Read;
        out.text.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[16384];
        while (true) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            if (n < 0) {
                out.status = SmallTextFile::Status::NoAccess;
                out.why = std::strerror(errno);
                out.text.clear();
                break;
            }
            if (n == 0) {
                break;
            }
            // Tested before appending, so the text never exceeds the limit: with 100 allowed and
            // 90 held, a read of 10 is kept and one of 11 makes the file Bad.
            if (out.text.size() + static_cast<std::size_t>(n) > maxBytes) {
                out.status = SmallTextFile::Status::Bad;
                out.why = "too large (grew past " + std::to_string(maxBytes) + " bytes while being read)";
                out.text.clear();
                break;
            }
            out.text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return out;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    constexpr std::string_view BOM = "\xEF\xBB\xBF";
    if (text.substr(0, BOM.size()) == BOM) {
        text.remove_prefix(BOM.size());
    }
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // An old Mac's files end their lines with a lone CR.
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
    return lines;
}

std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// `out` is written only for Ok and Clamped; on Bad the caller's value stays as it was.
IntParse parseDecimal(std::string_view text, int& out) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return IntParse::Bad;  // also refuses "+-3" and "++3"
    }
    long long value = 0;
    bool clamped = false;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return IntParse::Bad;
        }
        // Later digits are still checked after clamping, so "99999999999x" is Bad, not Clamped.
        // Stopping the sum keeps long long from overflowing on input of any length.
        if (!clamped) {
            value = value * 10 + (c - '0');
            // Past the int range on either side: stop adding, the result is clamped.
            clamped = value > static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    // The loop lets 2147483648 through because its negative is INT_MIN: "-2147483648" is Ok, while
    // "2147483648" is caught here and gives INT_MAX.
    if (clamped || value > INT_MAX || value < INT_MIN) {
        out = negative ? INT_MIN : INT_MAX;
        return IntParse::Clamped;
    }
    out = static_cast<int>(value);
    return IntParse::Ok;
}

fs::path keepCopyAside(const fs::path& file, const std::string& text) {
    for (int n = 1; n <= MAX_ASIDE_COPIES; ++n) {
        const fs::path aside = numbered(file, n);
        // O_EXCL: never write into something that is already there.
        const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            // Only a taken name is worth trying the next number; other errors end the search.
            if (errno == EEXIST) {
                continue;
            }
            return {};
        }
        std::size_t done = 0;
        bool ok = true;
        while (ok && done < text.size()) {
            // write may take fewer bytes than asked, so each turn goes on from `done`.
            const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
            if (w < 0 && errno == EINTR) {
                continue;
            }
            ok = w > 0;
            done += ok ? static_cast<std::size_t>(w) : 0;
        }
        // The calls stand before `&& ok` so that the descriptor is closed even after a failed
        // write.
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            ::unlink(aside.c_str());
            return {};
        }
        return aside;
    }
    return {};
}

fs::path moveAside(const fs::path& file) {
    for (int n = 1; n <= MAX_ASIDE_COPIES; ++n) {
        const fs::path aside = numbered(file, n);
        // rename can replace an existing file, so taken numbers are skipped first.
        if (somethingAt(aside)) {
            continue;
        }
        std::error_code ec;
        fs::rename(file, aside, ec);
        return ec ? fs::path() : aside;
    }
    return {};
}

// The limit covers the text alone: "abcdef" with limit 4 gives "abcd...", seven bytes.
std::string shortened(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    return std::string(text.substr(0, limit)) + "...";
}

}  // namespace engine
