/*
 * Centres a price on a fixed point: addDigits records that point in `_startPos`, so it must run
 * before displayInt.
 */
#include "ui/BearPriceDisplay.h"

engine::GameObject* BearPriceDisplay::makeDigit(int index) {
    return digitrow::makeDigit(gameObject(), NumPF, index, _spacer, useLargeFont);
}

void BearPriceDisplay::addDigits(int numDigits) {
    _startPos = transform().position();
    for (int i = 0; i < numDigits; ++i) {
        _nums.emplace_back(makeDigit(i));
    }
}

void BearPriceDisplay::displayInt(int num) {
    const float sum = digitrow::layout(_nums, num, _spacer, [this](int i) { return makeDigit(i); });
    // The row's last spacer is not drawn: sum 0.22 with spacer 0.01 shifts left by 0.105. Starting
    // from `_startPos` keeps repeated calls from drifting.
    transform().setPosition({_startPos.x - (sum - _spacer) / 2, _startPos.y, _startPos.z});
}

void BearPriceDisplay::resetDisplay() {
    digitrow::clearAll(_nums);
    engine::Vec3 p = transform().position();
    p.x = 0;
    transform().setPosition(p);
}
