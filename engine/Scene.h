#pragma once
// A scene: every live object, the frame's phases over them, and the registries
// of object templates and scenes that content/ fills in.
//
// The frame (run by Engine): input -> start of new components -> fixed steps
// owed (fixedUpdate, then contacts) -> update -> finished network requests ->
// deferred destruction -> draw. The object list is never changed while it is
// walked: objects made during a phase join the next one.

#include "engine/GameObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The tag of the camera the scene is drawn through.
inline constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

class Collider2D;
class Camera;
class Renderable;

// Named builders that make an object (with its children and components) in a scene.
class Templates final {
public:
    using Builder = std::function<GameObject&(Scene&)>;
    static void add(const std::string& name, Builder builder);
    static bool has(const std::string& name);
    static const Builder* find(const std::string& name);
    static void clear();
    // Every registered name, sorted.
    static std::vector<std::string> names();

private:
    static std::map<std::string, Builder>& registry();
};

// Named builders that fill an empty scene ("Intro", "Game").
class Scenes final {
public:
    using Builder = std::function<void(Scene&)>;
    static void add(const std::string& name, Builder builder);
    static const Builder* find(const std::string& name);
    static void clear();

private:
    static std::map<std::string, Builder>& registry();
};

class Scene final {
public:
    explicit Scene(std::string name = "Scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }

    // The scene the frame loop is running (tests set their own).
    static Scene* active() { return _active; }
    static void setActive(Scene* scene) { _active = scene; }

    GameObject& createObject(const std::string& name, GameObject* parent = nullptr);
    // Makes an object from a template at a world position; null (and one log
    // line) when no template has that name.
    GameObject* instantiate(const std::string& templateName, Vec3 position = {}, float rotation = 0,
                            Transform* parent = nullptr);

    // Deferred: the object and its children read as destroyed at once and go at frame end.
    void destroy(GameObject& object);
    void destroy(Component& component);

    // The first active object with `tag`, else null.
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    // The `T` on the first active object with `tag`; null when there is no such
    // object or it has no `T`.
    template <typename T>
    T* findComponentWithTag(const std::string& tag) const {
        GameObject* object = findWithTag(tag);
        return object != nullptr ? object->getComponent<T>() : nullptr;
    }
    GameObject* findByName(const std::string& name) const;
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return _objects; }

    // The camera tagged MAIN_CAMERA_TAG, else the first camera.
    Camera* mainCamera() const;

    // Frame phases (Engine calls these; tests may too).
    void runStarts();
    void runFixedStep();
    void runUpdates();
    // onScreenResize for every started component, in creation order (the
    // session's own objects before what they make).
    void runScreenResize();
    void flushDestroyed();
    // Contacts between enabled colliders of active objects, after each fixed step.
    void detectContacts();

    // The engine's side of component life.
    void registerComponent(Component& component);
    void beginBuild() { ++_building; }
    void endBuild();
    // Hands objects that survive a scene load to the next scene.
    std::vector<std::shared_ptr<GameObject>> takeSurvivors();
    void adopt(std::vector<std::shared_ptr<GameObject>> survivors);

    std::uint64_t nextId() { return ++_lastId; }
    const std::vector<Collider2D*>& colliders() const { return _colliders; }
    const std::vector<Renderable*>& renderables() const { return _renderables; }

private:
    void awaken(Component& component);
    void markDestroyed(GameObject& object);

    std::string _name;
    std::vector<std::shared_ptr<GameObject>> _objects;
    std::vector<Component*> _components;  // every live component, in creation order
    std::vector<Component*> _pendingAwake;
    std::vector<Component*> _walk;        // reused per phase so frames do not allocate
    std::vector<Collider2D*> _colliders;
    std::vector<Renderable*> _renderables;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> _contacts;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> _newContacts;
    bool _destroyPending = false;
    int _building = 0;
    static inline std::uint64_t _lastId = 0;
    static inline Scene* _active = nullptr;
};

}  // namespace engine
