#pragma once
// One letter of a floating message, drawn with pictures like the digits.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <array>
#include <memory>

class CharFrame final : public engine::Component {
public:
    // Letters a..z (filled by the letter template).
    std::shared_ptr<engine::Sprite> char_a, char_b, char_c, char_d, char_e, char_f, char_g, char_h, char_i, char_j,
        char_k, char_l, char_m, char_n, char_o, char_p, char_q, char_r, char_s, char_t, char_u, char_v, char_w,
        char_x, char_y, char_z;
    std::array<std::shared_ptr<engine::Sprite>, 26> _sprites{};
    engine::Ref<engine::SpriteRenderer> sr;

    void awake() override;

    // Shows letter `num` (0 is "a", 25 is "z"); anything else clears the glyph.
    void show(int num);
    void clear();
};
