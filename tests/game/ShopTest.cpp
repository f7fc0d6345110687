// The bear shop with the real content: opened from the title, browsed behind
// its curtain, bears bought and played, and left with home.

#include "engine/PictureStore.h"
#include "engine/Sprite.h"
#include "engine/Trace.h"
#include "game/Tags.h"
#include "game/TitleTestScene.h"
#include "ui/BearPriceDisplay.h"
#include "ui/MenuControl.h"
#include "ui/NumberFrame.h"
#include "ui/ShopBearAnimControl.h"
#include "ui/ShopCoinDisplay.h"
#include "ui/ShopControl.h"
#include "ui/ShopCurtainControl.h"
#include "ui/ShopTitleControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using GC = GameController;

class Shop : public titletest::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        ShopControl::resetStatics();
        ShopBearAnimControl::resetStatics();
        _tracePath = ::testing::TempDir() + "/shop_trace_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl";
        // Slashes after the temp folder's own path become underscores, the joining one included,
        // so a test name with a slash in it does not ask for a subfolder. With a folder of /tmp/,
        // test X writes /tmp/_shop_trace_X.jsonl.
        for (std::size_t i = ::testing::TempDir().size(); i < _tracePath.size(); ++i) {
            if (_tracePath[i] == '/') {
                _tracePath[i] = '_';
            }
        }
        engine::Trace::open(_tracePath);
    }
    void TearDown() override {
        engine::Trace::close();
        GameScene::TearDown();
        ShopControl::resetStatics();
        ShopBearAnimControl::resetStatics();
    }

    // The game on its title screen with `coins` saved, then the shop opened by its button.
    void openShop(int coins = 0) {
        // Saved before loadGame, which reads the balance. Bears that should be owned must likewise
        // be in _prefs before this helper is called. A failed ASSERT in here ends the helper, not
        // the test that called it.
        _prefs.setInt("coins", coins);
        loadGame();
        step(5);
        ASSERT_EQ(gc()->state, GC::START_MENU);
        engine::GameObject* button = title()->_btnShop.get();
        ASSERT_NE(button, nullptr);
        const engine::Vec3 at = button->transform().position();
        tap({at.x, at.y}, 4);
        step(6);
        ASSERT_EQ(gc()->state, GC::SHOP);
        ASSERT_NE(shop(), nullptr);
    }

    ShopControl* shop() {
        engine::GameObject* go = scene().findByName("Shop");
        return go != nullptr ? go->getComponent<ShopControl>() : nullptr;
    }
    ShopCurtainControl& curtain() { return *shop()->_curtainControl.get(); }
    std::string face() {
        engine::GameObject* b = shop()->_buyBtn.get();
        return b != nullptr ? b->name : "";
    }
    // The price as drawn: the digits' pictures read back as a number (-1 when blank).
    int priceShown() {
        engine::GameObject* tag = shop()->_priceTag.get();
        if (tag == nullptr) {
            return -2;
        }
        std::string text;
        for (const auto& ref : tag->getComponent<BearPriceDisplay>()->_nums) {
            const engine::SpriteRenderer* sr = ref.get()->getComponent<engine::SpriteRenderer>();
            for (int d = 0; d < 10 && sr->sprite != nullptr; ++d) {
                if (sr->sprite == engine::pictures().request("Sprites/UI/Digits/Small/" + std::to_string(d))) {
                    text += static_cast<char>('0' + d);
                }
            }
        }
        return text.empty() ? -1 : std::stoi(text);
    }
    const engine::SpriteRenderer& preview() {
        return *scene().findByName("ShopBear")->getComponent<engine::SpriteRenderer>();
    }
    std::shared_ptr<engine::Sprite> nameShown() {
        return scene().findByName("ShopTitle")->getComponent<engine::SpriteRenderer>()->sprite;
    }
    static std::shared_ptr<engine::Sprite> namePicture(const std::string& name) {
        return engine::pictures().request("Sprites/UI/Shop/Names/" + name);
    }
    // Taps a piece of the shop where it is drawn.
    void tapOn(engine::GameObject* object) {
        ASSERT_NE(object, nullptr);
        const engine::Vec3 at = object->transform().position();
        tap({at.x, at.y}, 4);
        step(6);
    }
    void tapButton(const std::string& name) { tapOn(scene().findByName(name)); }
    // Frames until the curtain has stopped (it is open again).
    void runCurtain() {
        for (int i = 0; i < 200 && curtain()._animate; ++i) {
            step();
        }
        step(2);
    }
    int displayedCoins() { return coinsShownBy(shop()->_coinsCollected.get()); }
    // A coin balance as drawn (-1 when blank).
    static int coinsShownBy(engine::GameObject* coins) {
        if (coins == nullptr) {
            return -2;
        }
        std::string text;
        for (const auto& ref : coins->getComponent<ShopCoinDisplay>()->_nums) {
            const engine::SpriteRenderer* sr = ref.get()->getComponent<engine::SpriteRenderer>();
            for (int d = 0; d < 10 && sr->sprite != nullptr; ++d) {
                if (sr->sprite == engine::pictures().request("Sprites/UI/Digits/Small/" + std::to_string(d))) {
                    text += static_cast<char>('0' + d);
                }
            }
        }
        return text.empty() ? -1 : std::stoi(text);
    }
    std::vector<std::string> soundsPlayed() {
        engine::Trace::close();
        std::ifstream in(_tracePath);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        _traceSoFar += all;
        engine::Trace::open(_tracePath);
        std::vector<std::string> out;
        std::size_t at = 0;
        while ((at = _traceSoFar.find("\"event\":\"sfx\",\"name\":\"", at)) != std::string::npos) {
            at += 22;
            out.push_back(_traceSoFar.substr(at, _traceSoFar.find('"', at) - at));
        }
        return out;
    }

    std::string _tracePath;
    std::string _traceSoFar;
};

// --- Faces and prices ---------------------------------------------------------

struct FaceCase {
    const char* what;
    int coins;
    int ownedBear;  // one more bear owned besides the first (-1: none)
    int shown;      // the bear the curtain has put on stage
    const char* face;
    int price;      // -1: no price
};

TEST_F(Shop, FaceAndPriceFollowTheBearOnStage) {
    const FaceCase cases[] = {
        {"the bear in use", 0, -1, GC::BEAR_NORM, "shop_selected", -1},
        {"a locked bear, no coins", 0, -1, GC::BEAR_KUALA, "cannot_buy", 15},
        {"one coin short", 14, -1, GC::BEAR_KUALA, "cannot_buy", 15},
        {"exactly the price", 15, -1, GC::BEAR_KUALA, "shop_buy", 15},
        {"the dearest bear, well off", 999, -1, GC::BEAR_BARE, "shop_buy", 300},
        {"the dearest bear, one short", 299, -1, GC::BEAR_BARE, "cannot_buy", 300},
        {"an owned bear not in use", 0, GC::BEAR_PANDA, GC::BEAR_PANDA, "shop_select", -1},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.ownedBear >= 0) {
            _prefs.setInt("bear_" + std::to_string(c.ownedBear), 1);
        }
        openShop(c.coins);
        EXPECT_EQ(face(), "shop_selected");  // the shop opens on the bear in use
        EXPECT_EQ(priceShown(), -1);
        GC::chooseBear(c.shown);
        step(2);
        EXPECT_EQ(ShopControl::typeIndex, c.shown);
        EXPECT_EQ(face(), c.face);
        EXPECT_EQ(priceShown(), c.price);
        const bool owned = c.price < 0;
        EXPECT_EQ(preview().color.r, owned ? 1.0f : ShopBearAnimControl::LOCKED_SHADE);
    }
}

TEST_F(Shop, BrowsingWrapsRoundTheSevenBears) {
    openShop();
    runCurtain();
    tapButton("ButtonPrevBear");
    runCurtain();
    EXPECT_EQ(GC::bearType(), GC::BEAR_BARE);
    EXPECT_EQ(nameShown(), namePicture("bare"));
    tapButton("ButtonNextBear");
    runCurtain();
    EXPECT_EQ(GC::bearType(), GC::BEAR_NORM);
    EXPECT_EQ(nameShown(), namePicture("bear"));
    tapButton("ButtonNextBear");
    runCurtain();
    EXPECT_EQ(GC::bearType(), GC::BEAR_KUALA);
    EXPECT_EQ(nameShown(), namePicture("koala"));
    EXPECT_EQ(face(), "cannot_buy");
}

// --- The curtain --------------------------------------------------------------

TEST_F(Shop, EverythingChangesWhileTheCurtainIsShut) {
    openShop(100);
    runCurtain();
    ASSERT_EQ(curtain()._index, 0);  // open
    shop()->changeToNextBearType();
    int shutFrames = 0;
    for (int i = 0; i < 120 && GC::bearType() == GC::BEAR_NORM; ++i) {
        step();
        // Until the bear changes, everything shows the first bear.
        if (GC::bearType() == GC::BEAR_NORM) {
            EXPECT_EQ(face(), "shop_selected");
            EXPECT_EQ(nameShown(), namePicture("bear"));
        }
        shutFrames = curtain()._index;
    }
    ASSERT_EQ(GC::bearType(), GC::BEAR_KUALA);
    EXPECT_EQ(shutFrames, ShopCurtainControl::SHUT_FRAME);
    // Every reader catches up within a frame, still behind the shut curtain.
    step();
    EXPECT_EQ(curtain()._index, ShopCurtainControl::SHUT_FRAME);
    EXPECT_EQ(face(), "shop_buy");
    EXPECT_EQ(priceShown(), 15);
    EXPECT_EQ(nameShown(), namePicture("koala"));
    EXPECT_EQ(preview().color.r, ShopBearAnimControl::LOCKED_SHADE);
    runCurtain();
    EXPECT_EQ(curtain()._index, 0);
}

TEST_F(Shop, PressesWhileClosingAreIgnored) {
    openShop();
    runCurtain();
    std::vector<int> bears;
    shop()->changeToNextBearType();
    for (int i = 0; i < 120; ++i) {
        if (curtain().isClosing()) {
            shop()->changeToNextBearType();  // the player keeps tapping the arrow
            shop()->changeToPrevBearType();
        }
        step();
        if (bears.empty() || bears.back() != GC::bearType()) {
            bears.push_back(GC::bearType());
        }
    }
    EXPECT_EQ(bears, (std::vector<int>{GC::BEAR_NORM, GC::BEAR_KUALA}));
}

TEST_F(Shop, APressWhileOpeningClosesAgainAfterTheOpening) {
    openShop();
    runCurtain();
    shop()->changeToNextBearType();
    while (GC::bearType() == GC::BEAR_NORM) {
        step();
    }
    step(8);  // opening: frames 10, 11
    ASSERT_GT(curtain()._index, ShopCurtainControl::SHUT_FRAME);
    shop()->changeToNextBearType();
    // The opening runs on to the last frame, wraps, closes and only then swaps.
    std::vector<int> indices;
    while (GC::bearType() == GC::BEAR_KUALA && indices.size() < 200) {
        step();
        if (indices.empty() || indices.back() != curtain()._index) {
            indices.push_back(curtain()._index);
        }
    }
    EXPECT_EQ(GC::bearType(), GC::BEAR_GUMMY);
    ASSERT_GE(indices.size(), 2u);
    EXPECT_EQ(indices.back(), ShopCurtainControl::SHUT_FRAME);
    EXPECT_NE(std::find(indices.begin(), indices.end(), 17), indices.end());
    EXPECT_NE(std::find(indices.begin(), indices.end(), 0), indices.end());
}

TEST_F(Shop, ALongFrameCatchesUpWithoutSkippingTheShutFrame) {
    openShop();
    runCurtain();
    shop()->changeToNextBearType();
    engine_->stepFrame(2.0f);  // thirty curtain frames' worth in one
    EXPECT_EQ(GC::bearType(), GC::BEAR_KUALA);
    runCurtain();
    EXPECT_EQ(GC::bearType(), GC::BEAR_KUALA);
}

// --- Buying -------------------------------------------------------------------

TEST_F(Shop, BuyingPaysSavesAndShowsTheBearInColour) {
    openShop(100);
    GC::chooseBear(GC::BEAR_GUMMY);  // browsed to, 40 coins
    step(2);
    ASSERT_EQ(face(), "shop_buy");
    tapOn(shop()->_buyBtn.get());

    EXPECT_EQ(GC::coins(), 60);
    EXPECT_TRUE(GC::bearsUnlocked()[GC::BEAR_GUMMY]);
    // Both saved at once, not at the next game over.
    EXPECT_EQ(_prefs.getInt("coins"), 60);
    EXPECT_EQ(_prefs.getInt("bear_2"), 1);
    EXPECT_EQ(face(), "shop_select");
    EXPECT_EQ(priceShown(), -1);
    EXPECT_EQ(preview().color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(displayedCoins(), 60);
    EXPECT_NE(scene().findByName("Sparkle"), nullptr);
    const auto sounds = soundsPlayed();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "bear_bought"), sounds.end());
    EXPECT_FALSE(ShopControl::bearPurchaseUpdate);
    EXPECT_FALSE(ShopBearAnimControl::bearPurchaseUpdate);
}

TEST_F(Shop, ABuyFromTheGameOverMenuUpdatesTheMenusCoins) {
    _prefs.setInt("coins", 100);
    loadGame();
    step(3);
    gc()->addMenu(false);
    step(3);
    MenuControl* menu = scene().findWithTag(tags::MENU)->getComponent<MenuControl>();
    ASSERT_NE(menu, nullptr);
    gc()->showShop();
    GC::chooseBear(GC::BEAR_KUALA);
    step(2);
    ASSERT_EQ(face(), "shop_buy");
    tapOn(shop()->_buyBtn.get());
    EXPECT_EQ(GC::coins(), 85);
    EXPECT_EQ(displayedCoins(), 85);
    EXPECT_EQ(coinsShownBy(menu->_coinsCollected.get()), 85);
    // Home goes back to the menu, which shows again.
    tapOn(shop()->_homeBtn.get());
    EXPECT_EQ(gc()->state, GC::GAME_OVER);
    EXPECT_EQ(GC::bearType(), GC::BEAR_NORM);
    EXPECT_TRUE(menu->gameObject().getComponent<engine::SpriteRenderer>()->enabled());
}

TEST_F(Shop, TheLockedFaceDoesNothingWithoutEnoughCoins) {
    openShop(39);
    GC::chooseBear(GC::BEAR_GUMMY);
    step(2);
    ASSERT_EQ(face(), "cannot_buy");
    tapOn(shop()->_buyBtn.get());
    EXPECT_EQ(GC::coins(), 39);
    EXPECT_FALSE(GC::bearsUnlocked()[GC::BEAR_GUMMY]);
    EXPECT_FALSE(_prefs.hasKey("bear_2"));
    EXPECT_EQ(face(), "cannot_buy");
    EXPECT_EQ(priceShown(), 40);
    EXPECT_EQ(scene().findByName("Sparkle"), nullptr);
    const auto sounds = soundsPlayed();
    EXPECT_EQ(std::find(sounds.begin(), sounds.end(), "bear_bought"), sounds.end());
}

// --- Leaving ------------------------------------------------------------------

TEST_F(Shop, HomePutsBackTheBearInUseAndClosesTheShop) {
    _prefs.setInt("bear_4", 1);
    openShop();
    GC::chooseBear(GC::BEAR_PANDA);  // an owned bear, browsed to
    step(2);
    ASSERT_EQ(face(), "shop_select");
    tapOn(shop()->_homeBtn.get());
    EXPECT_EQ(GC::bearType(), GC::BEAR_NORM);
    EXPECT_EQ(gc()->state, GC::START_MENU);
    EXPECT_EQ(shop(), nullptr);
    for (const char* part : {"home", "shop_select", "BearPrice", "CoinsCollected", "ButtonNextBear"}) {
        EXPECT_EQ(scene().findByName(part), nullptr) << part;
    }
}

TEST_F(Shop, SelectPlaysTheShownBearAndTheShopFliesOff) {
    _prefs.setInt("bear_4", 1);
    openShop();
    GC::chooseBear(GC::BEAR_PANDA);
    step(2);
    tapOn(shop()->_buyBtn.get());
    EXPECT_EQ(GC::bearType(), GC::BEAR_PANDA);
    EXPECT_EQ(gc()->state, GC::ROLL_IN);
    // A small dip, then up and away.
    ASSERT_NE(shop(), nullptr);
    float lowest = shop()->transform().position().y;
    float last = lowest;
    for (int i = 0; i < 300 && shop() != nullptr; ++i) {
        last = shop()->transform().position().y;
        lowest = std::min(lowest, last);
        step();
    }
    EXPECT_LT(lowest, 0.0f);
    EXPECT_GT(last, 1.5f);
    EXPECT_EQ(shop(), nullptr);
    EXPECT_EQ(scene().findByName("CoinsCollected"), nullptr);
    EXPECT_EQ(scene().findByName("BearPrice"), nullptr);
}

TEST_F(Shop, TheMenuUnderneathIsHiddenWhileTheShopIsOpen) {
    loadGame();
    step(3);
    engine::GameObject& menu = scene().createObject("StandInMenu");
    // The tag is how the shop finds the menu to hide, so a plain object with this tag and a few
    // renderers is enough.
    menu.tag = tags::MENU;
    auto& panel = menu.addComponent<engine::SpriteRenderer>();
    auto& button = scene().createObject("MenuButton", &menu).addComponent<engine::SpriteRenderer>();
    auto& badge = scene().createObject("MenuBadge", &menu).addComponent<engine::SpriteRenderer>();
    badge.setEnabled(false);  // no bear affordable
    gc()->state = GC::GAME_OVER;
    gc()->showShop();
    step(2);
    EXPECT_FALSE(panel.enabled());
    EXPECT_FALSE(button.enabled());
    gc()->setBearType(true);
    gc()->hideShop();
    step(2);
    EXPECT_EQ(shop(), nullptr);
    EXPECT_TRUE(panel.enabled());
    EXPECT_TRUE(button.enabled());
    // Closing the shop gives each renderer back the state it had before. Simply switching them all
    // on would make the badge appear.
    EXPECT_FALSE(badge.enabled());
}

// A window size in pixels and the height at which the shop should stand.
struct LiftCase {
    int w, h;
    float y;
};

TEST_F(Shop, VeryWideScreensLiftTheShop) {
    // The width to height ratios are about 1.78, 2.15 and 2.4. A ratio of 2.15 still gets no lift,
    // and 2.4 raises the shop by 0.03.
    for (const LiftCase& c : {LiftCase{1280, 720, 0}, LiftCase{2150, 1000, 0}, LiftCase{2400, 1000, 0.03f}}) {
        SCOPED_TRACE(c.w);
        // The window size belongs to the engine, so each case builds its own and loads the game on
        // it again.
        makeSizedEngine(c.w, c.h);
        loadGame();
        step(3);
        gc()->showShop();
        step();
        ASSERT_NE(shop(), nullptr);
        EXPECT_FLOAT_EQ(shop()->transform().position().y, c.y);
        gc()->hideShop();
        step(2);
    }
}

}  // namespace
