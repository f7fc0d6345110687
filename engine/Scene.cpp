/*
 * Keeps name-keyed builders for templates and scenes, and drives a scene's objects and components
 * from creation to removal. Objects are owned by _objects; _components, _colliders and
 * _renderables hold raw pointers into them and have to change together. A component is listed,
 * awoken, enabled and started before it gets updates. Destroying only sets flags, and
 * flushDestroyed later sends the closing calls and frees the memory, so pointers stay usable in
 * between. The run methods and flushDestroyed share the _walk buffer, so a component callback must
 * not call any of them.
 */
#include "engine/Scene.h"

#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace engine {

// ---- registries ----

std::map<std::string, Templates::Builder>& Templates::registry() {
    // A function-local static is built on first use, so a builder may be registered from another
    // file's static initialiser whatever the initialisation order.
    static std::map<std::string, Builder> r;
    return r;
}

void Templates::add(const std::string& name, Builder builder) {
    // Adding a name a second time replaces its builder.
    registry()[name] = std::move(builder);
}

bool Templates::has(const std::string& name) {
    return registry().count(name) != 0;
}

// The pointer leads into the map. Adding other names leaves it valid, but clear() ends it.
const Templates::Builder* Templates::find(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

void Templates::clear() {
    registry().clear();
}

// The names come out sorted, because the registry is a std::map.
std::vector<std::string> Templates::names() {
    std::vector<std::string> out;
    for (const auto& entry : registry()) {
        out.push_back(entry.first);
    }
    return out;
}

// Separate from the template registry, so a scene and a template may share a name.
std::map<std::string, Scenes::Builder>& Scenes::registry() {
    static std::map<std::string, Builder> r;
    return r;
}

void Scenes::add(const std::string& name, Builder builder) {
    registry()[name] = std::move(builder);
}

const Scenes::Builder* Scenes::find(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

void Scenes::clear() {
    registry().clear();
}

// ---- scene ----

Scene::Scene(std::string name) : _name(std::move(name)) {}

// Marks first and flushes after, so closing handlers run while the objects still exist. Objects
// moved out by takeSurvivors are no longer in _objects and are not touched. _active is cleared
// only if it still points here, so a scene made active in the meantime stays active.
Scene::~Scene() {
    for (auto& o : _objects) {
        if (!o->_destroyed) {
            markDestroyed(*o);
        }
    }
    flushDestroyed();
    if (_active == this) {
        _active = nullptr;
    }
}

// The scene keeps ownership. The reference stays good as more objects are added, since only shared
// pointers move, and ends when a flush drops the object.
GameObject& Scene::createObject(const std::string& name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(*this, name, nextId());
    GameObject& ref = *object;
    _objects.push_back(std::move(object));
    if (parent != nullptr) {
        ref.transform().setParent(&parent->transform(), false);
    }
    return ref;
}

// Returns null, after a log line, for an unknown name. The parent is set before position and
// rotation, so the requested placement is applied last, and all of it before endBuild lets awake
// run.
GameObject* Scene::instantiate(const std::string& templateName, Vec3 position, float rotation, Transform* parent) {
    const Templates::Builder* builder = Templates::find(templateName);
    if (builder == nullptr) {
        logLine("no object template named \"%s\"", templateName.c_str());
        return nullptr;
    }
    // The whole template is made before any of its parts wakes, so that every
    // designer value is in place when awake runs.
    beginBuild();
    GameObject& object = (*builder)(*this);
    if (parent != nullptr) {
        object.transform().setParent(parent, false);
    }
    object.transform().setPosition(position);
    object.transform().setRotation(rotation);
    endBuild();
    return &object;
}

// May be called again for the same component: _listed keeps it from being listed twice, while the
// awake part is tried anew. A component on an inactive object is therefore listed now and awoken
// by a later call made once the object is active.
void Scene::registerComponent(Component& component) {
    if (!component._listed) {
        component._listed = true;
        _components.push_back(&component);
        if (auto* collider = dynamic_cast<Collider2D*>(&component)) {
            _colliders.push_back(collider);
        }
        if (auto* renderable = dynamic_cast<Renderable*>(&component)) {
            _renderables.push_back(renderable);
        }
    }
    if (component._awoken || component._destroyed || !component._owner->activeInHierarchy()) {
        return;
    }
    if (_building > 0) {
        // Registering twice during one build must not queue the component twice.
        if (std::find(_pendingAwake.begin(), _pendingAwake.end(), &component) == _pendingAwake.end()) {
            _pendingAwake.push_back(&component);
        }
        return;
    }
    awaken(component);
}

void Scene::awaken(Component& component) {
    // Set before the call, so that a nested build or registration made inside awake does not wake
    // this component again.
    component._awoken = true;
    component.awake();
    // Tested after awake, which may itself have destroyed, disabled or already enabled the
    // component. _enableNotified records that onEnable was sent, and flushDestroyed sends
    // onDisable only where it is set.
    if (!component._destroyed && component._enabled && component._owner->activeInHierarchy() &&
        !component._enableNotified) {
        component._enableNotified = true;
        component.onEnable();
    }
}

void Scene::endBuild() {
    // Builds nest: a template that instantiates another closes the inner build here without waking
    // anything, and the outermost close wakes both.
    if (--_building > 0) {
        return;
    }
    _building = 0;
    // Wake in creation order; parts made by an awake wake in turn.
    for (size_t i = 0; i < _pendingAwake.size(); ++i) {
        // Indexed because an awake may change this list. With five waiting, if the awake at index
        // 1 instantiates a template, the nested endBuild skips 0 and 1, wakes 2, 3, 4 and the new
        // parts, then clears the list; this loop sees size 0 and stops.
        Component* c = _pendingAwake[i];
        if (!c->_awoken && !c->_destroyed && c->_owner->activeInHierarchy()) {
            awaken(*c);
        }
    }
    _pendingAwake.clear();
}

// Flags the object, its components and its children, recursively. Nothing is freed or told here,
// so it can be called in the middle of a walk over components.
void Scene::markDestroyed(GameObject& object) {
    if (object._destroyed) {
        return;
    }
    object._destroyed = true;
    for (auto& c : object._components) {
        c->_destroyed = true;
    }
    for (Transform* child : object.transform().children()) {
        markDestroyed(child->gameObject());
    }
    _destroyPending = true;
}

void Scene::destroy(GameObject& object) {
    markDestroyed(object);
}

// The owner lives on; the flush takes just this component out of it.
void Scene::destroy(Component& component) {
    component._destroyed = true;
    _destroyPending = true;
}

// Gives the first match in list order, skipping inactive objects; null when there is none.
GameObject* Scene::findWithTag(const std::string& tag) const {
    for (const auto& o : _objects) {
        if (!o->_destroyed && o->tag == tag && o->activeInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : _objects) {
        if (!o->_destroyed && o->tag == tag && o->activeInHierarchy()) {
            out.push_back(o.get());
        }
    }
    return out;
}

// Unlike the tag searches, this also finds inactive objects.
GameObject* Scene::findByName(const std::string& name) const {
    for (const auto& o : _objects) {
        if (!o->_destroyed && o->name == name) {
            return o.get();
        }
    }
    return nullptr;
}

// A camera on an object with the main tag wins wherever it stands in the list; otherwise the first
// one found is used, and null means no active object has one.
Camera* Scene::mainCamera() const {
    Camera* first = nullptr;
    for (const auto& o : _objects) {
        if (o->_destroyed || !o->activeInHierarchy()) {
            continue;
        }
        if (Camera* cam = o->getComponent<Camera>()) {
            if (o->tag == MAIN_CAMERA_TAG) {
                return cam;
            }
            if (first == nullptr) {
                first = cam;
            }
        }
    }
    return first;
}

// Each pass starts what the previous one created, up to 8 passes. In a chain where each start
// makes the next part, parts 1 to 8 start in this call and part 9 waits for the next, getting no
// updates until then.
void Scene::runStarts() {
    // Components made by a start get theirs in the same phase, before any update.
    for (int pass = 0; pass < 8; ++pass) {
        // Walks a copy, since a start may add components and reallocate _components. The same
        // holds for the other run methods.
        _walk.assign(_components.begin(), _components.end());
        bool any = false;
        for (Component* c : _walk) {
            if (!c->_started && c->_awoken && c->isActiveAndEnabled()) {
                c->_started = true;
                any = true;
                c->start();
            }
        }
        if (!any) {
            break;
        }
    }
}

void Scene::runFixedStep() {
    _walk.assign(_components.begin(), _components.end());
    for (Component* c : _walk) {
        if (c->_started && c->isActiveAndEnabled()) {
            c->fixedUpdate();
        }
    }
}

void Scene::runUpdates() {
    _walk.assign(_components.begin(), _components.end());
    for (Component* c : _walk) {
        if (c->_started && c->isActiveAndEnabled()) {
            c->update();
        }
    }
}

// A part that has not started gets no call.
void Scene::runScreenResize() {
    _walk.assign(_components.begin(), _components.end());
    for (Component* c : _walk) {
        // Hidden parts are re-placed too, so they show up in the right place.
        if (c->_started && !c->_destroyed) {
            c->onScreenResize();
        }
    }
}

void Scene::detectContacts() {
    _newContacts.clear();
    const size_t n = _colliders.size();
    for (size_t i = 0; i < n; ++i) {
        Collider2D* a = _colliders[i];
        if (!a->isLive()) {
            continue;
        }
        for (size_t j = i + 1; j < n; ++j) {
            Collider2D* b = _colliders[j];
            if (!b->isLive() || &a->gameObject() == &b->gameObject()) {
                continue;
            }
            if (a->overlaps(*b)) {
                // The smaller id goes first, so a pair has one form whatever the list order: ids 7
                // and 3 are stored as (3, 7).
                _newContacts.emplace_back(std::min(a->id(), b->id()), std::max(a->id(), b->id()));
            }
        }
    }
    std::sort(_newContacts.begin(), _newContacts.end());
    // Report only the pairs that were not touching after the previous step.
    // Handlers may destroy or disable either side, so look each collider up
    // again by id instead of holding pointers across calls.
    auto findCollider = [this](std::uint64_t id) -> Collider2D* {
        for (Collider2D* c : _colliders) {
            if (c->id() == id) {
                return c;
            }
        }
        return nullptr;
    };
    std::vector<std::pair<std::uint64_t, std::uint64_t>> entered;
    // Both lists must be sorted; _contacts is, being the previous step's _newContacts. With (1,2)
    // and (3,7) before and (3,7) and (4,5) now, only (4,5) is entered. A pair that parts and meets
    // again is reported again.
    std::set_difference(_newContacts.begin(), _newContacts.end(), _contacts.begin(), _contacts.end(),
                        std::back_inserter(entered));
    _contacts.swap(_newContacts);
    for (const auto& [ida, idb] : entered) {
        Collider2D* a = findCollider(ida);
        Collider2D* b = findCollider(idb);
        if (a == nullptr || b == nullptr) {
            continue;
        }
        const Ref<Collider2D> ra(a);
        const Ref<Collider2D> rb(b);
        auto tell = [](const Ref<Collider2D>& self, const Ref<Collider2D>& other) {
            // Checked at each tell, because the first side's handlers may have destroyed or
            // disabled either collider; the second side then hears nothing.
            if (!self || !other || !self->isLive() || !other->isLive()) {
                return;
            }
            // The started, enabled components of the object are told, not just its collider.
            std::vector<Component*> listeners;
            self->gameObject().getComponents(listeners);
            for (Component* c : listeners) {
                if (other && c->isActiveAndEnabled() && c->_started) {
                    c->onTriggerEnter2D(*other.get());
                }
            }
        };
        tell(ra, rb);
        tell(rb, ra);
    }
}

void Scene::flushDestroyed() {
    for (int pass = 0; pass < 16 && _destroyPending; ++pass) {
        // Cleared before the handlers run, so a destroy made by one of them sets it again and
        // brings another pass. After 16 passes the rest waits for the next call.
        _destroyPending = false;
        // Tell first, remove after: a handler may still look at its object.
        _walk.assign(_components.begin(), _components.end());
        for (Component* c : _walk) {
            if (c->_destroyed && c->_listed) {
                // Cleared before the handlers so the closing calls are not repeated. onDisable
                // goes only to a component that had onEnable, and onDestroy only to one that was
                // awoken.
                c->_listed = false;
                if (c->_enableNotified) {
                    c->_enableNotified = false;
                    c->onDisable();
                }
                if (c->_awoken) {
                    c->onDestroy();
                }
            }
        }
        // The raw lists are purged before any shared pointer is dropped below; the other way
        // round, these tests would read freed components.
        _components.erase(std::remove_if(_components.begin(), _components.end(),
                                         [](Component* c) { return c->_destroyed; }),
                          _components.end());
        _colliders.erase(std::remove_if(_colliders.begin(), _colliders.end(),
                                        [](Collider2D* c) { return c->isDestroyed(); }),
                         _colliders.end());
        _renderables.erase(std::remove_if(_renderables.begin(), _renderables.end(),
                                          [](Renderable* r) { return r->isDestroyed(); }),
                           _renderables.end());
        for (auto& o : _objects) {
            auto& comps = o->_components;
            // Takes single destroyed components out of living objects. Those of a destroyed object
            // stay until the object itself goes.
            comps.erase(std::remove_if(comps.begin(), comps.end(),
                                       [&o](const std::shared_ptr<Component>& c) { return c->_destroyed && !o->_destroyed; }),
                        comps.end());
        }
        // Detach destroyed objects from their parents, then drop them.
        for (auto& o : _objects) {
            if (o->_destroyed) {
                o->transform().setParent(nullptr, false);
                // Walks a copy because setParent changes the list of children. A child attached
                // after its parent was marked is still alive and becomes a root.
                for (Transform* child : std::vector<Transform*>(o->transform().children())) {
                    child->setParent(nullptr, false);
                }
            }
        }
        _objects.erase(std::remove_if(_objects.begin(), _objects.end(),
                                      [](const std::shared_ptr<GameObject>& o) { return o->_destroyed; }),
                       _objects.end());
    }
}

// Moves objects out for another scene's adopt, sending no closing calls. Only roots are asked for
// dontDestroyOnLoad, so the flag on a child of an unflagged parent has no effect. Until adopt
// runs, the objects still point to this scene.
std::vector<std::shared_ptr<GameObject>> Scene::takeSurvivors() {
    std::vector<std::shared_ptr<GameObject>> out;
    // A survivor takes its children along.
    std::vector<GameObject*> roots;
    for (auto& o : _objects) {
        if (!o->_destroyed && o->dontDestroyOnLoad && o->transform().parent() == nullptr) {
            roots.push_back(o.get());
        }
    }
    std::vector<GameObject*> keep;
    while (!roots.empty()) {
        GameObject* o = roots.back();
        roots.pop_back();
        keep.push_back(o);
        for (Transform* c : o->transform().children()) {
            roots.push_back(&c->gameObject());
        }
    }
    // Going through _objects, not keep, preserves the list order of the survivors.
    for (auto it = _objects.begin(); it != _objects.end();) {
        if (std::find(keep.begin(), keep.end(), it->get()) != keep.end()) {
            for (auto& c : (*it)->_components) {
                _components.erase(std::remove(_components.begin(), _components.end(), c.get()), _components.end());
                _colliders.erase(std::remove(_colliders.begin(), _colliders.end(), c.get()), _colliders.end());
                _renderables.erase(std::remove(_renderables.begin(), _renderables.end(), c.get()), _renderables.end());
                // Without this, adopt would take the component for listed and leave it out of the
                // new scene's lists.
                c->_listed = false;
            }
            out.push_back(*it);
            it = _objects.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

// Points all objects at this scene before listing their components. _awoken and _started are left
// as they were, so awake and start do not run a second time. Contacts are not carried over, so
// survivors already touching can be reported as entering again.
void Scene::adopt(std::vector<std::shared_ptr<GameObject>> survivors) {
    for (auto& o : survivors) {
        o->_scene = this;
        _objects.push_back(o);
    }
    for (auto& o : survivors) {
        for (auto& c : o->_components) {
            if (!c->_listed) {
                c->_listed = true;
                _components.push_back(c.get());
                if (auto* collider = dynamic_cast<Collider2D*>(c.get())) {
                    _colliders.push_back(collider);
                }
                if (auto* renderable = dynamic_cast<Renderable*>(c.get())) {
                    _renderables.push_back(renderable);
                }
            }
        }
    }
}

}  // namespace engine
