#pragma once
// The bear shop behind its curtain. For now it holds what the buttons call;
// browsing, buying and selecting come with the shop itself.

#include "engine/GameObject.h"

class ShopControl final : public engine::Component {
public:
    // The bear type being shown in the shop.
    static inline int typeIndex = 0;
    static inline bool bearPurchaseUpdate = false;
    // Pays for the bear being shown; does nothing until the shop exists.
    static void payForBear() {}
    void changeToNextBearType() {}
    void changeToPrevBearType() {}
    static void resetStatics() {
        typeIndex = 0;
        bearPurchaseUpdate = false;
    }
};
