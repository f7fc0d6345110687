#include "ui/NoticeRoom.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "game/GameController.h"
#include "game/Tags.h"
#include "services/GameServices.h"
#include "ui/DropdownMenu.h"
#include "ui/MenuControl.h"
#include "ui/PanelFit.h"

#include <algorithm>

namespace {
// Room kept round the bear's jump.
constexpr float BEAR_MARGIN = 0.05f;
}  // namespace

void NoticeRoom::start() { _gc = GameController::find(scene()); }

std::vector<engine::Bounds> NoticeRoom::keepClear() {
    std::vector<engine::Bounds> boxes;
    const GameController* gc = _gc.get();
    if (gc == nullptr) {
        return boxes;
    }
    const bool running = gc->state == GameController::IN_GAME || gc->state == GameController::ROLL_IN;
    if (engine::GameObject* bear = running ? scene().findWithTag(tags::PLAYER) : nullptr) {
        if (engine::Bounds b; drawnBox(*bear, b)) {
            // The bear and the air above it, where a jump takes it.
            boxes.push_back({{b.min.x - BEAR_MARGIN, b.min.y}, {b.max.x + BEAR_MARGIN, gc->edgeTop}});
        }
    }
    if (engine::GameObject* menu = scene().findWithTag(tags::MENU)) {
        if (engine::Bounds b; drawnBox(*menu, b)) {
            // Rising, it takes the whole screen above it as it comes.
            const auto* control = menu->getComponent<MenuControl>();
            if (control != nullptr && control->wait <= 0 && !control->isReady) {
                b.max.y = std::max(b.max.y, gc->edgeTop);
            }
            boxes.push_back(b);
        }
    }
    if (engine::GameObject* cog = scene().findWithTag(tags::COG)) {
        if (engine::Bounds b; drawnBox(*cog, b)) {
            boxes.push_back(b);
        }
    }
    // A run being played back keeps its REPLAY mark in sight.
    if (engine::GameObject* mark = scene().findWithTag(tags::REPLAY_MARK)) {
        if (const auto* text = mark->getComponent<engine::TextMesh>(); text != nullptr && !text->text.empty()) {
            boxes.push_back(text->bounds());
        }
    }
    for (const auto& o : scene().objects()) {
        if (!o->isDestroyed() && o->getComponent<DropdownMenu>() != nullptr) {
            if (engine::Bounds b; drawnBox(*o, b)) {
                boxes.push_back(b);
            }
        }
    }
    return boxes;
}

void NoticeRoom::update() {
    if (const GameController* gc = _gc.get()) {
        GameServices::setNoticeRoom({{gc->edgeLeft, gc->edgeBtm}, {gc->edgeRight, gc->edgeTop}}, keepClear());
    }
}
