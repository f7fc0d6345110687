/*
 * Sets `_type` only on an object named "ButtonPlay"; others keep 0.
 */
#include "ui/ButtonClickControl.h"

void ButtonClickControl::start() {
    if (gameObject().name == "ButtonPlay") {
        _type = PLAY;
    }
}
