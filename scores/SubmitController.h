#pragma once
// SubmitController: the name-entry panel under the score table — a white
// field showing the name typed so far and the submit button beside it. It has
// no behaviour of its own each frame: the scores screen writes the typed name
// (and the blinking cursor, or how a submission went) into its text, greys the
// submit button while there is no name to send, and asks for the on-screen
// keyboard once the field is in use: a key per letter, delete and submit, for
// the touch screens of the web and the phones where there are no keys to press.

#include "engine/GameObject.h"
#include "engine/Math.h"

#include <string>
#include <vector>

class SubmitController final : public engine::Component {
public:
    std::string submitBtnPF;
    engine::Ref<engine::GameObject> _submitBtn;
    std::string inputTxtPF;
    engine::Ref<engine::GameObject> nameTxt;
    // The keyboard: its plate, and the keys made from keyPF + "A" ... "Z",
    // keyPF + "delete" and keyPF + "submit".
    std::string keyboardPF;
    std::string keyPF;
    engine::Ref<engine::GameObject> _keyboard;
    std::vector<engine::Ref<engine::GameObject>> _keys;

    static constexpr engine::Vec3 NAME_AT{-0.38f, 0.05f, 0};
    static constexpr engine::Vec3 SUBMIT_AT{0.65f, 0, 0};
    // The keyboard stands over the lower half of the table, just above the
    // name field, centred on the screen (the panel sits 0.2 left of the
    // middle); its plate covers what is under it, the home button and the best
    // score included, while the name is typed.
    static constexpr engine::Vec3 KEYBOARD_AT{0.2f, 0.66f, 0};
    // The plate's scale: round the three rows of keys with a little rim.
    static constexpr engine::Vec3 PLATE_SCALE{1.5f, 1.45f, 1};
    // Keys are drawn at KEY_SCALE of their art, so that a finger finds each
    // on a phone (44 CSS pixels where the screen is 360 high).
    static constexpr float KEY_SCALE = 1.6f;
    static constexpr float KEY_STEP = 0.155f * KEY_SCALE;
    static constexpr float ROW_STEP = 0.165f * KEY_SCALE;

    void awake() override;

    // Puts the keyboard up (once).
    void showKeyboard();
    bool keyboardShown() const { return _keyboard.get() != nullptr || !_keys.empty(); }
    // The submit button (and the keyboard's submit key) at full colour, or greyed.
    void setSubmitEnabled(bool enabled);
    bool submitEnabled() const { return _submitEnabled; }

private:
    engine::GameObject* addKey(const std::string& face, const std::string& kind, engine::Vec3 local);
    bool _submitEnabled = true;
};
