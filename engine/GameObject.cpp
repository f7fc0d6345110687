#include "engine/GameObject.h"

#include "engine/PortableMath.h"
#include "engine/Scene.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---- Transform ----

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return _children[static_cast<size_t>(index)];
}

// Destroyed children are skipped, so one awaiting removal does not hide a live sibling of the same
// name.
Transform* Transform::find(const std::string& name) const {
    for (Transform* c : _children) {
        if (c->gameObject().name == name && !c->gameObject().isDestroyed()) {
            return c;
        }
    }
    return nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this) {
        return;
    }
    // Refuse cycles: a transform cannot go under its own descendant.
    for (Transform* p = parent; p != nullptr; p = p->_parent) {
        if (p == this) {
            return;
        }
    }
    // World values are derived from the parent chain, so they must be read before the links below
    // change.
    const Vec3 worldPos = position();
    const float worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    if (_parent != nullptr) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (_parent != nullptr) {
        _parent->_children.push_back(this);
    }
    // Without this step the local values stay as they are, and the object moves with its new
    // parent's frame. With it, a world scale of 6 under a parent scale of 2 becomes a local scale
    // of 3. A parent axis scaled to zero cannot be divided out, so the world scale is stored
    // unchanged there.
    if (worldPositionStays) {
        const Vec3 parentScale = _parent != nullptr ? _parent->lossyScale() : Vec3{1, 1, 1};
        localScale = {parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                      parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                      parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z};
        setRotation(worldRot);
        setPosition(worldPos);
    }
}

Transform::Affine Transform::localMatrix() const {
    const float r = localRotation * DEG2RAD;
    const float cs = portable::cos(r);
    const float sn = portable::sin(r);
    Affine m;
    m.a = cs * localScale.x;
    m.b = sn * localScale.x;
    m.c = -sn * localScale.y;
    m.d = cs * localScale.y;
    m.e = localPosition.x;
    m.f = localPosition.y;
    return m;
}

// Works outwards from this transform: each ancestor's matrix q is applied after the product so
// far. Swapping the operands would give wrong results once a parent is rotated or scaled.
Transform::Affine Transform::localToWorld() const {
    Affine m = localMatrix();
    for (const Transform* p = _parent; p != nullptr; p = p->_parent) {
        const Affine q = p->localMatrix();
        Affine r;
        r.a = q.a * m.a + q.c * m.b;
        r.b = q.b * m.a + q.d * m.b;
        r.c = q.a * m.c + q.c * m.d;
        r.d = q.b * m.c + q.d * m.d;
        r.e = q.a * m.e + q.c * m.f + q.e;
        r.f = q.b * m.e + q.d * m.f + q.f;
        m = r;
    }
    return m;
}

Vec3 Transform::position() const {
    if (_parent == nullptr) {
        return localPosition;
    }
    const Vec2 p = _parent->transformPoint({localPosition.x, localPosition.y});
    // Depth is a plain sum along the chain; parent scale and rotation affect only x and y.
    float z = localPosition.z;
    for (const Transform* t = _parent; t != nullptr; t = t->_parent) {
        z += t->localPosition.z;
    }
    return {p.x, p.y, z};
}

void Transform::setPosition(Vec3 world) {
    if (_parent == nullptr) {
        localPosition = world;
        return;
    }
    const Vec2 local = _parent->inverseTransformPoint({world.x, world.y});
    const Vec3 parentPos = _parent->position();
    localPosition = {local.x, local.y, world.z - parentPos.z};
}

// The sum is not wrapped: a local 20 under a parent at 350 reads as 370.
float Transform::rotation() const {
    float r = localRotation;
    for (const Transform* p = _parent; p != nullptr; p = p->_parent) {
        r += p->localRotation;
    }
    return r;
}

void Transform::setRotation(float worldDegrees) {
    const float parentRot = _parent != nullptr ? _parent->rotation() : 0.0f;
    localRotation = worldDegrees - parentRot;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (const Transform* p = _parent; p != nullptr; p = p->_parent) {
        s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
    }
    return s;
}

Vec2 Transform::transformPoint(Vec2 local) const {
    const Affine m = localToWorld();
    return {m.a * local.x + m.c * local.y + m.e, m.b * local.x + m.d * local.y + m.f};
}

Vec2 Transform::inverseTransformPoint(Vec2 world) const {
    const Affine m = localToWorld();
    const float det = m.a * m.d - m.b * m.c;
    // The determinant is zero when this transform or an ancestor has a zero x or y scale. No
    // inverse exists then, so every world point maps to the local origin.
    if (det == 0) {
        return {0, 0};
    }
    const float x = world.x - m.e;
    const float y = world.y - m.f;
    return {(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det};
}

void Transform::rotateAround(Vec3 point, float degrees) {
    const float r = degrees * DEG2RAD;
    const float cs = portable::cos(r);
    const float sn = portable::sin(r);
    const Vec3 p = position();
    const float dx = p.x - point.x;
    const float dy = p.y - point.y;
    setPosition({point.x + dx * cs - dy * sn, point.y + dx * sn + dy * cs, p.z});
    localRotation += degrees;
}

// ---- Component ----

Transform& Component::transform() const {
    return _owner->transform();
}

Scene& Component::scene() const {
    return _owner->scene();
}

void Component::setEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    // The flag is stored even when no callback can run yet; an object that becomes active later
    // looks at it in notifyActiveChanged. _enableNotified changes before each callback, so an
    // onEnable that disables its own component still gets its onDisable.
    if (_awoken && !_destroyed && _owner->activeInHierarchy()) {
        if (enabled) {
            _enableNotified = true;
            onEnable();
        } else if (_enableNotified) {
            _enableNotified = false;
            onDisable();
        }
    }
}

bool Component::isActiveAndEnabled() const {
    return _enabled && !_destroyed && _owner->activeInHierarchy();
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string name_, std::uint64_t id)
    : name(std::move(name_)), _scene(&scene), _id(id), _transform(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &_transform; t != nullptr; t = t->parent()) {
        if (!t->gameObject()._active) {
            return false;
        }
    }
    return true;
}

void GameObject::setActive(bool active) {
    if (_active == active) {
        return;
    }
    // Must be read before the flag flips, since notifyActiveChanged compares the old state with
    // the new one. Under an inactive parent both are false and no component is told.
    const bool wasActive = activeInHierarchy();
    _active = active;
    notifyActiveChanged(wasActive);
}

void GameObject::notifyActiveChanged(bool wasActive) {
    const bool nowActive = activeInHierarchy();
    if (wasActive == nowActive) {
        return;
    }
    // Walk this object and its children; each sees the change as its own.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->_components) {
            // A disabled component has no part in the change; switching it off has already
            // delivered any onDisable it was due.
            if (c->_destroyed || !c->_enabled) {
                continue;
            }
            if (nowActive) {
                if (!c->_awoken) {
                    // Parts of a template that started inactive wake when first shown.
                    _scene->registerComponent(*c);
                } else if (!c->_enableNotified) {
                    c->_enableNotified = true;
                    c->onEnable();
                }
            } else if (c->_enableNotified) {
                c->_enableNotified = false;
                c->onDisable();
            }
        }
        for (Transform* child : o->_transform.children()) {
            // A child whose own flag is off was inactive before and stays so, which means its
            // whole subtree can be left out.
            if (child->gameObject()._active) {
                stack.push_back(&child->gameObject());
            }
        }
    }
}

void GameObject::attach(std::shared_ptr<Component> component) {
    component->_owner = this;
    component->_id = _scene->nextId();
    _components.push_back(component);
    _scene->registerComponent(*component);
}

// Finds the owning pointer by address, which lets Ref build a weak handle from a plain reference.
// A component not in this object's list gives null, and a Ref made from that reads as missing.
std::shared_ptr<Component> GameObject::sharedComponent(const Component& c) const {
    for (const auto& sp : _components) {
        if (sp.get() == &c) {
            return sp;
        }
    }
    return nullptr;
}

}  // namespace engine
