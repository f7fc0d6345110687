// The screens around a run: the game-over menu with its buttons, displays,
// star and badge; the pause panel and its three buttons; the cog in the
// top-right corner; the drop-down and its column of small buttons.

#include "content/Builders.h"
#include "engine/Input.h"
#include "game/Tags.h"
#include "ui/BasicButton.h"
#include "ui/CogControl.h"
#include "ui/DropdownMenu.h"
#include "ui/MenuControl.h"
#include "game/ScreenFill.h"
#include "ui/NewStarAnim.h"
#include "ui/OptionsControl.h"
#include "ui/PauseControl.h"
#include "ui/ScoreDisplayMenu.h"
#include "ui/ShopCoinDisplay.h"
#include "ui/TapShield.h"

namespace content {

namespace {

// The game-over menu sits on the GUI layer above everything of the run; its
// digits take the panel's order + 1. The pause panel, then the corner
// controls, draw above it.
constexpr int MENU_ORDER = 0;
constexpr int MENU_BUTTON_ORDER = 1;
constexpr int MENU_STAR_ORDER = 2;
constexpr int MENU_BADGE_ORDER = 3;
constexpr int PAUSE_ORDER = 10;
constexpr int PAUSE_BUTTON_ORDER = 11;
constexpr int COLUMN_BUTTON_ORDER = 12;
// The options panel goes over all of those (even a paused run's panel), under the corner controls.
constexpr int OPTIONS_BACKDROP_ORDER = 14;
constexpr int OPTIONS_PANEL_ORDER = 15;
constexpr int OPTIONS_CONTROL_ORDER = 16;  // their words and the knobs at 17
constexpr int CORNER_ORDER = 20;

// The play button fills the free lower half of the panel, under the row of
// small buttons and clear of them, so that no tap could mean both.
constexpr engine::Vec3 PLAY_AT{0, -0.53f, 0};
constexpr float PLAY_SCALE = 0.95f;
// The coin above the balance, in line with the panel's "SCORE" and "BEST" labels
// once the menu has lifted the group into place.
constexpr engine::Vec3 TOTAL_COINS_AT{-0.9f, 0.48f, 0};
constexpr int STAR_FRAMES = 8;
// The menu's row of small buttons is drawn a little under full size, so that
// the scores and achievements buttons, 0.45 apart, keep a gap wider than
// their hit margins.
constexpr float ROW_BUTTON_SCALE = 0.85f;

engine::GameObject& rowButton(engine::GameObject& button) {
    button.transform().localScale = {ROW_BUTTON_SCALE, ROW_BUTTON_SCALE, 1};
    return button;
}

// A button with an up and an over face (the same pair stands in for the alternate one).
engine::GameObject& buildButton(engine::Scene& scene, const std::string& name, BasicButton::Kind kind,
                                const std::string& face, int order) {
    return buttonObject(scene, name, kind, face, order);
}

// --- Game-over menu -----------------------------------------------------------

engine::GameObject& buildMenu(engine::Scene& scene) {
    engine::GameObject& panel = scene.createObject("GameOverMenu");
    panel.tag = tags::MENU;
    addSprite(panel, art("Sprites/UI/GameOver/panel"), LAYER_GUI, MENU_ORDER);
    auto& menu = panel.addComponent<MenuControl>();

    engine::GameObject& play = buildButton(scene, "ButtonPlay", BasicButton::Kind::Play, "Sprites/UI/Buttons/play", MENU_STAR_ORDER);
    play.transform().setParent(&panel.transform(), false);
    play.transform().localPosition = PLAY_AT;
    play.transform().localScale = {PLAY_SCALE, PLAY_SCALE, 1};

    engine::GameObject& coins = spriteObject(scene, "TotalCoins", nullptr, LAYER_GUI, MENU_BUTTON_ORDER, &panel,
                                             TOTAL_COINS_AT);
    coins.getComponent<engine::SpriteRenderer>()->sprite = art("Sprites/UI/Icons/coin");
    menu.totalCoinsContainer = &coins;
    return panel;
}

engine::GameObject& buildScoreDisplay(engine::Scene& scene) {
    engine::GameObject& display = scene.createObject("ScoreDisplayMenu");
    display.addComponent<ScoreDisplayMenu>().digitPF = "digitPF";
    return display;
}

engine::GameObject& buildMenuCoins(engine::Scene& scene) {
    engine::GameObject& display = scene.createObject("CoinsCollected");
    display.addComponent<ShopCoinDisplay>().NumPF = "digitPF";
    return display;
}

engine::GameObject& buildShareBtn(engine::Scene& scene) {
    return rowButton(buildButton(scene, "share", BasicButton::Kind::Share, "Sprites/UI/Buttons/share", MENU_BUTTON_ORDER));
}
engine::GameObject& buildScoresBtn(engine::Scene& scene) {
    return rowButton(buildButton(scene, "scores", BasicButton::Kind::Scores, "Sprites/UI/Buttons/scores", MENU_BUTTON_ORDER));
}
engine::GameObject& buildAchievementsBtn(engine::Scene& scene) {
    return rowButton(buildButton(scene, "achievements", BasicButton::Kind::Achievements, "Sprites/UI/Buttons/achievements", MENU_BUTTON_ORDER));
}
engine::GameObject& buildMenuShopBtn(engine::Scene& scene) {
    engine::GameObject& button =
        rowButton(buildButton(scene, "shop", BasicButton::Kind::Shop, "Sprites/UI/Buttons/shop", MENU_BUTTON_ORDER));
    requestShopAhead(button);
    return button;
}
engine::GameObject& buildWatchBtn(engine::Scene& scene) {
    return buildButton(scene, "watch", BasicButton::Kind::Watch, "Sprites/UI/Buttons/watch", MENU_BUTTON_ORDER);
}
engine::GameObject& buildMoreGamesBtn(engine::Scene& scene) {
    return rowButton(buildButton(scene, "zentavo", BasicButton::Kind::Zentavo, "Sprites/UI/Buttons/more_games", MENU_BUTTON_ORDER));
}

// Tucked behind the panel, so only its foot shows under the bottom rim.
engine::GameObject& buildSplit(engine::Scene& scene) {
    return spriteObject(scene, "Split", art("Sprites/UI/GameOver/divider"), LAYER_GUI, MENU_ORDER - 1);
}

engine::GameObject& buildStar(engine::Scene& scene) {
    engine::GameObject& star = scene.createObject("NewStar");
    auto& anim = star.addComponent<NewStarAnim>();
    anim.sprites = frames("Sprites/UI/GameOver/new_best_", STAR_FRAMES);
    addSprite(star, anim.sprites.empty() ? nullptr : anim.sprites.front(), LAYER_GUI, MENU_STAR_ORDER);
    return star;
}

engine::GameObject& buildAlert(engine::Scene& scene) {
    return spriteObject(scene, "Alert", art("Sprites/UI/GameOver/badge"), LAYER_GUI, MENU_BADGE_ORDER);
}

// --- Pause panel ----------------------------------------------------------------

engine::GameObject& buildPause(engine::Scene& scene) {
    engine::GameObject& panel = scene.createObject("PauseMenu");
    addSprite(panel, art("Sprites/UI/Pause/panel"), LAYER_GUI, PAUSE_ORDER);
    panel.addComponent<TapShield>();
    panel.addComponent<PauseControl>();
    return panel;
}

engine::GameObject& buildPauseRetry(engine::Scene& scene) {
    return buildButton(scene, "retry", BasicButton::Kind::Retry, "Sprites/UI/Buttons/retry", PAUSE_BUTTON_ORDER);
}
engine::GameObject& buildPauseContinue(engine::Scene& scene) {
    return buildButton(scene, "cont", BasicButton::Kind::Continue, "Sprites/UI/Buttons/continue", PAUSE_BUTTON_ORDER);
}
engine::GameObject& buildPauseHome(engine::Scene& scene) {
    return buildButton(scene, "home", BasicButton::Kind::Home, "Sprites/UI/Buttons/home", PAUSE_BUTTON_ORDER);
}

engine::GameObject& buildPauseOptions(engine::Scene& scene) {
    return buildButton(scene, "options", BasicButton::Kind::Options, "Sprites/UI/Buttons/options", PAUSE_BUTTON_ORDER);
}

// --- The options panel ---------------------------------------------------------

engine::GameObject& buildOptions(engine::Scene& scene) {
    engine::GameObject& panel = scene.createObject("Options");
    addSprite(panel, art("Sprites/UI/Options/panel"), LAYER_GUI, OPTIONS_PANEL_ORDER);
    // The screen under the panel dims, and its taps are the panel's.
    engine::GameObject& dim =
        spriteObject(scene, "OptionsBackdrop", art("Sprites/UI/Options/dim"), LAYER_GUI, OPTIONS_BACKDROP_ORDER, &panel);
    dim.addComponent<ScreenFill>();
    dim.addComponent<TapShield>();
    auto& options = panel.addComponent<OptionsControl>();
    options.minusPF = "optionsMinusPF";
    options.plusPF = "optionsPlusPF";
    options.trackPF = "optionsTrackPF";
    options.choicePF = "optionsChoicePF";
    options.keyPF = "optionsKeyPF";
    options.resetPF = "optionsResetPF";
    options.creditsPF = "optionsCreditsPF";
    options.backPF = "optionsBackPF";
    options.knob = art("Sprites/UI/Options/knob");
    if (engine::Input::touchScreen()) {
        options.touchPanel = art("Sprites/UI/Options/panel_touch");
    }
    options.sortingLayer = LAYER_GUI;
    options.controlOrder = OPTIONS_CONTROL_ORDER;
    return panel;
}

engine::GameObject& optionButton(engine::Scene& scene, const std::string& face, const std::string& altFace = "") {
    return buttonObject(scene, OptionsControl::CONTROL_KIND, BasicButton::Kind::Option, face, OPTIONS_CONTROL_ORDER,
                        altFace);
}

// A slider's track: one picture whatever the pointer does; its knob shows the value.
engine::GameObject& buildOptionsTrack(engine::Scene& scene) {
    engine::GameObject& track = optionButton(scene, "Sprites/UI/Options/choice");
    auto* b = track.getComponent<BasicButton>();
    const auto picture = art("Sprites/UI/Options/track");
    b->up_sprite = b->over_sprite = b->alt_up_sprite = b->alt_over_sprite = picture;
    track.getComponent<engine::SpriteRenderer>()->sprite = picture;
    return track;
}

// --- Corner controls --------------------------------------------------------------

engine::GameObject& buildCog(engine::Scene& scene) {
    engine::GameObject& cog = scene.createObject("Cog");
    cog.tag = tags::COG;
    auto& control = cog.addComponent<CogControl>();
    control.up_sprite = art("Sprites/UI/Cog/cog_up");
    control.over_sprite = art("Sprites/UI/Cog/cog_over");
    addSprite(cog, control.up_sprite, LAYER_GUI, CORNER_ORDER);
    return cog;
}

engine::GameObject& buildDropdown(engine::Scene& scene) {
    engine::GameObject& dropdown = scene.createObject("Dropdown");
    auto& control = dropdown.addComponent<DropdownMenu>();
    control.up_sprite = art("Sprites/UI/Dropdown/dropdown_up");
    control.over_sprite = art("Sprites/UI/Dropdown/dropdown_over");
    addSprite(dropdown, control.up_sprite, LAYER_GUI, CORNER_ORDER);
    return dropdown;
}

engine::GameObject& buildDropSignin(engine::Scene& scene) {
    return buildButton(scene, "google_plus", BasicButton::Kind::GooglePlus, "Sprites/UI/Buttons/Small/signin", COLUMN_BUTTON_ORDER);
}
engine::GameObject& buildDropScores(engine::Scene& scene) {
    return buildButton(scene, "scores", BasicButton::Kind::Scores, "Sprites/UI/Buttons/Small/scores", COLUMN_BUTTON_ORDER);
}
engine::GameObject& buildDropAchievements(engine::Scene& scene) {
    return buildButton(scene, "achievements", BasicButton::Kind::Achievements, "Sprites/UI/Buttons/Small/achievements", COLUMN_BUTTON_ORDER);
}
engine::GameObject& buildDropMoreGames(engine::Scene& scene) {
    return buildButton(scene, "zentavo", BasicButton::Kind::Zentavo, "Sprites/UI/Buttons/Small/more_games", COLUMN_BUTTON_ORDER);
}

}  // namespace

void registerMenusTemplates() {
    engine::Templates::add("menuPF", &buildMenu);
    engine::Templates::add("menuScoreDisplayPF", &buildScoreDisplay);
    engine::Templates::add("menuCoinsPF", &buildMenuCoins);
    engine::Templates::add("menuShareBtnPF", &buildShareBtn);
    engine::Templates::add("menuScoresBtnPF", &buildScoresBtn);
    engine::Templates::add("menuAchievementsBtnPF", &buildAchievementsBtn);
    engine::Templates::add("menuShopBtnPF", &buildMenuShopBtn);
    engine::Templates::add("menuMoreGamesBtnPF", &buildMoreGamesBtn);
    engine::Templates::add("menuWatchBtnPF", &buildWatchBtn);
    engine::Templates::add("menuSplitPF", &buildSplit);
    engine::Templates::add("menuStarAnimPF", &buildStar);
    engine::Templates::add("menuAlertPF", &buildAlert);

    engine::Templates::add("pausePF", &buildPause);
    engine::Templates::add("pauseRetryBtnPF", &buildPauseRetry);
    engine::Templates::add("pauseContinueBtnPF", &buildPauseContinue);
    engine::Templates::add("pauseHomeBtnPF", &buildPauseHome);

    engine::Templates::add("pauseOptionsBtnPF", &buildPauseOptions);

    engine::Templates::add("optionsPF", &buildOptions);
    engine::Templates::add("optionsMinusPF", [](engine::Scene& s) -> engine::GameObject& {
        return optionButton(s, "Sprites/UI/Options/minus");
    });
    engine::Templates::add("optionsPlusPF", [](engine::Scene& s) -> engine::GameObject& {
        return optionButton(s, "Sprites/UI/Options/plus");
    });
    engine::Templates::add("optionsTrackPF", [](engine::Scene& s) -> engine::GameObject& {
        engine::GameObject& track = buildOptionsTrack(s);
        return track;
    });
    engine::Templates::add("optionsChoicePF", [](engine::Scene& s) -> engine::GameObject& {
        return optionButton(s, "Sprites/UI/Options/choice", "Sprites/UI/Options/chosen");
    });
    engine::Templates::add("optionsKeyPF", [](engine::Scene& s) -> engine::GameObject& {
        return optionButton(s, "Sprites/UI/Options/key", "Sprites/UI/Options/key_wait");
    });
    engine::Templates::add("optionsResetPF", [](engine::Scene& s) -> engine::GameObject& {
        return optionButton(s, "Sprites/UI/Options/reset");
    });
    engine::Templates::add("optionsCreditsPF", [](engine::Scene& s) -> engine::GameObject& {
        return optionButton(s, "Sprites/UI/Options/credits");
    });
    engine::Templates::add("optionsBackPF", [](engine::Scene& s) -> engine::GameObject& {
        return optionButton(s, "Sprites/UI/Buttons/home");
    });

    engine::Templates::add("cogPF", &buildCog);
    engine::Templates::add("dropdownPF", &buildDropdown);
    engine::Templates::add("dropSigninBtnPF", &buildDropSignin);
    engine::Templates::add("dropScoresBtnPF", &buildDropScores);
    engine::Templates::add("dropAchievementsBtnPF", &buildDropAchievements);
    engine::Templates::add("dropMoreGamesBtnPF", &buildDropMoreGames);
}

}  // namespace content
