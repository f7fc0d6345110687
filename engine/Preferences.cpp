#include "engine/Preferences.h"

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/SmallTextFile.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The leading '#' makes parse skip this line as a comment when the file is read back.
constexpr const char* HEADER = "# Skellow Brumb preferences\n";
// The game keeps a few dozen keys; anything this big is not our file.
constexpr std::uintmax_t MAX_FILE_BYTES = 1u << 20;

// Not owned. Null means that active falls back to the store in memory.
Preferences* g_active = nullptr;

Preferences& memoryDefault() {
    static Preferences store;
    return store;
}

// Takes an unsigned char on purpose: where char is signed, bytes from 0x80 up would be negative
// and pass as below 0x20.
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// A key for a log line: control bytes would break the line itself.
std::string printable(const std::string& key) {
    std::string out;
    for (const char ch : key.substr(0, 64)) {
        const auto c = static_cast<unsigned char>(ch);
        out += (isControl(c) || c >= 0x80) ? '?' : ch;
    }
    return out;
}


// Log lines for a bad file stop here; the count of the rest follows.
constexpr int MAX_DROP_LOG_LINES = 10;
struct ParsedText {
    std::map<std::string, int> values;
    int dropped = 0;   // lines that were left out
    int adjusted = 0;  // values clamped into the int range
};

// Keeps every line that makes sense and drops the rest, one log line each: a
// stray edit must not cost the player the whole file.
ParsedText parse(std::string_view text, const std::string& where) {
    ParsedText out;
    int lineNumber = 0;
    int logged = 0;
    auto drop = [&](const char* why) {
        ++out.dropped;
        if (++logged <= MAX_DROP_LOG_LINES) {
            logLine("Preferences: %s line %d left out: %s", where.c_str(), lineNumber, why);
        }
    };
    for (const std::string_view raw : splitLines(text)) {
        ++lineNumber;
        const std::string_view line = trimBlanks(raw);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // The first '=' ends the key; any later one becomes part of the value.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            drop("no '='");
            continue;
        }
        const std::string key(trimBlanks(line.substr(0, eq)));
        if (!Preferences::isValidKey(key)) {
            drop("not a key the game writes");
            continue;
        }
        int value = 0;
        const IntParse parsed = parseDecimal(trimBlanks(line.substr(eq + 1)), value);
        if (parsed == IntParse::Bad) {
            drop("the value is not a whole number");
            continue;
        }
        // The first usable line for a key wins: "a=1" then "a=2" keeps 1. The value is checked
        // before this, so a first line "a=x" does not claim the key and a following "a=2" is
        // taken.
        if (out.values.count(key) != 0) {
            drop("the key was given before");
            continue;
        }
        if (parsed == IntParse::Clamped) {
            ++out.adjusted;
            logLine("Preferences: %s line %d: %s is out of range, taken as %d", where.c_str(), lineNumber,
                    printable(key).c_str(), value);
        }
        out.values.emplace(key, value);
    }
    // With 13 bad lines, ten are logged one by one and this line reports the other 3.
    if (logged > MAX_DROP_LOG_LINES) {
        logLine("Preferences: %s: %d more lines left out", where.c_str(), logged - MAX_DROP_LOG_LINES);
    }
    return out;
}

}  // namespace

Preferences& Preferences::active() {
    return g_active != nullptr ? *g_active : memoryDefault();
}

void Preferences::setActive(Preferences* store) {
    g_active = store;
}

Preferences::Preferences() = default;

// A problem met while loading can only be stored, as the caller has had no chance to set onProblem
// yet; the next autoFlush or flush passes it on.
Preferences::Preferences(std::filesystem::path file) : _file(std::move(file)) {
    load();
}

Preferences::Preferences(std::unique_ptr<PreferenceBacking> backing) : _backing(std::move(backing)) {
    loadFromBacking();
}

Preferences::~Preferences() {
    // An installed store that goes away must not leave the game writing into it.
    if (g_active == this) {
        g_active = nullptr;
    }
}

// A key must survive the trip through the file: a leading '#' would read back as a comment, an '='
// would split the key, and blanks at its ends would be trimmed. "best#1" is accepted, "#best" is
// not.
bool Preferences::isValidKey(const std::string& key) {
    if (key.empty() || key.front() == '#') {
        return false;
    }
    for (const char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f || c == '=') {
            return false;
        }
    }
    return true;
}

int Preferences::getInt(const std::string& key, int defaultValue) const {
    const auto it = _values.find(key);
    return it != _values.end() ? it->second : defaultValue;
}

void Preferences::setInt(const std::string& key, int value) {
    if (!isValidKey(key)) {
        logLine("Preferences: refused the key \"%s\", the preference file cannot hold it",
                printable(key).c_str());
        return;
    }
    // emplace leaves an existing entry alone, so the old value can still be compared here. Writing
    // the same number again does not make the store dirty and so causes no save.
    const auto [it, inserted] = _values.emplace(key, value);
    if (inserted || it->second != value) {
        it->second = value;
        _dirty = true;
    }
    // Runs for each accepted write, even one that changes nothing; deleteKey and deleteAll do not
    // call it.
    if (onWrite) {
        onWrite(key, value);
    }
}

bool Preferences::hasKey(const std::string& key) const {
    return _values.count(key) != 0;
}

void Preferences::deleteKey(const std::string& key) {
    if (_values.erase(key) != 0) {
        _dirty = true;
    }
}

void Preferences::deleteAll() {
    if (!_values.empty()) {
        _values.clear();
        _dirty = true;
    }
}

bool Preferences::isDirty() const {
    return _dirty;
}

const std::filesystem::path& Preferences::file() const {
    return _file;
}

const std::string& Preferences::problem() const {
    return _trouble.text();
}

int Preferences::failedSaves() const {
    return _trouble.failedSaves();
}

void Preferences::tellProblem() {
    _trouble.tell(onProblem);
}

void Preferences::saveSoon() {
    _trouble.trySoon();
}

bool Preferences::autoFlush(float now) {
    tellProblem();
    if (!_dirty) {
        return true;
    }
    if (!_trouble.mayTry(now)) {
        return false;
    }
    if (flush()) {
        return true;
    }
    // A full disk rarely clears in the next frame; trying every frame only wears it.
    _trouble.backOff(now);
    return false;
}

// Tells flush whether it may write. On failure _asidePending stays set, so the next flush tries
// again before it touches the old save.
bool Preferences::keepOriginal(std::string& failure) {
    if (!_asidePending) {
        return true;
    }
    if (_backing) {
        const std::string aside = _backing->keepAside();
        if (aside.empty()) {
            failure = "the unreadable old text cannot be kept aside";
            return false;
        }
        _asidePending = false;
        logLine("Preferences: kept the unreadable %s as %s", _backing->name().c_str(), aside.c_str());
        return true;
    }
    const fs::path aside = _haveOriginal ? keepCopyAside(_file, _original) : moveAside();
    if (aside.empty()) {
        failure = "the unreadable old file cannot be kept aside";
        return false;
    }
    _asidePending = false;
    _original.clear();
    _haveOriginal = false;
    // moveAside answers with _file itself when the file was already gone; nothing was kept then,
    // so there is nothing to log.
    if (aside != _file) {
        logLine("Preferences: kept the unreadable %s as %s", _file.string().c_str(), aside.string().c_str());
    }
    return true;
}

bool Preferences::flush(bool force) {
    if (!_dirty && !force) {
        tellProblem();
        return true;
    }
    if (!_backing && _file.empty()) {
        _dirty = false;
        return true;
    }
    const std::string where = _backing ? _backing->name() : _file.string();
    std::string error;
    std::string reason;
    if (_unreadable) {
        error = "the file is there but cannot be read, so it is not saved over";
        reason = "the save file cannot be read";
    } else if (!keepOriginal(error)) {
        reason = "the old save cannot be kept";
    } else if (_backing) {
        error = _backing->write(serialise());
        reason = error.empty() ? "" : "storage unavailable";
    } else {
        int errorNumber = 0;
        error = writeFile(&errorNumber);
        reason = error.empty() ? "" : SaveProblem::reasonFor(errorNumber);
    }
    if (!error.empty()) {
        // The game tries again later; one line per streak of failures is enough.
        if (_trouble.failed(reason)) {
            logLine("Preferences: cannot save %s: %s; the progress is kept in memory", where.c_str(), error.c_str());
        }
        tellProblem();
        return false;
    }
    if (_trouble.cleared()) {
        logDetail("Preferences: saved %s again", where.c_str());
    }
    _dirty = false;
    return true;
}

void Preferences::load() {
    if (_file.empty()) {
        return;
    }
    SmallTextFile read = readSmallTextFile(_file, MAX_FILE_BYTES);
    switch (read.status) {
    case SmallTextFile::Status::Missing:
        return;  // a fresh installation
    case SmallTextFile::Status::NoAccess:
        _unreadable = true;
        _trouble.set("the save file cannot be read");
        logLine("Preferences: %s cannot be opened for reading (%s); it is not corrupt and will not be saved "
                "over, this session's progress stays in memory",
                _file.string().c_str(), read.why.c_str());
        return;
    case SmallTextFile::Status::Bad: {
        // Start from the defaults and keep the bad file for whoever wants to look at it.
        const fs::path aside = moveAside();
        if (aside.empty()) {
            _asidePending = true;
            logLine("Preferences: %s is unreadable (%s) and cannot be moved aside; starting from "
                    "defaults and not saving over it",
                    _file.string().c_str(), read.why.c_str());
        } else {
            logLine("Preferences: %s is unreadable (%s); starting from defaults, the file is kept "
                    "as %s",
                    _file.string().c_str(), read.why.c_str(), aside.string().c_str());
        }
        return;
    }
    case SmallTextFile::Status::Read:
        loadText(read.text, _file.string());
        return;
    }
}

void Preferences::loadText(const std::string& text, const std::string& where) {
    ParsedText parsed = parse(text, where);
    _values = std::move(parsed.values);
    // A text understood in full leaves the store not dirty, so loading alone does not rewrite the
    // file.
    if (parsed.dropped == 0 && parsed.adjusted == 0) {
        return;
    }
    // Keep the file as it was, then write back what was understood.
    _asidePending = true;
    _original = text;
    // A backing puts its own text aside through keepAside, so the copy in memory counts for files
    // alone.
    _haveOriginal = !_backing;
    std::string failure;
    if (keepOriginal(failure)) {
        // Dirty, so that the next flush writes the cleaned-up values even if the game changes
        // nothing.
        _dirty = true;
    } else {
        logLine("Preferences: %s: %s; not saving over it", where.c_str(), failure.c_str());
    }
}

void Preferences::loadFromBacking() {
    std::string text;
    if (!_backing->read(text)) {
        return;  // nothing saved yet
    }
    if (text.size() > MAX_FILE_BYTES) {
        const std::string aside = _backing->keepAside();
        if (aside.empty()) {
            _asidePending = true;
            logLine("Preferences: %s is unreadable (too large) and cannot be kept aside; starting from defaults "
                    "and not saving over it",
                    _backing->name().c_str());
        } else {
            logLine("Preferences: %s is unreadable (too large); starting from defaults, the text is kept as %s",
                    _backing->name().c_str(), aside.c_str());
        }
        return;
    }
    loadText(text, _backing->name());
}

// Three answers: the new path after a move, _file itself when nothing was there, and an empty path
// when the move failed.
fs::path Preferences::moveAside() {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present.
    if (fs::symlink_status(_file, ec).type() == fs::file_type::not_found) {
        // Someone cleared it up already; nothing is left to protect.
        _asidePending = false;
        return _file;
    }
    // The member function hides the free one of the same name, so the namespace has to be spelled
    // out.
    const fs::path aside = engine::moveAside(_file);
    if (!aside.empty()) {
        _asidePending = false;
    }
    return aside;
}

// The map is walked in key order, so equal contents give the same text whatever the order of the
// writes. Each entry becomes a line such as "coins=5", the form parse reads.
std::string Preferences::serialise() const {
    std::string text = HEADER;
    for (const auto& [key, value] : _values) {
        text += key;
        text += '=';
        text += std::to_string(value);
        text += '\n';
    }
    return text;
}

std::string Preferences::writeFile(int* errorNumber) const {
    return replaceFileAtomically(_file, serialise(), errorNumber);
}

}  // namespace engine
