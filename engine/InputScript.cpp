/*
 * Turns the text of an input script into a list of timed events and looks up the events of a given
 * frame. load reads a file and passes its text to parse, which checks it line by line, fills the
 * list and sorts it by frame as the last step. eventsAt and add find their place in that list by
 * binary search, so both depend on it staying in frame order; add keeps that order by inserting at
 * the right spot.
 */
#include "engine/InputScript.h"

#include "engine/SmallTextFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {

namespace {

// A script of a long soak run is a few megabytes; anything past this is not a script.
constexpr std::size_t MAX_SCRIPT_BYTES = 64u << 20;
// Typed text included, no event needs a longer line.
constexpr std::size_t MAX_LINE_BYTES = 4096;
// How much of a bad word an error message repeats.
constexpr std::size_t MAX_QUOTED = 40;

// A word from the script for an error message: short, and control bytes shown as '?'
// so that a stray escape sequence cannot reach the terminal.
std::string inQuotes(const std::string& word) {
    std::string out = shortened(word, MAX_QUOTED);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            c = '?';
        }
    }
    return "\"" + out + "\"";
}

// Takes bare digits, so "-5", "+5" and "0x10" fail. Eighteen digits stay below 10^18, which fits a
// 64-bit long, so the length check there does the work of an overflow check.
bool parseLong(const std::string& s, long& out) {
    if (s.empty() || s.size() > 18) {
        return false;
    }
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    out = std::strtol(s.c_str(), nullptr, 10);
    return true;
}

// The whole word must be used up: for "1.5x" strtof stops at the x and the word is refused. errno
// is cleared first because strtof sets it on a range error but does not reset it. "inf" and "nan"
// do parse, and isfinite turns them away.
bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(s.c_str(), &end);
    if (end == nullptr || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
        return false;
    }
    out = v;
    return true;
}

bool validKeyName(const std::string& s) {
    if (s.empty() || s.size() > 32) {
        return false;
    }
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}
}  // namespace

bool InputScript::parse(const std::string& text, InputScript& out, std::string* error) {
    out._events.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // number is captured by reference, so the message names the line being read. Clearing the list
    // means a caller is not left with the first half of a broken script.
    auto fail = [&](const std::string& what) {
        if (error != nullptr) {
            *error = "line " + std::to_string(number) + ": " + what;
        }
        out._events.clear();
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // getline cuts at the newline alone, so a file with CRLF line ends would otherwise leave a
        // carriage return at the end of typed text.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() > MAX_LINE_BYTES) {
            return fail("longer than " + std::to_string(MAX_LINE_BYTES) + " characters");
        }
        // Typed text keeps its own '#' characters; everywhere else '#' starts a comment.
        std::istringstream words(line);
        std::string frameWord, kind;
        words >> frameWord;
        if (frameWord.empty() || frameWord[0] == '#') {
            continue;
        }
        words >> kind;
        ScriptEvent e;
        if (!parseLong(frameWord, e.frame)) {
            return fail("the frame must be a whole number, not " + inQuotes(frameWord));
        }
        if (kind == "text") {
            // The frame word is known to be all digits here, so the first "text" in the line is
            // the event word itself. One blank after it is the separator and further ones are
            // typed: two blanks before BEAR give " BEAR".
            const auto at = line.find("text");
            std::string rest = line.substr(at + 4);
            if (!rest.empty() && rest[0] == ' ') {
                rest.erase(0, 1);
            }
            if (rest.empty()) {
                return fail("text needs the characters to type");
            }
            e.kind = ScriptEvent::Kind::Text;
            e.text = rest;
            out._events.push_back(e);
            continue;
        }
        std::string a, b, extra;
        // Arguments that are not there leave a and b empty; parseFloat and validKeyName refuse an
        // empty word, so a short line fails below.
        words >> a >> b;
        std::getline(words, extra);
        if (const auto hash = extra.find('#'); hash != std::string::npos) {
            extra.erase(hash);
        }
        if (extra.find_first_not_of(" \t") != std::string::npos) {
            return fail("unexpected " + inQuotes(extra) + " after the event");
        }
        if (kind == "press" || kind == "release" || kind == "move") {
            if (!parseFloat(a, e.world.x) || !parseFloat(b, e.world.y)) {
                return fail(kind + " needs two numbers: X Y in world units");
            }
            e.kind = kind == "press" ? ScriptEvent::Kind::Press
                                     : (kind == "release" ? ScriptEvent::Kind::Release : ScriptEvent::Kind::Move);
        } else if (kind == "keydown" || kind == "keyup") {
            if (!validKeyName(a) || !b.empty()) {
                return fail(kind + " needs one key name such as space, escape, backspace or a letter");
            }
            e.kind = kind == "keydown" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
            e.text = a;
        } else if (kind.empty()) {
            return fail("an event is missing after the frame number");
        } else {
            return fail("unknown event " + inQuotes(kind) + " (press, release, move, keydown, keyup, text)");
        }
        out._events.push_back(e);
    }
    // The sort has to be stable: a press and a release on the same frame must keep the order they
    // have in the file.
    std::stable_sort(out._events.begin(), out._events.end(),
                     [](const ScriptEvent& x, const ScriptEvent& y) { return x.frame < y.frame; });
    return true;
}

bool InputScript::load(const std::string& file, InputScript& out, std::string* error) {
    // Only a regular file of a sane size: /dev/zero or a pipe would never end.
    SmallTextFile read = readSmallTextFile(file, MAX_SCRIPT_BYTES);
    if (read.status != SmallTextFile::Status::Read) {
        if (error != nullptr) {
            *error = "cannot read " + shortened(file, 200) + ": " +
                     (read.status == SmallTextFile::Status::Missing ? std::string("no such file") : read.why);
        }
        return false;
    }
    return parse(read.text, out, error);
}

// The pointers lead into the list itself, so a later add or parse on this script can leave them
// dangling. With events on frames 120, 121, 121 and 200, asking for 121 gives the middle two and
// asking for 150 gives none.
void InputScript::eventsAt(long frame, std::vector<const ScriptEvent*>& out) const {
    out.clear();
    auto it = std::lower_bound(_events.begin(), _events.end(), frame,
                               [](const ScriptEvent& e, long f) { return e.frame < f; });
    for (; it != _events.end() && it->frame == frame; ++it) {
        out.push_back(&*it);
    }
}

// upper_bound lands behind the events already on that frame, so events added to one frame stay in
// the order of the calls.
void InputScript::add(ScriptEvent event) {
    auto it = std::upper_bound(_events.begin(), _events.end(), event.frame,
                               [](long f, const ScriptEvent& e) { return f < e.frame; });
    _events.insert(it, std::move(event));
}

}  // namespace engine
