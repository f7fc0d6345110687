#include "engine/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {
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
}  // namespace

std::string replaceFileAtomically(const fs::path& file, const std::string& text) {
    fs::path folder = file.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return "cannot create the folder " + folder.string() + ": " + ec.message();
    }

    const fs::path tmp = fs::path(file.string() + ".tmp");
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return "cannot open " + tmp.string() + ": " + std::strerror(errno);
    }
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // Only a complete, synced file may take the place of the old one.
    if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
        if (ok) {
            error = errno;
        }
        ::unlink(tmp.c_str());
        return std::strerror(error);
    }

    // Make the rename itself survive a power cut. Some file systems cannot sync a
    // folder; the file is in place all the same, so that is not a failure.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        const bool synced = ::fsync(dirFd) == 0;
        const int dirError = errno;
        ::close(dirFd);
        if (!synced && dirError != EINVAL && dirError != ENOTSUP && dirError != EROFS) {
            return "cannot sync the folder " + folder.string() + ": " + std::strerror(dirError);
        }
    }
    return {};
}

}  // namespace engine
