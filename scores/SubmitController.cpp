#include "scores/SubmitController.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "scores/HighScoreLine.h"
#include "ui/BasicButton.h"

#include <iterator>

namespace {

// The rows of the keyboard, top to bottom; the last row has the wide submit
// key before its letters and the wide delete key after them.
constexpr const char* ROWS[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr float WIDE_KEY_STEP = 0.21f * SubmitController::KEY_SCALE;
constexpr engine::Color GREYED{0.55f, 0.58f, 0.65f, 0.6f};
constexpr engine::Color FULL{1, 1, 1, 1};

// A missing button or one without a sprite is passed over.
void tint(engine::GameObject* button, engine::Color colour) {
    if (auto* sr = button != nullptr ? button->getComponent<engine::SpriteRenderer>() : nullptr) {
        sr->color = colour;
    }
}

}  // namespace

void SubmitController::awake() {
    nameTxt = HighScoreLine::makeText(gameObject(), inputTxtPF, NAME_AT);
    engine::GameObject* button = scene().instantiate(submitBtnPF, {}, 0, &transform());
    if (button != nullptr) {
        // The name is the button's kind; it is read on the button's first frame.
        button->name = BasicButton::SUBMIT_SCORE;
        button->transform().localPosition = SUBMIT_AT;
    }
    _submitBtn = button;
}

engine::GameObject* SubmitController::addKey(const std::string& face, const std::string& kind, engine::Vec3 local) {
    engine::GameObject* key = scene().instantiate(keyPF + face, {}, 0, &transform());
    if (key == nullptr) {
        return nullptr;
    }
    key->name = kind;
    key->transform().localPosition = local;
    key->transform().localScale = {KEY_SCALE, KEY_SCALE, 1};
    if (auto* button = key->getComponent<BasicButton>()) {
        // Keys stand side by side: a touch between two must not reach both.
        button->hitMargin = 0;
    }

    _keys.emplace_back(key);
    return key;
}

void SubmitController::showKeyboard() {
    if (keyboardShown()) {
        return;
    }
    if (!keyboardPF.empty()) {
        _keyboard = scene().instantiate(keyboardPF, {}, 0, &transform());
        if (engine::GameObject* plate = _keyboard.get()) {
            plate->transform().localPosition = KEYBOARD_AT;
            plate->transform().localScale = PLATE_SCALE;
        }
    }
    const int rowCount = static_cast<int>(std::size(ROWS));
    for (int r = 0; r < rowCount; ++r) {
        const std::string letters = ROWS[r];
        const float y = KEYBOARD_AT.y + ROW_STEP * (static_cast<float>(rowCount - 1) / 2 - static_cast<float>(r));
        const float first = KEYBOARD_AT.x - KEY_STEP * static_cast<float>(letters.size() - 1) / 2;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const std::string letter(1, letters[i]);
            addKey(letter, BasicButton::KEY_LETTER + letter, {first + KEY_STEP * static_cast<float>(i), y, 0});
        }
        if (r == rowCount - 1) {
            const float last = first + KEY_STEP * static_cast<float>(letters.size() - 1);
            addKey("submit", BasicButton::SUBMIT_SCORE, {first - WIDE_KEY_STEP, y, 0});
            addKey("delete", BasicButton::KEY_DELETE, {last + WIDE_KEY_STEP, y, 0});
        }
    }
    setSubmitEnabled(_submitEnabled);
}

void SubmitController::setSubmitEnabled(bool enabled) {
    _submitEnabled = enabled;
    const engine::Color colour = enabled ? FULL : GREYED;
    tint(_submitBtn.get(), colour);
    for (const auto& key : _keys) {
        if (engine::GameObject* k = key.get(); k != nullptr && k->name == BasicButton::SUBMIT_SCORE) {
            tint(k, colour);
        }
    }
}
