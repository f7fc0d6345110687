// A gamepad's d-pad moves a highlight between the buttons on screen.
#include "support/EngineFixture.h"

#include "engine/Sprite.h"
#include "ui/BasicButton.h"
#include "ui/GamepadNavigator.h"

#include <string>

namespace {

class GamepadNavigatorTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GamepadNavigator::resetStatics();
        engine::platform::Image pixel{54, 54, std::vector<std::uint8_t>(54 * 54 * 4, 255)};
        _face = engine::pictures().fromImage(pixel, "face");
        scene().createObject("GamepadNavigator").addComponent<GamepadNavigator>();
    }
    void TearDown() override {
        GamepadNavigator::resetStatics();
        EngineFixture::TearDown();
    }

    BasicButton& button(const std::string& name, float x, float y) {
        auto& o = scene().createObject(name);
        o.transform().localPosition = {x, y, 0};
        auto& sr = o.addComponent<engine::SpriteRenderer>();
        sr.sprite = _face;
        auto& b = o.addComponent<BasicButton>();
        using K = BasicButton::Kind;
        b.setKind(name == "ButtonPlay" ? K::Play : name == "share" ? K::Share : name == "shop" ? K::Shop : K::Achievements);
        b.up_sprite = _face;
        b.over_sprite = _face;
        return b;
    }

    // Down and up go out in separate frames, so the press is over when this returns and a second
    // call with the same name counts as a new step.
    void key(const std::string& name) {
        engine::platform::InputEvent down;
        down.type = engine::platform::InputEvent::Type::KeyDown;
        down.name = name;
        window_->post(down);
        step();
        engine::platform::InputEvent up = down;
        up.type = engine::platform::InputEvent::Type::KeyUp;
        window_->post(up);
        step();
    }

    std::shared_ptr<engine::Sprite> _face;
};

}  // namespace

TEST_F(GamepadNavigatorTest, TheFirstStepLandsOnPlayThenMovesByDirection) {
    // A game-over menu's shape: share left, shop in the middle, achievements right, play below.
    BasicButton& share = button("share", -1.0f, 0.2f);
    // Shop has play's x, so from play it lies 0.7 straight up, while share and achievements lie
    // 0.7 up and 1.0 aside.
    BasicButton& shop = button("shop", 0.0f, 0.2f);
    BasicButton& achievements = button("achievements", 1.0f, 0.2f);
    BasicButton& play = button("ButtonPlay", 0.0f, -0.5f);
    step();
    EXPECT_EQ(GamepadNavigator::highlighted(), nullptr);

    // With nothing highlighted yet the direction is not followed: right lands on play, though play
    // is the lowest button.
    key("right");
    EXPECT_EQ(GamepadNavigator::highlighted(), &play);
    EXPECT_TRUE(play.highlighted);

    key("up");
    EXPECT_EQ(GamepadNavigator::highlighted(), &shop) << "straight ahead beats the sides";
    EXPECT_FALSE(play.highlighted);
    key("right");
    EXPECT_EQ(GamepadNavigator::highlighted(), &achievements);
    key("right");
    EXPECT_EQ(GamepadNavigator::highlighted(), &achievements) << "nothing further right: it stays";
    key("left");
    key("left");
    EXPECT_EQ(GamepadNavigator::highlighted(), &share);
}

TEST_F(GamepadNavigatorTest, ThePointerPutsTheHighlightAway) {
    BasicButton& play = button("ButtonPlay", 0.0f, -0.5f);
    step();
    key("down");
    ASSERT_EQ(GamepadNavigator::highlighted(), &play);
    engine::platform::InputEvent press;
    press.type = engine::platform::InputEvent::Type::PointerDown;
    press.x = 10;
    press.y = 10;
    window_->post(press);
    step();
    EXPECT_EQ(GamepadNavigator::highlighted(), nullptr);
    EXPECT_FALSE(play.highlighted);
}

TEST_F(GamepadNavigatorTest, AHighlightOnAButtonThatGoesIsDropped) {
    BasicButton& play = button("ButtonPlay", 0.0f, -0.5f);
    step();
    key("down");
    ASSERT_EQ(GamepadNavigator::highlighted(), &play);
    // The navigator still points at the button here and has to let go within the next frame.
    scene().destroy(play.gameObject());
    step();
    EXPECT_EQ(GamepadNavigator::highlighted(), nullptr);
}
