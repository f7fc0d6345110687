#include "ui/PauseControl.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/GameController.h"
#include "ui/BasicButton.h"
#include "ui/OptionsControl.h"

namespace {
constexpr float CONTINUE_X = 0.5f;
constexpr float HOME_X = -0.5f;
// The options button sits above the row, in the middle.
constexpr float OPTIONS_ABOVE = 0.6f;

// Passes null through, so a template that cannot be made leaves its slot empty, which update
// skips.
engine::GameObject* named(engine::GameObject* button, const char* name) {
    if (button != nullptr) {
        button->name = name;
    }
    return button;
}
}  // namespace

void PauseControl::start() {
    _gc = GameController::find(scene());
    if (!_gc) {
        engine::logLine("PauseControl: no game controller, the pause panel goes at once");
    }
    addButtons();
}

void PauseControl::addButtons() {
    // World places; the buttons are not children of the panel.
    const engine::Vec3 p = transform().position();
    engine::Scene& s = scene();
    _retryBtn = named(s.instantiate(retryPF, {p.x, p.y, p.z}), "retry");
    _nextBtn = named(s.instantiate(nextPF, {CONTINUE_X, p.y, p.z}), "cont");
    _homeBtn = named(s.instantiate(homePF, {HOME_X, p.y, p.z}), "home");
    if (!optionsPF.empty()) {
        _optionsBtn = named(s.instantiate(optionsPF, {p.x, p.y + OPTIONS_ABOVE, p.z}), "options");
        engine::GameObject* options = _optionsBtn.get();
        if (auto* b = options != nullptr ? options->getComponent<BasicButton>() : nullptr) {
            // The command lives in the button, so the button is there whenever it runs.
            b->command = [b] { OptionsControl::open(b->scene()); };
        }
    }
}

void PauseControl::update() {
    const GameController* gc = _gc.get();
    if (gc != nullptr && gc->isPaused) {
        return;
    }
    engine::Scene& s = scene();
    for (engine::GameObject* button : {_retryBtn.get(), _nextBtn.get(), _homeBtn.get(), _optionsBtn.get()}) {
        if (button != nullptr) {
            s.destroy(*button);
        }
    }
    s.destroy(gameObject());
}
