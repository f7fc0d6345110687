// The platform's overlay layer over a running engine: while a view is open the
// game sees none of the presses, keys or text it takes (nor their releases),
// a click or Escape closes it, the exit question's buttons answer it, the
// advert waits its three seconds, and what is open is drawn after the scene.

#include "engine/platform/OverlayLayer.h"

#include "engine/Input.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using engine::platform::InputEvent;
using engine::platform::OverlayLayer;

// Drives an OverlayLayer attached to a running engine: each test opens a view on overlay_, posts
// input through the window and then asks engine::Input what reached the game. key() and click()
// post a press and its release one after the other and keep the game's view of both in the four
// flags, which the tests check afterwards. A flag keeps its value until the next call that writes
// it. The engine is given a plain pointer to the layer, so the layer is attached after both exist
// and detached before it is destroyed.
class Overlay : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::EngineConfig config;
        config.drawEveryFrame = true;
        makeEngine(config);
        overlay_.emplace(engine_->decoders(), SB_ASSETS_DIR);
        engine_->setOverlay(&*overlay_);
    }
    void TearDown() override {
        engine_->setOverlay(nullptr);
        overlay_.reset();
        EngineFixture::TearDown();
    }

    // The step() after the event gives each one a step of its own, so a press and its release are
    // never handled together. The default point is the middle of a 1280 by 720 output.
    void post(InputEvent::Type type, float x = 640, float y = 360, const std::string& name = {}) {
        InputEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.name = name;
        window_->post(e);
        step();
    }
    void key(const std::string& name) {
        post(InputEvent::Type::KeyDown, 0, 0, name);
        // Asked between the two posts, while the press is still the latest event the engine has
        // handled.
        keyDownSeen = engine::Input::getKeyDown(name);
        post(InputEvent::Type::KeyUp, 0, 0, name);
        keyUpSeen = engine::Input::getKeyUp(name);
    }
    void click(float x, float y) {
        post(InputEvent::Type::PointerDown, x, y);
        downSeen = engine::Input::getMouseButtonDown(0);
        post(InputEvent::Type::PointerUp, x, y);
        upSeen = engine::Input::getMouseButtonUp(0);
    }

    std::optional<OverlayLayer> overlay_;
    bool downSeen = false, upSeen = false, keyDownSeen = false, keyUpSeen = false;
};

TEST_F(Overlay, AClickClosesAListAndTheGameSeesNeitherThePressNorItsRelease) {
    overlay_->showList("LEADERBOARD", {{"1.   42", "2026-01-10"}});
    ASSERT_TRUE(overlay_->isOpen());
    click(100, 100);
    EXPECT_FALSE(overlay_->isOpen());
    EXPECT_FALSE(downSeen);
    EXPECT_FALSE(upSeen);

    // Closed: the next click is the game's again.
    click(100, 100);
    // Both flags turning true also shows that the false values above came from the overlay, not
    // from clicks that never arrive.
    EXPECT_TRUE(downSeen);
    EXPECT_TRUE(upSeen);
}

TEST_F(Overlay, EscapeClosesAListAndTypingAndPointerMovesStayWithIt) {
    // A list without rows must open like any other, or the Escape below would go to the game.
    overlay_->showList("ACHIEVEMENTS", {});
    InputEvent typed;
    typed.type = InputEvent::Type::Text;
    typed.text = "q";
    // Posted by hand because post() has no way to fill in the text.
    window_->post(typed);
    step();
    EXPECT_TRUE(engine::Input::inputString().empty());
    key("escape");
    EXPECT_FALSE(overlay_->isOpen());
    EXPECT_FALSE(keyDownSeen);
    EXPECT_FALSE(keyUpSeen);
    key("escape");
    // The first Escape left this flag false, so only the second can have set it.
    EXPECT_TRUE(keyDownSeen) << "with nothing open Escape is the game's";
}

TEST_F(Overlay, AReleaseOfAPressTheGameSawStillReachesTheGame) {
    post(InputEvent::Type::PointerDown, 50, 50);
    ASSERT_TRUE(engine::Input::getMouseButton(0));
    // The list opens between press and release. If it kept the release, the game would go on
    // believing the button is held.
    overlay_->showList("LEADERBOARD", {});
    post(InputEvent::Type::PointerUp, 50, 50);
    EXPECT_TRUE(engine::Input::getMouseButtonUp(0));
    EXPECT_FALSE(engine::Input::getMouseButton(0));
    // The release belongs to a press made before the list opened, so it must not count as the
    // click that closes it.
    EXPECT_TRUE(overlay_->isOpen());
}

TEST_F(Overlay, TheQuestionIsAnsweredByItsButtonsAndEscape) {
    const OverlayLayer::Circle yes = OverlayLayer::yesButton(1280, 720);
    const OverlayLayer::Circle no = OverlayLayer::noButton(1280, 720);
    EXPECT_LT(yes.x, no.x);
    // A row with a key is answered through key() and its point is ignored; a null key means a
    // click at x, y.
    struct Case {
        const char* what;
        float x, y;
        const char* key;
        bool answer;
    };
    const Case cases[] = {
        {"yes button", yes.x, yes.y, nullptr, true},
        {"edge of the yes button", yes.x + yes.r * 0.9f, yes.y, nullptr, true},
        {"no button", no.x, no.y, nullptr, false},
        {"elsewhere", 640, 100, nullptr, false},
        {"Escape", 0, 0, "escape", false},
    };
    for (const Case& c : cases) {
        // Starting empty tells a callback that never ran from one that answered no.
        std::optional<bool> answer;
        overlay_->showQuestion("Quit Skellow Brumb?", [&answer](bool y) { answer = y; });
        EXPECT_EQ(overlay_->openKind(), OverlayLayer::Kind::Question);
        EXPECT_EQ(overlay_->openTitle(), "Quit Skellow Brumb?");
        if (c.key != nullptr) {
            key(c.key);
        } else {
            click(c.x, c.y);
        }
        ASSERT_TRUE(answer.has_value()) << c.what;
        EXPECT_EQ(*answer, c.answer) << c.what;
        EXPECT_FALSE(overlay_->isOpen()) << c.what;
        EXPECT_FALSE(downSeen || keyDownSeen) << c.what;
        // A case writes only one of these flags, so both are cleared to keep one case's result out
        // of the next.
        downSeen = keyDownSeen = false;
    }
}

TEST_F(Overlay, TheAdvertTakesClicksForThreeSecondsThenAClickClosesIt) {
    int closed = 0;
    ASSERT_TRUE(overlay_->showAdvert("Sprites/Ads/house_ad", 3.0f, [&closed] { ++closed; }));
    click(640, 360);
    key("escape");
    // 2.9 of the 3.0 seconds leaves the click below still too early; the later 0.1 reaches the
    // limit, which already counts as waited out.
    overlay_->advance(2.9f);
    click(640, 360);
    EXPECT_TRUE(overlay_->isOpen());
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(downSeen || keyDownSeen);
    overlay_->advance(0.1f);
    click(640, 360);
    EXPECT_FALSE(overlay_->isOpen());
    // A counter rather than a flag, so a callback that ran twice would show.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(downSeen);

    // A picture that cannot be found makes the call return false and leaves nothing open.
    EXPECT_FALSE(overlay_->showAdvert("Sprites/Ads/no_such_picture", 3.0f, [] {}));
    EXPECT_FALSE(overlay_->isOpen());
}

TEST_F(Overlay, OpenViewsAndNoticesAreDrawnOverTheSceneUntilTheyGo) {
    const engine::platform::NullRenderer& r = window_->nullRenderer();
    step();
    EXPECT_TRUE(r.lastFrame().empty()) << "an empty scene and nothing open draw nothing";

    overlay_->showList("LEADERBOARD", {{"1.   42", "2026-01-10"}, {"2.   7", "2026-01-09"}});
    // Four fixed parts and two rows of three make the 10 quads expected at least.
    step();
    // Dim, panel, heading, close button, and two rows of picture, score and date.
    EXPECT_GE(r.lastFrame().size(), 10u);
    for (const auto& q : r.lastFrame()) {
        EXPECT_NE(q.texture, 0u);
    }
    click(1, 1);
    step();
    EXPECT_TRUE(r.lastFrame().empty());

    overlay_->showNotice("Copied to clipboard", 1.0f);
    step();
    EXPECT_EQ(overlay_->currentNotice(), "Copied to clipboard");
    EXPECT_EQ(r.lastFrame().size(), 2u);
    // Exactly the notice's own second is enough to end it.
    overlay_->advance(1.0f);
    EXPECT_EQ(overlay_->currentNotice(), "");
    step();
    EXPECT_TRUE(r.lastFrame().empty());
    // Notices never stop play.
    click(10, 10);
    EXPECT_TRUE(downSeen);
}

}  // namespace
