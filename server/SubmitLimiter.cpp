#include "server/SubmitLimiter.h"

#include <algorithm>
#include <cmath>

namespace scoreserver {

namespace {
// Past this many addresses the quiet ones are forgotten; past the second, all of them.
constexpr std::size_t SWEEP_AT = 4096;
constexpr std::size_t MOST = 262144;
}  // namespace

double SubmitLimiter::refilled(const Bucket& b, Clock::time_point now) const {
    const double minutes = std::chrono::duration<double>(now - b.at).count() / 60.0;
    return std::min(static_cast<double>(_burst), b.tokens + minutes * _perMinute);
}

bool SubmitLimiter::take(const std::string& client, Clock::time_point now, int& retryAfterSeconds) {
    retryAfterSeconds = 0;
    if (_perMinute <= 0) {
        return true;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    if (_buckets.size() >= SWEEP_AT) {
        forgetQuiet(now);
    }
    auto [it, fresh] = _buckets.try_emplace(client);
    Bucket& b = it->second;
    b.tokens = fresh ? _burst : refilled(b, now);
    b.at = now;
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return true;
    }
    retryAfterSeconds = std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) * 60.0 / _perMinute)));
    return false;
}

void SubmitLimiter::forgetQuiet(Clock::time_point now) {
    // At most once a second: a sweep walks every bucket.
    if (now - _lastSweep < std::chrono::seconds(1) && _buckets.size() < MOST) {
        return;
    }
    _lastSweep = now;
    std::erase_if(_buckets, [&](const auto& entry) { return refilled(entry.second, now) >= _burst; });
    if (_buckets.size() >= MOST) {
        _buckets.clear();
    }
}

std::size_t SubmitLimiter::tracked() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _buckets.size();
}

}  // namespace scoreserver
