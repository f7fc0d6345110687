#pragma once
// What the server knows of its database's health, so that an outage costs
// neither the database nor the log more than it must. A circuit breaker:
//
//   up    every request goes to the database;
//   down  after a request found the database away: requests are answered 503
//         at once, and after a back-off (doubling from `firstBackoffMillis`
//         up to `lastBackoffMillis`) one request at a time is let through as
//         a probe; the first that succeeds brings the server back up.
//
// The outage is logged once when it starts, as a count now and then while it
// lasts (every `reportSeconds`, when requests come), and once when it ends.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace scoreserver {

struct OutageSettings {
    int firstBackoffMillis = 250;
    int lastBackoffMillis = 5000;
    int reportSeconds = 10;
};

class Outage final {
public:
    using Clock = std::chrono::steady_clock;
    using Settings = OutageSettings;
    // Where the lines go; the server's standard error unless told otherwise.
    using Log = std::function<void(const std::string&)>;

    explicit Outage(Settings settings = {}, Log log = {});

    struct Admission {
        bool go = true;      // may try the database
        bool probe = false;  // the one request let through while it is down
        int retryAfterSeconds = 0;
    };
    Admission admit();
    // The outcome of an admitted request; a failure returns the seconds a
    // client should wait before it comes back.
    void succeeded();
    int failed(const Admission& admission, const std::string& why);

    bool down() const;
    // Requests answered 503 in this outage (0 while up), for the tests.
    long long refusedInOutage() const;

private:
    void report(Clock::time_point now);
    int secondsUntilRetry(Clock::time_point now) const;

    Settings _settings;
    Log _log;
    mutable std::mutex _mutex;
    bool _down = false;
    bool _probing = false;
    int _backoffMillis = 0;
    Clock::time_point _since;
    Clock::time_point _retryAt;
    Clock::time_point _lastReport;
    long long _refused = 0;
    long long _refusedSinceReport = 0;
    std::string _why;
};

}  // namespace scoreserver
