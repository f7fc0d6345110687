#pragma once
// TitleSliderControl: the fly-off of a title piece (the title ball, the words
// Skellow and Brumb). Once told to go, the piece dips a little and then
// shoots up off the top of the screen, faster every frame, and removes itself
// there. The speed grows per frame, not per second.

#include "engine/GameObject.h"

class TitleSliderControl final : public engine::Component {
public:
    bool _slideOut = false;  // flying off
    float _exit = 0;         // world y at which the piece is gone
    float vy = 0;            // world units moved per frame

    // Start flying off.
    void slideOut();

    void start() override;
    void update() override;
};
