/*
 * Runs the external encoder as a child process and blocks until it ends, turning its exit status
 * into the bool result.
 */
#include "OggEncode.h"

#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace sfxgen {

bool encodeOgg(const std::filesystem::path& wav, const std::filesystem::path& ogg, int serial, int quality) {
    // No shell between us and the file names.
    std::vector<std::string> args = {SB_OGGENC,          "--quiet",          "--discard-comments",
                                     "-q",               std::to_string(quality), "-s",
                                     std::to_string(serial), "-o",           ogg.string(),
                                     wav.string()};
    // These pointers refer into the strings of args, so args must stay unchanged until posix_spawn
    // returns; the null entry ends the list.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, SB_OGGENC, nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return false;
    }
    // A child killed by a signal counts as failure too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace sfxgen
