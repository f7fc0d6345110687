/*
 * Maps a letter index to a sprite through an array that awake fills in alphabetical order, so show
 * and clear do nothing until awake has found the renderer.
 */
#include "ui/CharFrame.h"

#include "engine/Log.h"

void CharFrame::awake() {
    // Copies the pointers, so a `char_` field changed after this does not reach show().
    _sprites = {char_a, char_b, char_c, char_d, char_e, char_f, char_g, char_h, char_i, char_j, char_k, char_l, char_m,
                char_n, char_o, char_p, char_q, char_r, char_s, char_t, char_u, char_v, char_w, char_x, char_y, char_z};
    // Only a sprite drawer can show a letter; a text object keeps its own text.
    sr = gameObject().getComponent<engine::SpriteRenderer>();
}

void CharFrame::show(int num) {
    engine::SpriteRenderer* renderer = sr.get();
    if (renderer == nullptr) {
        return;
    }
    // Keeps the index inside the 26 entries: -1 or 26 blanks the glyph.
    if (num < 0 || num > 25) {
        engine::logLine("CharFrame: no glyph for %d", num);
        renderer->sprite = nullptr;
        return;
    }
    renderer->sprite = _sprites[static_cast<std::size_t>(num)];
}

void CharFrame::clear() {
    if (engine::SpriteRenderer* renderer = sr.get()) {
        renderer->sprite = nullptr;
    }
}
