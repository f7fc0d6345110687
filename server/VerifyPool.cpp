#include "server/VerifyPool.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern char** environ;

namespace scoreserver {

namespace {

using verifywire::Kind;
using verifywire::Verdict;

// A pipe end moved out of the way of the descriptors a checker reads and writes (3 and 4).
int highDescriptor(int fd) {
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return moved;
}

void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

VerifyPool::VerifyPool(VerifySettings settings) : _settings(std::move(settings)) {
    const int n = std::max(1, _settings.workers);
    _workers.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        _threads.emplace_back([this, i] { serve(static_cast<std::size_t>(i)); });
    }
}

VerifyPool::~VerifyPool() {
    stop();
}

int VerifyPool::started() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _started;
}

bool VerifyPool::check(std::string replay, Done done) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping || static_cast<int>(_jobs.size()) >= std::max(0, _settings.queue)) {
            return false;
        }
        _jobs.push_back({std::move(replay), std::move(done)});
    }
    _wake.notify_one();
    return true;
}

void VerifyPool::stop() {
    std::deque<Job> waiting;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping && _threads.empty()) {
            return;
        }
        _stopping = true;
        waiting.swap(_jobs);
        // A check under way ends at once: its checker is stopped and it is answered unchecked.
        for (const Worker& w : _workers) {
            if (w.pid > 0) {
                ::kill(w.pid, SIGKILL);
            }
        }
    }
    _wake.notify_all();
    for (Job& job : waiting) {
        job.done(verifywire::unproven(Kind::Unchecked, "the server is stopping"));
    }
    for (std::thread& t : _threads) {
        if (t.joinable()) {
            t.join();
        }
    }
    _threads.clear();
}

void VerifyPool::serve(std::size_t index) {
    // A checker that has gone makes writing to it fail (EPIPE), not end the program that feeds it.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    Worker& w = _workers[index];
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) {
                break;
            }
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        const Verdict v = run(w, job.replay);
        job.done(v);
    }
    reap(w, true);
}

Verdict VerifyPool::run(Worker& w, const std::string& replay) {
    auto stopping = [this] {
        std::lock_guard<std::mutex> lock(_mutex);
        return _stopping;
    };
    // A checker that ended since the last check (or never started) is started now; one that
    // cannot take the replay (it has just gone) gets one more try with a fresh one.
    bool sent = false;
    for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
        if (w.pid < 0 && !spawn(w)) {
            return verifywire::unproven(Kind::Unchecked, "the replay checker could not be started");
        }
        sent = verifywire::writeFrame(w.toChecker, replay);
        if (!sent) {
            reap(w, true);
        }
    }
    if (!sent) {
        return verifywire::unproven(Kind::Unchecked, "the replay checker does not take replays");
    }
    std::string line;
    const int waitMillis = (_settings.cpuSeconds * 2 + 5) * 1000;
    const verifywire::ReadResult r = verifywire::readFrame(w.fromChecker, line, 4096, waitMillis);
    Verdict v;
    if (r == verifywire::ReadResult::Ok && verifywire::decode(line, v)) {
        return v;
    }
    const std::string ended = reap(w, true);
    if (stopping()) {
        return verifywire::unproven(Kind::Unchecked, "the server is stopping");
    }
    const std::string limit = std::to_string(_settings.cpuSeconds) + " s";
    if (r == verifywire::ReadResult::TimedOut || ended == "cpu") {
        return verifywire::unproven(Kind::DoesNotMatch, "checking it took longer than " + limit);
    }
    std::fprintf(stderr, "skellow-score-server: a replay checker %s while checking a replay; it is started again\n",
                 ended.c_str());
    return verifywire::unproven(Kind::DoesNotMatch, "the replay stopped the checker (" + ended + ")");
}

bool VerifyPool::spawn(Worker& w) {
    if (_settings.command.empty()) {
        return false;
    }
    int request[2];
    int reply[2];
    if (::pipe2(request, O_CLOEXEC) != 0) {
        return false;
    }
    if (::pipe2(reply, O_CLOEXEC) != 0) {
        ::close(request[0]);
        ::close(request[1]);
        return false;
    }
    for (int* fd : {&request[0], &request[1], &reply[0], &reply[1]}) {
        *fd = highDescriptor(*fd);
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, request[0], 3);
    posix_spawn_file_actions_adddup2(&files, reply[1], 4);
    // The server blocks its stop signals in every thread and ignores SIGPIPE; a checker takes them as usual.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t usual;
    sigemptyset(&usual);
    sigaddset(&usual, SIGPIPE);
    sigaddset(&usual, SIGXCPU);
    sigaddset(&usual, SIGTERM);
    sigaddset(&usual, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &usual);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    for (const std::string& a : _settings.command) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(request[0]);
    ::close(reply[1]);
    if (rc != 0) {
        std::fprintf(stderr, "skellow-score-server: cannot start a replay checker (%s): %s\n", argv[0],
                     std::strerror(rc));
        ::close(request[1]);
        ::close(reply[0]);
        return false;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    w.pid = pid;
    w.toChecker = request[1];
    w.fromChecker = reply[0];
    ++_started;
    return true;
}

std::string VerifyPool::reap(Worker& w, bool kill) {
    pid_t pid = -1;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        pid = w.pid;
        w.pid = -1;
    }
    closeFd(w.toChecker);
    closeFd(w.fromChecker);
    if (pid <= 0) {
        return "was not running";
    }
    // Its input closed, a healthy checker ends by itself; one in the middle of a check is stopped.
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        if (kill) {
            ::kill(pid, SIGKILL);
        }
        ::waitpid(pid, &status, 0);
    }
    if (WIFSIGNALED(status)) {
        if (WTERMSIG(status) == SIGXCPU) {
            return "cpu";
        }
        return std::string("ended on signal ") + std::to_string(WTERMSIG(status));
    }
    return "ended with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace scoreserver
