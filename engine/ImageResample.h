#pragma once
// Shrinks a picture to the size it is drawn at. Every source pixel counts
// towards the output pixels it overlaps, in proportion to the overlap (an area
// filter), with colours weighted by their opacity so that transparent edges do
// not darken. Used once at load, never per frame.

#include "engine/platform/Platform.h"

#include <atomic>

namespace engine {

// A copy of `in` at width x height (each at least 1). Sizes larger than the
// source are allowed but add no detail; the game only ever shrinks. When
// `cancel` becomes true the work stops between rows and nothing is returned.
platform::Image resampleImage(const platform::Image& in, int width, int height,
                              const std::atomic<bool>* cancel = nullptr);

// Whether every pixel is fully opaque (such pictures draw without blending).
bool imageIsOpaque(const platform::Image& image);
// The parts of a picture worth drawing apart (see Image::parts): empty for an
// opaque or small picture, or one where splitting would save little.
std::vector<platform::ImagePart> imageParts(const platform::Image& image);
// Where a picture shows (see Image::shown): empty when all of it does, or when
// nothing does.
platform::ImagePart imageShown(const platform::Image& image);

}  // namespace engine
