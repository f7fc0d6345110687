#include "engine/platform/FileGameServiceStore.h"

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/SmallTextFile.h"

#include <algorithm>

namespace engine::platform {

namespace fs = std::filesystem;

// The local game service's file:
//
//     # Skellow Brumb game service
//     score<TAB>leaderboard id<TAB>42<TAB>2026-01-31
//     achievement<TAB>achievement id<TAB>100

namespace {

constexpr const char* STORE_HEADER = "# Skellow Brumb game service\n";
constexpr std::uintmax_t MAX_STORE_BYTES = 1 << 20;
// Log lines for one bad file stop here.
constexpr int MAX_DROP_LOG_LINES = 10;

// Returns one part more than there are tabs, empty ones included: "a<TAB><TAB>b" gives "a", "" and
// "b". load relies on this when it tells record types apart by their number of parts.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t tab = line.find('\t', from);
        parts.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) {
            return parts;
        }
        from = tab + 1;
    }
}


// Replaces `file` with `text` so that a crash at any moment leaves the old
// file or the new one: a temporary file in the same folder, synced, renamed
// over it, then the folder synced. Returns what went wrong, or nothing.

}  // namespace

FileGameServiceStore::FileGameServiceStore(fs::path file) : _file(std::move(file)) { load(); }

FileGameServiceStore::FileGameServiceStore(std::unique_ptr<PreferenceBacking> backing) : _backing(std::move(backing)) {
    if (_backing != nullptr) {
        load();
    }
}

std::string FileGameServiceStore::where() const { return _backing != nullptr ? _backing->name() : _file.string(); }

bool FileGameServiceStore::isValidId(const std::string& id) {
    if (id.empty() || id.size() > 256) {
        return false;
    }
    // The cast matters where char is signed: bytes from 0x80 up would be negative and fail the
    // test, and with them UTF-8 identifiers.
    return std::all_of(id.begin(), id.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; });
}

void FileGameServiceStore::load() {
    std::string text;
    if (_backing != nullptr) {
        if (!_backing->read(text)) {
            return;
        }
        if (text.size() > MAX_STORE_BYTES) {
            keepAside("too large");
            return;
        }
    } else {
        SmallTextFile read = readSmallTextFile(_file, MAX_STORE_BYTES);
        if (read.status == SmallTextFile::Status::Missing) {
            return;
        }
        if (read.status == SmallTextFile::Status::NoAccess) {
            keepOff("the save file cannot be read");
            logLine("game service: %s cannot be opened for reading (%s); it is not corrupt and will not be saved over",
                    _file.string().c_str(), read.why.c_str());
            return;
        }
        if (read.status == SmallTextFile::Status::Bad) {
            keepAside(read.why);
            return;
        }
        text = std::move(read.text);
    }
    // Keep every line that makes sense; a stray edit must not cost the other scores.
    int number = 0;
    int dropped = 0;
    for (const std::string_view raw : splitLines(text)) {
        ++number;
        const std::string line(trimBlanks(raw));
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> parts = splitTabs(line);
        for (std::string& part : parts) {
            part = std::string(trimBlanks(part));
        }
        int value = 0;
        if (parts.size() == 4 && parts[0] == "score" && isValidId(parts[1]) &&
            parseDecimal(parts[2], value) == IntParse::Ok && parts[3].size() == 10) {
            insertBest(_boards[parts[1]], {value, parts[3]});
        } else if (parts.size() == 3 && parts[0] == "achievement" && isValidId(parts[1]) &&
                   parseDecimal(parts[2], value) == IntParse::Ok && value >= 0 && value <= 100) {
            _achievements[parts[1]] = std::max(_achievements[parts[1]], value);
        } else if (++dropped <= MAX_DROP_LOG_LINES) {
            logLine("game service: %s line %d is not understood and left out", where().c_str(), number);
        }
    }
    if (dropped == 0) {
        return;
    }
    const std::string aside =
        _backing != nullptr ? _backing->keepAside() : keepCopyAside(_file, text).string();
    if (aside.empty()) {
        keepOff("the old save cannot be kept");
        logLine("game service: %s: %d lines left out, and the file cannot be kept aside; nothing will be saved over it",
                where().c_str(), dropped);
    } else {
        logLine("game service: %s: %d lines left out; the file as it was is kept as %s", where().c_str(), dropped,
                aside.c_str());
    }
}

void FileGameServiceStore::keepOff(const std::string& reason) {
    _keepOff = true;
    _keepOffReason = reason;
    _trouble.set(reason);
}

void FileGameServiceStore::keepAside(const std::string& why) {
    const std::string aside = _backing != nullptr ? _backing->keepAside() : engine::moveAside(_file).string();
    if (aside.empty()) {
        keepOff("the old save cannot be kept");
        logLine("game service: %s is unreadable (%s) and cannot be moved aside; nothing will be saved over it",
                where().c_str(), why.c_str());
    } else {
        logLine("game service: %s is unreadable (%s); starting afresh, the file is kept as %s", where().c_str(),
                why.c_str(), aside.c_str());
    }
}

bool FileGameServiceStore::save() {
    _dirty = true;
    if (_keepOff) {
        // The reason was set when the file was found; this entry stays in memory.
        if (_trouble.failed(_keepOffReason)) {
            logLine("game service: %s is not saved over; this session's scores stay in memory", where().c_str());
        }
        _trouble.tell(onProblem);
        return false;
    }
    std::string text = STORE_HEADER;
    for (const auto& [id, board] : _boards) {
        for (const LeaderboardEntry& e : board) {
            text += "score\t" + id + "\t" + std::to_string(e.score) + "\t" + e.date + "\n";
        }
    }
    for (const auto& [id, percent] : _achievements) {
        text += "achievement\t" + id + "\t" + std::to_string(percent) + "\n";
    }
    int errorNumber = 0;
    const std::string error =
        _backing != nullptr ? _backing->write(text) : engine::replaceFileAtomically(_file, text, &errorNumber);
    if (!error.empty()) {
        // One line per streak of failures; the player is told on screen.
        if (_trouble.failed(_backing != nullptr ? "storage unavailable" : SaveProblem::reasonFor(errorNumber))) {
            logLine("game service: cannot save %s (%s); the scores are kept in memory", where().c_str(), error.c_str());
        }
        _trouble.tell(onProblem);
        return false;
    }
    if (_trouble.cleared()) {
        logDetail("game service: saved %s again", where().c_str());
    }
    _dirty = false;
    return true;
}

bool FileGameServiceStore::autoSave(float now) {
    _trouble.tell(onProblem);
    if (!_dirty) {
        return true;
    }
    if (!_trouble.mayTry(now)) {
        return false;
    }
    if (save()) {
        return true;
    }
    _trouble.backOff(now);
    return false;
}

bool FileGameServiceStore::flush() {
    _trouble.tell(onProblem);
    return !_dirty || save();
}

bool FileGameServiceStore::submitScore(const std::string& leaderboardId, int score, const std::string& date) {
    // Refused before it reaches memory, because a bad value would damage the saved text: a tab
    // inside the identifier would give the line five parts, and load would drop it.
    if (!isValidId(leaderboardId) || date.size() != 10) {
        logLine("game service: leaderboard id or date refused");
        return false;
    }
    MemoryGameServiceStore::submitScore(leaderboardId, score, date);
    return save();
}

bool FileGameServiceStore::reportAchievement(const std::string& achievementId, int percent) {
    if (!isValidId(achievementId)) {
        logLine("game service: achievement id refused");
        return false;
    }
    const int before = achievementProgress(achievementId);
    MemoryGameServiceStore::reportAchievement(achievementId, percent);
    // Unchanged progress counts as success without touching the file.
    return achievementProgress(achievementId) == before || save();
}

}  // namespace engine::platform
