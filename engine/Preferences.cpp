#include "engine/Preferences.h"

#include "engine/AtomicFile.h"

#include "engine/Log.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* HEADER = "# Skellow Brumb preferences\n";
// The game keeps a few dozen keys; anything this big is not our file.
constexpr std::uintmax_t MAX_FILE_BYTES = 1u << 20;
// Enough numbered copies for years of bad luck; past that we stop looking.
constexpr int MAX_ASIDE_COPIES = 10000;

Preferences* g_active = nullptr;

Preferences& memoryDefault() {
    static Preferences store;
    return store;
}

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

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

// Parses the whole text or nothing: a single bad line means the file is not one
// we wrote, and guessing at the rest could hand the player someone else's coins.
bool parse(std::string_view text, std::map<std::string, int>& out, std::string& why) {
    std::size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        const std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNumber;

        if (!line.empty() && line.front() == '#') {
            for (const char ch : line) {
                const auto c = static_cast<unsigned char>(ch);
                if (isControl(c) && c != '\t') {
                    why = "control bytes in the comment on line " + std::to_string(lineNumber);
                    return false;
                }
            }
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            why = "no '=' on line " + std::to_string(lineNumber);
            return false;
        }
        const std::string key(line.substr(0, eq));
        const std::string_view digits = line.substr(eq + 1);
        if (!Preferences::isValidKey(key)) {
            why = "bad key on line " + std::to_string(lineNumber);
            return false;
        }
        int value = 0;
        const char* first = digits.data();
        const char* last = digits.data() + digits.size();
        const auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec == std::errc::result_out_of_range) {
            why = "value out of range on line " + std::to_string(lineNumber);
            return false;
        }
        if (ec != std::errc() || ptr != last || digits.empty()) {
            why = "value is not an integer on line " + std::to_string(lineNumber);
            return false;
        }
        if (!out.emplace(key, value).second) {
            why = "key repeated on line " + std::to_string(lineNumber);
            return false;
        }
    }
    return true;
}


}  // namespace

Preferences& Preferences::active() {
    return g_active != nullptr ? *g_active : memoryDefault();
}

void Preferences::setActive(Preferences* store) {
    g_active = store;
}

Preferences::Preferences() = default;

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
    const auto [it, inserted] = _values.emplace(key, value);
    if (inserted || it->second != value) {
        it->second = value;
        _dirty = true;
    }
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

bool Preferences::flush(bool force) {
    if (!_dirty && !force) {
        return true;
    }
    if (_backing) {
        std::string failure;
        if (_asidePending) {
            const std::string aside = _backing->keepAside();
            if (aside.empty()) {
                failure = "the unreadable old text cannot be kept aside";
            } else {
                _asidePending = false;
                logLine("Preferences: kept the unreadable %s as %s", _backing->name().c_str(), aside.c_str());
            }
        }
        if (failure.empty()) {
            failure = _backing->write(serialise());
        }
        if (!failure.empty()) {
            if (!_flushFailing) {
                logLine("Preferences: cannot save %s: %s", _backing->name().c_str(), failure.c_str());
            }
            _flushFailing = true;
            return false;
        }
        _flushFailing = false;
        _dirty = false;
        return true;
    }
    if (_file.empty()) {
        _dirty = false;
        return true;
    }
    std::string error;
    if (_asidePending) {
        const fs::path aside = moveAside();
        if (aside.empty()) {
            error = "the unreadable old file cannot be moved aside";
        } else if (aside != _file) {
            logLine("Preferences: kept the unreadable %s as %s", _file.string().c_str(),
                    aside.string().c_str());
        }
    }
    if (error.empty()) {
        error = writeFile();
    }
    if (!error.empty()) {
        // The game may try again every frame; one line per streak of failures is enough.
        if (!_flushFailing) {
            logLine("Preferences: cannot save %s: %s", _file.string().c_str(), error.c_str());
        }
        _flushFailing = true;
        return false;
    }
    if (_flushFailing) {
        logDetail("Preferences: saved %s again", _file.string().c_str());
    }
    _flushFailing = false;
    _dirty = false;
    return true;
}

void Preferences::load() {
    if (_file.empty()) {
        return;
    }
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(_file, ec);
    if (status.type() == fs::file_type::not_found) {
        // A fresh installation.
        return;
    }

    std::string why;
    std::string text;
    const std::uintmax_t size = fs::file_size(_file, ec);
    if (!fs::is_regular_file(fs::status(_file, ec))) {
        why = "not a regular file";
    } else if (size > MAX_FILE_BYTES) {
        why = "too large";
    } else {
        std::ifstream in(_file, std::ios::binary);
        text.resize(static_cast<std::size_t>(size));
        if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
            why = "cannot be read";
        } else if (in.peek() != std::ifstream::traits_type::eof()) {
            why = "changed while being read";
        }
    }

    std::map<std::string, int> values;
    if (why.empty() && parse(text, values, why)) {
        _values = std::move(values);
        return;
    }

    // Start from the defaults and keep the bad file for whoever wants to look at it.
    const fs::path aside = moveAside();
    if (aside.empty()) {
        _asidePending = true;
        logLine("Preferences: %s is unreadable (%s) and cannot be moved aside; starting from "
                "defaults and not saving over it",
                _file.string().c_str(), why.c_str());
    } else {
        logLine("Preferences: %s is unreadable (%s); starting from defaults, the file is kept "
                "as %s",
                _file.string().c_str(), why.c_str(), aside.string().c_str());
    }
}

void Preferences::loadFromBacking() {
    std::string text;
    if (!_backing->read(text)) {
        return;  // nothing saved yet
    }
    std::string why;
    std::map<std::string, int> values;
    if (text.size() > MAX_FILE_BYTES) {
        why = "too large";
    } else if (parse(text, values, why)) {
        _values = std::move(values);
        return;
    }
    const std::string aside = _backing->keepAside();
    if (aside.empty()) {
        _asidePending = true;
        logLine("Preferences: %s is unreadable (%s) and cannot be kept aside; starting from defaults and not "
                "saving over it",
                _backing->name().c_str(), why.c_str());
    } else {
        logLine("Preferences: %s is unreadable (%s); starting from defaults, the text is kept as %s",
                _backing->name().c_str(), why.c_str(), aside.c_str());
    }
}

fs::path Preferences::moveAside() {
    std::error_code ec;
    if (fs::symlink_status(_file, ec).type() == fs::file_type::not_found) {
        // Someone cleared it up already; nothing is left to protect.
        _asidePending = false;
        return _file;
    }
    for (int n = 1; n <= MAX_ASIDE_COPIES; ++n) {
        const fs::path aside = withSuffix(_file, ".corrupt-" + std::to_string(n));
        if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) {
            continue;
        }
        fs::rename(_file, aside, ec);
        if (ec) {
            return {};
        }
        _asidePending = false;
        return aside;
    }
    return {};
}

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

std::string Preferences::writeFile() const {
    return replaceFileAtomically(_file, serialise());
}

}  // namespace engine
