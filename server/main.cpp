// skellow-brumb's reference score server:
//   skellow-score-server --port P --db FILE|postgresql://user@host:port/dbname [options]
// Listens on 127.0.0.1 unless told otherwise; --port 0 takes any free port
// and prints it. Stops cleanly on SIGINT or SIGTERM.

#include "engine/Assets.h"
#include "server/HttpFront.h"
#include "server/ScoreServer.h"
#include "server/VerifyPool.h"
#include "verify/ReplayVerifier.h"
#include "verify/VerifyWorker.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

int usage(const char* why) {
    std::fprintf(stderr,
                 "skellow-score-server: %s\n\n"
                 "Usage: skellow-score-server --port P --db WHERE [options]\n"
                 "  --port P                TCP port to listen on (0 picks a free one)\n"
                 "  --db FILE               SQLite database file (made when missing)\n"
                 "  --db postgresql://user@host:port/dbname\n"
                 "                          PostgreSQL database that several servers may share\n"
                 "                          (the table is made when missing)\n"
                 "  --bind ADDR             IPv4 address to listen on (default 127.0.0.1)\n"
                 "  --threads N             request threads, and database connections (default 4)\n"
                 "  --db-timeout MS         longest a request waits on the database, in milliseconds, before\n"
                 "                          it is answered 503 (default 2000)\n"
                 "  --submit-rate N         submissions one address may make a minute, after a burst of\n"
                 "                          --submit-burst (default 10 and 10; 0: no limit, for a server\n"
                 "                          behind a proxy that limits them per player)\n"
                 "  --submit-burst N        submissions one address may make at once (default 10)\n"
                 "  --max-connections N     open connections at once (default 512)\n"
                 "  --per-ip-limit N        open connections from one address (default 64; 0: no limit,\n"
                 "                          for a server behind a reverse proxy)\n"
                 "  --request-timeout S     seconds a request may take from first byte to reply (default 10)\n"
                 "  --idle-timeout S        seconds a kept-alive connection may stay silent (default 10)\n"
                 "  --verify off|mark|require\n"
                 "                          what a submission's replay is for: off ignores it; mark (the\n"
                 "                          default) keeps every score and whether its replay proved it;\n"
                 "                          require refuses a score its replay does not prove\n"
                 "  --verify-workers N      replays checked at once, one process each (default: the cores)\n"
                 "  --verify-queue N        submissions that may wait for a check; past that, 503\n"
                 "                          (default 8 for each worker)\n"
                 "  --verify-cpu S          processor seconds one check may take (default 30)\n"
                 "  --assets DIR            the game's assets, which the checks play with (default: beside\n"
                 "                          the program, then the install's)\n",
                 why);
    return 2;
}

bool parseNumber(const std::string& s, int low, int high, int& out) {
    if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    out = std::atoi(s.c_str());
    return out >= low && out <= high;
}

// Every open connection is a descriptor: take what the system allows.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// A replay checker, started by the server itself: --verify-worker --assets DIR --verify-cpu S.
int verifyWorker(const std::vector<std::string>& args) {
    std::string assets = verify::findGameAssets();
    int cpu = 30;
    for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--assets") {
            assets = args[i + 1];
        } else if (args[i] == "--verify-cpu") {
            cpu = std::max(1, std::atoi(args[i + 1].c_str()));
        }
    }
    engine::Assets::setRoot(assets);
    return verify::runVerifyWorker(3, 4, cpu);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--verify-worker") {
        return verifyWorker(args);
    }
    int port = -1;
    std::string db;
    std::string bind = "127.0.0.1";
    scoreserver::HttpLimits limits;
    scoreserver::ServerOptions options;
    int verifyWorkers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int verifyQueue = -1;
    int verifyCpu = 30;
    std::string assets;
    struct NumberOption {
        const char* name;
        int low;
        int high;
        int* value;
    };
    const NumberOption numbers[] = {
        {"--port", 0, 65535, &port},
        {"--threads", 1, 64, &limits.threads},
        {"--max-connections", 1, 100000, &limits.maxConnections},
        {"--per-ip-limit", 0, 100000, &limits.perAddress},
        {"--request-timeout", 1, 3600, &limits.requestSeconds},
        {"--idle-timeout", 1, 3600, &limits.idleSeconds},
        {"--db-timeout", 100, 600000, &options.store.timeoutMillis},
        {"--submit-rate", 0, 100000, &options.submitsPerMinute},
        {"--submit-burst", 1, 100000, &options.submitBurst},
        {"--verify-workers", 1, 1024, &verifyWorkers},
        {"--verify-queue", 0, 100000, &verifyQueue},
        {"--verify-cpu", 1, 3600, &verifyCpu},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        const NumberOption* number = nullptr;
        for (const auto& n : numbers) {
            if (args[i] == n.name) {
                number = &n;
            }
        }
        if (number != nullptr && hasValue) {
            if (!parseNumber(args[++i], number->low, number->high, *number->value)) {
                return usage((std::string(number->name) + " needs a number from " + std::to_string(number->low) +
                              " to " + std::to_string(number->high))
                                 .c_str());
            }
        } else if (args[i] == "--db" && hasValue) {
            db = args[++i];
        } else if (args[i] == "--bind" && hasValue) {
            bind = args[++i];
        } else if (args[i] == "--verify" && hasValue) {
            if (!scoreserver::parseVerifyMode(args[++i], options.verify)) {
                return usage("--verify takes off, mark or require");
            }
        } else if (args[i] == "--assets" && hasValue) {
            assets = args[++i];
        } else if (args[i] == "--help" || args[i] == "-h") {
            usage("the online score table of Skellow Brumb");
            return 0;
        } else {
            return usage(("unknown or incomplete argument \"" + args[i] + "\"").c_str());
        }
    }
    if (port < 0 || db.empty()) {
        return usage("--port and --db are needed");
    }
    raiseDescriptorLimit();

    // The port first: a server that cannot listen leaves the database alone.
    std::string error;
    scoreserver::ListeningSocket socket;
    if (!socket.open(bind, port, &error)) {
        std::fprintf(stderr, "skellow-score-server: %s\n", error.c_str());
        return 1;
    }
    options.store.connections = limits.threads;
    if (options.verify != scoreserver::VerifyMode::Off) {
        if (assets.empty()) {
            assets = verify::findGameAssets();
        }
        std::error_code ec;
        if (!std::filesystem::is_directory(assets, ec)) {
            std::fprintf(stderr,
                         "skellow-score-server: cannot check replays: no game assets at %s (give --assets DIR, "
                         "or --verify off)\n",
                         assets.c_str());
            return 1;
        }
        const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
        scoreserver::VerifySettings checks;
        checks.command = {ec ? std::string(argv[0]) : self.string(), "--verify-worker", "--assets", assets,
                          "--verify-cpu", std::to_string(verifyCpu)};
        checks.workers = verifyWorkers;
        checks.queue = verifyQueue >= 0 ? verifyQueue : 8 * verifyWorkers;
        checks.cpuSeconds = verifyCpu;
        options.checker = std::make_shared<scoreserver::VerifyPool>(checks);
    }
    auto scores = scoreserver::ScoreServer::open(db, &error, options);
    if (!scores) {
        std::fprintf(stderr, "skellow-score-server: %s\n", error.c_str());
        return 1;
    }

    // Signals are taken by this thread alone, with sigwait, so stopping is not done inside a
    // handler; the mask is set before any thread starts, so they all inherit it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    scoreserver::HttpFront front(*scores, limits);
    if (!front.start(std::move(socket), &error)) {
        std::fprintf(stderr, "skellow-score-server: %s\n", error.c_str());
        return 1;
    }
    static const char* const MODES[] = {"off", "mark", "require"};
    std::printf("skellow-score-server: listening on %s:%d, game \"%s\", database %s, replays %s\n", bind.c_str(),
                front.port(), scores->gameIdentifier().c_str(), scores->store().describe().c_str(),
                MODES[static_cast<int>(options.verify)]);
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    front.stop();
    return 0;
}
