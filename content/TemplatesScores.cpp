// The online score table of the web game: a snowflake tile papering the
// screen, a board with the "HIGH SCORES" heading behind ten row strips, the
// paging arrows either side, the best score under its label, the home button,
// and the name-entry panel with its submit button; and the score client that
// lives in the game scene and talks to the score server.
//
// The table covers the game-over menu (GUI orders 0 to 3) and stays under the
// pause panel and the corner controls (10 and up).

#include "content/Builders.h"
#include "engine/Sprite.h"
#include "game/Tags.h"
#include "scores/HighScore.h"
#include "scores/HighScoreLine.h"
#include "scores/ScoresScreen.h"
#include "scores/SubmitController.h"
#include "ui/BasicButton.h"
#include "ui/ScoreDisplayMenu.h"
#include "ui/SortingLayerExposer.h"
#include "ui/TapShield.h"

#include <string>
#include <vector>

namespace content {

namespace {

constexpr int SCORES_TILE_ORDER = 4;
constexpr int SCORES_BOARD_ORDER = 5;
constexpr int SCORES_ROW_ORDER = 6;  // the row texts draw at 7
constexpr int SCORES_BUTTON_ORDER = 8;
// The keyboard covers the lower rows while the name is typed.
constexpr int SCORES_KEYBOARD_ORDER = 10;  // over the best score (9) too
constexpr int SCORES_KEY_ORDER = 11;

constexpr engine::Vec3 BOARD_AT{0, 0.06f, 0};
constexpr engine::Vec3 TITLE_AT{0, 0.8f, 0};
// Just above the best score's digits.
constexpr engine::Vec3 BEST_LABEL_AT{-ScoresScreen::BESIDE_BOARD_X, -0.3f, 0};
// The board is drawn a little narrower than its art, just round the row
// strips, so that the buttons and the best score beside it stay off its rim
// on a 4:3 screen.
constexpr float BOARD_WIDTH_SCALE = 0.88f;

// The white field of the name panel, in the panel's own units.
constexpr float FIELD_LEFT = -0.86f;
constexpr float FIELD_RIGHT = 0.42f;
constexpr float FIELD_HEIGHT = 0.2f;

// Table lettering: dark navy on the pale strips.
constexpr engine::Color INK{0.11f, 0.2f, 0.38f, 1};
constexpr int TEXT_PIXELS = 46;
constexpr int INPUT_PIXELS = 32;

// A button with an up and an over face (the same pair stands in for the alternate one).
engine::GameObject& buildButton(engine::Scene& scene, const std::string& name, BasicButton::Kind kind,
                                const std::string& face) {
    return buttonObject(scene, name, kind, face, SCORES_BUTTON_ORDER);
}

engine::GameObject& buildScores(engine::Scene& scene) {
    engine::GameObject& screen = scene.createObject("HighScoreTable");
    screen.tag = tags::HIGH_SCORE_TABLE;
    auto& table = screen.addComponent<ScoresScreen>();
    table.homeBtnPF = "scoresHomeBtnPF";
    table.tilePF = "scoresTilePF";
    table.scoreBestDisplayPF = "scoresBestDisplayPF";
    table.nextScorePF = "scoresNextBtnPF";
    table.prevScorePF = "scoresPrevBtnPF";
    table.submitScorePF = "submitScorePF";
    table.highScoreLinePF = "highScoreLinePF";

    spriteObject(scene, "ScoresBoard", schemed("Sprites/UI/Scores/board"), LAYER_GUI, SCORES_BOARD_ORDER, &screen,
                 BOARD_AT)
        .transform()
        .localScale = {BOARD_WIDTH_SCALE, 1, 1};
    spriteObject(scene, "ScoresTitle", schemed("Sprites/UI/Scores/title"), LAYER_GUI, SCORES_BUTTON_ORDER, &screen,
                 TITLE_AT);
    spriteObject(scene, "ScoresBestLabel", schemed("Sprites/UI/Scores/best_label"), LAYER_GUI, SCORES_BUTTON_ORDER,
                 &screen, BEST_LABEL_AT);
    return screen;
}

engine::GameObject& buildTile(engine::Scene& scene) {
    engine::GameObject& tile =
        spriteObject(scene, "ScoresTile", schemed("Sprites/UI/Scores/tile"), LAYER_GUI, SCORES_TILE_ORDER);
    // The tiles cover the screen: the menu under the score table keeps still.
    tile.addComponent<TapShield>();
    return tile;
}

engine::GameObject& buildHome(engine::Scene& scene) { return buildButton(scene, "home", BasicButton::Kind::Home, "Sprites/UI/Buttons/home"); }
engine::GameObject& buildNext(engine::Scene& scene) {
    return buildButton(scene, "next_score", BasicButton::Kind::ScoreNext, "Sprites/UI/Buttons/next_page");
}
engine::GameObject& buildPrev(engine::Scene& scene) {
    return buildButton(scene, "prev_score", BasicButton::Kind::ScorePrev, "Sprites/UI/Buttons/prev_page");
}
engine::GameObject& buildSubmit(engine::Scene& scene) {
    return buildButton(scene, "submit_score", BasicButton::Kind::SubmitScore, "Sprites/UI/Buttons/submit");
}

engine::GameObject& buildBestDisplay(engine::Scene& scene) {
    engine::GameObject& display = scene.createObject("ScoreBest");
    display.addComponent<ScoreDisplayMenu>().digitPF = "digitPF";
    return display;
}

// One line of text hung from its top left corner, so the row's offsets put it on the strip.
engine::GameObject& buildTextOfSize(engine::Scene& scene, int pixels) {
    engine::GameObject& object = scene.createObject("ScoresText");
    auto& text = object.addComponent<engine::TextMesh>();
    text.fontSize = pixels;
    text.anchor = engine::TextAnchor::UpperLeft;
    text.color = INK;
    object.addComponent<SortingLayerExposer>();
    return object;
}
engine::GameObject& buildText(engine::Scene& scene) { return buildTextOfSize(scene, TEXT_PIXELS); }
// A little smaller, so twelve wide letters still fit the name field.
engine::GameObject& buildInputText(engine::Scene& scene) { return buildTextOfSize(scene, INPUT_PIXELS); }

engine::GameObject& buildLine(engine::Scene& scene) {
    engine::GameObject& row = scene.createObject("HighScoreLine");
    addSprite(row, schemed("Sprites/UI/Scores/row"), LAYER_GUI, SCORES_ROW_ORDER);
    row.addComponent<HighScoreLine>().txtMeshPF = "scoresTextPF";
    return row;
}

engine::GameObject& buildSubmitPanel(engine::Scene& scene) {
    engine::GameObject& panel = scene.createObject("SubmitPanel");
    addSprite(panel, schemed("Sprites/UI/Scores/name_panel"), LAYER_GUI, SCORES_ROW_ORDER);
    // A click in the white field starts the typing.
    engine::BoxCollider2D& field = addTriggerBox(panel, nullptr);
    field.size = {FIELD_RIGHT - FIELD_LEFT, FIELD_HEIGHT};
    field.offset = {(FIELD_LEFT + FIELD_RIGHT) / 2, 0};
    auto& submit = panel.addComponent<SubmitController>();
    submit.submitBtnPF = "submitBtnPF";
    submit.inputTxtPF = "scoresInputTextPF";
    submit.keyboardPF = "scoresKeyboardPF";
    submit.keyPF = "scoresKeyPF_";
    return panel;
}

// The on-screen keyboard's plate, and one key (the panel names it for its command).
engine::GameObject& buildKeyboard(engine::Scene& scene) {
    engine::GameObject& plate =
        spriteObject(scene, "Keyboard", schemed("Sprites/UI/Scores/keyboard"), LAYER_GUI, SCORES_KEYBOARD_ORDER);
    // Laid over the table: a tap on it between keys reaches nothing under it.
    plate.addComponent<TapShield>();
    return plate;
}
engine::GameObject& buildKey(engine::Scene& scene, const std::string& face) {
    const BasicButton::Kind kind = face == "delete"   ? BasicButton::Kind::KeyDelete
                                   : face == "submit" ? BasicButton::Kind::SubmitScore
                                                      : BasicButton::Kind::KeyLetter;
    return buttonObject(scene, "Key", kind, "Sprites/UI/Scores/Keys/" + face, SCORES_KEY_ORDER);
}

engine::GameObject& buildHighScore(engine::Scene& scene) {
    engine::GameObject& object = scene.createObject("HighScore");
    object.addComponent<HighScore>();
    return object;
}

}  // namespace

void registerScoresTemplates() {
    engine::Templates::add("scoresPF", &buildScores);
    engine::Templates::add("scoresTilePF", &buildTile);
    engine::Templates::add("scoresHomeBtnPF", &buildHome);
    engine::Templates::add("scoresNextBtnPF", &buildNext);
    engine::Templates::add("scoresPrevBtnPF", &buildPrev);
    engine::Templates::add("scoresBestDisplayPF", &buildBestDisplay);
    engine::Templates::add("scoresTextPF", &buildText);
    engine::Templates::add("scoresInputTextPF", &buildInputText);
    engine::Templates::add("highScoreLinePF", &buildLine);
    engine::Templates::add("submitScorePF", &buildSubmitPanel);
    engine::Templates::add("submitBtnPF", &buildSubmit);
    engine::Templates::add("highScorePF", &buildHighScore);
    engine::Templates::add("scoresKeyboardPF", &buildKeyboard);
    std::vector<std::string> keys = {"delete", "submit"};
    for (char c = 'A'; c <= 'Z'; ++c) {
        keys.emplace_back(1, c);
    }
    for (const std::string& face : keys) {
        engine::Templates::add("scoresKeyPF_" + face,
                               [face](engine::Scene& scene) -> engine::GameObject& { return buildKey(scene, face); });
    }
}

}  // namespace content
