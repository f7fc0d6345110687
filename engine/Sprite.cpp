/*
 * Works out which layer a name stands for and the world box that a sprite or a text covers. The
 * layer names live in one list shared by the whole program, and a renderable keeps an index into
 * it, looked up when its layer is set. Both bounds methods hand a size and a pivot to rectBounds,
 * or give a single point while there is no picture.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::vector<std::string>& layerNames() {
    static std::vector<std::string> names{"Default"};
    return names;
}

// World bounds of a rectangle of `size` with its pivot at the object, turned and scaled with it.
Bounds rectBounds(const Transform& t, Vec2 size, Vec2 pivot) {
    // A size of 2 by 1 with pivot (0.5, 0) spans (-1, 0) to (1, 1) before the transform.
    const Vec2 lo{-pivot.x * size.x, -pivot.y * size.y};
    const Vec2 hi{lo.x + size.x, lo.y + size.y};
    const Vec2 corners[4] = {t.transformPoint(lo), t.transformPoint({hi.x, lo.y}), t.transformPoint(hi),
                             t.transformPoint({lo.x, hi.y})};
    Bounds b{corners[0], corners[0]};
    // Under rotation any corner can be the outermost, so all four count.
    for (const Vec2& c : corners) {
        b.min.x = std::min(b.min.x, c.x);
        b.min.y = std::min(b.min.y, c.y);
        b.max.x = std::max(b.max.x, c.x);
        b.max.y = std::max(b.max.y, c.y);
    }
    return b;
}
}  // namespace

void SortingLayers::set(std::vector<std::string> names) {
    layerNames() = std::move(names);
}

int SortingLayers::indexOf(const std::string& name) {
    const auto& names = layerNames();
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end()) {
        return static_cast<int>(it - names.begin());
    }
    auto def = std::find(names.begin(), names.end(), std::string("Default"));
    return def != names.end() ? static_cast<int>(def - names.begin()) : 0;
}

const std::vector<std::string>& SortingLayers::names() {
    return layerNames();
}

void Renderable::setSortingLayerName(const std::string& name) {
    _sortingLayerName = name;
    // The index is not refreshed when SortingLayers::set later replaces the list, so the list must
    // be set first.
    _sortingLayerIndex = SortingLayers::indexOf(name);
}

Bounds SpriteRenderer::bounds() const {
    if (!sprite) {
        const Vec3 p = transform().position();
        return {{p.x, p.y}, {p.x, p.y}};
    }
    return rectBounds(transform(), sprite->worldSize(), sprite->pivot);
}

Bounds TextMesh::bounds() const {
    if (!raster) {
        const Vec3 p = transform().position();
        return {{p.x, p.y}, {p.x, p.y}};
    }
    const Vec2 size = raster->worldSize() * characterSize;
    Vec2 pivot{0.5f, 0.5f};
    switch (anchor) {
    // The anchor is the point of the text that sits on the object: pivot (0, 1) puts the text to
    // the right of it and below.
    case TextAnchor::UpperLeft: pivot = {0, 1}; break;
    case TextAnchor::UpperCenter: pivot = {0.5f, 1}; break;
    case TextAnchor::UpperRight: pivot = {1, 1}; break;
    case TextAnchor::MiddleLeft: pivot = {0, 0.5f}; break;
    case TextAnchor::MiddleCenter: break;
    case TextAnchor::MiddleRight: pivot = {1, 0.5f}; break;
    case TextAnchor::LowerLeft: pivot = {0, 0}; break;
    case TextAnchor::LowerCenter: pivot = {0.5f, 0}; break;
    case TextAnchor::LowerRight: pivot = {1, 0}; break;
    }
    return rectBounds(transform(), size, pivot);
}

}  // namespace engine
