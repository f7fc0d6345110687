/*
 * Spells a text with one child slot per character; update then moves the message, holds it for
 * lifeTime, fades the glyphs and destroys slots and message. The slots come from one template and
 * may carry both a digit and a letter component; the character decides which one is used.
 */
#include "ui/TextMessage.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "ui/CharFrame.h"
#include "ui/NumberFrame.h"

void TextMessage::addDigits(int n) {
    // Four characters give slots at -2, -1, 0 and 1 times the spacer.
    for (int k = 0; k < n; ++k) {
        engine::GameObject* slot = scene().instantiate(digitPF, transform().position(), 0, &transform());
        if (slot == nullptr) {
            // An empty entry keeps slot k matched to character k in displayMessage.
            _digits.emplace_back();
            continue;
        }
        // Centred half a slot left of the message: the row starts at -n/2 slots.
        slot->transform().localPosition = {_spacer * (static_cast<float>(k) - static_cast<float>(n) / 2), 0, 0};
        _digits.emplace_back(slot);
    }
}

void TextMessage::displayMessage(const std::string& txt) {
    const int n = static_cast<int>(txt.size());
    addDigits(n);
    for (int k = 0; k < n; ++k) {
        engine::GameObject* slot = _digits[static_cast<std::size_t>(k)].get();
        const char c = txt[static_cast<std::size_t>(k)];
        // A space keeps its slot, so the gap is as wide as a character.
        if (slot == nullptr || c == ' ') {
            continue;
        }
        if (c >= '0' && c <= '9') {
            if (auto* digit = slot->getComponent<NumberFrame>()) {
                digit->show(c - '0');
            }
        } else if (auto* letter = slot->getComponent<CharFrame>()) {
            // Letters are numbered from lower-case a, so 'c' gives 2.
            letter->show(c - 'a');
        }
    }
}

void TextMessage::update() {
    const float dt = engine::Time::deltaTime();
    // Any other type stays in place; a slide goes on through the fade.
    if (type == FADE_UP) {
        transform().translate({0, _slideSpeed * dt, 0});
    } else if (type == FADE_DOWN) {
        transform().translate({0, -_slideSpeed * dt, 0});
    }
    if (lifeTime > 0) {
        lifeTime -= dt;
    } else if (fadeTime <= 0) {
        for (const auto& digit : _digits) {
            if (engine::GameObject* slot = digit.get()) {
                scene().destroy(*slot);
            }
        }
        scene().destroy(gameObject());
    } else {
        for (const auto& digit : _digits) {
            if (engine::GameObject* slot = digit.get()) {
                if (auto* sr = slot->getComponent<engine::SpriteRenderer>()) {
                    // The seconds left serve as opacity, so a fadeTime of 0.5 begins the fade at
                    // half opacity.
                    sr->color = {1, 1, 1, fadeTime};
                }
            }
        }
        fadeTime -= dt;
    }
}
