/*
 * Runs the bear through the ball's titleFrameIndex, on the picture set that start chose.
 */
#include "ui/TitleBearControl.h"

#include "engine/Time.h"
#include "game/GameSettings.h"
#include "ui/TitleBallControl.h"

void TitleBearControl::start() {
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    _sprites = {sf_00, sf_01, sf_02, sf_03, sf_04, sf_05, sf_06};
    _night_sprites = {sf_night_00, sf_night_01, sf_night_02, sf_night_03, sf_night_04, sf_night_05, sf_night_06};
    // Any scheme but SCHEME_DAY gets the night set.
    _curSprites = GameSettings::colourScheme == GameSettings::SCHEME_DAY ? _sprites : _night_sprites;
}

void TitleBearControl::update() {
    if (engine::SpriteRenderer* sr = _sr.get()) {
        // At 15 fps, 0.5 s gives 7.5, floored to 7, which wraps to picture 0.
        sr->sprite = _curSprites[static_cast<std::size_t>(
            titleFrameIndex(engine::Time::timeSinceLevelLoad(), fps, FRAME_COUNT))];
    }
}
