#pragma once
// InputHandler: turns the pointer (a finger on phones, the mouse elsewhere) into
// a press flag and a world position that every control polls once per frame.
// One exists per launch: it survives scene loads, and a second copy made by
// loading a scene again removes itself at once.

#include "engine/GameObject.h"
#include "engine/Math.h"

class InputHandler final : public engine::Component {
public:
    // The primary button or a finger is held down.
    static inline bool touchDown = false;
    // The pointer in world coordinates, refreshed at the end of every poll.
    static inline engine::Vec3 touchPos;
    // The one live input object (null before it exists or once it is gone).
    static engine::Ref<InputHandler> instance;

    // Back to launch values; forgets the instance.
    static void resetStatics();

    void awake() override;
    void update() override;
    void onDestroy() override;
};
