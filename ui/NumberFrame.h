#pragma once
// One digit of a number drawn with pictures instead of a font. The displays
// that own a row of these pick the small or the large set and lay the glyphs
// out by their drawn width.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <array>
#include <memory>

class NumberFrame final : public engine::Component {
public:
    // Small digits 0..9 (filled by the digit template).
    std::shared_ptr<engine::Sprite> sf_00, sf_01, sf_02, sf_03, sf_04, sf_05, sf_06, sf_07, sf_08, sf_09;
    std::array<std::shared_ptr<engine::Sprite>, 10> _sprites{};
    // Large digits 0..9.
    std::shared_ptr<engine::Sprite> lsf_00, lsf_01, lsf_02, lsf_03, lsf_04, lsf_05, lsf_06, lsf_07, lsf_08, lsf_09;
    std::array<std::shared_ptr<engine::Sprite>, 10> _large_sprites{};
    engine::Ref<engine::SpriteRenderer> sr;
    bool useLargeFont = false;

    void awake() override;

    // Shows digit `num` (0..9) from the chosen set; anything else clears the glyph.
    void show(int num);
    // The glyph becomes invisible and takes no width.
    void clear();
};
