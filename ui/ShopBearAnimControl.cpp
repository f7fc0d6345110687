#include "ui/ShopBearAnimControl.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "game/GameController.h"

void ShopBearAnimControl::awake() {
    _sprites = {bearSprites, kualaSprites, gummySprites, teddySprites, pandaSprites, grizzlySprites, bareSprites};
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    _fGap = 1.0f / static_cast<float>(fps);
    _t = 1.0f / static_cast<float>(fps);
    _typeIndex = GameController::bearType();
    showFrame();
    setTint();
}

const ShopBearAnimControl::Frames* ShopBearAnimControl::currentFrames() const {
    if (_typeIndex < 0 || _typeIndex >= static_cast<int>(_sprites.size())) {
        return nullptr;
    }
    const Frames& frames = _sprites[static_cast<std::size_t>(_typeIndex)];
    return frames.empty() ? nullptr : &frames;
}

void ShopBearAnimControl::showFrame() {
    engine::SpriteRenderer* sr = _sr.get();
    const Frames* frames = currentFrames();
    if (sr == nullptr || frames == nullptr) {
        return;
    }
    // The loops may differ in length: the index carries on, wrapped to this bear's loop.
    _index %= static_cast<int>(frames->size());
    sr->sprite = (*frames)[static_cast<std::size_t>(_index)];
}

void ShopBearAnimControl::setTint() {
    engine::SpriteRenderer* sr = _sr.get();
    if (sr == nullptr) {
        return;
    }
    const auto& owned = GameController::bearsUnlocked();
    const bool isOwned =
        _typeIndex >= 0 && _typeIndex < static_cast<int>(owned.size()) && owned[static_cast<std::size_t>(_typeIndex)];
    if (isOwned) {
        sr->color = {1, 1, 1, 1};
    } else {
        sr->color = {LOCKED_SHADE, LOCKED_SHADE, LOCKED_SHADE, 1};
    }
}

void ShopBearAnimControl::update() {
    bool changed = false;
    if (_typeIndex != GameController::bearType() || bearPurchaseUpdate) {
        if (_typeIndex != GameController::bearType() &&
            (GameController::bearType() < 0 || GameController::bearType() >= static_cast<int>(_sprites.size()))) {
            engine::logLine("ShopBearAnimControl: no bear type %d", GameController::bearType());
        }
        _typeIndex = GameController::bearType();
        setTint();
        bearPurchaseUpdate = false;
        changed = true;
    }

    _t -= engine::Time::deltaTime();
    while (_t < 0) {
        _t += _fGap;
        _index += 1;
        changed = true;
    }
    if (changed) {
        showFrame();
    }
}
