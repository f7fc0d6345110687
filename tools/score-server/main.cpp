// skellow-brumb's reference score server:
//   skellow-score-server --port P --db FILE [--bind ADDR]
// Listens on 127.0.0.1 unless told otherwise; --port 0 takes any free port
// and prints it. Stops cleanly on SIGINT or SIGTERM.

#include "tools/score-server/ScoreServer.h"

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

int usage(const char* why) {
    std::fprintf(stderr,
                 "skellow-score-server: %s\n\n"
                 "Usage: skellow-score-server --port P --db FILE [--bind ADDR]\n"
                 "  --port P     TCP port to listen on (0 picks a free one)\n"
                 "  --db FILE    SQLite database (made when missing)\n"
                 "  --bind ADDR  address to listen on (default 127.0.0.1)\n",
                 why);
    return 2;
}

bool parsePort(const std::string& s, int& out) {
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    out = std::atoi(s.c_str());
    return out <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int port = -1;
    std::string db;
    std::string bind = "127.0.0.1";
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--port" && hasValue) {
            if (!parsePort(args[++i], port)) {
                return usage("--port needs a number from 0 to 65535");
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

    std::string error;
    auto scores = scoreserver::ScoreServer::open(db, &error);
    if (!scores) {
        std::fprintf(stderr, "skellow-score-server: %s\n", error.c_str());
        return 1;
    }

    // Signals are taken by this thread alone, with sigwait, so stopping is not done inside a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    scores->mount(server);
    const int bound = port == 0 ? server.bind_to_any_port(bind) : (server.bind_to_port(bind, port) ? port : -1);
    if (bound < 0) {
        std::fprintf(stderr, "skellow-score-server: cannot listen on %s:%d\n", bind.c_str(), port);
        return 1;
    }
    std::printf("skellow-score-server: listening on %s:%d, game \"%s\", database %s\n", bind.c_str(), bound,
                scores->gameIdentifier().c_str(), db.c_str());
    std::fflush(stdout);

    std::thread listener([&server] { server.listen_after_bind(); });
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    listener.join();
    return 0;
}
