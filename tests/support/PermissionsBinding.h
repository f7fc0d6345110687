#pragma once
// File permissions do not bind root, and the tests often run as root. This
// runs a check where they do: as it is for a normal user, and in a child
// turned into "nobody" under root.

#include "engine/Log.h"

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

// Runs `check(dir)` where permissions bind; returns what it returned (0 = fine).
// Under root `dir` is opened to everyone first, so that "nobody" can work in it.
inline int withPermissionsBinding(const std::filesystem::path& dir, int (*check)(const std::filesystem::path& dir)) {
    if (::geteuid() != 0) {
        return check(dir);
    }
    std::filesystem::permissions(dir, std::filesystem::perms::all);
    const pid_t child = ::fork();
    if (child == 0) {
        engine::setLogSink([](const char*) {});
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(100);
        }
        ::_exit(check(dir));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}
