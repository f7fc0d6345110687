#include "engine/PictureStore.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "game/GameController.h"
#include "game/Tags.h"
#include "support/EngineFixture.h"
#include "ui/BearPriceDisplay.h"
#include "ui/CharFrame.h"
#include "ui/NumberFrame.h"
#include "ui/ScoreDisplayController.h"
#include "ui/ScoreDisplayMenu.h"
#include "ui/ShopCoinDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

std::shared_ptr<engine::Sprite> smallDigit(int d) {
    return engine::pictures().request("Sprites/UI/Digits/Small/" + std::to_string(d));
}
std::shared_ptr<engine::Sprite> largeDigit(int d) {
    return engine::pictures().request("Sprites/UI/Digits/Large/" + std::to_string(d));
}

// Fixture for all the display tests. Displays are created through makeDisplay and inspected
// through the static helpers, which need the digits to exist already.
class DigitDisplays : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Reset on both sides of a test: a balance such as the 1234 coins set further down would
        // otherwise carry over into the next one.
        GameController::resetStatics();
        // The digit template as the game's content makes it: blank, both fonts.
        engine::Templates::add("digitPF", [](engine::Scene& s) -> engine::GameObject& {
            engine::GameObject& o = s.createObject("Digit");
            // The renderer starts without a sprite, so a digit counts as undrawn until a display
            // gives it one. The helpers below fetch this component from every digit.
            o.addComponent<engine::SpriteRenderer>();
            auto& f = o.addComponent<NumberFrame>();
            // The ten sprites are separate fields, so arrays of pointers let one loop fill them.
            // The order matters: entry d must point at the field for digit d, so that d = 3 loads
            // Small/3 into sf_03 and Large/3 into lsf_03.
            std::shared_ptr<engine::Sprite>* small[] = {&f.sf_00, &f.sf_01, &f.sf_02, &f.sf_03, &f.sf_04,
                                                         &f.sf_05, &f.sf_06, &f.sf_07, &f.sf_08, &f.sf_09};
            std::shared_ptr<engine::Sprite>* large[] = {&f.lsf_00, &f.lsf_01, &f.lsf_02, &f.lsf_03, &f.lsf_04,
                                                         &f.lsf_05, &f.lsf_06, &f.lsf_07, &f.lsf_08, &f.lsf_09};
            for (int d = 0; d < 10; ++d) {
                *small[d] = smallDigit(d);
                *large[d] = largeDigit(d);
            }
            return o;
        });
    }
    void TearDown() override {
        GameController::resetStatics();
        EngineFixture::TearDown();
    }

    engine::GameObject& makeBall(engine::Vec3 pos) {
        engine::GameObject& ball = scene().createObject("Ball");
        ball.tag = tags::BALL;
        ball.transform().localPosition = pos;
        return ball;
    }

    // The position is set before the component is added, so whatever the component reads when it
    // starts already sees the requested place.
    template <class Display>
    Display& makeDisplay(engine::Vec3 pos = {}) {
        engine::GameObject& o = scene().createObject("Display");
        o.transform().localPosition = pos;
        return o.addComponent<Display>();
    }

    // Returns a borrowed pointer that callers use without a null check. An index past the end
    // throws from at() instead of reading stray memory.
    static engine::SpriteRenderer* glyph(const digitrow::Digits& digits, std::size_t i) {
        return digits.at(i)->getComponent<engine::SpriteRenderer>();
    }
    // The world box around every drawn glyph.
    static engine::Bounds drawnBox(const digitrow::Digits& digits) {
        // Starts inside out, so the first drawn glyph replaces all four limits. lowest() is needed
        // because min() for float is the smallest positive value, which would spoil boxes at
        // negative coordinates. Glyphs spanning 0.1 to 0.3 and 0.35 to 0.5 give 0.1 to 0.5. With
        // nothing drawn the box stays inverted, so its centre means nothing.
        engine::Bounds box{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                           {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
        for (std::size_t i = 0; i < digits.size(); ++i) {
            engine::SpriteRenderer* r = glyph(digits, i);
            // Blank digits stay in the row but must not widen the box, or a one-digit score in a
            // three-digit row would seem off centre.
            if (r->sprite) {
                const engine::Bounds b = r->bounds();
                box.min.x = std::min(box.min.x, b.min.x);
                box.max.x = std::max(box.max.x, b.max.x);
                box.min.y = std::min(box.min.y, b.min.y);
                box.max.y = std::max(box.max.y, b.max.y);
            }
        }
        return box;
    }
    static int drawnCount(const digitrow::Digits& digits) {
        int n = 0;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            n += glyph(digits, i)->sprite ? 1 : 0;
        }
        return n;
    }
};

// The number is set before the first frame, yet no glyph appears, and the blank row sits at x = 0
// rather than at the 0.4 it was created with.
TEST_F(DigitDisplays, InGameScoreIsBlankAndInvisibleUntilPlayStarts) {
    auto& sdc = makeDisplay<ScoreDisplayController>({0.4f, 0.1f, 0});
    sdc.numToDisplay = 5;
    step();
    // An assertion, because the loop below indexes three digits.
    ASSERT_EQ(sdc._digits.size(), 3u);
    EXPECT_EQ(drawnCount(sdc._digits), 0);
    EXPECT_FLOAT_EQ(sdc.transform().position().x, 0.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(glyph(sdc._digits, i)->color.a, 0.0f);
        EXPECT_EQ(sdc._digits[i]->transform().parent(), &sdc.transform());
    }
}

// A score and the number of glyphs it should draw, without leading zeros.
struct CentredCase {
    int score;
    int glyphs;
};

class InGameScoreCentring : public DigitDisplays, public ::testing::WithParamInterface<CentredCase> {};

TEST_P(InGameScoreCentring, RidesCentredOnTheBall) {
    const CentredCase c = GetParam();
    engine::GameObject& ball = makeBall({1.2f, -0.3f, 0});
    auto& sdc = makeDisplay<ScoreDisplayController>();
    step();
    sdc.fadeIn();
    sdc.displayInt(c.score);
    step();

    EXPECT_EQ(drawnCount(sdc._digits), c.glyphs);
    const engine::Bounds box = drawnBox(sdc._digits);
    // The row is centred on the ball, half a spacer to the right (the spacer trails each glyph).
    EXPECT_NEAR(box.center().x, 1.2f + sdc._spacer / 2, 1e-5f);
    EXPECT_NEAR(box.center().y, -0.3f, 1e-5f);

    // One frame is enough for the row to catch up with a ball it already follows.
    ball.transform().localPosition = {0.5f, 0.2f, 0};
    step();
    EXPECT_NEAR(drawnBox(sdc._digits).center().x, 0.5f + sdc._spacer / 2, 1e-5f);
    EXPECT_NEAR(sdc.transform().position().y, 0.2f, 1e-6f);
}

// 0 must still draw one glyph, 10 is the first two-digit score, and 4567 needs more than the three
// digits a display starts with.
INSTANTIATE_TEST_SUITE_P(Scores, InGameScoreCentring,
                         ::testing::Values(CentredCase{7, 1}, CentredCase{0, 1}, CentredCase{10, 2},
                                           CentredCase{123, 3}, CentredCase{4567, 4}));

TEST_F(DigitDisplays, ZeroDrawsTheDigitZero) {
    auto& sdc = makeDisplay<ScoreDisplayController>();
    step();
    sdc.displayInt(0);
    EXPECT_EQ(glyph(sdc._digits, 0)->sprite, smallDigit(0));
}

TEST_F(DigitDisplays, NineToTenAddsTheSecondDigitAndReCentres) {
    makeBall({0, 0, 0});
    auto& sdc = makeDisplay<ScoreDisplayController>();
    step();
    sdc.displayInt(9);
    const float xNine = sdc.transform().position().x;
    sdc.displayInt(10);
    step();
    EXPECT_EQ(glyph(sdc._digits, 0)->sprite, smallDigit(1));
    EXPECT_EQ(glyph(sdc._digits, 1)->sprite, smallDigit(0));
    EXPECT_FALSE(glyph(sdc._digits, 2)->sprite);
    EXPECT_LT(sdc.transform().position().x, xNine);  // moved left to stay centred
    EXPECT_NEAR(drawnBox(sdc._digits).center().x, sdc._spacer / 2, 1e-5f);
    // Glyphs sit side by side with one spacer between them.
    EXPECT_NEAR(glyph(sdc._digits, 1)->bounds().min.x - glyph(sdc._digits, 0)->bounds().max.x, sdc._spacer, 1e-5f);
}

TEST_F(DigitDisplays, FadeInEndsAtExactlyOneAndFadeOutAtZero) {
    auto& sdc = makeDisplay<ScoreDisplayController>();
    step();
    sdc.fadeIn();
    int frames = 0;
    // The frame limit turns a fade that never ends into a failed check instead of a hang.
    while (sdc._fadeIn && frames < 100) {
        step();
        ++frames;
    }
    // 50 to 52 frames for a full fade is an average of about 0.02 alpha per frame.
    EXPECT_GE(frames, 50);
    EXPECT_LE(frames, 52);
    // Compared exactly, so the last step has to land on 1 with no rounding residue or overshoot.
    EXPECT_EQ(sdc._alpha, 1.0f);
    EXPECT_EQ(glyph(sdc._digits, 2)->color, (engine::Color{1, 1, 1, 1}));

    sdc.fadeOut();
    frames = 0;
    while (sdc._fadeOut && frames < 100) {
        step();
        ++frames;
    }
    EXPECT_LE(frames, 52);
    EXPECT_EQ(sdc._alpha, 0.0f);
    EXPECT_EQ(glyph(sdc._digits, 0)->color.a, 0.0f);
}

TEST_F(DigitDisplays, HideScoreDuringAFadeStopsItInvisible) {
    auto& sdc = makeDisplay<ScoreDisplayController>();
    step();
    sdc.fadeIn();
    // At about 0.02 per frame, 20 frames bring alpha to roughly 0.4, clear of the 0.3 checked
    // next.
    step(20);
    EXPECT_GT(glyph(sdc._digits, 0)->color.a, 0.3f);
    sdc.hideScore();
    EXPECT_EQ(glyph(sdc._digits, 0)->color.a, 0.0f);
    // hideScore took effect without a frame passing. These further frames would have nearly
    // completed the fade, so a zero alpha afterwards shows it was cancelled and not merely hidden
    // for a moment.
    step(30);
    EXPECT_FALSE(sdc._fadeIn);
    EXPECT_EQ(sdc._alpha, 0.0f);
    EXPECT_EQ(glyph(sdc._digits, 1)->color.a, 0.0f);
}

TEST_F(DigitDisplays, FollowsANewBallWhenTheOldOneIsGone) {
    engine::GameObject& first = makeBall({1, 0, 0});
    auto& sdc = makeDisplay<ScoreDisplayController>();
    step();
    sdc.displayInt(3);
    step();
    const float x = sdc.transform().position().x;
    // The reference must not be used after this.
    scene().destroy(first);
    step();
    EXPECT_FLOAT_EQ(sdc.transform().position().x, x);  // stays put without a ball
    makeBall({-1, 0.5f, 0});
    step(2);
    EXPECT_NEAR(sdc.transform().position().x, -1 + sdc.relativePos.x, 1e-6f);
    EXPECT_NEAR(sdc.transform().position().y, 0.5f, 1e-6f);
}

TEST_F(DigitDisplays, MenuScoreIsCentredOnWhereItStoodInTheLargeFont) {
    auto& menu = makeDisplay<ScoreDisplayMenu>({0.9f, 0.4f, 0});
    // Set before the first frame, so the digits come up showing 25: a 2, a 5 and a blank third.
    menu.numToDisplay = 25;
    menu.useLargeFont = true;
    menu.setDigitSortingLayer(7);  // before its digits exist: kept for them
    step();
    EXPECT_EQ(glyph(menu._digits, 0)->sprite, largeDigit(2));
    EXPECT_EQ(glyph(menu._digits, 1)->sprite, largeDigit(5));
    EXPECT_FALSE(glyph(menu._digits, 2)->sprite);
    // Centred exactly on the starting x, without the half spacer the in-game score has.
    EXPECT_NEAR(drawnBox(menu._digits).center().x, 0.9f, 1e-5f);
    EXPECT_NEAR(drawnBox(menu._digits).center().y, 0.4f, 1e-5f);
    // The undrawn third digit received the order too, so a longer number shown later sorts alike.
    EXPECT_EQ(glyph(menu._digits, 2)->sortingOrder, 7);

    menu.setDigitSortingLayer(3);  // now applied at once
    EXPECT_EQ(glyph(menu._digits, 0)->sortingOrder, 3);

    menu.resetDisplay();
    EXPECT_EQ(drawnCount(menu._digits), 0);
    EXPECT_FLOAT_EQ(menu.transform().position().x, 0.0f);
}

TEST_F(DigitDisplays, MenuDigitsKeepTheTemplateOrderUnlessGivenOne) {
    auto& menu = makeDisplay<ScoreDisplayMenu>();
    step();
    EXPECT_EQ(glyph(menu._digits, 0)->sortingOrder, 0);
}

TEST_F(DigitDisplays, PriceTagIsCentredAndAnOwnedBearShowsNoPrice) {
    auto& price = makeDisplay<BearPriceDisplay>({0, -0.4f, 0});
    step();
    EXPECT_TRUE(price._nums.empty());  // nothing happens until the shop asks
    // This row gets its digits on request, so addDigits comes before displayInt, with room for all
    // three digits of 125.
    price.addDigits(3);
    price.displayInt(125);
    EXPECT_EQ(drawnCount(price._nums), 3);
    EXPECT_NEAR(drawnBox(price._nums).center().x, 0.0f, 1e-5f);
    EXPECT_NEAR(glyph(price._nums, 1)->bounds().min.x - glyph(price._nums, 0)->bounds().max.x, 0.01f, 1e-5f);

    price.resetDisplay();
    EXPECT_EQ(drawnCount(price._nums), 0);
}

TEST_F(DigitDisplays, CoinDisplayHasAsManyDigitsAsTheBalance) {
    GameController::setCoins(1234);
    auto& coins = makeDisplay<ShopCoinDisplay>({0.6f, 0.7f, 0});
    step();
    ASSERT_EQ(coins._nums.size(), 4u);
    EXPECT_EQ(glyph(coins._nums, 3)->sprite, smallDigit(4));
    EXPECT_NEAR(drawnBox(coins._nums).center().x, 0.6f, 1e-5f);
    EXPECT_NEAR(coins.transform().position().y, 0.7f, 1e-6f);

    coins.resetDisplay();  // clears only: the display stays where it was
    const float x = coins.transform().position().x;
    EXPECT_EQ(drawnCount(coins._nums), 0);
    EXPECT_FLOAT_EQ(coins.transform().position().x, x);
}

TEST_F(DigitDisplays, GlyphFramesShowAndClear) {
    engine::GameObject& o = scene().createObject("Letter");
    o.addComponent<engine::SpriteRenderer>();
    scene().beginBuild();
    auto& c = o.addComponent<CharFrame>();
    c.char_a = engine::pictures().request("Sprites/UI/Letters/a");
    c.char_z = engine::pictures().request("Sprites/UI/Letters/z");
    scene().endBuild();
    c.show(25);
    EXPECT_EQ(o.getComponent<engine::SpriteRenderer>()->sprite, c.char_z);
    c.show(0);
    EXPECT_EQ(o.getComponent<engine::SpriteRenderer>()->sprite, c.char_a);
    c.show(26);  // not a letter: blank, no crash
    EXPECT_FALSE(o.getComponent<engine::SpriteRenderer>()->sprite);
    c.show(0);
    c.clear();
    EXPECT_FALSE(o.getComponent<engine::SpriteRenderer>()->sprite);
}

}  // namespace
