#include "server/Outage.h"

#include <algorithm>
#include <cstdio>

namespace scoreserver {

namespace {

double secondsBetween(Outage::Clock::time_point from, Outage::Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

Outage::Outage(Settings settings, Log log) : _settings(settings), _log(std::move(log)) {
    if (!_log) {
        _log = [](const std::string& line) { std::fprintf(stderr, "skellow-score-server: %s\n", line.c_str()); };
    }
    _settings.firstBackoffMillis = std::max(1, _settings.firstBackoffMillis);
    _settings.lastBackoffMillis = std::max(_settings.firstBackoffMillis, _settings.lastBackoffMillis);
    _settings.reportSeconds = std::max(1, _settings.reportSeconds);
}

Outage::Admission Outage::admit() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_down) {
        return {};
    }
    const auto now = Clock::now();
    if (!_probing && now >= _retryAt) {
        _probing = true;
        return {true, true, 0};
    }
    ++_refused;
    ++_refusedSinceReport;
    report(now);
    return {false, false, secondsUntilRetry(now)};
}

void Outage::succeeded() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_down) {
        return;
    }
    const auto now = Clock::now();
    char line[256];
    std::snprintf(line, sizeof line, "the database is back after %.1f s; %lld requests were answered 503 meanwhile",
                  secondsBetween(_since, now), _refused);
    _log(line);
    _down = false;
    _probing = false;
    _refused = 0;
    _refusedSinceReport = 0;
}

int Outage::failed(const Admission& admission, const std::string& why) {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto now = Clock::now();
    _why = why;
    ++_refused;
    ++_refusedSinceReport;
    if (!_down) {
        _down = true;
        _probing = false;
        _since = now;
        _lastReport = now;
        _backoffMillis = _settings.firstBackoffMillis;
        _retryAt = now + std::chrono::milliseconds(_backoffMillis);
        _refusedSinceReport = 0;
        _log("the database is unavailable: " + why + "; answering 503 until it is back");
        return secondsUntilRetry(now);
    }
    if (admission.probe) {
        _probing = false;
        _backoffMillis = std::min(_settings.lastBackoffMillis, _backoffMillis * 2);
        _retryAt = now + std::chrono::milliseconds(_backoffMillis);
    }
    report(now);
    return secondsUntilRetry(now);
}

bool Outage::down() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _down;
}

long long Outage::refusedInOutage() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _down ? _refused : 0;
}

void Outage::report(Clock::time_point now) {
    if (secondsBetween(_lastReport, now) < _settings.reportSeconds) {
        return;
    }
    char line[192];
    std::snprintf(line, sizeof line, "the database is still unavailable after %.0f s: %lld requests answered 503 in the last %.0f s",
                  secondsBetween(_since, now), _refusedSinceReport, secondsBetween(_lastReport, now));
    _log(std::string(line) + " (" + _why + ")");
    _lastReport = now;
    _refusedSinceReport = 0;
}

int Outage::secondsUntilRetry(Clock::time_point now) const {
    const double left = secondsBetween(now, _retryAt);
    return std::max(1, static_cast<int>(left + 0.999));
}

}  // namespace scoreserver
