#pragma once
// The layout shared by every sprite-digit number: the score on the ball, the
// menu's scores, the price tag and the coin balance. A row of digit objects
// (each with a NumberFrame) sits under its display; a number is laid out from
// its most significant digit, each glyph placed by its drawn width.

#include "engine/GameObject.h"

#include <string>
#include <vector>

namespace digitrow {

using Digits = std::vector<engine::Ref<engine::GameObject>>;

// Makes digit `index` from `templateName` as a child of `display`, at local
// position (-spacer + index * spacer, 0, 0), with the chosen font. Null (and a
// log line) when the template is missing.
engine::GameObject* makeDigit(engine::GameObject& display, const std::string& templateName, int index, float spacer,
                              bool useLargeFont);

// Shows the decimal digits of `n` on the first digits and returns the row's
// width `sum` (glyph widths plus one spacer after each). Digits past the
// number's length are left as they are. When the number is longer than the
// row, `grow` is asked for the missing digits (it may give null: those
// characters are then not shown).
template <class Grow>
float layout(Digits& digits, int n, float spacer, Grow&& grow);

// Every digit blank.
void clearAll(const Digits& digits);
// Every digit's sprite white with opacity `alpha`.
void setAlpha(const Digits& digits, float alpha);
// Every digit's sorting order.
void setSortingOrder(const Digits& digits, int order);
void setSortingLayer(const Digits& digits, const std::string& layerName);

// The per-digit part of layout: digit object `digit` shows `value`, is placed
// at local x = sum + w / 2 and the new sum is returned.
float placeGlyph(engine::GameObject& digit, int value, float sum, float spacer);
// The decimal text of `n`; a negative number is shown as 0 with a log line.
std::string decimalText(int n);

template <class Grow>
float layout(Digits& digits, int n, float spacer, Grow&& grow) {
    const std::string text = decimalText(n);
    float sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i >= digits.size()) {
            digits.emplace_back(grow(static_cast<int>(i)));
        }
        engine::GameObject* digit = digits[i].get();
        if (digit == nullptr) {
            continue;
        }
        sum = placeGlyph(*digit, text[i] - 48, sum, spacer);
    }
    return sum;
}

}  // namespace digitrow
