#pragma once
// GentleSnow: the snowfall a player who asked for less motion sees instead of
// the swirling flakes: fewer flakes, falling slowly and straight with only a
// small sway. It draws and nothing else: its flakes take no random draws and
// touch nothing the game reads, so a run goes exactly the same with it or
// without it. Shown only while less motion is on.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>
#include <string>
#include <vector>

class GentleSnow final : public engine::Component {
public:
    static constexpr int FLAKES = 8;
    static constexpr float FALL_SPEED = 0.08f;  // world units per second
    static constexpr float SWAY = 0.04f;        // world units either side

    // The pictures, set by the template.
    std::vector<std::shared_ptr<engine::Sprite>> pictures;
    std::string sortingLayer;

    void start() override;
    void update() override;

private:
    struct Flake {
        engine::Ref<engine::GameObject> object;
        float x = 0;       // share of the screen's width, 0..1
        float y = 0;       // share of the screen's height, 0..1 from the top
        float phase = 0;   // where in its sway it is, radians
    };
    std::vector<Flake> _flakes;
    float _time = 0;
};
