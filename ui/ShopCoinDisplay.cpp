#include "ui/ShopCoinDisplay.h"

#include "engine/Scene.h"
#include "game/GameController.h"

#include <string>

void ShopCoinDisplay::start() {
    _startPos = transform().position();
    addDigits(static_cast<int>(digitrow::decimalText(GameController::coins()).size()));
    displayInt(GameController::coins());
    _gc = GameController::find(scene());
    if (GameController* gc = _gc.get(); gc != nullptr && gc->state == GameController::GAME_OVER) {
        zeroSortingOrder();
    }
}

engine::GameObject* ShopCoinDisplay::makeDigit(int index) {
    return digitrow::makeDigit(gameObject(), NumPF, index, _spacer, useLargeFont);
}

void ShopCoinDisplay::addDigits(int numDigits) {
    for (int i = 0; i < numDigits; ++i) {
        _nums.emplace_back(makeDigit(i));
    }
}

void ShopCoinDisplay::displayInt(int num) {
    const float sum = digitrow::layout(_nums, num, _spacer, [this](int i) { return makeDigit(i); });
    engine::Vec3 p = transform().position();
    // Measured from _startPos, not the current x, so repeated calls do not drift: a sum of 0.41
    // puts the row 0.2 left of it.
    p.x = _startPos.x - (sum - _spacer) / 2;
    transform().setPosition(p);
}

void ShopCoinDisplay::resetDisplay() {
    digitrow::clearAll(_nums);
}

void ShopCoinDisplay::zeroSortingOrder() {
    digitrow::setSortingOrder(_nums, 0);
}
