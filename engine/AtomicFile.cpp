#include "engine/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

// More links in a row than this is a loop.
constexpr int MAX_LINK_HOPS = 40;

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The file a chain of links ends at (`file` itself when it is no link); the end
// need not exist yet. Empty on a loop.
fs::path followLinks(const fs::path& file) {
    fs::path at = file;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        std::error_code ec;
        if (fs::symlink_status(at, ec).type() != fs::file_type::symlink) {
            return at;
        }
        const fs::path target = fs::read_symlink(at, ec);
        if (ec) {
            return at;
        }
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return {};
}

std::string failed(int* errorNumber, int error, const std::string& what) {
    if (errorNumber != nullptr) {
        *errorNumber = error;
    }
    return what;
}

}  // namespace

std::string replaceFileAtomically(const fs::path& file, const std::string& text, int* errorNumber) {
    if (errorNumber != nullptr) {
        *errorNumber = 0;
    }
    const fs::path target = followLinks(file);
    if (target.empty()) {
        return failed(errorNumber, ELOOP, file.string() + " is a loop of links");
    }
    fs::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return failed(errorNumber, ec.value(), "cannot create the folder " + folder.string() + ": " + ec.message());
    }

    // The new file gets the old one's permission bits (a player may have made it private).
    struct stat old {};
    const bool hadOld = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    const fs::path tmp = fs::path(target.string() + ".tmp");
    if (fs::symlink_status(tmp, ec).type() != fs::file_type::not_found) {
        // Only we use this name; whatever is there is left from an earlier failure.
        fs::remove_all(tmp, ec);
        if (ec) {
            return failed(errorNumber, ec.value(), "cannot clear the leftover " + tmp.string() + ": " + ec.message());
        }
    }
    // O_EXCL and O_NOFOLLOW: the temporary is always a new file of our own, never
    // a link planted to make us write somewhere else.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        return failed(errorNumber, error, "cannot open " + tmp.string() + ": " + std::strerror(error));
    }
    bool ok = (!hadOld || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, text) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // Only a complete, synced file may take the place of the old one.
    if (!ok || ::rename(tmp.c_str(), target.c_str()) != 0) {
        if (ok) {
            error = errno;
        }
        ::unlink(tmp.c_str());
        return failed(errorNumber, error, std::strerror(error));
    }

    // Make the rename itself survive a power cut. Some file systems cannot sync a
    // folder; the file is in place all the same, so that is not a failure.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        const bool synced = ::fsync(dirFd) == 0;
        const int dirError = errno;
        ::close(dirFd);
        if (!synced && dirError != EINVAL && dirError != ENOTSUP && dirError != EROFS) {
            return failed(errorNumber, dirError,
                          "cannot sync the folder " + folder.string() + ": " + std::strerror(dirError));
        }
    }
    return {};
}

}  // namespace engine
