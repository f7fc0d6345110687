#pragma once
// TitleBearControl: the bear running on top of the title ball, a loop of
// seven pictures in day or night colours. The colour scheme of the launch is
// taken once, on the first frame.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <array>
#include <memory>

class TitleBearControl final : public engine::Component {
public:
    static constexpr int FRAME_COUNT = 7;
    using Frames = std::array<std::shared_ptr<engine::Sprite>, FRAME_COUNT>;

    // Day pictures, filled by the template.
    std::shared_ptr<engine::Sprite> sf_00, sf_01, sf_02, sf_03, sf_04, sf_05, sf_06;
    Frames _sprites{};
    // Night pictures.
    std::shared_ptr<engine::Sprite> sf_night_00, sf_night_01, sf_night_02, sf_night_03, sf_night_04, sf_night_05,
        sf_night_06;
    Frames _night_sprites{};
    Frames _curSprites{};  // the set in use
    int fps = 15;
    engine::Ref<engine::SpriteRenderer> _sr;

    void start() override;
    void update() override;
};
