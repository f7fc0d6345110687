#include "ui/CreditsControl.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "game/GameController.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

void CreditsControl::start() {
    if (engine::GameObject* master = scene().findWithTag("GameController")) {
        _gc = master->getComponent<GameController>();
    }
    if (!_gc) {
        engine::logLine("CreditsControl: no game controller; the credits close at once");
    }
    addTiles();
    addButtons();
    const engine::Camera* camera = scene().mainCamera();
    if (camera != nullptr && camera->aspect() > WIDE_ASPECT) {
        transform().localPosition.y += WIDE_LIFT;
    }
}

void CreditsControl::update() {
    const GameController* gc = _gc.get();
    if (gc != nullptr && gc->state == GameController::CREDITS) {
        return;
    }
    removeAll();
}

void CreditsControl::addTiles() {
    const GameController* gc = _gc.get();
    if (gc == nullptr) {
        return;
    }
    // The first tile tells the size of them all.
    engine::GameObject* first = scene().instantiate(tilePF);
    if (first == nullptr) {
        return;
    }
    const engine::SpriteRenderer* sr = first->getComponent<engine::SpriteRenderer>();
    const engine::Vec2 size = sr != nullptr ? sr->bounds().size() : engine::Vec2{};
    const float tw = size.x;
    const float th = size.y;
    if (!(tw > 0) || !(th > 0)) {
        engine::logLine("CreditsControl: tile \"%s\" has no picture to measure; no background", tilePF.c_str());
        scene().destroy(*first);
        return;
    }

    const float W = gc->edgeRight - gc->edgeLeft;
    const float H = gc->edgeTop - gc->edgeBtm;
    const float cols = W > 0 ? std::ceil(W / tw) : 0.0f;
    const float rows = H > 0 ? std::ceil(H / th) : 0.0f;
    _tiles.assign(static_cast<std::size_t>(cols * rows), nullptr);

    std::size_t filled = 0;
    if (W > 0) {
        for (int c = 0; static_cast<float>(c) * tw < W && filled < _tiles.size(); ++c) {
            for (int r = 0; static_cast<float>(r) * th < H && filled < _tiles.size(); ++r) {
                const engine::Vec3 at{tw / 2 - W / 2 + static_cast<float>(c) * tw,
                                      th / 2 - H / 2 + static_cast<float>(r) * th, 0};
                engine::GameObject* tile = first;
                if (filled == 0) {
                    first->transform().setPosition(at);
                } else {
                    tile = scene().instantiate(tilePF, at);
                }
                _tiles[filled++] = tile;
            }
        }
    }
    if (filled == 0) {
        scene().destroy(*first);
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
    engine::GameObject* button = scene().instantiate(templateName, {}, 0, &transform());
    if (button == nullptr) {
        return nullptr;
    }
    // The name is the button's kind; it is read on the button's first frame.
    button->name = kind;
    button->transform().localPosition = local;
    return button;
}

void CreditsControl::removeAll() {
    for (engine::Ref<engine::GameObject>* button : {&_btnMusic, &_btnSFX, &_btnHome}) {
        if (engine::GameObject* go = button->get()) {
            scene().destroy(*go);
        }
    }
    for (auto it = _tiles.rbegin(); it != _tiles.rend(); ++it) {
        if (engine::GameObject* tile = it->get()) {
            scene().destroy(*tile);
        }
    }
    _tiles.clear();
    // The logo is a child of the panel and goes with it.
    scene().destroy(gameObject());
}
