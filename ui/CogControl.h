#pragma once
// The cog in the corner that pauses a run and opens the credits. For now it
// only tells the bear whether the pointer is over it, so that a click on the
// cog is not also a jump; the cog's menus come with the pause screens.

#include "engine/GameObject.h"

class CogControl final : public engine::Component {
public:
    // The pointer is over the cog this frame.
    bool isOver = false;
};
