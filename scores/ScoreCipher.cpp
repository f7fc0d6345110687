#include "scores/ScoreCipher.h"

#include "scores/ScoreServerSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

ScoreCipher::ScoreCipher()
    : ScoreCipher(content::build::SCORE_CIPHER_PLAIN, content::build::SCORE_CIPHER_MAPPED,
                  content::build::SCORE_CIPHER_START, content::build::SCORE_CIPHER_ADDEND) {}

ScoreCipher::ScoreCipher(std::string_view plain, std::string_view mapped, float startValue, float addend)
    : ar_1(plain.begin(), plain.end()), ar_2(mapped.begin(), mapped.end()), adj(startValue),
      _startValue(startValue), _addend(addend) {}

// Sorting both copies shows whether they hold the same characters, and the neighbour check then
// rules out duplicates. A repeated character would be found only at its first place, so
// deciphering could not recover the later one.
bool ScoreCipher::valid() const {
    if (ar_1.empty() || ar_1.size() != ar_2.size()) {
        return false;
    }
    std::vector<char> a = ar_1;
    std::vector<char> b = ar_2;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b && std::adjacent_find(a.begin(), a.end()) == a.end();
}

// A character outside the alphabet counts as index 0, so it deciphers as the alphabet's first
// character.
int ScoreCipher::indexIn(const std::vector<char>& alphabet, char c) {
    const auto it = std::find(alphabet.begin(), alphabet.end(), c);
    return it == alphabet.end() ? 0 : static_cast<int>(it - alphabet.begin());
}

// Gives the key's length, each character's index, then the sum of the indexes. Three characters at
// 2, 0 and 5 give 3, 2, 0, 5, 7.
std::vector<float> ScoreCipher::convertKey(const std::string& key) const {
    std::vector<float> out;
    out.reserve(key.size() + 2);
    out.push_back(static_cast<float>(key.size()));
    long long sum = 0;
    for (const char c : key) {
        const int i = indexIn(ar_1, c);
        out.push_back(static_cast<float>(i));
        sum += i;
    }
    out.push_back(static_cast<float>(sum));
    return out;
}

// Takes the front number, adds adj and puts the result at the back, so the queue keeps its length
// but its values change each round. With 3, 2, 0 queued and adj 1 it returns 4 and leaves 2, 0, 4;
// the caller stores the 4 in adj, so the next result is 6.
float ScoreCipher::applyFudgeFactor() {
    if (ff.empty()) {
        return adj;
    }
    const float e = ff.front();
    ff.pop_front();
    const float v = e + adj;
    ff.push_back(v);
    return v;
}

int ScoreCipher::checkRange(long long num) const {
    const auto length = static_cast<long long>(ar_1.size());
    if (length == 0) {
        return 0;
    }
    // The same as subtracting or adding the length until the number is in range.
    long long r = num % length;
    // The remainder takes the sign of num: with length 10, -3 stays -3 and becomes 7 here.
    if (r < 0) {
        r += length;
    }
    return static_cast<int>(r);
}

// Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Everything
// else goes to the nearest whole number.
float ScoreCipher::roundToNearest(float s) {
    const float whole = std::trunc(s);
    const float fraction = s - whole;  // exact for any float
    if (fraction == 0.5f || fraction == -0.5f) {
        const float below = std::floor(s);
        return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
    }
    if (s >= 0.0f) {
        return std::floor(s + 0.5f);
    }
    return std::ceil(s - 0.5f);
}

int ScoreCipher::shifted(int p, float r, int sign) const {
    if (!std::isfinite(r)) {
        // Only a text thousands of characters long gets here; both ends agree on it.
        return checkRange(p);
    }
    long long whole = 0;
    // The limit stays below the range of long long, so the conversion is defined and adding p
    // cannot overflow.
    if (std::fabs(r) < 4.0e18f) {
        whole = static_cast<long long>(r);
    } else {
        // A float this large is a whole number; only its remainder matters.
        whole = static_cast<long long>(std::fmod(static_cast<double>(r), static_cast<double>(ar_1.size())));
    }
    return checkRange(static_cast<long long>(p) + sign * whole);
}

// Restores the starting state for each text. Otherwise a result would depend on the texts handled
// before it, and deciphering would start out of step.
void ScoreCipher::begin(const std::string& key) {
    adj = _startValue;
    const std::vector<float> k = convertKey(key);
    ff.assign(k.begin(), k.end());
}

std::string ScoreCipher::encryptString(const std::string& key, const std::string& s) {
    return transform(key, s, +1);
}

std::string ScoreCipher::decryptString(const std::string& key, const std::string& s) {
    return transform(key, s, -1);
}

// Both directions walk the same sums: each character moves by the rounded sum
// so far, forwards into the enciphered order or back out of it, and the sum
// then takes in the enciphered character's place, which both ends know.
std::string ScoreCipher::transform(const std::string& key, const std::string& s, int sign) {
    if (!valid()) {
        return {};
    }
    const std::vector<char>& from = sign > 0 ? ar_1 : ar_2;
    const std::vector<char>& to = sign > 0 ? ar_2 : ar_1;
    begin(key);
    float sum = 0.0f;
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        const int p = indexIn(from, c);
        const float b = applyFudgeFactor();
        adj = b;
        sum = sum + b;
        const float r = roundToNearest(sum);
        const int q = shifted(p, r, sign);
        out.push_back(to[static_cast<size_t>(q)]);
        sum = sum + static_cast<float>(sign > 0 ? q : p);
        sum = sum + _addend;
    }
    return out;
}

namespace scorerows {

namespace {
// Empty pieces are kept, so an empty text gives one empty piece. The views point into the caller's
// text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char at) {
    std::vector<std::string_view> out;
    size_t from = 0;
    while (true) {
        const size_t to = text.find(at, from);
        if (to == std::string_view::npos) {
            out.push_back(text.substr(from));
            return out;
        }
        out.push_back(text.substr(from, to - from));
        from = to + 1;
    }
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

std::string removeMarker(std::string_view data) {
    std::string out;
    out.reserve(data.size());
    size_t from = 0;
    while (true) {
        const size_t at = data.find(MARKER, from);
        if (at == std::string_view::npos) {
            out.append(data.substr(from));
            return out;
        }
        out.append(data.substr(from, at - from));
        from = at + MARKER.size();
    }
}

// Accepts surrounding whitespace and one sign, and leaves out untouched on failure.
bool parseDecimal(std::string_view text, int& out) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
        // Checking at each digit keeps value from overflowing. The extra one lets -2147483648
        // through; the positive form is rejected after the loop.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) {
            return false;
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

std::optional<std::vector<Score>> parse(std::string_view rows) {
    std::vector<Score> out;
    for (const std::string_view piece : split(rows, '|')) {
        const std::vector<std::string_view> fields = split(piece, '_');
        // The fields are rank, score and name. Pieces with fewer are skipped, so an empty reply
        // gives an empty table and not a failure. Fields after the third are ignored, so a name is
        // cut at its first underscore.
        if (fields.size() < 3 || fields[2] == EMPTY_NAME) {
            continue;
        }
        Score s;
        s.userName = std::string(fields[2]);
        if (!parseDecimal(fields[1], s.value) || !parseDecimal(fields[0], s.rank)) {
            return std::nullopt;
        }
        out.push_back(std::move(s));
    }
    return out;
}

// Two rows come out as the marker followed by, for example, 1_500_ab|2_300_cd. Names are written
// as they are, so one holding a separator would not read back whole.
std::string format(const std::vector<Score>& rows) {
    std::string out(MARKER);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            out.push_back('|');
        }
        out += std::to_string(rows[i].rank);
        out.push_back('_');
        out += std::to_string(rows[i].value);
        out.push_back('_');
        out += rows[i].userName;
    }
    return out;
}

}  // namespace scorerows
