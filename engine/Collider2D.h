#pragma once
// 2D trigger colliders. A new overlap between two enabled colliders on active
// objects is reported once, after the fixed step that made it, to every
// component of both objects; it is reported again only after they part.

#include "engine/GameObject.h"

namespace engine {

class Collider2D : public Component {
public:
    Vec2 offset;
    bool isTrigger = true;

    // Whether a world point lies inside the collider.
    virtual bool overlapPoint(Vec2 world) const = 0;
    virtual Bounds bounds() const = 0;
    bool overlaps(const Collider2D& other) const;

    // Whether it takes part in contacts and point tests now.
    bool isLive() const { return isActiveAndEnabled(); }
};

// A box of `size` (local units) centred at `offset`, turning with its object.
class BoxCollider2D final : public Collider2D {
public:
    Vec2 size{1, 1};
    bool overlapPoint(Vec2 world) const override;
    Bounds bounds() const override;
    // World centre, half extents along the two axes and the axes themselves.
    void worldBox(Vec2& center, Vec2& half, Vec2& axisX, Vec2& axisY) const;
};

class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;
    bool overlapPoint(Vec2 world) const override;
    Bounds bounds() const override;
    Vec2 worldCenter() const;
    float worldRadius() const;
};

}  // namespace engine
