/*
 * Builds the credits screen, refits it when the screen changes and takes it down. awake scales the
 * panel before start lays the tiles and buttons, and update then compares the controller's state
 * each frame and removes everything once it is not CREDITS. `_tiles` and `_lifted` carry what was
 * built from start to the resize and removal steps.
 */
#include "ui/CreditsControl.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "game/GameController.h"
#include "game/ScreenFill.h"
#include "ui/ScreenTiles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace {
// Room kept between the panel's rim and the side edges.
constexpr float EDGE_MARGIN = 0.06f;
}  // namespace

void CreditsControl::awake() { fitToScreen(); }

void CreditsControl::fitToScreen() {
    const auto* panel = gameObject().getComponent<engine::SpriteRenderer>();
    float right = 0, left = 0, top = 0, btm = 0;
    if (panel == nullptr || !panel->sprite || !measureScreenEdges(right, left, top, btm)) {
        return;
    }
    const float half = panel->sprite->worldSize().x * 0.5f;
    // Shrinks the panel until its half width fits inside the right edge less the margin: half 1.5
    // and right 1.26 give 1.2 / 1.5 = 0.8. The cap of 1 means a wide screen never enlarges it, and
    // the floor of 0.1 keeps the scale positive on a tiny one.
    const float scale = half > 0 ? std::min(1.0f, std::max(0.1f, (right - EDGE_MARGIN) / half)) : 1.0f;
    transform().localScale = {scale, scale, 1};
}

void CreditsControl::start() {
    _gc = GameController::find(scene());
    if (!_gc) {
        engine::logLine("CreditsControl: no game controller; the credits close at once");
    }
    addTiles();
    addButtons();
    const engine::Camera* camera = scene().mainCamera();
    if (camera != nullptr && camera->aspect() > WIDE_ASPECT) {
        transform().localPosition.y += WIDE_LIFT;
        _lifted = true;
    }
}

void CreditsControl::onScreenResize() {
    // The panel's scale comes first, because the fills below it are measured against that scale.
    fitToScreen();
    // The backdrop stretches to the screen under the panel's new size.
    for (auto* fill : gameObject().getComponentsInChildren<ScreenFill>(true)) {
        fill->onScreenResize();
    }
    // addTiles overwrites `_tiles`, so the old tiles must be destroyed while their refs are still
    // held.
    removeTiles();
    addTiles();
    const engine::Camera* camera = scene().mainCamera();
    const bool wide = camera != nullptr && camera->aspect() > WIDE_ASPECT;
    // The lift is added to the current position, so it moves only when the width class changes;
    // two wide sizes in a row would otherwise raise the panel by 0.06.
    if (wide != _lifted) {
        transform().localPosition.y += wide ? WIDE_LIFT : -WIDE_LIFT;
        _lifted = wide;
    }
}

void CreditsControl::removeTiles() {
    for (auto it = _tiles.rbegin(); it != _tiles.rend(); ++it) {
        if (engine::GameObject* tile = it->get()) {
            scene().destroy(*tile);
        }
    }
    _tiles.clear();
}

// A missing controller counts as closed, so the screen is removed on the first update.
void CreditsControl::update() {
    const GameController* gc = _gc.get();
    if (gc != nullptr && gc->state == GameController::CREDITS) {
        return;
    }
    removeAll();
}

void CreditsControl::addTiles() {
    if (const GameController* gc = _gc.get()) {
        _tiles = tileTheScreen(scene(), tilePF, *gc, "CreditsControl");
    }
}

void CreditsControl::addButtons() {
    _creditsBtn = addButton(logoBtnPF, "", LOGO_AT);
    _btnMusic = addButton(musicBtnPF, "music", MUSIC_AT);
    _btnSFX = addButton(sfxBtnPF, "sfx", SFX_AT);
    _btnHome = addButton(homeBtnPF, "home", HOME_AT);
}

engine::GameObject* CreditsControl::addButton(const std::string& templateName, const std::string& kind,
                                              engine::Vec3 local) {
    return addPanelButton(*this, templateName, kind, local);
}

void CreditsControl::removeAll() {
    for (engine::Ref<engine::GameObject>* button : {&_btnMusic, &_btnSFX, &_btnHome}) {
        if (engine::GameObject* go = button->get()) {
            scene().destroy(*go);
        }
    }
    removeTiles();
    // The logo is a child of the panel and goes with it.
    scene().destroy(gameObject());
}
