#pragma once
// The bear shop, laid over the title or the game-over menu. The player browses
// the seven bears with the arrows (the curtain closes, the bear changes while
// it is shut, the curtain opens), sees a locked bear's price, buys a bear the
// coins can pay for, and starts a run with an owned one. The shop makes its
// own back button, coin balance, price tag and the main button under the bear,
// whose face follows the bear on stage: buy, cannot buy, select or selected.
// It goes away at once when the player leaves with home, and slides off the
// top when a run is started from it.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

#include <string>
#include <vector>

class GameController;
class ShopCurtainControl;

class ShopControl final : public engine::Component {
public:
    // Makes a bear type's pictures ready ahead of its run, for the bear coming
    // on stage. The bear's own floor knows the pictures and hands this in
    // (BearDisplay::preloadFrames); until then browsing preloads nothing.
    static inline void (*preloadBear)(int bearType) = nullptr;
    engine::Ref<GameController> _gc;
    // Templates set by the designers.
    std::string HomeBtnPF = "shopHomeBtnPF";
    std::string BtnBuyPF = "shopBuyBtnPF";
    std::string BtnSelectPF = "shopSelectBtnPF";
    std::string BtnDummyCannotBuyPF = "shopCannotBuyBtnPF";
    std::string BtnSelectedPF = "shopSelectedBtnPF";
    engine::Ref<engine::GameObject> _homeBtn;
    engine::Ref<engine::GameObject> _buyBtn;  // the main button under the bear, in its current face
    engine::Vec3 _btnPos;
    std::string CoinsCollectedPF = "shopCoinsPF";
    engine::Ref<engine::GameObject> _coinsCollected;
    std::string BearPricePF = "shopPricePF";
    engine::Ref<engine::GameObject> _priceTag;
    engine::Ref<engine::GameObject> curtain;  // the curtain inside the shop template
    engine::Ref<ShopCurtainControl> _curtainControl;

    static inline int typeIndex = 0;             // the bear whose price and button are shown
    static inline int lastBearTypeSelected = 0;  // the bear in use when the shop was opened
    static inline bool bearPurchaseUpdate = false;  // a bear has just been bought: refresh

    bool _slideOut = false;
    float vy = 0;                       // displacement per frame while sliding away
    engine::Vec3 _endPos{0, 2.2f, 0};   // only y: where the sliding shop is removed

    // Object names of the main button's faces: the command each one runs.
    static inline const std::string FACE_SELECTED = "shop_selected";
    static inline const std::string FACE_SELECT = "shop_select";
    static inline const std::string FACE_CANNOT_BUY = "cannot_buy";
    static inline const std::string FACE_BUY = "shop_buy";

    void awake() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    // The shop's lift off the bottom edge follows the screen's width.
    void onScreenResize() override;

    // Browsing: the curtain closes towards the next or the previous bear.
    void changeToNextBearType();
    void changeToPrevBearType();
    // The arrows' commands: the bear coming on stage is made ready, then the curtain closes.
    void showNextBear();
    void showPrevBear();
    // The buy button's command: the bear on show is unlocked and paid for, with sparkles.
    void buyShownBear();
    // Pays for the bear on show: coins and its flag are saved at once.
    static void payForBear();

    void displayBearPrice();
    void setPurchaseButton();
    // Removes the shop with everything it made.
    void cleanUp();

    // The face the main button shows for a bear, given the coins owned.
    static const std::string& faceFor(int bearType, int coins);

    static void resetStatics();

private:
    engine::GameObject* spawnAttached(const std::string& templateName, engine::Vec3 pos);
    // A button of the shop runs `action` on the shop while the shop is there.
    void handCommand(engine::GameObject* button, void (ShopControl::*action)());
    void slideAway();
    void showMenuSprite(bool shown);

    std::vector<engine::Ref<engine::Renderable>> _hiddenMenuParts;  // what the shop hid of the menu
    bool _lifted = false;  // raised for a wide screen
};
