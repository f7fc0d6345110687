/*
 * Copies the digit pictures into arrays so that a digit is its own index, and swaps them on the
 * object's sprite renderer; without a renderer, showing and clearing do nothing.
 */
#include "ui/NumberFrame.h"

#include "engine/Log.h"

// The arrays are filled once, so a picture assigned to an sf_ or lsf_ field later is not shown.
void NumberFrame::awake() {
    _sprites = {sf_00, sf_01, sf_02, sf_03, sf_04, sf_05, sf_06, sf_07, sf_08, sf_09};
    _large_sprites = {lsf_00, lsf_01, lsf_02, lsf_03, lsf_04, lsf_05, lsf_06, lsf_07, lsf_08, lsf_09};
    sr = gameObject().getComponent<engine::SpriteRenderer>();
}

void NumberFrame::show(int num) {
    engine::SpriteRenderer* renderer = sr.get();
    if (renderer == nullptr) {
        return;
    }
    if (num < 0 || num > 9) {
        engine::logLine("NumberFrame: no glyph for %d", num);
        renderer->sprite = nullptr;
        return;
    }
    const auto& set = useLargeFont ? _large_sprites : _sprites;
    renderer->sprite = set[static_cast<std::size_t>(num)];
}

void NumberFrame::clear() {
    if (engine::SpriteRenderer* renderer = sr.get()) {
        renderer->sprite = nullptr;
    }
}
