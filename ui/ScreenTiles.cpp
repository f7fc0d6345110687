/*
 * Measures one instance of a template, works out how many are needed to cover the area between the
 * controller's edges, and fills it with copies; a second function hangs a named button on a panel.
 * The measuring instance becomes the first tile, or is destroyed when no tile is placed.
 */
#include "ui/ScreenTiles.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "game/GameController.h"

#include <cmath>

std::vector<engine::Ref<engine::GameObject>> tileTheScreen(engine::Scene& scene, const std::string& tilePF,
                                                           const GameController& gc, const char* owner) {
    std::vector<engine::Ref<engine::GameObject>> tiles;
    engine::GameObject* first = scene.instantiate(tilePF);
    if (first == nullptr) {
        return tiles;
    }
    const auto* sr = first->getComponent<engine::SpriteRenderer>();
    const engine::Vec2 size = sr != nullptr ? sr->bounds().size() : engine::Vec2{};
    const float w = size.x;
    const float h = size.y;
    // Negated tests refuse a NaN size too; a zero size would mean a division by zero below.
    if (!(w > 0) || !(h > 0)) {
        engine::logLine("%s: tile \"%s\" has no picture to measure; no background", owner, tilePF.c_str());
        scene.destroy(*first);
        return tiles;
    }
    const float W = gc.edgeRight - gc.edgeLeft;
    const float H = gc.edgeTop - gc.edgeBtm;
    // A screen 3 wide with tiles 0.8 wide needs ceil(3.75) = 4 columns.
    const float cols = W > 0 ? std::ceil(W / w) : 0.0f;
    const float rows = H > 0 ? std::ceil(H / h) : 0.0f;
    tiles.assign(static_cast<std::size_t>(cols * rows), nullptr);

    std::size_t filled = 0;
    if (W > 0) {
        for (int c = 0; static_cast<float>(c) * w < W && filled < tiles.size(); ++c) {
            const float cx = static_cast<float>(c) * w;
            for (int r = 0; static_cast<float>(r) * h < H && filled < tiles.size(); ++r) {
                const float cy = static_cast<float>(r) * h;
                // In that example the tile centres run from -1.1 to 1.3, so the grid starts at
                // -1.5 and overhangs the right side by 0.2; it is laid around world x and y 0,
                // wherever the edges lie.
                const engine::Vec3 at{w / 2 - W / 2 + cx, h / 2 - H / 2 + cy, 0};
                engine::GameObject* tile = first;
                if (filled == 0) {
                    first->transform().setPosition(at);
                } else {
                    tile = scene.instantiate(tilePF, at);
                }
                // The slot is null when its copy could not be made, so users of the list must
                // check.
                tiles[filled++] = tile;
            }
        }
    }
    if (filled == 0) {
        scene.destroy(*first);
    }
    return tiles;
}

engine::GameObject* addPanelButton(engine::Component& panel, const std::string& templateName, const std::string& kind,
                                   engine::Vec3 local) {
    engine::GameObject* button = panel.scene().instantiate(templateName, {}, 0, &panel.transform());
    if (button == nullptr) {
        return nullptr;
    }
    button->name = kind;
    // Set on the child, so the place counts from the panel and not from the world origin.
    button->transform().localPosition = local;
    return button;
}
