#pragma once
// The names the score server sends back, made fit to show in the table's name
// column. The server keeps whatever it was sent, so a name may be in any
// script, longer than the column, or not even valid UTF-8.
//
//   tablename::forColumn("zoë", 12)  ->  "ZOË"
//
// Invalid bytes become U+FFFD (one per bad byte), control and text-direction
// characters are dropped (they could hide or reorder what the row shows),
// letters go to upper case by Unicode's case mapping (ß becomes SS), and a
// name wider than the column is cut with an ellipsis; East Asian wide
// characters take two of the column's places.

#include <string>
#include <vector>

namespace tablename {

// The code points of `utf8`, one U+FFFD for every byte that does not start a
// well-formed sequence (overlong forms, surrogates and values past U+10FFFF
// included).
std::vector<char32_t> decode(const std::string& utf8);
std::string encode(const std::vector<char32_t>& text);

// Unicode's upper case of one code point; some letters become two (ß -> SS).
void appendUpper(char32_t c, std::vector<char32_t>& out);

// Places a code point takes in the column: 2 for East Asian wide ones, 1 otherwise.
int widthOf(char32_t c);

// The name as the table shows it, at most `columns` places wide.
std::string forColumn(const std::string& serverName, int columns);

}  // namespace tablename
