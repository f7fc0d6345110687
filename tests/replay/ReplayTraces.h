#pragma once
// Comparing a run's trace with the trace of its replay: the replay counts
// frames from the one the run began in (frame 0), where the run's own trace
// counts from its launch. Log lines are diagnostics, not what the game did.

#include <cstdlib>
#include <string>
#include <vector>

namespace replaytest {

inline long frameOf(const std::string& line) {
    const std::string key = "{\"frame\":";
    return line.rfind(key, 0) == 0 ? std::strtol(line.c_str() + key.size(), nullptr, 10) : -1;
}

inline std::string renumbered(const std::string& line, long frame) {
    const std::size_t comma = line.find(',');
    return "{\"frame\":" + std::to_string(frame) + line.substr(comma);
}

inline bool isLog(const std::string& line) { return line.find("\"event\":\"log\"") != std::string::npos; }

// The run's lines, frames [start, start + frames], renumbered from 0, no log lines.
inline std::vector<std::string> runSlice(const std::vector<std::string>& launch, long start, long frames) {
    std::vector<std::string> out;
    for (const std::string& line : launch) {
        const long f = frameOf(line);
        if (!isLog(line) && f >= start && f <= start + frames) {
            out.push_back(renumbered(line, f - start));
        }
    }
    return out;
}

inline std::vector<std::string> withoutLog(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (!isLog(line)) {
            out.push_back(line);
        }
    }
    return out;
}

// Empty when the replay's lines are the run's: frame 0 of the run may hold
// lines from before the run began (the tap that began it), so the replay's
// frame 0 must be the end of the run's; every later frame the same.
inline std::string difference(const std::vector<std::string>& run, const std::vector<std::string>& replayed) {
    std::vector<std::string> run0;
    std::vector<std::string> rep0;
    std::vector<std::string> runRest;
    std::vector<std::string> repRest;
    for (const auto& l : run) {
        (frameOf(l) == 0 ? run0 : runRest).push_back(l);
    }
    for (const auto& l : replayed) {
        (frameOf(l) == 0 ? rep0 : repRest).push_back(l);
    }
    if (rep0.size() > run0.size() ||
        !std::equal(rep0.begin(), rep0.end(), run0.end() - static_cast<long>(rep0.size()))) {
        return "frame 0 differs";
    }
    for (std::size_t i = 0; i < runRest.size() || i < repRest.size(); ++i) {
        const std::string a = i < runRest.size() ? runRest[i] : "(nothing)";
        const std::string b = i < repRest.size() ? repRest[i] : "(nothing)";
        if (a != b) {
            return "line " + std::to_string(i) + ":\n  run:    " + a + "\n  replay: " + b;
        }
    }
    return {};
}

}  // namespace replaytest
