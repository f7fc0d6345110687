/*
 * Puts single UI components on fresh objects, runs frames by count where the effect needs time,
 * and checks the scale, alpha, position or picture reached. step() advances by frames of 1/60 s,
 * while stepFrame is given its own length where a slow or uneven frame matters. Components that
 * must find their pictures when they wake are added through withComponent, the others directly.
 * Some components remove themselves or their whole object when done; the tests see this through
 * getComponent or through a Ref that turns false.
 */
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "game/GameSettings.h"
#include "support/EngineFixture.h"
#include "ui/BasicAnim.h"
#include "ui/ColourSchemeSpriteControl.h"
#include "ui/FadeControl.h"
#include "ui/HoverBobMovement.h"
#include "ui/PopAndSlide.h"
#include "ui/PopOn.h"
#include "ui/SortingLayerExposer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Each call makes a new picture, so two of the same size still compare unequal by pointer. That is
// how the tests tell which picture is shown.
std::shared_ptr<engine::Sprite> picture(int w = 50, int h = 50) {
    auto s = std::make_shared<engine::Sprite>();
    s->width = w;
    s->height = h;
    s->pixelsPerUnit = 100;
    return s;
}

class UiAnim : public testsupport::EngineFixture {
protected:
    void TearDown() override {
        // The colour scheme is static and would carry over into the next test.
        GameSettings::resetStatics();
        EngineFixture::TearDown();
    }

    engine::GameObject& spriteObject(const char* name = "Pic") {
        engine::GameObject& o = scene().createObject(name);
        o.addComponent<engine::SpriteRenderer>().sprite = picture();
        return o;
    }
    // Builds an object with its parts set before any of them wakes, as a template does.
    template <class T, class Fill>
    T& withComponent(engine::GameObject& o, Fill fill) {
        // Between beginBuild and endBuild the new part does not wake yet, so fill can set its
        // fields first. Without this, BasicAnim would wake with no pictures.
        scene().beginBuild();
        T& c = o.addComponent<T>();
        fill(c);
        scene().endBuild();
        return c;
    }
    static bool alive(const engine::Ref<engine::GameObject>& o) { return static_cast<bool>(o); }
};

TEST_F(UiAnim, PopOnWaitsThenOvershootsAndSettlesAtExactlyOne) {
    engine::GameObject& o = spriteObject();
    o.transform().localScale = {2, 2, 0.7f};
    o.addComponent<PopOn>();
    step();
    EXPECT_EQ(o.transform().localScale, (engine::Vec3{0.5f, 0.5f, 0.7f}));

    // With the frame above this makes 210 frames, 3.5 s at 1/60 s each, and the pop has not begun.
    step(209);  // the 3.5 s wait at 60 frames a second
    EXPECT_FLOAT_EQ(o.transform().localScale.x, 0.5f);

    float biggest = 0;
    int frames = 0;
    while (o.getComponent<PopOn>() != nullptr && frames < 60) {
        step();
        ++frames;
        biggest = std::max(biggest, o.transform().localScale.x);
    }
    EXPECT_EQ(o.getComponent<PopOn>(), nullptr);  // the component leaves, the object stays
    EXPECT_GT(biggest, 1.1f);
    EXPECT_LE(frames, 12);
    EXPECT_EQ(o.transform().localScale, (engine::Vec3{1, 1, 0.7f}));
}

TEST_F(UiAnim, PopOnOnAHiddenSpriteWaitsUntilItIsShown) {
    engine::GameObject& o = spriteObject();
    o.getComponent<engine::SpriteRenderer>()->setEnabled(false);
    o.addComponent<PopOn>();
    // 600 frames are 10 s, far past the 3.5 s wait. The scale grows on the first frame after
    // showing, so no new wait starts then.
    step(600);
    EXPECT_FLOAT_EQ(o.transform().localScale.x, 0.5f);
    ASSERT_NE(o.getComponent<PopOn>(), nullptr);

    o.getComponent<engine::SpriteRenderer>()->setEnabled(true);
    step(1);
    EXPECT_GT(o.transform().localScale.x, 0.5f);
    step(20);
    EXPECT_EQ(o.getComponent<PopOn>(), nullptr);
    EXPECT_FLOAT_EQ(o.transform().localScale.x, 1.0f);
}

TEST_F(UiAnim, BasicAnimSkipsImagesOnASlowFrame) {
    engine::GameObject& o = spriteObject();
    std::vector<std::shared_ptr<engine::Sprite>> frames;
    for (int i = 0; i < 5; ++i) {
        frames.push_back(picture(10 + i, 10));
    }
    auto& anim = withComponent<BasicAnim>(o, [&](BasicAnim& a) { a.sprites = frames; });
    engine_->stepFrame(0.25f);  // 15 images a second: three and a bit images' worth
    // 0.25 s x 15 = 3.75 images; the part image does not count yet, so the index is 3. That is
    // still below 5, so no loop has ended.
    EXPECT_EQ(anim._index, 3);
    EXPECT_EQ(o.getComponent<engine::SpriteRenderer>()->sprite, frames[3]);
    EXPECT_FALSE(anim.animComplete);
}

TEST_F(UiAnim, BasicAnimLoopsAndOneShotRemovesItsObject) {
    struct Case {
        bool oneShot;
        bool objectRemains;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        engine::GameObject& o = spriteObject();
        engine::Ref<engine::GameObject> ref(o);
        std::vector<std::shared_ptr<engine::Sprite>> frames{picture(), picture(), picture()};
        auto& anim = withComponent<BasicAnim>(o, [&](BasicAnim& a) {
            a.sprites = frames;
            a.oneShot = c.oneShot;
            a.fps = 10;
        });
        // 0.1 s per image: the index passes the last image on the third advance.
        engine_->stepFrame(0.15f);
        // The clock stands at 0.15, 0.25 and 0.35 s after the three frames, giving index 1, 2 and
        // 3, and 3 is past the end. The extra 0.05 s keeps the checks off the exact image borders,
        // where rounding could decide.
        engine_->stepFrame(0.1f);
        EXPECT_TRUE(alive(ref));
        EXPECT_FALSE(anim.animComplete);
        engine_->stepFrame(0.1f);
        EXPECT_EQ(alive(ref), c.objectRemains) << "oneShot " << c.oneShot;
        // anim and o refer into the object, so they may be read only in the case where it still
        // exists.
        if (c.objectRemains) {
            EXPECT_TRUE(anim.animComplete);
            EXPECT_EQ(anim._index, 0);
            EXPECT_EQ(o.getComponent<engine::SpriteRenderer>()->sprite, frames[0]);
        }
    }
}

TEST_F(UiAnim, FadeControlFadesInOverTwentyFrames) {
    engine::GameObject& o = spriteObject();
    o.addComponent<FadeControl>();
    step();
    EXPECT_NEAR(o.getComponent<engine::SpriteRenderer>()->color.a, 0.05f, 1e-6f);
    step(19);
    EXPECT_NEAR(o.getComponent<engine::SpriteRenderer>()->color.a, 1.0f, 1e-5f);
    step(5);
    EXPECT_FLOAT_EQ(o.getComponent<engine::SpriteRenderer>()->color.a, 1.0f);
}

TEST_F(UiAnim, FadeControlRemoveFadesOutAtTheSameRateWhateverTheSign) {
    for (const float fade : {0.05f, -0.05f}) {
        engine::GameObject& o = spriteObject();
        engine::Ref<engine::GameObject> ref(o);
        auto& fc = o.addComponent<FadeControl>();
        step(25);  // fully shown
        fc.remove(fade);
        step(10);
        EXPECT_NEAR(o.getComponent<engine::SpriteRenderer>()->color.a, 0.5f, 1e-5f) << fade;
        int frames = 10;
        while (alive(ref) && frames < 40) {
            step();
            ++frames;
        }
        EXPECT_FALSE(alive(ref)) << fade;
        // 20 frames take alpha from 1 to 0 and the object goes a frame or two later.
        EXPECT_GE(frames, 21) << fade;
        EXPECT_LE(frames, 22) << fade;
    }
}

TEST_F(UiAnim, PopAndSlideDriftsUpFadesAndGoes) {
    engine::GameObject& o = spriteObject();
    engine::Ref<engine::GameObject> ref(o);
    o.transform().localPosition = {0.2f, 0.1f, 0};
    o.addComponent<PopAndSlide>();
    step(30);  // half a second, fully visible
    EXPECT_NEAR(o.transform().position().y, 0.1f + 0.125f, 1e-4f);
    EXPECT_FLOAT_EQ(o.getComponent<engine::SpriteRenderer>()->color.a, 1.0f);
    step(31);
    EXPECT_NEAR(o.getComponent<engine::SpriteRenderer>()->color.a, 0.5f, 0.03f);
    step(28);
    // Frames so far are 30 + 31 + 28 = 89, just short of 1.5 s, and the object is still there; at
    // 94 it must be gone.
    EXPECT_TRUE(alive(ref));
    step(5);
    EXPECT_FALSE(alive(ref));
}

TEST_F(UiAnim, HoverBobRisesAndComesBackEachCycle) {
    engine::GameObject& o = spriteObject();
    o.transform().localPosition = {0, 0.3f, 0};
    o.addComponent<HoverBobMovement>();
    float highest = 0.3f;
    for (int i = 0; i < 40; ++i) {
        step();
        // The test doesn't need to know on which frame the top is reached, so it keeps the highest
        // value seen.
        highest = std::max(highest, o.transform().localPosition.y);
    }
    // At 60 frames a second each slot lasts four frames: about 0.024 up, then back down.
    EXPECT_NEAR(highest - 0.3f, 0.024f, 0.0045f);
    step();
    EXPECT_NEAR(o.transform().localPosition.y, 0.3f, 0.0045f);
}

TEST_F(UiAnim, SortingLayerExposerPutsTextOnItsLayer) {
    engine::GameObject& o = scene().createObject("Line");
    auto& text = o.addComponent<engine::TextMesh>();
    // The text has to be there first: the exposer acts on it as soon as it is added, and no frame
    // runs before the checks.
    auto& exposer = o.addComponent<SortingLayerExposer>();
    EXPECT_EQ(text.sortingLayerName(), "GUI");
    EXPECT_EQ(text.sortingOrder, 9);
    exposer.updateSortingOrder("Default", 3);
    EXPECT_EQ(text.sortingLayerName(), "Default");
    EXPECT_EQ(text.sortingOrder, 3);
    EXPECT_EQ(exposer.sortingName, "Default");
}

TEST_F(UiAnim, ColourSchemePickerShowsTheSchemeOfTheLaunch) {
    const auto day = picture(10, 10);
    const auto night = picture(20, 20);
    for (const int scheme : {GameSettings::SCHEME_DAY, GameSettings::SCHEME_NIGHT}) {
        GameSettings::colourScheme = scheme;
        engine::GameObject& o = spriteObject();
        withComponent<ColourSchemeSpriteControl>(o, [&](ColourSchemeSpriteControl& c) {
            c.dayTime = day;
            c.nightTime = night;
        });
        // The switch comes before the first frame, so the night case passes only if the picture
        // was already chosen when endBuild returned.
        GameSettings::colourScheme = GameSettings::SCHEME_DAY;  // later changes are not followed
        step();
        EXPECT_EQ(o.getComponent<engine::SpriteRenderer>()->sprite,
                  scheme == GameSettings::SCHEME_DAY ? day : night);
    }
}

}  // namespace
