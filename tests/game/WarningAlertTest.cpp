// The warning sign before a rolling snowball, and the pop-up text message.

#include "CreatureTestScene.h"

#include "ui/CharFrame.h"
#include "ui/NumberFrame.h"
#include "ui/TextMessage.h"
#include "ui/WarningAlert.h"

namespace {

using creaturetest::CreatureScene;

class WarningTest : public CreatureScene {};

// The Ref turns false once its component is destroyed, which lets the test watch the sign's whole
// life: 65 steps with it present, and one more that removes it. Alpha must be exactly 1 on three
// frames in total, one for each flash, so a flash that lingered at full brightness would fail too.
TEST_F(WarningTest, FlashesThreeTimesWithOneSoundAndGoesOnItsSixtySixthFrame) {
    GameController& gc = buildSession();
    engine::GameObject* sign = scene().instantiate("warningPF");
    ASSERT_NE(sign, nullptr);
    engine::Ref<WarningAlert> alert = sign->getComponent<WarningAlert>();
    ASSERT_TRUE(alert);
    int fullFrames = 0;
    for (int frame = 1; frame <= 65; ++frame) {
        step();
        ASSERT_TRUE(alert) << "gone early, on frame " << frame;
        if (alert->alpha() == 1) {
            ++fullFrames;
        }
        EXPECT_FLOAT_EQ(sign->getComponent<engine::SpriteRenderer>()->color.a, alert->alpha());
    }
    EXPECT_EQ(fullFrames, 3);
    EXPECT_EQ(alert->flashesDone(), 3);
    EXPECT_FLOAT_EQ(sign->transform().position().x, gc.edgeLeft + 0.5f);
    EXPECT_FLOAT_EQ(sign->transform().position().y, gc.edgeTop - 0.5f);
    step();
    EXPECT_FALSE(alert);
    EXPECT_EQ(objectsNamed("Warning"), 0);
    EXPECT_EQ(sfxCount("warning"), 1);
}

class TextMessageTest : public CreatureScene {
protected:
    // Type and lifetime are set before displayMessage is called. The returned reference is valid
    // only while the message object lives, so a test that outlasts the message must hold a Ref
    // instead.
    TextMessage& message(const std::string& txt, engine::Vec3 at, int type, float lifeTime = 1) {
        engine::GameObject* go = scene().instantiate("textMessagePF", at);
        auto* text = go->getComponent<TextMessage>();
        text->type = type;
        text->lifeTime = lifeTime;
        text->displayMessage(txt);
        return *text;
    }
};

TEST_F(TextMessageTest, OneSlotPerCharacterCentredHalfASlotLeft) {
    buildSession();
    TextMessage& text = message("abc 42", {1, 0.5f, 0}, TextMessage::FADE_OUT);
    ASSERT_EQ(text.digits().size(), 6u);
    const int letters[] = {0, 1, 2};
    for (int k = 0; k < 6; ++k) {
        engine::GameObject* slot = text.digits()[static_cast<std::size_t>(k)].get();
        ASSERT_NE(slot, nullptr);
        // Slots are 0.2 apart and start at minus half the total width: six characters run from
        // -0.6 to 0.4, whose middle is -0.1. The comparison uses an absolute tolerance because the
        // slot at k = 3 sits at about zero, where a relative one would be too strict.
        EXPECT_NEAR(slot->transform().localPosition.x, 0.2f * static_cast<float>(k) - 0.6f, 1e-6f);
        const auto& shown = slot->getComponent<engine::SpriteRenderer>()->sprite;
        auto* letter = slot->getComponent<CharFrame>();
        auto* digit = slot->getComponent<NumberFrame>();
        // Each slot carries both a letter and a digit component, and the character decides whose
        // sprites are used. Letters count from a = 0, digits index by their own value, and a space
        // leaves the slot without a sprite.
        if (k < 3) {
            EXPECT_EQ(shown, letter->_sprites[static_cast<std::size_t>(letters[k])]);
        } else if (k == 3) {
            EXPECT_EQ(shown, nullptr);
        } else {
            EXPECT_EQ(shown, digit->_sprites[k == 4 ? 4u : 2u]);
        }
    }
}

struct DriftCase {
    int type;
    float perSecond;
};

class TextDrift : public TextMessageTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(TextDrift, DriftsForItsWholeLifeFadesAndGoesWithItsSlots) {
    buildSession();
    TextMessage& text = message("hi", {0, 0, 0}, GetParam().type);
    // These Refs are taken while the message is alive, because text itself must not be touched
    // once the object is gone.
    engine::Ref<engine::GameObject> go = &text.gameObject();
    engine::Ref<engine::GameObject> slot = text.digits()[0];
    step(60);  // one second at full opacity
    EXPECT_NEAR(go->transform().position().y, GetParam().perSecond, 0.01f);
    step(30);  // half faded
    EXPECT_NEAR(slot->getComponent<engine::SpriteRenderer>()->color.a, 0.5f, 0.05f);
    EXPECT_NEAR(go->transform().position().y, GetParam().perSecond * 1.5f, 0.01f);
    // About half a second of fading is left, or 30 frames, so 40 steps go safely past the end.
    step(40);
    EXPECT_FALSE(go);
    EXPECT_FALSE(slot);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextDrift,
                         ::testing::Values(DriftCase{TextMessage::FADE_OUT, 0}, DriftCase{TextMessage::FADE_UP, 0.25f},
                                           DriftCase{TextMessage::FADE_DOWN, -0.25f}));

TEST_F(TextMessageTest, NoLifeTimeStartsFadingOnTheFirstFrame) {
    buildSession();
    TextMessage& text = message("go", {0, 0, 0}, TextMessage::FADE_OUT, 0);
    step();
    // The colour is still fully opaque after this frame although fadeTime has already dropped, so
    // the visible fade trails the counter at the start.
    EXPECT_FLOAT_EQ(text.digits()[0]->getComponent<engine::SpriteRenderer>()->color.a, 1.0f);
    EXPECT_LT(text.fadeTime, 1.0f);
}

}  // namespace
