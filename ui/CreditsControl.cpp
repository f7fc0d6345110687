#include "ui/CreditsControl.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "game/GameController.h"
#include "game/ScreenFill.h"
#include "ui/PanelFit.h"
#include "ui/ScreenTiles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>

void CreditsControl::awake() { fitToScreen(); }

void CreditsControl::fitToScreen() {
    const auto* panel = gameObject().getComponent<engine::SpriteRenderer>();
    if (panel == nullptr || !panel->sprite) {
        return;
    }
    const engine::Vec2 half = panel->sprite->worldSize() * 0.5f;
    // The backdrop hangs on the panel, so the panel stays on the centre line;
    // it keeps clear of the cog's corner.
    PanelRoom room = panelRoom(scene(), false);
    room.centred = true;
    const PanelPlace place = fitPanel({{-half.x, -half.y}, {half.x, half.y}}, _lifted ? WIDE_LIFT : 0.0f, room);
    transform().localScale = {place.scale, place.scale, 1};
    transform().localPosition.y = place.y;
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
    fitToScreen();
}

void CreditsControl::onScreenResize() {
    const engine::Camera* camera = scene().mainCamera();
    const bool wide = camera != nullptr && camera->aspect() > WIDE_ASPECT;
    if (wide != _lifted) {
        transform().localPosition.y += wide ? WIDE_LIFT : -WIDE_LIFT;
        _lifted = wide;
    }
    fitToScreen();
    // The backdrop stretches to the screen under the panel's new size.
    for (auto* fill : gameObject().getComponentsInChildren<ScreenFill>(true)) {
        fill->onScreenResize();
    }
    removeTiles();
    addTiles();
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
