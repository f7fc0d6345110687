#include "ui/PanelFit.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "game/ScreenFill.h"
#include "game/Tags.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The largest scale at which `box` fits between `left` and `right`, and
// between `bottom` and `top` once it may move down from `restY` (never up).
PanelPlace fitWithin(const engine::Bounds& box, float restY, float left, float right, float top, float bottom) {
    float s = 1;
    const float w = box.max.x - box.min.x;
    const float h = box.max.y - box.min.y;
    if (w > 0) {
        s = std::min(s, (right - left) / w);
    }
    if (h > 0) {
        s = std::min(s, (top - bottom) / h);
    }
    if (box.min.y < 0) {
        s = std::min(s, (restY - bottom) / -box.min.y);
    }
    s = std::max(s, 0.1f);
    const float y = std::max(std::min(restY, top - box.max.y * s), bottom - box.min.y * s);
    return {s, 0, y};
}

}  // namespace

PanelPlace fitPanel(const engine::Bounds& box, float restY, const PanelRoom& room) {
    float left = room.screen.min.x + PANEL_GAP;
    if (room.hasColumn) {
        left = std::max(left, room.columnRight + PANEL_GAP);
    }
    const float right = room.screen.max.x - PANEL_GAP;
    const float top = room.screen.max.y;
    const float bottom = room.screen.min.y;
    // A panel that must stay centred gets the same room on both sides.
    const auto fit = [&](float r, float t, float& usedRight) {
        float l = left;
        if (room.centred) {
            l = std::max(l, -r);
            r = std::min(r, -l);
        }
        usedRight = r;
        return fitWithin(box, restY, l, r, t, bottom);
    };
    float rightUsed = right;
    PanelPlace place = fit(right, top, rightUsed);
    if (room.hasCog) {
        const bool clearAnyway = box.max.x * place.scale <= room.cog.min.x - PANEL_GAP ||
                                 place.y + box.max.y * place.scale <= room.cog.min.y - PANEL_GAP;
        if (!clearAnyway) {
            // Under the cog, the full width; beside it, the full height.
            float underRight = right;
            float besideRight = right;
            const PanelPlace under = fit(right, room.cog.min.y - PANEL_GAP, underRight);
            const PanelPlace beside = fit(std::min(right, room.cog.min.x - PANEL_GAP), top, besideRight);
            place = beside.scale > under.scale ? beside : under;
            rightUsed = beside.scale > under.scale ? besideRight : underRight;
        }
    }
    if (room.centred) {
        place.x = 0;
        return place;
    }
    // Centred where that fits, else as near the centre as the room allows.
    const float lo = left - box.min.x * place.scale;
    const float hi = rightUsed - box.max.x * place.scale;
    place.x = lo <= hi ? std::min(std::max(0.0f, lo), hi) : (lo + hi) * 0.5f;
    return place;
}

PanelRoom panelRoom(engine::Scene& scene, bool besideColumn) {
    PanelRoom room;
    float right = 0, left = 0, top = 0, btm = 0;
    if (measureScreenEdges(right, left, top, btm)) {
        room.screen = {{left, btm}, {right, top}};
    }
    if (engine::GameObject* cog = scene.findWithTag(tags::COG)) {
        const auto* sr = cog->getComponent<engine::SpriteRenderer>();
        if (sr != nullptr && sr->enabled() && sr->sprite) {
            room.hasCog = true;
            room.cog = sr->bounds();
        }
    }
    if (besideColumn) {
        room.hasColumn = true;
        room.columnRight = room.screen.min.x + COLUMN_REACH;
    }
    return room;
}

namespace {
void growBy(const engine::GameObject& object, engine::Bounds& box, bool& any,
            const std::vector<const engine::GameObject*>& leaveOut) {
    if (std::find(leaveOut.begin(), leaveOut.end(), &object) != leaveOut.end()) {
        return;
    }
    if (const auto* sr = object.getComponent<engine::SpriteRenderer>(); sr != nullptr && sr->enabled() && sr->sprite) {
        const engine::Bounds b = sr->bounds();
        if (!any) {
            box = b;
            any = true;
        } else {
            box.min = {std::min(box.min.x, b.min.x), std::min(box.min.y, b.min.y)};
            box.max = {std::max(box.max.x, b.max.x), std::max(box.max.y, b.max.y)};
        }
    }
    for (engine::Transform* child : object.transform().children()) {
        growBy(child->gameObject(), box, any, leaveOut);
    }
}
}  // namespace

bool drawnBox(const engine::GameObject& object, engine::Bounds& box) {
    bool any = false;
    if (object.activeInHierarchy()) {
        growBy(object, box, any, {});
    }
    return any;
}

engine::Bounds drawnBoxAtScaleOne(const engine::GameObject& panel,
                                  const std::vector<const engine::GameObject*>& leaveOut) {
    engine::Bounds box{};
    bool any = false;
    growBy(panel, box, any, leaveOut);
    if (!any) {
        return {};
    }
    const engine::Vec3 at = panel.transform().position();
    const float s = std::fabs(panel.transform().localScale.x) > 0 ? std::fabs(panel.transform().localScale.x) : 1.0f;
    return {{(box.min.x - at.x) / s, (box.min.y - at.y) / s}, {(box.max.x - at.x) / s, (box.max.y - at.y) / s}};
}
