#pragma once
// The score table's own character cipher and the rows of its replies. The
// game enciphers every submission with it so that a score cannot be posted as
// plain text; the score server deciphers with the same settings. Plain C++
// with no engine in it, so the reference server compiles the very same code.
//
// Both alphabets hold the same characters, each once, in two different orders.
// A running sum S of fudge values (drawn from a queue seeded by the key) and
// of the enciphered characters' indices shifts each character; the receiver
// sees the enciphered characters, so it can rebuild S and undo the shifts.
// All of it is single-precision arithmetic in a fixed order, so both ends get
// the same numbers.

#include "scores/Score.h"

#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ScoreCipher {
public:
    // The orders, start value and addend of this build.
    ScoreCipher();
    ScoreCipher(std::string_view plain, std::string_view mapped, float startValue, float addend);

    // The plain alphabet.
    std::vector<char> ar_1;
    // The enciphered alphabet.
    std::vector<char> ar_2;
    // The running fudge value; back to the start value at every call.
    float adj = 0;
    // The fudge queue.
    std::deque<float> ff;

    // The key as numbers: its length, each character's index in ar_1, then the sum of those indices.
    std::vector<float> convertKey(const std::string& key) const;
    // Takes the front of the queue, adds adj, puts the sum at the back and returns it.
    float applyFudgeFactor();
    // The non-negative remainder of num by the alphabet's length.
    int checkRange(long long num) const;
    std::string encryptString(const std::string& key, const std::string& s);
    std::string decryptString(const std::string& key, const std::string& s);

    // Both alphabets non-empty, of one length, the same characters each once.
    bool valid() const;
    // Position of the first occurrence of c, or 0 when it is not there.
    static int indexIn(const std::vector<char>& alphabet, char c);
    // The nearest whole number, halves to even; see encryptString.
    static float roundToNearest(float s);

    float startValue() const { return _startValue; }
    float addend() const { return _addend; }

private:
    // p plus the whole number r, reduced into the alphabet.
    int shifted(int p, float r, int sign) const;
    void begin(const std::string& key);
    // One pass in either direction: +1 enciphers, -1 deciphers.
    std::string transform(const std::string& key, const std::string& s, int sign);

    float _startValue = 0;
    float _addend = 0;
};

// Reply rows of the score table: "rank_score_name" pieces joined by "|",
// after the marker "result=".
namespace scorerows {

inline constexpr std::string_view MARKER = "result=";
// The name of an empty slot.
inline constexpr std::string_view EMPTY_NAME = "n";
// The best score a row may hold: the game's score is an int and stops there.
inline constexpr int MAX_SCORE = std::numeric_limits<int>::max();

// The text with every "result=" taken out.
std::string removeMarker(std::string_view data);
// Rows in order; pieces with fewer than three fields or the name "n" are
// skipped, fields after the third are ignored. Nothing when a kept row's rank
// or score is not a decimal integer: the parse stops there.
std::optional<std::vector<Score>> parse(std::string_view rows);
// "result=" and the rows, joined by "|".
std::string format(const std::vector<Score>& rows);
// A decimal integer: optional white space around, an optional sign, digits, within int.
bool parseDecimal(std::string_view text, int& out);

// How a refused submission's reply begins when the replay sent with it did not
// prove the score, and when it was recorded by another version of the game.
inline constexpr std::string_view REFUSED_NO_MATCH = "replay does not match";
inline constexpr std::string_view REFUSED_OTHER_VERSION = "update the game";

}  // namespace scorerows
