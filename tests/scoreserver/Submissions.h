#pragma once
// What the game sends: enciphered submissions for a name and a score, and
// names of letters only, for the score server's tests.

#include "content/BuildSettings.h"
#include "scores/ScoreCipher.h"

#include <string>

namespace testsupport {

inline const std::string GAME = content::build::SCORE_GAME_ID;

// The enciphered form of any plain text (it can be anything, for bad cases).
inline std::string enciphered(const std::string& plain) {
    ScoreCipher cipher;
    return cipher.encryptString(content::build::SCORE_CIPHER_KEY, plain);
}
inline std::string dataFor(const std::string& name, int score) {
    return enciphered(std::to_string(score) + "_" + GAME + "_" + name);
}

// A name of lower-case letters for a number.
inline std::string nameFor(int i) {
    std::string name = "p";
    do {
        name.push_back(static_cast<char>('a' + i % 26));
        i /= 26;
    } while (i > 0);
    return name;
}

}  // namespace testsupport
