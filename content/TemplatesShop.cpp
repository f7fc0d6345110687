// The bear shop: a wooden stage on a pale panel, the bear running on the spot
// behind the red curtain, its name on the ribbon above and an arrow either
// side; and the pieces the shop makes itself: the back button, the four faces
// of the main button under the stage, the price tag and the coin balance.
//
// The shop draws above the title and the game-over menu (GUI orders 0 to 4)
// and below the sparkles of a purchase (9) and the corner controls.

#include "content/Builders.h"
#include "engine/Log.h"
#include "engine/PictureStore.h"
#include "game/GameController.h"
#include "game/GameSettings.h"
#include "ui/BasicButton.h"
#include "ui/BearPriceDisplay.h"
#include "ui/ShopBearAnimControl.h"
#include "ui/ShopCoinDisplay.h"
#include "ui/ShopControl.h"
#include "ui/ShopCurtainControl.h"
#include "ui/ShopTitleControl.h"
#include "ui/TapShield.h"

#include <cstdio>

namespace content {

namespace {

constexpr int SHOP_PANEL_ORDER = 4;
constexpr int SHOP_BEAR_ORDER = 5;
constexpr int SHOP_CURTAIN_ORDER = 6;
constexpr int SHOP_BUTTON_ORDER = 7;
constexpr int SHOP_DIGIT_ORDER = 8;

// Where the panel's art puts things, for a shop at (0, 0).
constexpr engine::Vec3 STAGE_AT{0, 0.17f, 0};
constexpr engine::Vec3 NAME_AT{0, 0.78f, 0};
constexpr float ARROW_X = 1.0f;
// The coin sits just left of the balance's first digit.
constexpr engine::Vec3 COIN_ICON_AT{-0.1f, 0, 0};

constexpr const char* PREVIEW_DRIFT = "Sprites/Shop/Previews/drift";
constexpr int CURTAIN_FRAMES = 18;
constexpr int PREVIEW_FRAMES = 6;

// A button with an up and an over face (the same pair stands in for the alternate one).
engine::GameObject& buildButton(engine::Scene& scene, const std::string& name, BasicButton::Kind kind,
                                const std::string& face) {
    return buttonObject(scene, name, kind, face, SHOP_BUTTON_ORDER);
}

ShopBearAnimControl::Frames preview(const std::string& variant) {
    return frames("Sprites/Shop/Previews/" + variant + "_", PREVIEW_FRAMES);
}

// The stage's pictures of each bear, in the order of the bear constants.
constexpr const char* PREVIEW_VARIANTS[] = {"Bear", "KualaBear", "GummyGreenBear", "TeddyBear",
                                            "PandaBear", "GrizzlyBear", "BareBear"};

engine::GameObject& buildShop(engine::Scene& scene) {
    engine::GameObject& shop = scene.createObject("Shop");
    addSprite(shop, schemed("Sprites/UI/Shop/panel"), LAYER_GUI, SHOP_PANEL_ORDER);
    // The menu under the shop keeps still while the shop is up.
    shop.addComponent<TapShield>();
    auto& control = shop.addComponent<ShopControl>();

    // The bear on stage, on its snow drift (drawn first at the same order: the
    // drift stays white under a locked bear's dark shape), behind the curtain,
    // which covers both completely when shut.
    spriteObject(scene, "ShopDrift", art(PREVIEW_DRIFT), LAYER_GUI, SHOP_BEAR_ORDER, &shop, STAGE_AT);
    engine::GameObject& bear = spriteObject(scene, "ShopBear", art("Sprites/Shop/Previews/Bear"), LAYER_GUI,
                                            SHOP_BEAR_ORDER, &shop, STAGE_AT);
    auto& anim = bear.addComponent<ShopBearAnimControl>();
    anim.bearSprites = preview(PREVIEW_VARIANTS[std::size_t(GameController::BEAR_NORM)]);
    anim.kualaSprites = preview(PREVIEW_VARIANTS[std::size_t(GameController::BEAR_KUALA)]);
    anim.gummySprites = preview(PREVIEW_VARIANTS[std::size_t(GameController::BEAR_GUMMY)]);
    anim.teddySprites = preview(PREVIEW_VARIANTS[std::size_t(GameController::BEAR_TEDDY)]);
    anim.pandaSprites = preview(PREVIEW_VARIANTS[std::size_t(GameController::BEAR_PANDA)]);
    anim.grizzlySprites = preview(PREVIEW_VARIANTS[std::size_t(GameController::BEAR_GRIZZLY)]);
    anim.bareSprites = preview(PREVIEW_VARIANTS[std::size_t(GameController::BEAR_BARE)]);

    engine::GameObject& curtain =
        spriteObject(scene, "ShopCurtain", nullptr, LAYER_GUI, SHOP_CURTAIN_ORDER, &shop, STAGE_AT);
    curtain.addComponent<ShopCurtainControl>().sprites = frames("Sprites/UI/Shop/curtain_", CURTAIN_FRAMES);
    control.curtain = &curtain;

    engine::GameObject& name = spriteObject(scene, "ShopTitle", nullptr, LAYER_GUI, SHOP_BUTTON_ORDER, &shop, NAME_AT);
    auto& title = name.addComponent<ShopTitleControl>();
    for (const char* bearName : {"bear", "koala", "gummy", "teddy", "panda", "grizzly", "bare"}) {
        title.sprites.push_back(art(std::string("Sprites/UI/Shop/Names/") + bearName));
    }

    // The arrows must sit directly under the shop: their command calls the shop on their parent.
    engine::GameObject& next = buildButton(scene, "ButtonNextBear", BasicButton::Kind::BearNext, "Sprites/UI/Buttons/next_bear");
    next.transform().setParent(&shop.transform(), false);
    next.transform().localPosition = {ARROW_X, STAGE_AT.y, 0};
    engine::GameObject& prev = buildButton(scene, "ButtonPrevBear", BasicButton::Kind::BearPrev, "Sprites/UI/Buttons/prev_bear");
    prev.transform().setParent(&shop.transform(), false);
    prev.transform().localPosition = {-ARROW_X, STAGE_AT.y, 0};
    return shop;
}

engine::GameObject& buildHome(engine::Scene& scene) { return buildButton(scene, "home", BasicButton::Kind::Home, "Sprites/UI/Buttons/home"); }

engine::GameObject& buildBuy(engine::Scene& scene) {
    return buildButton(scene, ShopControl::FACE_BUY, BasicButton::Kind::ShopBuy, "Sprites/UI/Buttons/buy");
}

engine::GameObject& buildSelect(engine::Scene& scene) {
    return buildButton(scene, ShopControl::FACE_SELECT, BasicButton::Kind::ShopSelect, "Sprites/UI/Buttons/select");
}

engine::GameObject& buildSelected(engine::Scene& scene) {
    return buildButton(scene, ShopControl::FACE_SELECTED, BasicButton::Kind::ShopSelected, "Sprites/UI/Buttons/selected");
}

engine::GameObject& buildCannotBuy(engine::Scene& scene) {
    return buildButton(scene, ShopControl::FACE_CANNOT_BUY, BasicButton::Kind::CannotBuy, "Sprites/UI/Buttons/cannot_buy");
}

// The digit glyph of every number display, drawn over the shop's panel.
engine::GameObject& buildShopDigit(engine::Scene& scene) {
    const engine::Templates::Builder* digit = engine::Templates::find("digitPF");
    if (digit == nullptr) {
        engine::logLine("shop digits: no \"digitPF\" template; the numbers stay blank");
        return scene.createObject("Digit");
    }
    engine::GameObject& glyph = (*digit)(scene);
    if (auto* sr = glyph.getComponent<engine::SpriteRenderer>()) {
        sr->sortingOrder = SHOP_DIGIT_ORDER;
    }
    return glyph;
}

engine::GameObject& buildPrice(engine::Scene& scene) {
    engine::GameObject& tag = scene.createObject("BearPrice");
    tag.addComponent<BearPriceDisplay>().NumPF = "shopDigitPF";
    return tag;
}

engine::GameObject& buildCoins(engine::Scene& scene) {
    engine::GameObject& coins = scene.createObject("CoinsCollected");
    coins.addComponent<ShopCoinDisplay>().NumPF = "shopDigitPF";
    spriteObject(scene, "CoinIcon", art("Sprites/UI/Icons/coin"), LAYER_GUI, SHOP_DIGIT_ORDER, &coins, COIN_ICON_AT);
    return coins;
}

}  // namespace

namespace {

// On a button that opens the shop: the shop's pictures are asked for when the
// first such button comes up, and let go when the last one goes (the shop
// itself holds what it shows while it is open).
class ShopAhead final : public engine::Component {
public:
    void awake() override {
        if (_up++ == 0) {
            askForShop();
        }
    }
    void onDestroy() override {
        if (--_up == 0) {
            engine::pictures().unloadFolder("Sprites/UI/Shop");
            engine::pictures().unloadFolder("Sprites/Shop/Previews");
        }
    }

    static void askForShop();

private:
    static inline int _up = 0;
};

}  // namespace

void requestShopAhead(engine::GameObject& button) {
    button.addComponent<ShopAhead>();
}

void ShopAhead::askForShop() {
    const bool night = GameSettings::colourScheme == GameSettings::SCHEME_NIGHT;
    const int bear = GameController::bearType();
    engine::pictures().requestAhead([night, bear] {
        std::vector<std::string> paths = schemedPictures("Sprites/UI/Shop", night);
        paths.emplace_back(PREVIEW_DRIFT);
        if (bear >= GameController::BEAR_NORM && bear <= GameController::BEAR_BARE) {
            const std::string variant = PREVIEW_VARIANTS[std::size_t(bear)];
            for (int i = 0; i < PREVIEW_FRAMES; ++i) {
                char number[16];
                std::snprintf(number, sizeof number, "_%02d", i);
                paths.push_back("Sprites/Shop/Previews/" + variant + number);
            }
        }
        return paths;
    });
}

void registerShopTemplates() {
    engine::Templates::add("shopPF", &buildShop);
    engine::Templates::add("shopHomeBtnPF", &buildHome);
    engine::Templates::add("shopBuyBtnPF", &buildBuy);
    engine::Templates::add("shopSelectBtnPF", &buildSelect);
    engine::Templates::add("shopSelectedBtnPF", &buildSelected);
    engine::Templates::add("shopCannotBuyBtnPF", &buildCannotBuy);
    engine::Templates::add("shopDigitPF", &buildShopDigit);
    engine::Templates::add("shopPricePF", &buildPrice);
    engine::Templates::add("shopCoinsPF", &buildCoins);
}

}  // namespace content
