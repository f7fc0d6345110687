#include "engine/Collider2D.h"

#include "engine/PortableMath.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// Whether two oriented boxes overlap, by the separating axis test on their four axes.
bool boxesOverlap(const BoxCollider2D& a, const BoxCollider2D& b) {
    Vec2 ca, ha, ax, ay, cb, hb, bx, by;
    a.worldBox(ca, ha, ax, ay);
    b.worldBox(cb, hb, bx, by);
    const Vec2 d = cb - ca;
    const Vec2 axes[4] = {ax, ay, bx, by};
    for (const Vec2& axis : axes) {
        // The box's reach along the axis, from its centre. A unit box turned 45 degrees reaches
        // 0.5 * 0.707 + 0.5 * 0.707 = 0.707 along world x; beside an upright unit box the two
        // separate once their centres are over 1.207 apart on that axis.
        const float ra = ha.x * std::fabs(dot(ax, axis)) + ha.y * std::fabs(dot(ay, axis));
        const float rb = hb.x * std::fabs(dot(bx, axis)) + hb.y * std::fabs(dot(by, axis));
        // One axis with a gap proves the boxes apart; overlap needs all four to fail.
        if (std::fabs(dot(d, axis)) > ra + rb) {
            return false;
        }
    }
    return true;
}

bool circleBoxOverlap(const CircleCollider2D& c, const BoxCollider2D& b) {
    Vec2 cb, hb, bx, by;
    b.worldBox(cb, hb, bx, by);
    const Vec2 d = c.worldCenter() - cb;
    // The circle's centre in the box's frame, clamped to the box: the nearest point.
    const float lx = std::clamp(dot(d, bx), -hb.x, hb.x);
    const float ly = std::clamp(dot(d, by), -hb.y, hb.y);
    const Vec2 nearest = cb + bx * lx + by * ly;
    const Vec2 gap = c.worldCenter() - nearest;
    const float r = c.worldRadius();
    // Squared lengths avoid a root. With half extents 1 and a circle of radius 0.6 at (1.3, 1.4),
    // the nearest point is (1, 1) and 0.09 + 0.16 = 0.25 is within 0.36. A centre inside the box
    // leaves no gap, so it overlaps.
    return dot(gap, gap) <= r * r;
}
}  // namespace

bool Collider2D::overlaps(const Collider2D& other) const {
    const auto* boxA = dynamic_cast<const BoxCollider2D*>(this);
    const auto* boxB = dynamic_cast<const BoxCollider2D*>(&other);
    const auto* circA = dynamic_cast<const CircleCollider2D*>(this);
    const auto* circB = dynamic_cast<const CircleCollider2D*>(&other);
    if (boxA != nullptr && boxB != nullptr) {
        return boxesOverlap(*boxA, *boxB);
    }
    if (circA != nullptr && circB != nullptr) {
        const Vec2 d = circA->worldCenter() - circB->worldCenter();
        const float r = circA->worldRadius() + circB->worldRadius();
        return dot(d, d) <= r * r;
    }
    if (circA != nullptr && boxB != nullptr) {
        return circleBoxOverlap(*circA, *boxB);
    }
    if (boxA != nullptr && circB != nullptr) {
        return circleBoxOverlap(*circB, *boxA);
    }
    // A new collider type overlaps nothing until its pairs are added above.
    return false;
}

void BoxCollider2D::worldBox(Vec2& center, Vec2& half, Vec2& axisX, Vec2& axisY) const {
    const Transform& t = transform();
    center = t.transformPoint(offset);
    const Vec3 s = t.lossyScale();
    half = {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
    const float r = t.rotation() * DEG2RAD;
    axisX = {portable::cos(r), portable::sin(r)};
    axisY = {-axisX.y, axisX.x};
}

bool BoxCollider2D::overlapPoint(Vec2 world) const {
    if (!isLive()) {
        return false;
    }
    Vec2 c, h, ax, ay;
    worldBox(c, h, ax, ay);
    const Vec2 d = world - c;
    return std::fabs(dot(d, ax)) <= h.x && std::fabs(dot(d, ay)) <= h.y;
}

Bounds BoxCollider2D::bounds() const {
    Vec2 c, h, ax, ay;
    worldBox(c, h, ax, ay);
    // The upright box around the turned one: half extents (2, 1) turned 90 degrees become (1, 2).
    const Vec2 e{h.x * std::fabs(ax.x) + h.y * std::fabs(ay.x), h.x * std::fabs(ax.y) + h.y * std::fabs(ay.y)};
    return {c - e, c + e};
}

Vec2 CircleCollider2D::worldCenter() const {
    return transform().transformPoint(offset);
}

float CircleCollider2D::worldRadius() const {
    const Vec3 s = transform().lossyScale();
    // A circle stays round under uneven scale by taking the larger side: radius 0.5 at scale (2,
    // -3) gives 1.5.
    return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::overlapPoint(Vec2 world) const {
    if (!isLive()) {
        return false;
    }
    const Vec2 d = world - worldCenter();
    const float r = worldRadius();
    return dot(d, d) <= r * r;
}

Bounds CircleCollider2D::bounds() const {
    const Vec2 c = worldCenter();
    const float r = worldRadius();
    return {{c.x - r, c.y - r}, {c.x + r, c.y + r}};
}

}  // namespace engine
