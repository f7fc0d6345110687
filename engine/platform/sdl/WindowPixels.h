#pragma once
// Window points to output pixels. On a high-DPI screen the window is measured
// in points while it draws (and the engine works) in pixels: a 1280x720 window
// at 200 % has a 2560x1440 drawable. Pointer positions arrive in points and are
// scaled by the drawable's share of the window on each axis, so a click lands
// on exactly the pixel under it. Free of SDL, so it can be tested anywhere.

#include "engine/Math.h"

namespace engine::platform {

inline Vec2 windowPointToOutput(float x, float y, int windowW, int windowH, int outputW, int outputH) {
    const float scaleX = windowW > 0 && outputW > 0 ? float(outputW) / float(windowW) : 1.0f;
    const float scaleY = windowH > 0 && outputH > 0 ? float(outputH) / float(windowH) : 1.0f;
    return {x * scaleX, y * scaleY};
}

}  // namespace engine::platform
