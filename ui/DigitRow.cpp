/*
 * Builds and updates rows of digit objects. makeDigit creates one, and the layout template in the
 * header turns the number into text with decimalText, then passes each character to placeGlyph,
 * handing the running width from one call to the next. The remaining functions restyle or blank a
 * whole row, skipping empty slots, which stay in the row when a digit could not be made.
 */
#include "ui/DigitRow.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "ui/NumberFrame.h"

namespace digitrow {

engine::GameObject* makeDigit(engine::GameObject& display, const std::string& templateName, int index, float spacer,
                              bool useLargeFont) {
    engine::GameObject* digit =
        display.scene().instantiate(templateName, display.transform().position(), 0, &display.transform());
    if (digit == nullptr) {
        return nullptr;
    }
    // A provisional place: placeGlyph overwrites x once the digit shows a value.
    digit->transform().localPosition = {-spacer + static_cast<float>(index) * spacer, 0, 0};
    if (auto* frame = digit->getComponent<NumberFrame>()) {
        frame->useLargeFont = useLargeFont;
    } else {
        engine::logLine("digit template \"%s\" has no NumberFrame", templateName.c_str());
    }
    return digit;
}

float placeGlyph(engine::GameObject& digit, int value, float sum, float spacer) {
    float w = 0;
    // The glyph is set before measuring, since the width read below is that of the new sprite.
    if (auto* frame = digit.getComponent<NumberFrame>()) {
        frame->show(value);
    }
    if (auto* renderer = digit.getComponent<engine::SpriteRenderer>()) {
        const engine::Bounds b = renderer->bounds();
        w = b.max.x - b.min.x;
    }
    // With sum 0, width 0.1 and spacer 0.01 the glyph sits at 0.05 and 0.11 is returned, where the
    // next one's left edge goes.
    digit.transform().localPosition.x = sum + w / 2;
    return sum + w + spacer;
}

std::string decimalText(int n) {
    if (n < 0) {
        engine::logLine("digit display asked for a negative number %d; showing 0", n);
        // Keeps a minus sign out of the text, which layout would turn into 45 - 48 = -3.
        n = 0;
    }
    return std::to_string(n);
}

// The digit objects stay for reuse. layout leaves digits past the number alone, so going from 100
// to 99 without this keeps the old third glyph.
void clearAll(const Digits& digits) {
    for (const auto& ref : digits) {
        if (engine::GameObject* digit = ref.get()) {
            if (auto* frame = digit->getComponent<NumberFrame>()) {
                frame->clear();
            }
        }
    }
}

void setAlpha(const Digits& digits, float alpha) {
    for (const auto& ref : digits) {
        if (engine::GameObject* digit = ref.get()) {
            if (auto* renderer = digit->getComponent<engine::SpriteRenderer>()) {
                renderer->color = {1, 1, 1, alpha};
            }
        }
    }
}

// Reaches only digits already in the row; one that layout grows later does not get this order
// until the next call.
void setSortingOrder(const Digits& digits, int order) {
    for (const auto& ref : digits) {
        if (engine::GameObject* digit = ref.get()) {
            if (auto* renderer = digit->getComponent<engine::SpriteRenderer>()) {
                renderer->sortingOrder = order;
            }
        }
    }
}

void setSortingLayer(const Digits& digits, const std::string& layerName) {
    for (const auto& ref : digits) {
        if (engine::GameObject* digit = ref.get()) {
            if (auto* renderer = digit->getComponent<engine::SpriteRenderer>()) {
                renderer->setSortingLayerName(layerName);
            }
        }
    }
}

}  // namespace digitrow
