#pragma once
// The price tag under a locked bear in the shop, in small sprite digits. The
// shop asks for its digits and fills them; an owned bear's tag is reset blank.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "ui/DigitRow.h"

#include <string>

class BearPriceDisplay final : public engine::Component {
public:
    std::string NumPF = "digitPF";
    digitrow::Digits _nums;
    float _spacer = 0.01f;
    bool useLargeFont = false;
    engine::Vec3 _startPos;

    // Records where the tag is centred, then makes `numDigits` digits.
    void addDigits(int numDigits);
    void displayInt(int num);
    void resetDisplay();

private:
    engine::GameObject* makeDigit(int index);
};
