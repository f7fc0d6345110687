#include "ui/DropdownMenu.h"

#include "audio/SoundManager.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/GameOptions.h"
#include "game/InputHandler.h"
#include "game/Tags.h"
#include "ui/BasicButton.h"
#include "ui/TitleMenu.h"

#include <algorithm>

namespace {

// The gap kept from the title's shop button while it holds the corner: its hit margin and a little more.
constexpr float SHOP_BUTTON_GAP = 0.06f;
// How far in from the corner, as a share of the control's width.
constexpr float CORNER_SHARE = 0.7f;
constexpr float SLIDE_STEP = 0.02f;
constexpr float COLUMN_ACCEL = 0.01f;
constexpr float GROW_STEP = 0.1f;
// The fold-back stagger: one button every tenth of a second.
constexpr float STAGGER_PER_SECOND = 10;

engine::SpriteRenderer* spriteOf(engine::GameObject& button) {
    return button.getComponent<engine::SpriteRenderer>();
}

void applySize(engine::GameObject& button, float s) {
    button.transform().localScale = {s, s, 0};
    if (engine::SpriteRenderer* sr = spriteOf(button)) {
        sr->color = {1, 1, 1, s};
    }
}
}  // namespace

void DropdownMenu::start() {
    _gc = GameController::find(scene());
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* sr = _sr.get()) {
        sr->sprite = up_sprite;
    }
    const GameController* gc = _gc.get();
    if (gc == nullptr) {
        engine::logLine("DropdownMenu: no game controller, the drop-down stays hidden");
    }
    _w = _sr ? CORNER_SHARE * _sr->bounds().size().x : 0.0f;
    placeFromEdges();
    transform().setPosition(_posOff);
    _isOn = false;
    _startYs = {0, 0.1f, 0.3f, 0.6f};
    _targetYs = {-0.3f, -0.6f, -0.9f, -1.2f};
    _googleSignedIn = true;
}

const engine::GameObject* DropdownMenu::titleShopButton() const {
    const engine::GameObject* title = scene().findByName("TitleMenu");
    const auto* menu = title != nullptr ? title->getComponent<TitleMenu>() : nullptr;
    const engine::GameObject* shop = menu != nullptr ? menu->_btnShop.get() : nullptr;
    const auto* sr = shop != nullptr ? shop->getComponent<engine::SpriteRenderer>() : nullptr;
    return sr != nullptr && sr->enabled() ? shop : nullptr;
}

void DropdownMenu::placeFromEdges() {
    const GameController* gc = _gc.get();
    const float edgeLeft = gc != nullptr ? gc->edgeLeft : 0.0f;
    const float edgeTop = gc != nullptr ? gc->edgeTop : 0.0f;
    float x = edgeLeft + _w;
    float y = edgeTop - _w;
    // The title's shop button holds the very corner. On a wide screen the
    // drop-down rests beside it, with room to spare before the word Skellow;
    // elsewhere just under it, so that its column drops down the screen's edge.
    // Either way clear of the shop button's hit margin.
    const engine::GameObject* shop = titleShopButton();
    _besideShop = shop != nullptr;
    bool underShop = false;
    if (shop != nullptr) {
        const engine::SpriteRenderer* own = _sr.get();
        const engine::Vec2 half = own != nullptr ? own->bounds().extents() : engine::Vec2{};
        const engine::Bounds button = shop->getComponent<engine::SpriteRenderer>()->bounds();
        const engine::Camera* camera = engine::Camera::main();
        if (camera != nullptr && camera->aspect() > TitleMenu::WIDE_SCREEN_ASPECT) {
            x = button.max.x + SHOP_BUTTON_GAP + half.x;
        } else {
            y = button.min.y - SHOP_BUTTON_GAP - half.y;
            underShop = true;
        }
    }
    _posOn = {x, y, 0};
    // Under the shop button it comes in from the left edge, so that it never
    // passes over that button; elsewhere from above the top edge.
    _posOff = underShop ? engine::Vec3{edgeLeft - _w, y, 0} : engine::Vec3{x, edgeTop + _w, 0};
}

float DropdownMenu::onShare() const {
    const engine::Vec3 p = transform().position();
    const float share = slidesSideways() ? (p.x - _posOff.x) / (_posOn.x - _posOff.x)
                                         : (_posOff.y - p.y) / (_posOff.y - _posOn.y);
    return std::clamp(share, 0.0f, 1.0f);
}

void DropdownMenu::replace() {
    // Resting or hidden it stays so; sliding, it slides on from as far along as it was.
    const float share = _isOn ? 1.0f : onShare();
    placeFromEdges();
    if (share >= 1.0f) {
        transform().setPosition(_posOn);
    } else if (share <= 0.0f) {
        transform().setPosition(_posOff);
    } else {
        transform().setPosition(_posOff + (_posOn - _posOff) * share);
    }
}

// Every part has moved for the new shape (the title's shop button too) by the
// next update: the drop-down follows then.
void DropdownMenu::onScreenResize() { _placeDue = true; }

void DropdownMenu::showOrHide(bool shown) {
    engine::SpriteRenderer* sr = _sr.get();
    if (sr == nullptr || sr->enabled() == shown) {
        return;
    }
    sr->setEnabled(shown);
    if (!shown) {
        // Its column goes with it; it comes back folded.
        haveButtons = false;
        cleanUpAllButtons();
        _isOver = false;
        _pressedOn = false;
        sr->sprite = up_sprite;
    }
}

bool DropdownMenu::vectorIntersect(engine::Vec3 point) const {
    const engine::SpriteRenderer* sr = _sr.get();
    return sr != nullptr && sr->bounds().contains(point.xy());
}

void DropdownMenu::update() {
    const GameController* gc = _gc.get();
    if (gc == nullptr) {
        return;
    }

    if (engine::SpriteRenderer* sr = _sr.get()) {
        const bool over =
            !pressClaimed() && vectorIntersect(InputHandler::touchPos) && isTopAt(scene(), InputHandler::touchPos);
        if (over && !_isOver) {
            sr->sprite = over_sprite;
            _isOver = true;
        } else if (!over && _isOver) {
            sr->sprite = up_sprite;
            _isOver = false;
        }
    }
    // A tap: pressed on the control and released over it.
    if (InputHandler::touchDown) {
        if (!_wasDown) {
            _pressedOn = _isOver;
        }
    } else {
        if (_wasDown && _pressedOn && _isOver) {
            toggleBtns();
        }
        _pressedOn = false;
    }
    _wasDown = InputHandler::touchDown;

    const GameController::State state = gc->state;
    // Over the shop and the score table its buttons can do nothing: it is not there.
    showOrHide(state != GameController::SHOP && state != GameController::SCORES);
    // The title's shop button came or went (the title's start, a run from the
    // shop, home from the game-over menu): the resting place follows. Where the
    // drop-down is on screen it first goes off the way it came, then comes in
    // at its new place, rather than jumping there.
    bool shopMoved = (state == GameController::START_MENU || state == GameController::GAME_OVER) &&
                     (titleShopButton() != nullptr) != _besideShop;
    if (_placeDue || (shopMoved && !_isOn && onShare() <= 0.0f)) {
        replace();
        _placeDue = false;
        shopMoved = false;
    }
    // It goes out of the way of the options panel too.
    if (state == GameController::ROLL_IN || state == GameController::IN_GAME || state == GameController::CREDITS ||
        GameOptions::panelOpen || shopMoved) {
        // Also when a run starts before it has finished sliding in: it never stays half on screen.
        if (_isOn || onShare() > 0.0f) {
            slideOut();
            removeButtons();
        }
    } else if (state == GameController::START_MENU) {
        if (!_isOn) {
            slideIn();
        }
    } else if (state == GameController::GAME_OVER) {
        // Only once the bear has gone from the screen.
        if (!_isOn && scene().findWithTag(tags::PLAYER) == nullptr) {
            slideIn();
        }
    }

    if (_btns) {
        if (haveButtons) {
            animateIn();
        } else {
            animateOut();
        }
    }
}

void DropdownMenu::slideIn() {
    engine::Vec3 p = transform().position();
    if (slidesSideways()) {
        p.x += SLIDE_STEP;
        if (p.x >= _posOn.x) {
            p.x = _posOn.x;
            _isOn = true;
        }
    } else {
        p.y -= SLIDE_STEP;
        if (p.y <= _posOn.y) {
            p.y = _posOn.y;
            _isOn = true;
        }
    }
    transform().setPosition(p);
}

void DropdownMenu::slideOut() {
    engine::Vec3 p = transform().position();
    if (slidesSideways()) {
        p.x -= SLIDE_STEP;
        if (p.x <= _posOff.x) {
            p.x = _posOff.x;
            _isOn = false;
        }
    } else {
        p.y += SLIDE_STEP;
        if (p.y >= _posOff.y) {
            p.y = _posOff.y;
            _isOn = false;
        }
    }
    transform().setPosition(p);
}

void DropdownMenu::toggleBtns() {
    if (_btns && !_btns->empty()) {
        // Folding back already? Then this does nothing until the column is in.
        removeButtons();
    } else {
        addButtons();
        SoundManager::PlaySFX(SoundManager::SFXTypes::btn_open, 1, 1, false, false);
    }
}

void DropdownMenu::removeButtons() {
    if (haveButtons) {
        _vy = 0;
        _delayTime = 0;
        haveButtons = false;
        SoundManager::PlaySFX(SoundManager::SFXTypes::btn_close, 1, 1, false, false);
    }
}

engine::GameObject* DropdownMenu::addColumnButton(const std::string& templateName, const char* name) {
    engine::GameObject* button = scene().instantiate(templateName, {}, 0, &transform());
    if (button == nullptr) {
        return nullptr;
    }
    button->name = name;
    // The column's buttons rest a hair apart: a margin round each would reach
    // onto its neighbour, so a tap between them could not tell which it meant.
    if (auto* b = button->getComponent<BasicButton>()) {
        b->hitMargin = 0;
    }
    button->transform().localPosition = {0, 0, 0};
    applySize(*button, 0);
    _btns->emplace_back(button);
    return button;
}

void DropdownMenu::createGooglePlusBtn() { _btnGoogle = addColumnButton(googlePF, "google_plus"); }
void DropdownMenu::createScoresBtn() { _btnScores = addColumnButton(scoresPF, "scores"); }
void DropdownMenu::createAchievementsBtn() { _btnAchievements = addColumnButton(achievementsPF, "achievements"); }
void DropdownMenu::createZentavoBtn() { _btnZentavo = addColumnButton(zentavoPF, "zentavo"); }

void DropdownMenu::addButtons() {
    if (!_btns) {
        _btns.emplace();
    }
    haveButtons = true;
    _vy = 0;
    createGooglePlusBtn();
    if (_googleSignedIn) {
        createScoresBtn();
        createAchievementsBtn();
    }
    createZentavoBtn();
    for (std::size_t k = 0; k < _btns->size() && k < _startYs.size(); ++k) {
        if (engine::GameObject* button = (*_btns)[k].get()) {
            button->transform().localPosition.y = _startYs[k];
        }
    }
}

void DropdownMenu::animateIn() {
    _vy += COLUMN_ACCEL;
    for (std::size_t k = 0; k < _btns->size() && k < _targetYs.size(); ++k) {
        engine::GameObject* button = (*_btns)[k].get();
        if (button == nullptr) {
            continue;
        }
        engine::Vec3& local = button->transform().localPosition;
        float s = button->transform().localScale.x;
        // Unseen until it has dropped below the control's centre, then it grows in ten frames.
        if (s < 1 && local.y < 0) {
            s += GROW_STEP;
        }
        s = std::min(s, 1.0f);
        applySize(*button, s);
        local.y = std::max(_targetYs[k], local.y - _vy);
    }
}

void DropdownMenu::animateOut() {
    _delayTime += STAGGER_PER_SECOND * engine::Time::deltaTime();
    _vy += COLUMN_ACCEL;
    bool allHome = true;
    std::size_t k = 0;
    for (; k < _btns->size() && _delayTime >= static_cast<float>(k); ++k) {
        engine::GameObject* button = (*_btns)[k].get();
        if (button == nullptr) {
            continue;
        }
        engine::Vec3& local = button->transform().localPosition;
        const float s = std::max(button->transform().localScale.x - GROW_STEP, 0.0f);
        applySize(*button, s);
        local.y = std::min(local.y + _vy, 0.0f);
        if (local.y < 0) {
            allHome = false;
        }
    }
    if (k == _btns->size() && allHome) {
        cleanUpAllButtons();
    }
}

void DropdownMenu::cleanUpAllButtons() {
    for (engine::GameObject* button : {_btnScores.get(), _btnAchievements.get(), _btnGoogle.get(), _btnZentavo.get()}) {
        if (button != nullptr) {
            scene().destroy(*button);
        }
    }
    _btns.reset();
}

void DropdownMenu::justSignedIn() {
    haveButtons = false;
    _googleSignedIn = true;
    cleanUpAllButtons();
    addButtons();
}

void DropdownMenu::justSignedOut() {
    haveButtons = false;
    _googleSignedIn = false;
    cleanUpAllButtons();
    addButtons();
}
