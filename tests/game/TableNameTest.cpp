// Names from the score server as the table shows them: upper case in any
// script, bad bytes and hidden characters made harmless, cut to the column.

#include "scores/TableName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text in what is printed when the case fails, so a case can be told from the others without
// reading its bytes.
struct NameCase {
    const char* what;
    std::string fromServer;
    std::string shown;
};

class TableNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(TableNames, AreShownSafelyInUpperCaseWithinTheColumn) {
    const NameCase& c = GetParam();
    // The column is 12 places wide, counted by display width: a Latin letter takes one place and a
    // wide character two.
    EXPECT_EQ(tablename::forColumn(c.fromServer, 12), c.shown) << c.what;
}

// Literals such as "\xfe" "b" are split because a hex escape takes in every hex digit after it,
// and b is one. Each bad byte gives its own EF BF BD, the UTF-8 form of U+FFFD, so the three bytes
// of an encoded surrogate give three. Six wide characters fill the 12 places and fit; seven need
// 14, so 10 places are kept and dots follow.
INSTANTIATE_TEST_SUITE_P(
    FromTheServer, TableNames,
    ::testing::Values(NameCase{"plain letters", "anna", "ANNA"},
                      NameCase{"already upper", "BOB", "BOB"},
                      NameCase{"latin accents", "zoë élodie", "ZOË ÉLODIE"},
                      NameCase{"sharp s spells SS", "straße", "STRASSE"},
                      NameCase{"latin extended", "łukasz ğül", "ŁUKASZ ĞÜL"},
                      NameCase{"greek with final sigma", "σοφίας", "ΣΟΦΊΑΣ"},
                      NameCase{"cyrillic", "иван ёж", "ИВАН ЁЖ"},
                      NameCase{"lone bad bytes", "a\xff\xfe" "b", "A\xEF\xBF\xBD\xEF\xBF\xBD" "B"},
                      NameCase{"overlong slash", "\xc0\xaf", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                      NameCase{"encoded surrogate", "\xed\xa0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                      NameCase{"cut short sequence", "ab\xe2\x82", "AB\xEF\xBF\xBD\xEF\xBF\xBD"},
                      NameCase{"terminal escape dropped", "a\x1b[2Jb", "A[2JB"},
                      NameCase{"line breaks dropped", "a\r\nb\tc", "ABC"},
                      NameCase{"right-to-left override dropped", "\xE2\x80\xAE" "evil", "EVIL"},
                      NameCase{"zero width space dropped", "a\xE2\x80\x8B" "b", "AB"},
                      NameCase{"exactly twelve", "abcdefghijkl", "ABCDEFGHIJKL"},
                      NameCase{"thirteen is cut", "abcdefghijklm", "ABCDEFGHIJ..."},
                      NameCase{"wide characters take two places", "山田太郎山田太", "山田太郎山..."},
                      NameCase{"six wide characters fit", "山田太郎山田", "山田太郎山田"},
                      NameCase{"empty", "", ""}));

TEST(TableNameDecoding, FourByteCharactersRoundTripAndBeyondTheRangeIsRefused) {
    const std::string emoji = "\xF0\x9F\x98\x80";
    // The four bytes must become one code point, U+1F600, before the way back is tried, since a
    // wrong decode would make the second check pointless.
    ASSERT_EQ(tablename::decode(emoji), (std::vector<char32_t>{0x1F600}));
    EXPECT_EQ(tablename::encode(tablename::decode(emoji)), emoji);
    // F4 90 would be past U+10FFFF: four replacement characters, nothing decoded from it.
    EXPECT_EQ(tablename::decode("\xF4\x90\x80\x80"), (std::vector<char32_t>(4, 0xFFFD)));
}

}  // namespace
