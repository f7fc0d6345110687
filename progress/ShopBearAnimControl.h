#pragma once
// The bear on the shop's stage. For now only the flag the buy button raises.

#include "engine/GameObject.h"

class ShopBearAnimControl final : public engine::Component {
public:
    static inline bool bearPurchaseUpdate = false;
    void setTint() {}
    static void resetStatics() { bearPurchaseUpdate = false; }
};
