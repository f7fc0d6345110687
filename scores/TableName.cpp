#include "scores/TableName.h"

#include <cstddef>
#include <cstdint>

namespace tablename {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;
// What a cut name ends with, and the places it takes.
constexpr const char* CUT_MARK = "...";
constexpr int CUT_MARK_PLACES = 2;

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Characters that draw nothing of their own but can hide or reorder the rest
// of the row: controls, zero-width marks, line and paragraph separators, and
// the text-direction embeddings, overrides and isolates.
bool dropped(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

bool odd(char32_t c) { return (c & 1u) != 0; }

// Upper case of the one-to-one mappings; the code point itself when it has none.
char32_t upperOf(char32_t c) {
    if (c >= U'a' && c <= U'z') {
        return c - 0x20;
    }
    if (c < 0x80) {
        return c;
    }
    // Latin-1 Supplement.
    if (c == 0xB5) {
        return 0x39C;  // micro sign -> capital mu
    }
    if ((c >= 0xE0 && c <= 0xFE) && c != 0xF7) {
        return c - 0x20;
    }
    if (c == 0xFF) {
        return 0x178;
    }
    // Latin Extended-A: mostly capital then small in pairs.
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) {
            return U'I';  // dotless i
        }
        if (c == 0x17F) {
            return U'S';  // long s
        }
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
            return odd(c) ? c : c - 1;
        }
        if (c == 0x138 || c == 0x149) {
            return c;  // kra, and n preceded by apostrophe (no single capital)
        }
        return odd(c) ? c - 1 : c;
    }
    // Latin Extended-B: the regular runs of pairs.
    if (c >= 0x1CD && c <= 0x1DC) {
        return odd(c) ? c : c - 1;
    }
    if ((c >= 0x1DE && c <= 0x1EF) || (c >= 0x1F8 && c <= 0x21F) || (c >= 0x222 && c <= 0x233)) {
        return odd(c) ? c - 1 : c;
    }
    // Greek.
    if (c == 0x3AC) {
        return 0x386;
    }
    if (c >= 0x3AD && c <= 0x3AF) {
        return c - 0x25;
    }
    if (c == 0x3C2) {
        return 0x3A3;  // final sigma
    }
    if (c >= 0x3B1 && c <= 0x3CB) {
        return c - 0x20;
    }
    if (c == 0x3CC) {
        return 0x38C;
    }
    if (c == 0x3CD || c == 0x3CE) {
        return c - 0x3F;
    }
    // Cyrillic.
    if (c >= 0x430 && c <= 0x44F) {
        return c - 0x20;
    }
    if (c >= 0x450 && c <= 0x45F) {
        return c - 0x50;
    }
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) {
        return odd(c) ? c - 1 : c;
    }
    if (c >= 0x4C1 && c <= 0x4CE) {
        return odd(c) ? c : c - 1;
    }
    if (c == 0x4CF) {
        return 0x4C0;
    }
    // Armenian.
    if (c >= 0x561 && c <= 0x586) {
        return c - 0x30;
    }
    // Latin Extended Additional (Vietnamese and the like).
    if ((c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF)) {
        return odd(c) ? c - 1 : c;
    }
    // Fullwidth Latin.
    if (c >= 0xFF41 && c <= 0xFF5A) {
        return c - 0x20;
    }
    return c;
}

}  // namespace

std::vector<char32_t> decode(const std::string& utf8) {
    std::vector<char32_t> out;
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        auto at = [&](std::size_t k) { return i + k < n ? static_cast<unsigned char>(utf8[i + k]) : 0; };
        std::size_t len = 0;
        char32_t c = 0;
        if (b0 < 0x80) {
            len = 1;
            c = b0;
        } else if (b0 >= 0xC2 && b0 <= 0xDF && continuation(at(1))) {
            len = 2;
            c = (char32_t{b0} & 0x1F) << 6 | (at(1) & 0x3F);
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            const unsigned char b1 = at(1);
            // No overlong forms (E0 below A0) and no surrogates (ED from A0).
            const bool firstOk = b0 == 0xE0 ? (b1 >= 0xA0 && b1 <= 0xBF)
                                 : b0 == 0xED ? (b1 >= 0x80 && b1 <= 0x9F)
                                              : continuation(b1);
            if (firstOk && continuation(at(2))) {
                len = 3;
                c = (char32_t{b0} & 0x0F) << 12 | char32_t{b1 & 0x3Fu} << 6 | (at(2) & 0x3F);
            }
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            const unsigned char b1 = at(1);
            // No overlong forms (F0 below 90) and nothing past U+10FFFF (F4 from 90).
            const bool firstOk = b0 == 0xF0 ? (b1 >= 0x90 && b1 <= 0xBF)
                                 : b0 == 0xF4 ? (b1 >= 0x80 && b1 <= 0x8F)
                                              : continuation(b1);
            if (firstOk && continuation(at(2)) && continuation(at(3))) {
                len = 4;
                c = (char32_t{b0} & 0x07) << 18 | char32_t{b1 & 0x3Fu} << 12 | char32_t{at(2) & 0x3Fu} << 6 |
                    (at(3) & 0x3F);
            }
        }
        if (len == 0) {
            out.push_back(REPLACEMENT);
            ++i;
        } else {
            out.push_back(c);
            i += len;
        }
    }
    return out;
}

std::string encode(const std::vector<char32_t>& text) {
    std::string out;
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = REPLACEMENT;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void appendUpper(char32_t c, std::vector<char32_t>& out) {
    // The few letters whose capital is two letters.
    if (c == 0xDF) {
        out.push_back(U'S');
        out.push_back(U'S');
    } else if (c == 0x587) {
        out.push_back(0x535);  // Armenian ech-yiwn
        out.push_back(0x552);
    } else if (c >= 0xFB00 && c <= 0xFB06) {
        // Latin ligatures ff, fi, fl, ffi, ffl, long st, st.
        static const char* const SPELLED[] = {"FF", "FI", "FL", "FFI", "FFL", "ST", "ST"};
        for (const char* p = SPELLED[c - 0xFB00]; *p != '\0'; ++p) {
            out.push_back(static_cast<char32_t>(*p));
        }
    } else {
        out.push_back(upperOf(c));
    }
}

int widthOf(char32_t c) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
                      (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
                      (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F900 && c <= 0x1F9FF) ||
                      (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

std::string forColumn(const std::string& serverName, int columns) {
    std::vector<char32_t> upper;
    for (char32_t c : decode(serverName)) {
        if (!dropped(c)) {
            appendUpper(c, upper);
        }
    }
    int places = 0;
    for (char32_t c : upper) {
        places += widthOf(c);
    }
    if (places <= columns) {
        return encode(upper);
    }
    std::vector<char32_t> kept;
    int used = 0;
    for (char32_t c : upper) {
        if (used + widthOf(c) > columns - CUT_MARK_PLACES) {
            break;
        }
        used += widthOf(c);
        kept.push_back(c);
    }
    return encode(kept) + CUT_MARK;
}

}  // namespace tablename
