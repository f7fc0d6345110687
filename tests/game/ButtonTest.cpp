#include "ui/BasicButton.h"

#include "audio/SoundManager.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "game/GameControllerTestScene.h"
#include "game/InputHandler.h"
#include "game/Tags.h"
#include "services/GameServices.h"
#include "ui/MenuControl.h"
#include "ui/ShopBearAnimControl.h"
#include "ui/ShopControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class Buttons : public sessiontest::SessionScene {
protected:
    // The platform is put back before buildSession(), so nothing built there sees a web setting
    // left by an earlier test.
    void SetUp() override {
        SessionScene::SetUp();
        // Launch options outlive a launch in the test runner: every test starts on a phone.
        engine::Application::setOption("platform", "");
        buildSession();
    }
    void TearDown() override {
        engine::Application::setOption("platform", "");
        SessionScene::TearDown();
    }

    // A 0.4 x 0.4 button of `kind` centred on `pos`, given its kind as it is made.
    BasicButton& makeButton(BasicButton::Kind kind, engine::Vec3 pos = {}, const std::string& name = "Button") {
        engine::GameObject& o = scene().createObject(name);
        o.transform().localPosition = pos;
        o.addComponent<engine::SpriteRenderer>();
        auto& b = o.addComponent<BasicButton>();
        b.setKind(kind);
        b.up_sprite = sessiontest::boxSprite(0.4f, 0.4f);
        b.over_sprite = sessiontest::boxSprite(0.4f, 0.4f);
        b.alt_up_sprite = sessiontest::boxSprite(0.4f, 0.4f);
        b.alt_over_sprite = sessiontest::boxSprite(0.4f, 0.4f);
        return b;
    }

    struct Touch {
        bool down;
        float x;
    };
    // One frame per entry: the finger held (or not) at (x, 0).
    void play(const std::vector<Touch>& frames) {
        // touchDown and touchPos are static and keep their last values, so a sequence should end
        // with a false entry to leave no finger down.
        for (const Touch& t : frames) {
            InputHandler::touchDown = t.down;
            InputHandler::touchPos = {t.x, 0, 0};
            step();
        }
    }
    // Counts from the start of the test, so a test with several clicks compares it with a count
    // taken before.
    int clickSounds() {
        const auto lines = traceLines("sfx");
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("\"name\":\"btn_click\"") != std::string::npos;
        }));
    }
    bool requested(const std::string& line) const {
        return std::find(GameServices::requests.begin(), GameServices::requests.end(), line) !=
               GameServices::requests.end();
    }
    static engine::SpriteRenderer& face(BasicButton& b) { return *b.gameObject().getComponent<engine::SpriteRenderer>(); }
};

struct PressCase {
    const char* what;
    std::vector<std::pair<bool, float>> frames;  // held?, finger x (the button spans -0.2 .. 0.2)
    int clicks;
};

TEST_F(Buttons, PressAndReleaseRules) {
    const PressCase cases[] = {
        {"tap on the button", {{true, 0}, {true, 0}, {false, 0}}, 1},
        {"press on it, slide off, release off", {{true, 0}, {true, 0.6f}, {false, 0.6f}}, 0},
        {"press off, slide on, release on", {{true, 0.6f}, {true, 0.1f}, {false, 0.1f}}, 1},
        {"press on it, release off", {{true, 0}, {false, 0.6f}}, 0},
        {"press off, release on", {{true, 0.6f}, {false, 0}}, 0},
        {"off, on, off, back on, release", {{true, 0}, {true, 0.6f}, {true, 0.15f}, {false, 0.15f}}, 1},
        {"release with no press", {{false, 0}, {false, 0}}, 0},
    };
    BasicButton& button = makeButton(BasicButton::Kind::GooglePlus);  // its click only makes the click sound
    play({{false, 2}});
    for (const PressCase& c : cases) {
        const int before = clickSounds();
        std::vector<Touch> frames;
        for (const auto& [down, x] : c.frames) {
            frames.push_back({down, x});
        }
        play(frames);
        play({{false, 2}});
        EXPECT_EQ(clickSounds() - before, c.clicks) << c.what;
        EXPECT_FALSE(button._clickAvail) << c.what;
    }
}

TEST_F(Buttons, HitsUpToFiveHundredthsOutsideThePicture) {
    BasicButton& button = makeButton(BasicButton::Kind::GooglePlus, {0.3f, -0.2f, 0});
    step();
    const engine::Bounds b = face(button).bounds();
    EXPECT_TRUE(button.vectorIntersect({b.max.x + 0.05f, b.center().y, 0}));
    EXPECT_TRUE(button.vectorIntersect({b.min.x - 0.05f, b.min.y - 0.05f, 0}));
    EXPECT_FALSE(button.vectorIntersect({b.max.x + 0.051f, b.center().y, 0}));
    EXPECT_FALSE(button.vectorIntersect({b.center().x, b.max.y + 0.051f, 0}));
    // Read afresh: a moved button is tested where it is now.
    button.transform().localPosition = {2, 2, 0};
    EXPECT_FALSE(button.vectorIntersect({0.3f, -0.2f, 0}));
    EXPECT_TRUE(button.vectorIntersect({2, 2, 0}));
}

TEST_F(Buttons, OnTheWebAPressAndReleaseOverTheButtonClicks) {
    engine::Application::setOption("platform", "web");
    BasicButton& button = makeButton(BasicButton::Kind::GooglePlus);
    step();
    EXPECT_TRUE(button._mouseEnabled);
    int before = clickSounds();
    play({{true, 0}, {false, 0}, {false, 0}});
    EXPECT_EQ(clickSounds() - before, 1);
    // Released off the button: no click, as on a phone.
    before = clickSounds();
    play({{true, 0}, {false, 0.6f}, {false, 0.6f}});
    EXPECT_EQ(clickSounds(), before);
}

TEST_F(Buttons, HoverShowsTheOverFace) {
    BasicButton& button = makeButton(BasicButton::Kind::CannotBuy, {0.5f, 0.3f, 0});
    step();
    EXPECT_EQ(face(button).sprite, button.up_sprite);
    const engine::Vec3 screen = scene().mainCamera()->worldToScreenPoint({0.5f, 0.3f, 0});
    engine::platform::InputEvent move;
    move.type = engine::platform::InputEvent::Type::PointerMove;
    move.x = screen.x;
    move.y = screen.y;
    window_->post(move);
    InputHandler::touchDown = true;  // held, so the highlight stays on a phone
    InputHandler::touchPos = {0.5f, 0.3f, 0};
    step();
    EXPECT_TRUE(button._isOver);
    EXPECT_EQ(face(button).sprite, button.over_sprite);
}

TEST_F(Buttons, TheKindIsTheBuildersWhateverTheObjectIsCalled) {
    BasicButton& b = makeButton(BasicButton::Kind::Achievements, {}, "ButtonAchievements");
    step();
    b.gameObject().name = "retry";  // a screen may rename what it makes
    step();
    EXPECT_EQ(b.kind(), BasicButton::Kind::Achievements);
    _gc->state = GameController::GAME_OVER;
    GameServices::requests.clear();
    b.clickHandler();
    ASSERT_EQ(GameServices::requests.size(), 1u);
    EXPECT_EQ(GameServices::requests[0], "ShowAchievements") << "it still shows the achievements, not a retry";
}

TEST_F(Buttons, PlayOnlyWhenNoOverlayIsOpenAndTheSpaceKeyObeysTheSame) {
    engine::GameObject& menu = scene().createObject("GameOverMenu");
    menu.tag = tags::MENU;
    auto& mc = menu.addComponent<MenuControl>();
    BasicButton& play = makeButton(BasicButton::Kind::Play);
    step();
    ASSERT_EQ(play._mc.get(), &mc);
    _gc->state = GameController::GAME_OVER;
    play.clickHandler();  // the menu is still sliding in
    pressKey("space");
    EXPECT_EQ(countNamed("Ball"), 0);
    mc.isReady = true;
    for (const GameController::State overlay : {GameController::CREDITS, GameController::SCORES, GameController::SHOP}) {
        _gc->state = overlay;
        play.clickHandler();
        pressKey("space");
        EXPECT_EQ(_gc->state, overlay);
        EXPECT_EQ(countNamed("Ball"), 0) << GameController::stateName(overlay);
        EXPECT_EQ(clickSounds(), 0) << GameController::stateName(overlay);
    }
    _gc->state = GameController::GAME_OVER;
    pressKey("space");
    // The next run begins: the ball is made and the main track takes over.
    EXPECT_EQ(clickSounds(), 1);
    EXPECT_EQ(countNamed("Ball"), 1);
    ASSERT_NE(SoundManager::musicSource(), nullptr);
    EXPECT_EQ(SoundManager::musicSource()->clip->name, "main");
}

TEST_F(Buttons, ShareTextAndServices) {
    GameController::setScore(12);
    const std::string text =
        "I just got a score of 12 in Skellow Brumb! #EdjjikhFfgvh #Zentavo " + BasicButton::downloadHost +
        "/mobile/get-app/?ref=edjjikhffgvh";
    EXPECT_EQ(BasicButton::shareMessage(12), text);

    const std::pair<BasicButton::Kind, const char*> table[] = {{BasicButton::Kind::Share, "twitter"},
                                                                {BasicButton::Kind::Twitter, "twitter"},
                                                                {BasicButton::Kind::Facebook, "facebook"}};
    for (const auto& [kind, service] : table) {
        BasicButton& b = makeButton(kind);
        step();
        GameServices::requests.clear();
        _gc->state = GameController::START_MENU;
        b.clickHandler();
        EXPECT_TRUE(GameServices::requests.empty()) << service;
        _gc->state = GameController::GAME_OVER;
        b.clickHandler();
        EXPECT_EQ(GameServices::requests,
                  (std::vector<std::string>{std::string("SocialShareWithScreenshot ") + service + " " + text}))
            << service;
    }
}

TEST_F(Buttons, ScoresOpensTheLeaderboardOnTheMenusAndTheTableToOnTheWeb) {
    BasicButton& phone = makeButton(BasicButton::Kind::Scores);
    step();
    _gc->state = GameController::ROLL_IN;
    phone.clickHandler();
    EXPECT_TRUE(GameServices::requests.empty());
    // The drop-down's column is out on the title too, and works there.
    for (const GameController::State state : {GameController::START_MENU, GameController::GAME_OVER}) {
        GameServices::requests.clear();
        _gc->state = state;
        phone.clickHandler();
        EXPECT_EQ(GameServices::requests, (std::vector<std::string>{"ShowLeaderboard "}));
        EXPECT_EQ(_gc->state, state);
    }

    engine::Application::setOption("platform", "web");
    GameServices::requests.clear();
    phone.clickHandler();
    EXPECT_EQ(_gc->state, GameController::SCORES);
    EXPECT_EQ(GameServices::requests, (std::vector<std::string>{"ShowLeaderboard "}));
}

TEST_F(Buttons, MakerAndStoreButtonsFollowThePlatform) {
    BasicButton& zentavo = makeButton(BasicButton::Kind::Zentavo);
    BasicButton& copyright = makeButton(BasicButton::Kind::Copyright);
    BasicButton& store = makeButton(BasicButton::Kind::StoreApple);
    step();
    _gc->state = GameController::GAME_OVER;
    zentavo.clickHandler();
    copyright.clickHandler();  // phones: nothing
    store.clickHandler();
    EXPECT_EQ(GameServices::requests, (std::vector<std::string>{"OpenMoreZentavo", "OpenMoreZentavo"}));

    // The page opens the maker's games too, rather than a button that only clicks.
    engine::Application::setOption("platform", "web");
    GameServices::requests.clear();
    zentavo.clickHandler();
    copyright.clickHandler();
    EXPECT_EQ(GameServices::requests, (std::vector<std::string>{"OpenMoreZentavo", "OpenMoreZentavo"}));
    // And on the title, where the drop-down's column offers it as well.
    _gc->state = GameController::START_MENU;
    GameServices::requests.clear();
    zentavo.clickHandler();
    EXPECT_EQ(GameServices::requests, (std::vector<std::string>{"OpenMoreZentavo"}));
}

TEST_F(Buttons, MuteTogglesShowTheirStateFromTheFirstFrame) {
    SoundManager::_muteSFX = true;
    BasicButton& sfx = makeButton(BasicButton::Kind::Sfx);
    BasicButton& music = makeButton(BasicButton::Kind::Music);
    step();
    EXPECT_EQ(face(sfx).sprite, sfx.alt_up_sprite);
    EXPECT_EQ(face(music).sprite, music.up_sprite);

    sfx.clickHandler();
    EXPECT_FALSE(SoundManager::getSFXMute());
    EXPECT_EQ(face(sfx).sprite, sfx.up_sprite);
    music.clickHandler();
    EXPECT_TRUE(SoundManager::getMusicMute());
    EXPECT_EQ(face(music).sprite, music.alt_up_sprite);
    music.clickHandler();
    EXPECT_EQ(face(music).sprite, music.up_sprite);
    EXPECT_TRUE(SoundManager::musicSource()->isPlaying());  // the menu music comes back
}

TEST_F(Buttons, TitleShopButtonHidesItselfAndComesBackWithTheTitle) {
    BasicButton& shop = makeButton(BasicButton::Kind::Shop);
    step();
    ASSERT_EQ(_gc->state, GameController::START_MENU);
    shop.clickHandler();
    EXPECT_EQ(_gc->state, GameController::SHOP);
    EXPECT_FALSE(face(shop).enabled());
    shop.clickHandler();  // hidden: nothing
    step(3);
    EXPECT_FALSE(face(shop).enabled());

    _gc->hideShop();
    step();
    EXPECT_EQ(_gc->state, GameController::START_MENU);
    EXPECT_TRUE(face(shop).enabled());
}

TEST_F(Buttons, HomeFromTheShopPutsBackTheBearAndSelectKeepsTheShownOne) {
    BasicButton& home = makeButton(BasicButton::Kind::Home);
    BasicButton& select = makeButton(BasicButton::Kind::ShopSelect);
    step();
    _gc->state = GameController::GAME_OVER;
    _gc->showShop();
    GameController::chooseBear(GameController::BEAR_PANDA);  // browsed in the shop
    home.clickHandler();
    EXPECT_EQ(GameController::bearType(), GameController::BEAR_NORM);
    EXPECT_EQ(_gc->state, GameController::GAME_OVER);

    _gc->showShop();
    GameController::chooseBear(GameController::BEAR_TEDDY);
    select.clickHandler();
    EXPECT_EQ(GameController::bearType(), GameController::BEAR_TEDDY);
    EXPECT_NE(_gc->state, GameController::SHOP);
    EXPECT_EQ(countNamed("Ball"), 1);  // a run starts at once
}

TEST_F(Buttons, HomeDuringARunStopsTheRollingSoundAndQuits) {
    BasicButton& home = makeButton(BasicButton::Kind::Home);
    step();
    startPlaying();
    SoundManager::PlaySFX(SoundManager::rolling_loop, 1, 1, true);
    home.clickHandler();
    EXPECT_FALSE(SoundManager::isAlreadyPlaying("rolling_loop"));
    EXPECT_NE(_gc->state, GameController::IN_GAME);
}

TEST_F(Buttons, ABuyButtonNoShopHandedACommandBuysNothing) {
    ShopControl::resetStatics();
    ShopBearAnimControl::resetStatics();
    GameController::setCoins(500);
    BasicButton& buy = makeButton(BasicButton::Kind::ShopBuy);
    step();
    _gc->showShop();
    ShopControl::typeIndex = GameController::BEAR_GRIZZLY;
    buy.clickHandler();
    EXPECT_FALSE(GameController::bearsUnlocked()[GameController::BEAR_GRIZZLY]);
    EXPECT_EQ(GameController::coins(), 500);
    EXPECT_FALSE(ShopBearAnimControl::bearPurchaseUpdate);
    ShopControl::resetStatics();
    ShopBearAnimControl::resetStatics();
}

TEST_F(Buttons, KindsWithoutACommandOnlyHighlight) {
    for (const BasicButton::Kind kind : {BasicButton::Kind::CannotBuy, BasicButton::Kind::None}) {
        BasicButton& b = makeButton(kind);
        step();
        const int before = clickSounds();
        const GameController::State state = _gc->state;
        b.clickHandler();
        EXPECT_EQ(clickSounds(), before) << static_cast<int>(kind);
        EXPECT_EQ(_gc->state, state);
        EXPECT_TRUE(GameServices::requests.empty());
    }
}

// The list is static because the sink's lambda captures nothing and so cannot reach a local one.
// It outlives a test, so clear it before use.
std::vector<std::string>& logged() {
    static std::vector<std::string> lines;
    return lines;
}

TEST_F(Buttons, AButtonBuiltWithoutAKindLogsOnceAndOnlyHighlights) {
    logged().clear();
    engine::setLogSink([](const char* line) { logged().emplace_back(line); });
    BasicButton& bogus = makeButton(BasicButton::Kind::Unknown, {}, "plya");
    makeButton(BasicButton::Kind::None);
    makeButton(BasicButton::Kind::CannotBuy);
    step();
    const int before = clickSounds();
    bogus.clickHandler();
    bogus.clickHandler();
    step();
    engine::setLogSink(std::getenv("SB_TEST_LOG") != nullptr ? nullptr : +[](const char*) {});
    const auto aboutButtons = std::count_if(logged().begin(), logged().end(), [](const std::string& l) {
        return l.rfind("BasicButton", 0) == 0;
    });
    EXPECT_EQ(aboutButtons, 1);
    EXPECT_NE(std::find_if(logged().begin(), logged().end(),
                           [](const std::string& l) { return l.find("\"plya\"") != std::string::npos; }),
              logged().end());
    EXPECT_EQ(clickSounds(), before);
    EXPECT_TRUE(GameServices::requests.empty());
}

}  // namespace
