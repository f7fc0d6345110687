#pragma once
// The pause panel, made by the game controller when a run pauses. It puts up
// retry, continue and home, with the options above them, and takes itself and them away on the first frame
// the game is no longer paused. It never reads the clock, so it works while
// time stands still.

#include "engine/GameObject.h"

#include <string>

class GameController;

class PauseControl final : public engine::Component {
public:
    engine::Ref<GameController> _gc;
    // Button templates set by the designers: home, continue, retry.
    std::string homePF = "pauseHomeBtnPF";
    std::string nextPF = "pauseContinueBtnPF";
    std::string retryPF = "pauseRetryBtnPF";
    std::string optionsPF = "pauseOptionsBtnPF";  // the way to the options panel
    engine::Ref<engine::GameObject> _homeBtn;
    engine::Ref<engine::GameObject> _nextBtn;
    engine::Ref<engine::GameObject> _retryBtn;
    engine::Ref<engine::GameObject> _optionsBtn;

    void start() override;
    void update() override;

    void addButtons();
};
