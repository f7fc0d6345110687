#pragma once
// The run's score, drawn in sprite digits centred on the snowball and riding
// along with it. Blank until play starts; the game controller fills it on every
// point, fades it in when play starts and out at game over, and hides it at
// once when a menu comes up or the run restarts.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/SessionPeers.h"
#include "ui/DigitRow.h"

#include <string>

class ScoreDisplayController final : public engine::Component, public SessionScoreDisplay {
public:
    engine::Ref<engine::GameObject> _ball;  // the snowball followed (tag "Ball")
    std::string digitPF = "digitPF";
    // Three digits from the first frame on; a longer score adds more.
    digitrow::Digits _digits;
    float _spacer = 0.02f;
    bool useLargeFont = false;
    int numToDisplay = 0;
    float _alpha = 0;
    bool _fadeIn = false;
    bool _fadeOut = false;
    engine::Vec3 relativePos;  // x: the offset that centres the digits on the ball

    void start() override;
    void update() override;

    void addDigits();
    void displayInt(int score) override;
    void resetDisplay() override;
    void fadeIn() override;
    void fadeOut() override;
    void hideScore() override;
    void updateAlpha();

private:
    engine::GameObject* makeDigit(int index);
};
