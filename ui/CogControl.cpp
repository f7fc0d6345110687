#include "ui/CogControl.h"

#include "audio/SoundManager.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/GameController.h"
#include "game/InputHandler.h"
#include "game/Tags.h"
#include "ui/OptionsControl.h"

namespace {
constexpr float WIDE_SCREEN_ASPECT = 2.15f;
constexpr float WIDE_INSET = 0.04f;
// How far in from the corner, as a share of the cog's width.
constexpr float CORNER_SHARE = 0.6f;
}  // namespace

void CogControl::start() {
    _gc = GameController::find(scene());
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    engine::SpriteRenderer* sr = _sr.get();
    if (sr == nullptr) {
        engine::logLine("CogControl: no picture on \"%s\", the cog does nothing", gameObject().name.c_str());
        return;
    }
    sr->sprite = up_sprite;
    _clickAvail = false;

    if (_gc.get() == nullptr) {
        engine::logLine("CogControl: no game controller, the cog stays where it is");
        return;
    }
    _w = sr->bounds().size().x;
    place();
    isOver = false;
}

void CogControl::onScreenResize() { place(); }

void CogControl::place() {
    const GameController* gc = _gc.get();
    if (gc == nullptr || _sr.get() == nullptr) {
        return;
    }
    const engine::Camera* camera = engine::Camera::main();
    const bool wide = camera != nullptr && camera->aspect() > WIDE_SCREEN_ASPECT;
    const float a = CORNER_SHARE * _w;
    const float i = wide ? WIDE_INSET : 0.0f;
    _pos = {gc->edgeRight - a - i, gc->edgeTop - a - i, 0};
    transform().setPosition(_pos);
}

bool CogControl::vectorIntersect(engine::Vec3 point) const {
    const engine::SpriteRenderer* sr = _sr.get();
    return sr != nullptr && sr->bounds().contains(point.xy());
}

void CogControl::update() {
    engine::SpriteRenderer* sr = _sr.get();
    GameController* gc = _gc.get();
    // Without its picture or the controller the cog has nothing to show or do.
    if (sr == nullptr || gc == nullptr) {
        return;
    }
    if (gc->isPaused) {
        return;  // the pause panel's buttons end the pause
    }
    if (gc->state == GameController::SHOP) {
        if (sr->enabled()) {
            sr->setEnabled(false);
        }
        return;
    }
    if (!sr->enabled()) {
        sr->setEnabled(true);
    }

    // Not where another control is drawn over the cog.
    const bool over =
        !pressClaimed() && vectorIntersect(InputHandler::touchPos) && isTopAt(scene(), InputHandler::touchPos);
    if (over && !isOver) {
        sr->sprite = over_sprite;
        isOver = true;
    } else if (!over && isOver) {
        sr->sprite = up_sprite;
        isOver = false;
    }

    if (InputHandler::touchDown) {
        // A press that slides off keeps its claim, so sliding back on still clicks.
        if (isOver) {
            _clickAvail = true;
        }
    } else {
        const bool click = isOver && _clickAvail;
        // A press released elsewhere is over: a later hover must not click.
        _clickAvail = false;
        if (click) {
            clickHandler();
        }
    }
}

void CogControl::clickHandler() {
    SoundManager::PlaySFX(SoundManager::SFXTypes::btn_click, 1, 1, false, false);
    GameController* gc = _gc.get();
    if (gc == nullptr) {
        return;
    }
    switch (gc->state) {
        case GameController::IN_GAME: gc->pauseToggle(); break;
        // On the menus the cog opens the options (the credits are one tap further) and closes them again.
        case GameController::START_MENU:
            OptionsControl::isOpen() ? OptionsControl::close(scene()) : OptionsControl::open(scene());
            break;
        case GameController::CREDITS: gc->hideCredits(); break;
        case GameController::SCORES: gc->hideScores(); break;
        case GameController::GAME_OVER:
            // Not while the run's snowball is still coasting behind the menu.
            if (scene().findWithTag(tags::BALL) == nullptr) {
                OptionsControl::isOpen() ? OptionsControl::close(scene()) : OptionsControl::open(scene());
            }
            break;
        default: break;  // rolling in: nothing more
    }
}
