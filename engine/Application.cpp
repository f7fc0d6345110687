/*
 * Launch options sit in one shared map, and the clock answers from its override while one is set,
 * otherwise from the system. parseLocalTime only fills a LocalTime; passing it to
 * setLocalTimeOverride is the caller's step.
 */
#include "engine/Application.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {

std::map<std::string, std::string>& Application::options() {
    static std::map<std::string, std::string> o;
    return o;
}

std::string Application::option(const std::string& name) {
    auto it = options().find(name);
    return it == options().end() ? std::string() : it->second;
}

void Application::setOption(const std::string& name, const std::string& value) {
    options()[name] = value;
}

// Headless mode and the clock override keep their values here.
void Application::reset() {
    _quitRequested = false;
    _targetFrameRate = 60;
    _pendingScene.clear();
    _hasFocus = true;
    _minimized = false;
    options().clear();
}

LocalTime Clock::localTime() {
    if (_override) {
        return *_override;
    }
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0, hence the two offsets.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::int64_t Clock::secondsSinceEpoch() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// `out` is written only on success, so a caller's earlier value survives bad text.
bool Clock::parseLocalTime(const std::string& text, LocalTime& out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    char tail = 0;
    // %c catches leftovers: "2000-1-02T03:04x" is 16 characters long but gives six conversions, so
    // it fails.
    if (text.size() != 16 || std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &y, &mo, &d, &h, &mi, &tail) != 5) {
        return false;
    }
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':') {
        return false;
    }
    static const int daysIn[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mo < 1 || mo > 12 || d < 1 || d > daysIn[mo - 1] || h < 0 || h > 23 || mi < 0 || mi > 59) {
        return false;
    }
    out = {y, mo, d, h, mi, 0};
    return true;
}

}  // namespace engine
