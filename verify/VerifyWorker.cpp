#include "verify/VerifyWorker.h"

#include "engine/Log.h"
#include "verify/ReplayVerifier.h"

#include <sys/resource.h>
#include <sys/time.h>

#include <cmath>
#include <csignal>

namespace verify {

namespace {

double cpuSecondsUsed() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec) + (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec)) / 1e6;
}

// The next check may use `seconds` more of the processor than used so far.
void allowCpu(int seconds) {
    rlimit limit{};
    ::getrlimit(RLIMIT_CPU, &limit);
    const auto wanted = static_cast<rlim_t>(std::ceil(cpuSecondsUsed())) + static_cast<rlim_t>(seconds);
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_CPU, &limit);
}

}  // namespace

int runVerifyWorker(int in, int out, int cpuSeconds) {
    // A checker stopped for its time leaves no core behind; the server's end of the pipe going away ends it quietly.
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXCPU, SIG_DFL);
    const std::size_t most = maxReplayText() + 1;
    for (;;) {
        std::string text;
        const verifywire::ReadResult r = verifywire::readFrame(in, text, most);
        if (r == verifywire::ReadResult::Ended) {
            return 0;
        }
        verifywire::Verdict v;
        if (r == verifywire::ReadResult::TooLong) {
            // The server sends nothing this long; what follows cannot be framed either.
            engine::logLine("replay checker: a request longer than any replay; stopping");
            return 1;
        }
        allowCpu(cpuSeconds);
        v = verifySubmittedReplay(text);
        if (!verifywire::writeFrame(out, verifywire::encode(v))) {
            return 0;
        }
    }
}

}  // namespace verify
