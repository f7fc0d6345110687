#pragma once
// The score server's replay checkers: a few processes that play submitted
// replays back (the server's own program started with --verify-worker), one
// thread of the server's beside each to feed it, and a bounded queue in
// front. A check never runs on a request thread: the request waits,
// suspended, while page reads go on. A checker that crashes, or is stopped for
// taking too long, is started again for the next check; the replay that did
// it is refused.

#include "verify/VerifyWire.h"

#include <sys/types.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace scoreserver {

// Plays submitted replays. `done` is called once per accepted check, on a
// thread of the checker's.
class ReplayChecker {
public:
    using Done = std::function<void(const verifywire::Verdict&)>;
    virtual ~ReplayChecker() = default;
    // False, and `done` is never called, when the queue is full.
    virtual bool check(std::string replay, Done done) = 0;
    // Answers every waiting check as unchecked and stops; idempotent.
    virtual void stop() = 0;
};

struct VerifySettings {
    // The checker's program and its arguments (it reads fd 3 and writes fd 4).
    std::vector<std::string> command;
    int workers = 1;
    // Checks that may wait for a checker.
    int queue = 16;
    // Processor seconds one check may take, and the wall-clock time on top of
    // that before a checker that does not answer is stopped.
    int cpuSeconds = 30;
};

class VerifyPool final : public ReplayChecker {
public:
    explicit VerifyPool(VerifySettings settings);
    ~VerifyPool() override;
    VerifyPool(const VerifyPool&) = delete;
    VerifyPool& operator=(const VerifyPool&) = delete;

    bool check(std::string replay, Done done) override;
    void stop() override;

    // Checker processes started so far (the first ones and every restart).
    int started() const;

private:
    struct Job {
        std::string replay;
        Done done;
    };
    struct Worker {
        pid_t pid = -1;
        int toChecker = -1;
        int fromChecker = -1;
    };

    void serve(std::size_t index);
    verifywire::Verdict run(Worker& w, const std::string& replay);
    bool spawn(Worker& w);
    // Stops the checker and says why it ended.
    std::string reap(Worker& w, bool kill);

    VerifySettings _settings;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    int _started = 0;
    std::vector<Worker> _workers;
    std::vector<std::thread> _threads;
};

}  // namespace scoreserver
