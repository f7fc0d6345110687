#include "ui/ShopControl.h"

#include "audio/SoundManager.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/Tags.h"
#include "progress/SaveData.h"
#include "ui/BasicButton.h"
#include "ui/BearPriceDisplay.h"
#include "ui/MenuControl.h"
#include "ui/ShopBearAnimControl.h"
#include "ui/ShopCoinDisplay.h"
#include "ui/ShopCurtainControl.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <tuple>

namespace {

constexpr engine::Vec2 HOME_AT{0.8f, -0.7f};
constexpr engine::Vec2 COINS_AT{-0.85f, -0.73f};
constexpr engine::Vec2 PRICE_AT{0, -0.4f};
constexpr float BUTTON_Y = -0.7f;
constexpr int PRICE_DIGITS = 3;
// Screens wider than this lift the shop a little off the bottom edge.
constexpr float WIDE_SCREEN_ASPECT = 2.15f;
constexpr float WIDE_SCREEN_LIFT = 0.03f;
// Leaving for a run: a small dip, then ever faster up (the largest float below 0.6).
constexpr float SLIDE_START_VY = -0.05f;
constexpr float SLIDE_ACCEL = 0.59999996f;

constexpr int BEAR_COUNT = static_cast<int>(std::tuple_size_v<GameController::Shared::BearFlags>);

bool validBear(int bearType) { return bearType >= 0 && bearType < BEAR_COUNT; }

bool owned(int bearType) {
    return validBear(bearType) && GameController::bearsUnlocked()[static_cast<std::size_t>(bearType)];
}

int priceOf(int bearType) {
    return validBear(bearType) ? GameController::bearPrices()[static_cast<std::size_t>(bearType)] : 0;
}

}  // namespace

void ShopControl::resetStatics() {
    typeIndex = 0;
    lastBearTypeSelected = 0;
    bearPurchaseUpdate = false;
}

engine::GameObject* ShopControl::spawnAttached(const std::string& templateName, engine::Vec3 pos) {
    return scene().instantiate(templateName, pos, 0, &transform());
}

void ShopControl::awake() {
    engine::Scene& s = scene();
    _gc = GameController::find(s);
    const engine::Vec3 at = transform().position();

    // The arrows come with the shop's template, right under it; the shop hands them its browsing.
    for (BasicButton* arrow : gameObject().getComponentsInChildren<BasicButton>()) {
        if (arrow->kind() == BasicButton::Kind::BearNext) {
            handCommand(&arrow->gameObject(), &ShopControl::showNextBear);
        } else if (arrow->kind() == BasicButton::Kind::BearPrev) {
            handCommand(&arrow->gameObject(), &ShopControl::showPrevBear);
        }
    }

    _homeBtn = spawnAttached(HomeBtnPF, {HOME_AT.x, HOME_AT.y, at.z});
    if (engine::GameObject* home = _homeBtn.get()) {
        home->name = "home";
    }

    if (engine::GameObject* c = curtain.get()) {
        _curtainControl = c->getComponent<ShopCurtainControl>();
    }
    if (!_curtainControl) {
        engine::logLine("ShopControl: the shop has no curtain; browsing does nothing");
    }

    _coinsCollected = spawnAttached(CoinsCollectedPF, {COINS_AT.x, COINS_AT.y, at.z});

    // The price tag stays where it is made; only a locked bear shows a price.
    _priceTag = s.instantiate(BearPricePF, {PRICE_AT.x, PRICE_AT.y, at.z});
    if (engine::GameObject* tag = _priceTag.get()) {
        if (auto* price = tag->getComponent<BearPriceDisplay>()) {
            price->addDigits(PRICE_DIGITS);
        }
    }
    displayBearPrice();

    _btnPos = {at.x, BUTTON_Y, at.z};
    lastBearTypeSelected = GameController::bearType();
    setPurchaseButton();

    const engine::Camera* camera = s.mainCamera();
    if (camera != nullptr && camera->aspect() > WIDE_SCREEN_ASPECT) {
        transform().translate({0, WIDE_SCREEN_LIFT, 0});
        _lifted = true;
    }
}

void ShopControl::onScreenResize() {
    const engine::Camera* camera = scene().mainCamera();
    const bool wide = camera != nullptr && camera->aspect() > WIDE_SCREEN_ASPECT;
    if (wide != _lifted) {
        transform().translate({0, wide ? WIDE_SCREEN_LIFT : -WIDE_SCREEN_LIFT, 0});
        _lifted = wide;
    }
}

void ShopControl::showMenuSprite(bool shown) {
    if (shown) {
        for (const auto& ref : _hiddenMenuParts) {
            if (engine::Renderable* r = ref.get()) {
                r->setEnabled(true);
            }
        }
        _hiddenMenuParts.clear();
        return;
    }
    // The game-over menu's panel would show round the shop's edges, and its
    // lowest buttons below it: the whole menu goes out of sight, and exactly
    // what was shown comes back when the shop goes.
    engine::GameObject* menu = scene().findWithTag(tags::MENU);
    if (menu == nullptr) {
        return;
    }
    for (engine::Renderable* r : menu->getComponentsInChildren<engine::Renderable>()) {
        if (r->enabled()) {
            r->setEnabled(false);
            _hiddenMenuParts.emplace_back(r);
        }
    }
}

void ShopControl::onEnable() { showMenuSprite(false); }

void ShopControl::onDisable() { showMenuSprite(true); }

void ShopControl::handCommand(engine::GameObject* button, void (ShopControl::*action)()) {
    BasicButton* b = button != nullptr ? button->getComponent<BasicButton>() : nullptr;
    if (b == nullptr) {
        return;
    }
    b->command = [shop = engine::Ref<ShopControl>(this), action] {
        if (ShopControl* s = shop.get()) {
            (s->*action)();
        }
    };
}

void ShopControl::showNextBear() {
    // The bear coming on stage may be the one played next: its run is made ready now.
    if (preloadBear != nullptr) {
        preloadBear(GameController::getNextBearType());
    }
    changeToNextBearType();
}

void ShopControl::showPrevBear() {
    if (preloadBear != nullptr) {
        preloadBear(GameController::getPrevBearType());
    }
    changeToPrevBearType();
}

void ShopControl::buyShownBear() {
    SoundManager::PlaySFX(SoundManager::SFXTypes::btn_click, 1, 1, false, false);
    const int i = typeIndex;
    if (!validBear(i)) {
        engine::logLine("ShopControl: no bear %d to buy", i);
        return;
    }
    GameController::unlockBear(i);
    SaveData::saveBearsUnlocked(i);
    payForBear();
    ShopBearAnimControl::bearPurchaseUpdate = true;
    if (GameController* gc = _gc.get()) {
        gc->addSparkles();
    }
    SoundManager::PlaySFX(SoundManager::SFXTypes::bear_bought, 1, 1, false, false);
}

void ShopControl::changeToNextBearType() {
    if (ShopCurtainControl* c = _curtainControl.get()) {
        c->closeCurtains(GameController::getNextBearType());
    }
}

void ShopControl::changeToPrevBearType() {
    if (ShopCurtainControl* c = _curtainControl.get()) {
        c->closeCurtains(GameController::getPrevBearType());
    }
}

void ShopControl::payForBear() {
    if (!validBear(typeIndex)) {
        engine::logLine("ShopControl: no bear %d to pay for", typeIndex);
        return;
    }
    bearPurchaseUpdate = true;
    GameController::setCoins(GameController::coins() - priceOf(typeIndex));
    SaveData::saveCoins(GameController::coins());
    GameController::unlockBear(typeIndex);
    SaveData::saveBearsUnlocked(typeIndex);
}

void ShopControl::displayBearPrice() {
    typeIndex = GameController::bearType();
    engine::GameObject* tag = _priceTag.get();
    auto* price = tag != nullptr ? tag->getComponent<BearPriceDisplay>() : nullptr;
    if (price == nullptr) {
        return;
    }
    price->resetDisplay();
    if (!owned(typeIndex)) {
        price->displayInt(priceOf(typeIndex));
    }
}

const std::string& ShopControl::faceFor(int bearType, int coins) {
    if (owned(bearType)) {
        return bearType == lastBearTypeSelected ? FACE_SELECTED : FACE_SELECT;
    }
    // The button is the only guard on buying: "shop_buy" only when the coins cover the price.
    return coins < priceOf(bearType) ? FACE_CANNOT_BUY : FACE_BUY;
}

void ShopControl::setPurchaseButton() {
    const std::string& face = faceFor(typeIndex, GameController::coins());
    engine::GameObject* current = _buyBtn.get();
    if (current != nullptr && current->name == face) {
        return;
    }
    if (current != nullptr) {
        scene().destroy(*current);
    }
    const std::string* faceTemplate = &BtnBuyPF;
    if (face == FACE_SELECTED) {
        faceTemplate = &BtnSelectedPF;
    } else if (face == FACE_SELECT) {
        faceTemplate = &BtnSelectPF;
    } else if (face == FACE_CANNOT_BUY) {
        faceTemplate = &BtnDummyCannotBuyPF;
    }
    _buyBtn = spawnAttached(*faceTemplate, _btnPos);
    if (engine::GameObject* button = _buyBtn.get()) {
        button->name = face;
        if (face == FACE_BUY) {
            handCommand(button, &ShopControl::buyShownBear);
        }
    }
}

void ShopControl::update() {
    const GameController* gc = _gc.get();
    if (gc == nullptr) {
        return;
    }
    switch (gc->state) {
        case GameController::SHOP: {
            if (typeIndex == GameController::bearType() && !bearPurchaseUpdate) {
                break;
            }
            // The curtain has swapped the bear, or one has just been bought.
            displayBearPrice();
            setPurchaseButton();
            if (bearPurchaseUpdate) {
                bearPurchaseUpdate = false;
                engine::GameObject* coins = _coinsCollected.get();
                if (auto* display = coins != nullptr ? coins->getComponent<ShopCoinDisplay>() : nullptr) {
                    display->resetDisplay();
                    display->displayInt(GameController::coins());
                }
                engine::GameObject* menu = scene().findWithTag(tags::MENU);
                if (auto* mc = menu != nullptr ? menu->getComponent<MenuControl>() : nullptr) {
                    mc->updateCoinDisplay();
                }
            }
            break;
        }
        case GameController::ROLL_IN:
            slideAway();
            break;
        case GameController::GAME_OVER:
        case GameController::START_MENU:
            cleanUp();
            break;
        default:
            break;
    }
}

void ShopControl::slideAway() {
    if (!_slideOut) {
        _slideOut = true;
        vy = SLIDE_START_VY;
    }
    engine::Vec3 p = transform().position();
    if (std::fabs(p.y + vy - _endPos.y) < vy) {
        cleanUp();
        return;
    }
    p.y = p.y + vy;
    transform().setPosition(p);
    vy = vy + SLIDE_ACCEL * engine::Time::deltaTime();
}

void ShopControl::cleanUp() {
    engine::Scene& s = scene();
    for (engine::GameObject* part : {_buyBtn.get(), _coinsCollected.get(), _priceTag.get()}) {
        if (part != nullptr) {
            s.destroy(*part);
        }
    }
    s.destroy(gameObject());
}
