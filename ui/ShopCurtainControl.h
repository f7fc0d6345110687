#pragma once
// The red curtain of the bear shop's little theatre. Browsing closes it; the
// moment it is fully shut (frame 9) the shop's bear becomes the one asked for,
// so bear, name, price and button all change out of sight, and the curtain
// opens again. Frames run 0 (open) ... 9 (shut) ... last (almost open), then
// wrap to 0. While it is closing a further browse press is ignored, so one
// shut changes the bear once.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>
#include <vector>

class ShopCurtainControl final : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Sprite>> sprites;  // the curtain frames (at least 16)
    int fps = 15;
    int _index = 0;
    float _fGap = 0;
    float _t = 0;
    engine::Ref<engine::SpriteRenderer> _sr;
    int _state = CLOSED;
    bool _animate = false;
    int _nextBearType = 0;

    // The frame on which the curtain is fully shut and the bear is swapped.
    static constexpr int SHUT_FRAME = 9;
    // The frame a new shop's curtain starts from, part-way through opening.
    static constexpr int FIRST_FRAME = 15;

    void awake() override;
    void update() override;

    // Closes towards `nextBearType`; ignored while the curtain is already closing.
    void closeCurtains(int nextBearType);
    void openCurtains();

    bool isClosing() const { return _state == CLOSED; }

private:
    static constexpr int CLOSED = 0;
    static constexpr int OPEN = 1;

    // One frame on; true when the index moved.
    void advance();
    void showFrame();
};
