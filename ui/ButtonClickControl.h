#pragma once
// A marker the menu templates carry next to their play button; it only notes
// that its object is the play button, and nothing reads it.

#include "engine/GameObject.h"

class ButtonClickControl final : public engine::Component {
public:
    int _type = 0;
    int PLAY = 1;

    void start() override;
};
