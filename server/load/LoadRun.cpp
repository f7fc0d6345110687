#include "server/load/LoadRun.h"

#include "content/BuildSettings.h"
#include "scores/ScoreCipher.h"
#include "server/ScoreServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace scoreload {

namespace {

using Clock = std::chrono::steady_clock;

// Letters only: the server takes nothing else in a name.
std::string letters(long long n) {
    std::string s;
    do {
        s.push_back(static_cast<char>('a' + n % 26));
        n /= 26;
    } while (n > 0);
    return s;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const std::size_t at = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
    return v[at];
}

void merge(Timings& into, const Timings& from) {
    into.millis.insert(into.millis.end(), from.millis.begin(), from.millis.end());
    into.ok += from.ok;
    into.refused += from.refused;
    into.failed += from.failed;
}

}  // namespace

LoadReport runLoad(const LoadOptions& options) {
    const std::string game = content::build::SCORE_GAME_ID;
    const std::string key = content::build::SCORE_CIPHER_KEY;
    std::atomic<int> issued{0};
    std::atomic<long long> nameCounter{0};
    std::mutex merging;
    LoadReport report;
    std::FILE* accepted = options.acceptedFile.empty() ? nullptr : std::fopen(options.acceptedFile.c_str(), "w");
    const auto start = Clock::now();
    const auto until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));

    auto client = [&](int id) {
        std::mt19937 random(static_cast<unsigned>(1000 + id));
        std::uniform_int_distribution<int> percent(0, 99);
        std::uniform_int_distribution<int> score(1, 999999999);
        std::uniform_int_distribution<int> page(0, std::max(0, (options.maxRank - 1) / 10));
        Timings submit;
        Timings retrieve;
        std::vector<std::string> mine;
        std::size_t server = static_cast<std::size_t>(id) % options.ports.size();
        auto connect = [&] {
            auto c = std::make_unique<httplib::Client>("127.0.0.1", options.ports[server]);
            c->set_connection_timeout(2, 0);
            c->set_read_timeout(10, 0);
            c->set_keep_alive(options.keepAlive);
            c->set_tcp_nodelay(true);
            return c;
        };
        auto http = connect();
        while (Clock::now() < until && issued.fetch_add(1) < options.maxRequests) {
            const bool isSubmit = percent(random) < options.submitPercent;
            httplib::Params params;
            std::string name;
            int value = 0;
            if (isSubmit) {
                name = options.namePrefix + letters(nameCounter.fetch_add(1));
                value = options.replayText.empty() ? score(random) : options.replayScore;
                ScoreCipher cipher;
                params = {{"data_string", cipher.encryptString(key, std::to_string(value) + "_" + game + "_" + name)},
                          {"time_based", "0"}};
                if (!options.replayText.empty()) {
                    params.emplace("replay", options.replayText);
                }
            } else {
                const int rank = options.rank > 0 ? options.rank : 1 + 10 * page(random);
                params = {{"game_name", game}, {"min_rank", std::to_string(rank)}, {"time_based", "0"}};
            }
            const auto sent = Clock::now();
            const auto r = http->Post(isSubmit ? scoreserver::SUBMIT_PATH : scoreserver::RETRIEVE_PATH, params);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            Timings& t = isSubmit ? submit : retrieve;
            if (!r) {
                ++t.failed;
                // That server is gone or stuck: carry on with the next one, as a proxy would.
                server = (server + 1) % options.ports.size();
                http = connect();
                continue;
            }
            t.millis.push_back(ms);
            if (r->status == 200) {
                ++t.ok;
                if (isSubmit) {
                    mine.push_back(name + " " + std::to_string(value));
                }
            } else {
                ++t.refused;
            }
        }
        std::lock_guard<std::mutex> lock(merging);
        merge(report.submit, submit);
        merge(report.retrieve, retrieve);
        if (accepted != nullptr) {
            for (const auto& line : mine) {
                std::fprintf(accepted, "%s\n", line.c_str());
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < options.clients; ++i) {
        threads.emplace_back(client, i);
    }
    for (auto& t : threads) {
        t.join();
    }
    report.elapsedSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (accepted != nullptr) {
        std::fclose(accepted);
    }
    return report;
}

void printReport(const LoadReport& report, std::FILE* out) {
    auto line = [&](const char* what, const Timings& t) {
        std::fprintf(out, "%-9s answered=%zu ok=%d refused=%d failed=%d req/s=%.0f p50=%.2fms p99=%.2fms max=%.2fms\n",
                     what, t.millis.size(), t.ok, t.refused, t.failed,
                     static_cast<double>(t.millis.size()) / std::max(report.elapsedSeconds, 1e-9),
                     percentile(t.millis, 0.50), percentile(t.millis, 0.99), percentile(t.millis, 1.0));
    };
    Timings all = report.submit;
    merge(all, report.retrieve);
    line("submit", report.submit);
    line("retrieve", report.retrieve);
    line("all", all);
    std::fprintf(out, "elapsed=%.2fs\n", report.elapsedSeconds);
}

}  // namespace scoreload
