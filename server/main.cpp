// skellow-brumb's reference score server:
//   skellow-score-server --port P --db FILE|postgresql://user@host:port/dbname [options]
// Listens on 127.0.0.1 unless told otherwise; --port 0 takes any free port
// and prints it. Stops cleanly on SIGINT or SIGTERM.

#include "server/HttpFront.h"
#include "server/ScoreServer.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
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
                 "  --idle-timeout S        seconds a kept-alive connection may stay silent (default 10)\n",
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

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int port = -1;
    std::string db;
    std::string bind = "127.0.0.1";
    scoreserver::HttpLimits limits;
    scoreserver::ServerOptions options;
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
    std::printf("skellow-score-server: listening on %s:%d, game \"%s\", database %s\n", bind.c_str(), front.port(),
                scores->gameIdentifier().c_str(), scores->store().describe().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    front.stop();
    return 0;
}
