// Every button template says which command it runs: the kind is set where the
// button is built, whatever its object is called or later renamed to.
#include "game/GameSceneFixture.h"

#include "engine/Scene.h"
#include "ui/BasicButton.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ButtonTemplates : public testsupport::GameSceneFixture {};

}  // namespace

TEST_F(ButtonTemplates, EachGivesItsKind) {
    using K = BasicButton::Kind;
    const struct {
        std::string templateName;
        K kind;
    } cases[] = {
        // The game-over menu, its row and the title.
        {"menuShareBtnPF", K::Share},
        {"menuScoresBtnPF", K::Scores},
        {"menuAchievementsBtnPF", K::Achievements},
        {"menuShopBtnPF", K::Shop},
        {"menuMoreGamesBtnPF", K::Zentavo},
        {"shopBtnPF", K::Shop},
        {"copyrightPF", K::Copyright},
        {"watchBtnPF", K::Watch},
        {"menuWatchBtnPF", K::Watch},
        // The pause panel and the options panel.
        {"pauseRetryBtnPF", K::Retry},
        {"pauseContinueBtnPF", K::Continue},
        {"pauseHomeBtnPF", K::Home},
        {"pauseOptionsBtnPF", K::Options},
        {"optionsMinusPF", K::Option},
        {"optionsBackPF", K::Option},
        // The drop-down's column.
        {"dropSigninBtnPF", K::GooglePlus},
        {"dropScoresBtnPF", K::Scores},
        {"dropAchievementsBtnPF", K::Achievements},
        {"dropMoreGamesBtnPF", K::Zentavo},
        // The shop's faces.
        {"shopBuyBtnPF", K::ShopBuy},
        {"shopSelectBtnPF", K::ShopSelect},
        {"shopSelectedBtnPF", K::ShopSelected},
        {"shopCannotBuyBtnPF", K::CannotBuy},
        {"shopHomeBtnPF", K::Home},
        // The credits.
        {"creditsLogoPF", K::None},
        {"creditsMusicBtnPF", K::Music},
        {"creditsSfxBtnPF", K::Sfx},
        {"creditsHomeBtnPF", K::Home},
        // The score table and its keyboard.
        {"scoresHomeBtnPF", K::Home},
        {"scoresNextBtnPF", K::ScoreNext},
        {"scoresPrevBtnPF", K::ScorePrev},
        {"submitBtnPF", K::SubmitScore},
        {"scoresKeyPF_A", K::KeyLetter},
        {"scoresKeyPF_Z", K::KeyLetter},
        {"scoresKeyPF_delete", K::KeyDelete},
        {"scoresKeyPF_submit", K::SubmitScore},
    };
    for (const auto& c : cases) {
        engine::GameObject* object = scene().instantiate(c.templateName, {-3, 0, 0});
        ASSERT_NE(object, nullptr) << c.templateName;
        const BasicButton* button = object->getComponent<BasicButton>();
        ASSERT_NE(button, nullptr) << c.templateName;
        EXPECT_EQ(button->kind(), c.kind) << c.templateName;
        scene().destroy(*object);
    }
}

TEST_F(ButtonTemplates, TheShopsArrowsComeWithItsBrowsing) {
    engine::GameObject* shop = scene().instantiate("shopPF");
    ASSERT_NE(shop, nullptr);
    int arrows = 0;
    for (const BasicButton* b : shop->getComponentsInChildren<BasicButton>()) {
        if (b->kind() == BasicButton::Kind::BearNext || b->kind() == BasicButton::Kind::BearPrev) {
            ++arrows;
            EXPECT_TRUE(static_cast<bool>(b->command)) << b->gameObject().name << ": the shop hands it its command";
        }
    }
    EXPECT_EQ(arrows, 2);
}
