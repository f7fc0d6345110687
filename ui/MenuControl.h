#pragma once
// The game-over menu that rises with the score, the best score and the coins.
// For now it holds the flags other screens read; the menu itself comes with
// the screens around a run.

#include "engine/GameObject.h"

class MenuControl final : public engine::Component {
public:
    // Slides in from below (after a run) or appears in place (after quitting).
    bool slideIn = true;
    // Fully in place: its play button may start the next run.
    bool isReady = false;
    void updateCoinDisplay() {}
};
