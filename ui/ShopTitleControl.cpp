#include "ui/ShopTitleControl.h"

#include "engine/Log.h"
#include "game/GameController.h"

void ShopTitleControl::awake() {
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    setText();
}

void ShopTitleControl::update() {
    if (_index != GameController::bearType()) {
        setText();
    }
}

void ShopTitleControl::setText() {
    _index = GameController::bearType();
    engine::SpriteRenderer* sr = _sr.get();
    if (sr == nullptr) {
        return;
    }
    if (_index < 0 || _index >= static_cast<int>(sprites.size())) {
        engine::logLine("ShopTitleControl: no name picture for bear type %d", _index);
        sr->sprite = nullptr;
        return;
    }
    sr->sprite = sprites[static_cast<std::size_t>(_index)];
}
