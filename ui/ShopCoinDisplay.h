#pragma once
// The coin balance in sprite digits, in the shop and on the game-over menu.
// It reads the balance on its first frame and owns as many digits as it had.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/GameController.h"
#include "ui/DigitRow.h"

#include <string>

class ShopCoinDisplay final : public engine::Component {
public:
    engine::Ref<GameController> _gc;
    std::string NumPF = "digitPF";
    digitrow::Digits _nums;
    float _spacer = 0.01f;
    bool useLargeFont = false;
    engine::Vec3 _startPos;

    void start() override;

    void addDigits(int numDigits);
    void displayInt(int num);
    // Clears the digits only; the display stays where it is.
    void resetDisplay();
    // Every digit to sorting order 0 (under the game-over menu's panel order).
    void zeroSortingOrder();

private:
    engine::GameObject* makeDigit(int index);
};
