/*
 * Any scheme other than SCHEME_DAY gets the night picture; an object without a sprite renderer is
 * left alone.
 */
#include "ui/ColourSchemeSpriteControl.h"

#include "game/GameSettings.h"

void ColourSchemeSpriteControl::awake() {
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* sr = _sr.get()) {
        sr->sprite = GameSettings::colourScheme == GameSettings::SCHEME_DAY ? dayTime : nightTime;
    }
}
