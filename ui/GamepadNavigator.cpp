#include "ui/GamepadNavigator.h"

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "ui/BasicButton.h"
#include "ui/OptionsControl.h"

#include <cmath>
#include <limits>

namespace {

// A button a player can reach now: on screen, shown, and not under a screen
// laid over it (the options over the title).
bool reachable(const BasicButton& button) {
    if (!button.isActiveAndEnabled()) {
        return false;
    }
    const engine::SpriteRenderer* sr = button._sr.get();
    if (sr == nullptr || !sr->isActiveAndEnabled() || sr->sprite == nullptr || sr->color.a <= 0.5f) {
        return false;
    }
    const engine::Vec2 c = sr->bounds().center();
    const TapTarget* top = TapTarget::topAt(button.scene(), {c.x, c.y, 0});
    return top == nullptr || top == &button;
}

engine::Vec2 centreOf(const BasicButton& button) {
    const engine::SpriteRenderer* sr = button._sr.get();
    return sr != nullptr ? sr->bounds().center() : button.transform().position().xy();
}

}  // namespace

// Reachability is checked on each call, so a button that has just been hidden reads as null here
// even while `_current` still holds it.
BasicButton* GamepadNavigator::highlighted() {
    BasicButton* b = _current.get();
    return b != nullptr && reachable(*b) ? b : nullptr;
}

void GamepadNavigator::resetStatics() {
    _current.reset();
}

void GamepadNavigator::setHighlight(BasicButton* button) {
    if (BasicButton* old = _current.get()) {
        old->highlighted = false;
        old->updateGraphic();
    }
    _current.reset(button);
    if (button != nullptr) {
        button->highlighted = true;
        button->updateGraphic();
    }
}

BasicButton* GamepadNavigator::next(const std::vector<BasicButton*>& buttons, const BasicButton* from,
                                    engine::Vec2 direction) {
    if (from == nullptr) {
        // The first step lands on play where there is one, else on the button nearest the middle.
        BasicButton* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (BasicButton* b : buttons) {
            if (b->kind() == BasicButton::Kind::Play) {
                return b;
            }
            // The middle is the world origin, as the distance is the length of the centre's own
            // position.
            const float d = centreOf(*b).magnitude();
            if (d < bestDistance) {
                bestDistance = d;
                best = b;
            }
        }
        return best;
    }
    const engine::Vec2 origin = centreOf(*from);
    BasicButton* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (BasicButton* b : buttons) {
        if (b == from) {
            continue;
        }
        const engine::Vec2 d = centreOf(*b) - origin;
        // The projection on the direction; buttons level with the origin or behind it are dropped.
        const float ahead = d.x * direction.x + d.y * direction.y;
        if (ahead <= 0.01f) {
            continue;
        }
        const float aside = std::fabs(d.x * direction.y - d.y * direction.x);
        // Sideways distance costs double. Stepping right, a button at (1, 0) scores 1 while one at
        // (0.5, 0.5) scores 0.5 + 1 = 1.5, so the farther but straight one wins.
        const float score = ahead + 2.0f * aside;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    return best;
}

void GamepadNavigator::update() {
    // The key a player is giving to jump or pause is not a move between buttons.
    if (OptionsControl::waitingForKey()) {
        return;
    }
    BasicButton* current = highlighted();
    if (current == nullptr && _current) {
        setHighlight(nullptr);  // its screen went away
    }
    if (engine::Input::getMouseButtonDown(0)) {
        setHighlight(nullptr);
        return;
    }
    engine::Vec2 direction;
    if (engine::Input::getKeyDown("left")) {
        direction = {-1, 0};
    } else if (engine::Input::getKeyDown("right")) {
        direction = {1, 0};
    } else if (engine::Input::getKeyDown("up")) {
        direction = {0, 1};
    } else if (engine::Input::getKeyDown("down")) {
        direction = {0, -1};
    }
    if (direction.x != 0 || direction.y != 0) {
        _buttons.clear();
        for (const auto& object : scene().objects()) {
            if (auto* b = object->getComponent<BasicButton>(); b != nullptr && reachable(*b)) {
                _buttons.push_back(b);
            }
        }
        if (BasicButton* target = next(_buttons, current, direction)) {
            setHighlight(target);
        }
        return;
    }
    if (current != nullptr && engine::Input::getKeyDown("space")) {
        current->clickHandler();
    }
}
