#pragma once
// How often one address may submit: a token bucket per address, `burst`
// submissions at once and then `perMinute` a minute. A player sends a score
// only when a run beat the last one sent, so the default is far more than a
// player (or a family behind one address) ever needs, and far less than a
// script minting names. The buckets of addresses that have gone quiet are
// forgotten, so a flood of addresses cannot grow the server without bound.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scoreserver {

class SubmitLimiter final {
public:
    using Clock = std::chrono::steady_clock;

    // perMinute 0: no limit.
    SubmitLimiter(int perMinute, int burst) : _perMinute(perMinute), _burst(burst < 1 ? 1 : burst) {}

    // True when `client` may submit now (and it is counted); otherwise false,
    // with the seconds until it may.
    bool take(const std::string& client, int& retryAfterSeconds) { return take(client, Clock::now(), retryAfterSeconds); }
    bool take(const std::string& client, Clock::time_point now, int& retryAfterSeconds);

    std::size_t tracked() const;

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point at;
    };
    double refilled(const Bucket& b, Clock::time_point now) const;
    void forgetQuiet(Clock::time_point now);

    int _perMinute;
    int _burst;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
    Clock::time_point _lastSweep;
};

}  // namespace scoreserver
