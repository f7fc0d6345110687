/*
 * Keeps a row of digits on the ball and fades it. displayInt lays the glyphs out and stores the
 * centring offset in relativePos; update adds that offset to the ball's x each frame and moves
 * _alpha according to the two fade flags, of which at most one is set. On the first frame the
 * layout runs once and the glyphs are then blanked.
 */
#include "ui/ScoreDisplayController.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "game/Tags.h"

namespace {
constexpr int DIGIT_COUNT = 3;
// Opacity gained or lost per frame while fading (about fifty frames end to end).
constexpr float FADE_STEP = 0.02f;
}  // namespace

void ScoreDisplayController::start() {
    _alpha = 0;
    addDigits();
    displayInt(numToDisplay);
    resetDisplay();
}

engine::GameObject* ScoreDisplayController::makeDigit(int index) {
    engine::GameObject* digit = digitrow::makeDigit(gameObject(), digitPF, index, _spacer, useLargeFont);
    if (digit != nullptr) {
        // A digit added for a longer score takes the current opacity, so it matches the row even
        // during a fade.
        if (auto* renderer = digit->getComponent<engine::SpriteRenderer>()) {
            renderer->color = {1, 1, 1, _alpha};
        }
    }
    return digit;
}

void ScoreDisplayController::addDigits() {
    for (int i = 0; i < DIGIT_COUNT; ++i) {
        _digits.emplace_back(makeDigit(i));
    }
}

void ScoreDisplayController::displayInt(int score) {
    const float sum = digitrow::layout(_digits, score, _spacer, [this](int i) { return makeDigit(i); });
    engine::Vec3 p = transform().position();
    // With a sum of 0.4 and a spacer of 0.02 this gives -0.18; with the ball at x 1, the next
    // update puts the row at 0.82.
    p.x = _spacer - sum / 2;
    transform().setPosition(p);
    relativePos = p;
}

void ScoreDisplayController::resetDisplay() {
    digitrow::clearAll(_digits);
    engine::Vec3 p = transform().position();
    p.x = 0;
    transform().setPosition(p);
}

// The fade starts from the current _alpha, so reversing one halfway causes no jump.
void ScoreDisplayController::fadeIn() {
    _fadeIn = true;
    _fadeOut = false;
}

void ScoreDisplayController::fadeOut() {
    _fadeOut = true;
    _fadeIn = false;
}

void ScoreDisplayController::hideScore() {
    _fadeIn = false;
    _fadeOut = false;
    _alpha = 0;
    updateAlpha();
}

void ScoreDisplayController::updateAlpha() {
    digitrow::setAlpha(_digits, _alpha);
}

void ScoreDisplayController::update() {
    if (engine::GameObject* ball = _ball.get()) {
        const engine::Vec3 b = ball->transform().position();
        transform().setPosition({b.x + relativePos.x, b.y, b.z});
    } else {
        // The search is repeated each frame until it succeeds; the row first moves on the frame
        // after.
        _ball = scene().findWithTag(tags::BALL);
    }

    // Counted in frames, like the music fade: the step does not follow the frame time.
    if (_fadeIn) {
        if (_alpha < 1) {
            _alpha += FADE_STEP;
        } else {
            _alpha = 1;
            _fadeIn = false;
        }
        updateAlpha();
    } else if (_fadeOut) {
        if (_alpha > 0) {
            _alpha -= FADE_STEP;
        } else {
            _alpha = 0;
            _fadeOut = false;
        }
        updateAlpha();
    }
}
