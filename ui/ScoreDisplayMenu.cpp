/*
 * Builds the digits on the first frame, then lays out, shrinks and centres the number around the
 * stored start position. A sorting order given before that frame is kept in a field and applied as
 * the digits are made.
 */
#include "ui/ScoreDisplayMenu.h"

#include "engine/Sprite.h"

namespace {
constexpr int DIGIT_COUNT = 3;
}

void ScoreDisplayMenu::start() {
    // Taken before displayInt moves the object, so later numbers are centred on the same place
    // rather than drifting.
    _startPos = transform().position();
    addDigits();
    displayInt(numToDisplay);
}

engine::GameObject* ScoreDisplayMenu::makeDigit(int index) {
    engine::GameObject* digit = digitrow::makeDigit(gameObject(), digitPF, index, _spacer, useLargeFont);
    // A negative order leaves the digit's own order alone.
    if (digit != nullptr && _digitSortingOrder >= 0) {
        if (auto* renderer = digit->getComponent<engine::SpriteRenderer>()) {
            renderer->sortingOrder = _digitSortingOrder;
        }
    }
    return digit;
}

void ScoreDisplayMenu::addDigits() {
    for (int i = 0; i < DIGIT_COUNT; ++i) {
        _digits.emplace_back(makeDigit(i));
    }
}

void ScoreDisplayMenu::displayInt(int num) {
    // Glyph widths are read from the drawn pictures, so the row is laid out at full size.
    transform().localScale = {1, 1, 1};
    const float sum = digitrow::layout(_digits, num, _spacer, [this](int i) { return makeDigit(i); });
    const float width = sum - _spacer;
    float scale = 1;
    if (fitWidth > 0 && width > fitWidth) {
        // A width of 0.8 with a fitWidth of 0.5 gives scale 0.625; the row is then drawn 0.5 wide
        // and starts 0.25 left of the centre.
        scale = fitWidth / width;
        transform().localScale = {scale, scale, 1};
    }
    transform().setPosition({_startPos.x - width * scale / 2, _startPos.y, _startPos.z});
}

void ScoreDisplayMenu::resetDisplay() {
    digitrow::clearAll(_digits);
    engine::Vec3 p = transform().position();
    p.x = 0;
    transform().setPosition(p);
}

void ScoreDisplayMenu::setDigitSortingLayer(int orderInt) {
    if (!_digits.empty()) {
        digitrow::setSortingOrder(_digits, orderInt);
    } else {
        _digitSortingOrder = orderInt;
    }
}

void ScoreDisplayMenu::setDigitSortingLayerName(const std::string& layerName) {
    if (!_digits.empty()) {
        digitrow::setSortingLayer(_digits, _digitLayerName);
    } else {
        _digitLayerName = layerName;
    }
}
