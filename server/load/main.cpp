// skellow-score-load: measures a running score server (or several) on 127.0.0.1.
//   skellow-score-load --port P[,P2...] [--clients N] [--requests N] [--seconds S]
//                      [--submit-percent N] [--max-rank N | --rank N] [--names PREFIX]
//                      [--accepted FILE] [--slow N --slow-port P --drip-ms MS --slow-sources N]
// Prints requests per second and the 50th and 99th percentile reply times.

#include "server/load/LoadRun.h"
#include "server/load/SlowClients.h"

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

int usage(const char* why) {
    std::fprintf(stderr,
                 "skellow-score-load: %s\n\n"
                 "Usage: skellow-score-load --port P[,P2...] [options]   (servers on 127.0.0.1 only)\n"
                 "  --clients N         concurrent clients, 1..256 (default 8)\n"
                 "  --requests N        requests in all, at most 1000000 (default 10000)\n"
                 "  --seconds S         at most this long, 1..600 (default 10)\n"
                 "  --submit-percent N  share of submissions, 0..100 (default 20)\n"
                 "  --max-rank N        page reads from a random rank up to N (default 1000)\n"
                 "  --rank N            every page read from rank N\n"
                 "  --names PREFIX      lower-case letters that start every submitted name (default load)\n"
                 "  --accepted FILE     write \"name score\" for every submission answered 200\n"
                 "  --keep-alive 0|1    1: each client keeps its connection (default); 0: a new one each request\n"
                 "  --slow N            also hold N slow connections open, 0..2000 (default 0)\n"
                 "  --slow-port P       where the slow connections go (default the first --port)\n"
                 "  --drip-ms MS        a slow connection sends a header line this often (default 2000)\n"
                 "  --slow-sources N    the slow connections come from N addresses 127.0.1.1... (default: 127.0.0.1)\n"
                 "  --replay FILE       every submission carries this replay (a file of its base64url text)...\n"
                 "  --replay-score N    ...under the score it reaches\n",
                 why);
    return 2;
}

bool number(const std::string& s, long low, long high, int& out) {
    if (s.empty() || s.size() > 7 || s.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const long v = std::atol(s.c_str());
    if (v < low || v > high) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    scoreload::LoadOptions options;
    int slow = 0;
    int slowPort = 0;
    int dripMs = 2000;
    int slowSources = 0;
    int seconds = 10;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            usage("load for the score server");
            return 0;
        }
        if (i + 1 >= args.size()) {
            return usage(("\"" + a + "\" needs a value").c_str());
        }
        const std::string& v = args[++i];
        bool ok = true;
        if (a == "--port") {
            std::size_t start = 0;
            while (ok && start <= v.size()) {
                const std::size_t comma = std::min(v.find(',', start), v.size());
                int port = 0;
                ok = number(v.substr(start, comma - start), 1, 65535, port);
                options.ports.push_back(port);
                start = comma + 1;
            }
        } else if (a == "--clients") {
            ok = number(v, 1, 256, options.clients);
        } else if (a == "--requests") {
            ok = number(v, 1, 1000000, options.maxRequests);
        } else if (a == "--seconds") {
            ok = number(v, 1, 600, seconds);
        } else if (a == "--submit-percent") {
            ok = number(v, 0, 100, options.submitPercent);
        } else if (a == "--max-rank") {
            ok = number(v, 1, 1000000, options.maxRank);
        } else if (a == "--rank") {
            ok = number(v, 1, 1000000, options.rank);
        } else if (a == "--names") {
            ok = !v.empty() && v.size() <= 6 && v.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
            options.namePrefix = v;
        } else if (a == "--keep-alive") {
            int on = 1;
            ok = number(v, 0, 1, on);
            options.keepAlive = on == 1;
        } else if (a == "--accepted") {
            options.acceptedFile = v;
        } else if (a == "--replay") {
            std::ifstream in(v, std::ios::binary);
            std::getline(in, options.replayText);
            ok = !options.replayText.empty();
        } else if (a == "--replay-score") {
            ok = number(v, 0, 9999999, options.replayScore);
        } else if (a == "--slow") {
            ok = number(v, 0, 2000, slow);
        } else if (a == "--slow-port") {
            ok = number(v, 1, 65535, slowPort);
        } else if (a == "--drip-ms") {
            ok = number(v, 50, 60000, dripMs);
        } else if (a == "--slow-sources") {
            ok = number(v, 1, 250, slowSources);
        } else {
            return usage(("unknown argument \"" + a + "\"").c_str());
        }
        if (!ok) {
            return usage(("bad value for " + a).c_str());
        }
    }
    if (options.ports.empty()) {
        return usage("--port is needed");
    }
    options.seconds = seconds;
    std::signal(SIGPIPE, SIG_IGN);
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }

    std::unique_ptr<scoreload::SlowClients> hostile;
    if (slow > 0) {
        hostile = std::make_unique<scoreload::SlowClients>(slowPort > 0 ? slowPort : options.ports.front(), slow, dripMs,
                                                          slowSources);
        hostile->start();
        // Let them all get in before the measured clients start.
        for (int waited = 0; waited < 100 && hostile->open() < slow; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::printf("slow      open=%d\n", hostile->open());
    }
    const scoreload::LoadReport report = scoreload::runLoad(options);
    if (hostile) {
        std::printf("slow      open=%d cut=%d\n", hostile->open(), hostile->cut());
        hostile->stop();
    }
    scoreload::printReport(report, stdout);
    return 0;
}
