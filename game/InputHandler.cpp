#include "game/InputHandler.h"

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Scene.h"

engine::Ref<InputHandler> InputHandler::instance;

void InputHandler::resetStatics() {
    touchDown = false;
    touchPos = {};
    instance.reset();
}

void InputHandler::awake() {
    if (instance && instance.get() != this) {
        // A scene loaded again brings a second poller; the first keeps publishing.
        scene().destroy(gameObject());
        return;
    }
    instance.reset(this);
    gameObject().dontDestroyOnLoad = true;
}

void InputHandler::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

void InputHandler::update() {
    if (instance.get() != this) {
        return;
    }
    // A first touch counts as the primary button.
    if (engine::Input::getMouseButtonDown(0)) {
        touchDown = true;
    } else if (engine::Input::getMouseButtonUp(0)) {
        touchDown = false;
    }
    engine::Vec3 screen = engine::Input::mousePosition();
    if (engine::Input::touchCount() > 0) {
        const engine::Vec2 p = engine::Input::getTouch(0).position;
        screen = {p.x, p.y, 0};
    }
    if (engine::Camera* camera = engine::Camera::main()) {
        touchPos = camera->screenToWorldPoint(screen);
    }
}
