#pragma once
// Scene objects, their transforms and their components.
//
// A GameObject has a name, a tag, an active flag, one Transform and any number
// of Components. Objects are owned by their Scene. Destruction is deferred to
// the end of the frame, but a destroyed object (or component) reads as missing
// at once: code that must outlive a frame keeps a Ref, never a raw pointer.

#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class Collider2D;

// A position, a rotation about the screen axis (degrees, counter-clockwise)
// and a scale, relative to the parent transform.
class Transform final {
public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}

    Vec3 localPosition;
    float localRotation = 0;  // degrees, counter-clockwise
    Vec3 localScale{1, 1, 1};

    GameObject& gameObject() const { return *_owner; }
    Transform* parent() const { return _parent; }
    const std::vector<Transform*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* child(int index) const;
    // The first child (not deeper) with that name.
    Transform* find(const std::string& name) const;

    // Re-parents; with worldPositionStays the object keeps its place on screen.
    void setParent(Transform* parent, bool worldPositionStays = true);

    Vec3 position() const;
    void setPosition(Vec3 world);
    float rotation() const;  // world degrees
    void setRotation(float worldDegrees);
    Vec3 lossyScale() const;

    Vec2 transformPoint(Vec2 local) const;
    Vec2 inverseTransformPoint(Vec2 world) const;

    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    void rotate(float degrees) { localRotation += degrees; }
    // Turns about a world point, moving and rotating together.
    void rotateAround(Vec3 point, float degrees);

private:
    // The 2x3 affine map from local to world: x' = a x + c y + e, y' = b x + d y + f.
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    };
    Affine localToWorld() const;
    Affine localMatrix() const;

    GameObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
};

// A behaviour or a built-in part of an object (sprite drawer, collider, ...).
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Called once when the object (with all its template parts) exists.
    virtual void awake() {}
    // Called once, before the first update.
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    // A new contact between a collider of this object and `other`.
    virtual void onTriggerEnter2D(Collider2D& other) { (void)other; }
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // The drawable area changed shape (a resize, maximise, fullscreen): the
    // camera already shows the new view. Whatever was placed from the screen's
    // edges goes where it would be had the game started at this size.
    virtual void onScreenResize() {}

    GameObject& gameObject() const { return *_owner; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return _destroyed; }
    std::uint64_t id() const { return _id; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* _owner = nullptr;
    std::uint64_t _id = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _destroyed = false;
    bool _enableNotified = false;
    bool _listed = false;
};

class GameObject final : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Scene& scene, std::string name, std::uint64_t id);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    Scene& scene() const { return *_scene; }
    std::uint64_t id() const { return _id; }

    bool activeSelf() const { return _active; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    bool isDestroyed() const { return _destroyed; }

    // Survives scene loads (the input poller, the ad policy).
    bool dontDestroyOnLoad = false;

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(component);
        return ref;
    }

    template <class T>
    T* getComponent() const {
        for (const auto& c : _components) {
            if (!c->_destroyed) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    return t;
                }
            }
        }
        return nullptr;
    }

    template <class T>
    void getComponents(std::vector<T*>& out) const {
        for (const auto& c : _components) {
            if (!c->_destroyed) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    out.push_back(t);
                }
            }
        }
    }

    // This object and its descendants, depth first. Inactive ones only when asked.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }

    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) {
            return nullptr;
        }
        if (T* t = getComponent<T>()) {
            return t;
        }
        for (Transform* child : _transform.children()) {
            if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }

    const std::vector<std::shared_ptr<Component>>& components() const { return _components; }
    std::shared_ptr<Component> sharedComponent(const Component& c) const;

private:
    friend class Scene;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) {
            return;
        }
        getComponents(out);
        for (Transform* child : _transform.children()) {
            child->gameObject().collectInChildren(out, includeInactive);
        }
    }
    void attach(std::shared_ptr<Component> component);
    void notifyActiveChanged(bool wasActive);

    Scene* _scene;
    std::uint64_t _id;
    Transform _transform;
    bool _active = true;
    bool _destroyed = false;
    std::vector<std::shared_ptr<Component>> _components;
};

// A handle to an object or component that may be destroyed: get() is null
// once it is (from the moment of the destroy call, not only at frame end).
// T may be incomplete where a Ref is declared; only its use needs the class.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: a null handle reads naturally as nullptr
    Ref(T* target) { reset(target); }  // NOLINT: handles are made from pointers everywhere
    Ref(T& target) { reset(&target); }  // NOLINT

    T* get() const {
        if (_raw == nullptr || _weak.expired() || _raw->isDestroyed()) {
            return nullptr;
        }
        return _raw;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    void reset(T* target = nullptr);

private:
    std::weak_ptr<const void> _weak;
    T* _raw = nullptr;
};

template <class T>
void Ref<T>::reset(T* target) {
    _raw = target;
    if (target == nullptr) {
        _weak.reset();
        return;
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        _weak = std::shared_ptr<const void>(target->gameObject().sharedComponent(*target));
    } else {
        _weak = std::shared_ptr<const void>(target->weak_from_this().lock());
    }
}

// A handle to a component seen through one of the faces it implements (a
// lower floor's interface that a higher floor's behaviour fills in): get() is
// null once the component is destroyed, as with a Ref. Face must be polymorphic.
template <class Face>
class FaceRef {
public:
    FaceRef() = default;
    FaceRef(Face* face) { reset(face); }  // NOLINT: made from pointers, as Refs are

    Face* get() const { return _component ? _face : nullptr; }
    Face* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset(Face* face = nullptr) {
        _face = face;
        _component = dynamic_cast<Component*>(face);
        if (!_component) {
            _face = nullptr;  // a face of no component has nothing to outlive
        }
    }

private:
    Ref<Component> _component;
    Face* _face = nullptr;
};

}  // namespace engine
