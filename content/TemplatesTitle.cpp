// The title screen's pieces, made by the title menu: the rolling title ball
// with the bear running on top, the two words, the copyright line and the
// shop and watch buttons. The start prompt is part of the game scene (Scenes.cpp).

#include "content/Builders.h"
#include "ui/BasicButton.h"
#include "ui/FadeControl.h"
#include "ui/TitleBallControl.h"
#include "ui/TitleBearControl.h"
#include "ui/TitleSliderControl.h"

#include <initializer_list>

namespace content {

namespace {

// Title pieces draw over the world; the words in front of the ball.
constexpr int TITLE_BALL_ORDER = 1;
constexpr int TITLE_BEAR_ORDER = 2;
constexpr int TITLE_WORD_ORDER = 3;
constexpr int TITLE_BUTTON_ORDER = 4;
// Where the bear stands on the 0.9-unit title ball (its 0.56-unit frame has the feet near the bottom).
constexpr engine::Vec3 TITLE_BEAR_AT{0.02f, 0.58f, 0};

// Fills numbered picture fields in order from prefix + "00", "01", ...
void fill(std::initializer_list<std::shared_ptr<engine::Sprite>*> fields, const std::string& prefix) {
    const auto pictures = frames(prefix, static_cast<int>(fields.size()));
    std::size_t i = 0;
    for (std::shared_ptr<engine::Sprite>* field : fields) {
        *field = pictures[i++];
    }
}

engine::GameObject& buildTitleBall(engine::Scene& scene) {
    engine::GameObject& ball = scene.createObject("TitleBall");
    auto& roll = ball.addComponent<TitleBallControl>();
    fill({&roll.sf_00, &roll.sf_01, &roll.sf_02, &roll.sf_03, &roll.sf_04, &roll.sf_05, &roll.sf_06, &roll.sf_07,
          &roll.sf_08, &roll.sf_09},
         "Sprites/Title/Ball/sf_");
    addSprite(ball, roll.sf_00, LAYER_GUI, TITLE_BALL_ORDER);
    ball.addComponent<TitleSliderControl>();

    // The bear rides along when the ball flies off.
    engine::GameObject& bear = scene.createObject("TitleBear", &ball);
    bear.transform().localPosition = TITLE_BEAR_AT;
    auto& run = bear.addComponent<TitleBearControl>();
    fill({&run.sf_00, &run.sf_01, &run.sf_02, &run.sf_03, &run.sf_04, &run.sf_05, &run.sf_06}, "Sprites/Title/Bear/sf_");
    fill({&run.sf_night_00, &run.sf_night_01, &run.sf_night_02, &run.sf_night_03, &run.sf_night_04, &run.sf_night_05,
          &run.sf_night_06},
         "Sprites/Title/Bear/sf_night_");
    addSprite(bear, run.sf_00, LAYER_GUI, TITLE_BEAR_ORDER);
    return ball;
}

engine::GameObject& buildWord(engine::Scene& scene, const std::string& name, const std::string& picture) {
    engine::GameObject& word = scene.createObject(name);
    addSprite(word, art(picture), LAYER_GUI, TITLE_WORD_ORDER);
    word.addComponent<TitleSliderControl>();
    return word;
}

engine::GameObject& buildSkellow(engine::Scene& scene) {
    return buildWord(scene, "TitleSkellow", "Sprites/UI/Title/skellow");
}

engine::GameObject& buildBrumb(engine::Scene& scene) { return buildWord(scene, "TitleBrumb", "Sprites/UI/Title/brumb"); }

// The copyright line: a button (it opens the maker's page on the web) that fades in.
engine::GameObject& buildCopyright(engine::Scene& scene) {
    engine::GameObject& copyright = scene.createObject("copyright");
    auto picture = art("Sprites/UI/Title/copyright");
    addSprite(copyright, picture, LAYER_GUI, TITLE_WORD_ORDER);
    auto& button = copyright.addComponent<BasicButton>();
    button.setKind(BasicButton::Kind::Copyright);
    button.up_sprite = button.over_sprite = button.alt_up_sprite = button.alt_over_sprite = picture;
    copyright.addComponent<FadeControl>();
    return copyright;
}

engine::GameObject& buildShopButton(engine::Scene& scene) {
    engine::GameObject& button =
        buttonObject(scene, "shop", BasicButton::Kind::Shop, "Sprites/UI/Buttons/shop", TITLE_BUTTON_ORDER);
    requestShopAhead(button);
    return button;
}

engine::GameObject& buildWatchButton(engine::Scene& scene) {
    return buttonObject(scene, "watch", BasicButton::Kind::Watch, "Sprites/UI/Buttons/watch_best", TITLE_BUTTON_ORDER);
}

}  // namespace

void registerTitleTemplates() {
    engine::Templates::add("titleBallPF", &buildTitleBall);
    engine::Templates::add("titleSkellowPF", &buildSkellow);
    engine::Templates::add("titleBrumbPF", &buildBrumb);
    engine::Templates::add("copyrightPF", &buildCopyright);
    engine::Templates::add("shopBtnPF", &buildShopButton);
    engine::Templates::add("watchBtnPF", &buildWatchButton);
}

}  // namespace content
