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
    // A first touch counts as the primary button. Held is held; a press that
    // came and went within this frame (a quick tap, a slow frame) still reads as
    // down for this one frame, so every control sees the tap, and as up from
    // the next, so none of them is left thinking the button is still down.
    touchDown = engine::Input::getMouseButton(0) || engine::Input::getMouseButtonDown(0);
    engine::Vec3 screen = engine::Input::mousePosition();
    if (engine::Input::touchCount() > 0) {
        const engine::Vec2 p = engine::Input::getTouch(0).position;
        screen = {p.x, p.y, 0};
    }
    if (engine::Camera* camera = engine::Camera::main()) {
        touchPos = camera->screenToWorldPoint(screen);
    }
}
