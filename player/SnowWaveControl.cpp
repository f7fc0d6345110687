#include "player/SnowWaveControl.h"

#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/Tags.h"

#include <cmath>

namespace {

// Where the wave sits against the ball: in front of it, at the snow line.
constexpr float OFFSET_X = 0.32f;
constexpr float OFFSET_Y = -0.34f;

}  // namespace

void SnowWaveControl::awake() {
    _frames = {sf_00, sf_01, sf_02, sf_03, sf_04, sf_05, sf_06, sf_07, sf_08, sf_09};
    _riseFrames = {sf_rise_00, sf_rise_01, sf_rise_02, sf_rise_03, sf_rise_04,
                   sf_rise_05, sf_rise_06, sf_rise_07, sf_rise_08};
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    _ball = scene().findWithTag(tags::BALL);
    _t = 0;
}

void SnowWaveControl::growBig() {
    _rising = true;
    _t = 0;
}

void SnowWaveControl::update() {
    engine::GameObject* ball = _ball.get();
    if (ball == nullptr) {
        scene().destroy(gameObject());
        return;
    }
    const engine::Vec3 c = ball->transform().position();
    transform().setPosition({c.x + OFFSET_X, c.y + OFFSET_Y, transform().position().z});
    _t += engine::Time::deltaTime();
    const int tick = static_cast<int>(std::floor(_t * fps));
    if (_rising && tick >= RISE_FRAME_COUNT) {
        // The last rising frame has had its turn: back to running, on the same clock.
        _rising = false;
    }
    const std::vector<std::shared_ptr<engine::Sprite>>& set = _rising ? _riseFrames : _frames;
    _index = _rising ? tick : tick % FRAME_COUNT;
    if (engine::SpriteRenderer* sr = _sr.get()) {
        sr->sprite = set[static_cast<std::size_t>(_index)];
    }
}
