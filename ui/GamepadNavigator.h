#pragma once
// Menus for a player holding a gamepad: the d-pad or the left stick (which
// the window reports as the keys "left", "right", "up" and "down") moves a
// highlight between the buttons on screen, and the south button (reported as
// "space") clicks the highlighted one. Touching the mouse or the screen puts
// the highlight away again, so pointer players never see it.

#include "engine/GameObject.h"
#include "engine/Math.h"

#include <vector>

class BasicButton;

class GamepadNavigator final : public engine::Component {
public:
    // The highlighted button; null when no highlight is up.
    static BasicButton* highlighted();
    static void resetStatics();

    void update() override;

    // The button a step in `direction` moves to from `from` among `buttons`:
    // the nearest one ahead, preferring those straight ahead over those to the side.
    static BasicButton* next(const std::vector<BasicButton*>& buttons, const BasicButton* from, engine::Vec2 direction);

private:
    static void setHighlight(BasicButton* button);
    std::vector<BasicButton*> _buttons;  // reused every frame the d-pad moves
    static inline engine::Ref<BasicButton> _current;
};
