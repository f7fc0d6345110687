/*
 * Derives the picture from the scene clock, so slow frames skip pictures instead of slowing the
 * loop.
 */
#include "ui/NewStarAnim.h"

#include "engine/Time.h"

#include <cmath>

void NewStarAnim::awake() { _sr = gameObject().getComponent<engine::SpriteRenderer>(); }

void NewStarAnim::update() {
    engine::SpriteRenderer* sr = _sr.get();
    const auto count = static_cast<long long>(sprites.size());
    if (sr == nullptr || count == 0) {
        return;
    }
    const float t = engine::Time::timeSinceLevelLoad();
    const auto frame = static_cast<long long>(std::floor(t * static_cast<float>(fps)));
    // With 8 pictures, frame 37 gives index 5; adding count keeps a negative frame in range.
    const long long index = ((frame % count) + count) % count;
    sr->sprite = sprites[static_cast<std::size_t>(index)];
}
