#pragma once
// TextMessage: a short line of pop-up text made of letter and digit
// pictures, one slot per character. It stays for a moment, may drift up or
// down, fades out and removes itself with its slots. The creator hands it
// the text with displayMessage right after making it: lowercase a-z, 0-9
// and spaces.

#include "engine/GameObject.h"

#include <string>
#include <vector>

class TextMessage final : public engine::Component {
public:
    // Movements: stay in place, drift up, drift down.
    static constexpr int FADE_OUT = 0;
    static constexpr int FADE_UP = 1;
    static constexpr int FADE_DOWN = 2;

    // Template of one character slot (a CharFrame and a NumberFrame on one drawer).
    std::string digitPF = "textCharPF";

private:
    std::vector<engine::Ref<engine::GameObject>> _digits;
    float _spacer = 0.2f;
    float _slideSpeed = 0.25f;

public:
    float lifeTime = 1;  // seconds at full opacity
    float fadeTime = 1;  // seconds of fading; the opacity while fading
    int type = FADE_OUT;

    void displayMessage(const std::string& txt);
    // The character slots, in text order (blank for spaces).
    const std::vector<engine::Ref<engine::GameObject>>& digits() const { return _digits; }

    void update() override;

private:
    void addDigits(int n);
};
