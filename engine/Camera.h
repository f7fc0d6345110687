#pragma once
// The orthographic camera: half-height `orthographicSize` world units,
// centred on its object's position. Screen points are output pixels with the
// origin at the top left; viewport points run 0..1 from the bottom left of the
// camera's (letterboxed) rectangle.

#include "engine/GameObject.h"

namespace engine {

class Camera final : public Component {
public:
    float orthographicSize = 1.0f;
    Color backgroundColor{0.55f, 0.78f, 0.93f, 1.0f};

    // The letterboxed rectangle in output pixels; the engine sets it each frame.
    // A new camera starts with the engine's current one, so objects made with
    // it measure the real screen from their first moment.
    float viewX = _lastView[0], viewY = _lastView[1], viewW = _lastView[2], viewH = _lastView[3];

    float aspect() const { return viewH > 0 ? viewW / viewH : 1.0f; }
    float halfWidth() const { return orthographicSize * aspect(); }

    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 worldToViewportPoint(Vec3 world) const;
    // Pixels per world unit on the output.
    float pixelsPerUnit() const { return viewH / (2.0f * orthographicSize); }

    static Camera* main();
    // The engine's side: the rectangle the next camera starts with.
    static void setDefaultView(float x, float y, float w, float h) { _lastView[0] = x; _lastView[1] = y; _lastView[2] = w; _lastView[3] = h; }

private:
    static inline float _lastView[4] = {0, 0, 1280, 720};
};

}  // namespace engine
