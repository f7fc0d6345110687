#include "scores/ScoresScreen.h"

#include "engine/Camera.h"
#include "scores/ScoreCipher.h"
#include "engine/Collider2D.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "game/GameController.h"
#include "scores/HighScore.h"
#include "scores/HighScoreLine.h"
#include "scores/SubmitController.h"
#include "scores/TableName.h"
#include "ui/BasicButton.h"
#include "ui/ScoreDisplayMenu.h"
#include "ui/ScreenTiles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace {

// May be null, so callers test the result before use; without a client the table keeps its
// placeholders.
HighScore* client() {
    return HighScore::instance.get();
}

}  // namespace

// Works byte by byte, so digits, spaces, control characters and the bytes of non-ASCII letters
// drop out: "ab 1z" gives "ABZ". The result can be empty, which appendLetters() accepts.
std::string ScoresScreen::GetFormatedStringFromInput(const std::string& input) {
    std::string letters;
    for (const char ch : input) {
        char c = ch;
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c >= 'A' && c <= 'Z') {
            letters += c;
        }
    }
    return letters;
}

// Looked up afresh on each call rather than stored, because the panel may never have been made or
// may already be gone after a submission.
SubmitController* ScoresScreen::submitPanel() const {
    engine::GameObject* panel = _submitPanel.get();
    return panel != nullptr ? panel->getComponent<SubmitController>() : nullptr;
}

void ScoresScreen::start() {
    _gc = GameController::find(scene());
    const GameController* gc = _gc.get();
    if (gc == nullptr) {
        engine::logLine("ScoresScreen: no game controller; the score table closes at once");
        return;
    }
    canSubmit = gc->newHighScore;

    addTiles();

    _btnHome = addButton(homeBtnPF, "home", HOME_AT);
    _nextBtn = addButton(nextScorePF, "next_score", NEXT_AT);
    _prevBtn = addButton(prevScorePF, "prev_score", PREV_AT);
    handCommand(_nextBtn.get(), [](ScoresScreen& s) { s.viewNextScores(); });
    handCommand(_prevBtn.get(), [](ScoresScreen& s) { s.viewPrevScores(); });
    for (engine::GameObject* paging : {_nextBtn.get(), _prevBtn.get()}) {
        if (auto* sr = paging != nullptr ? paging->getComponent<engine::SpriteRenderer>() : nullptr) {
            sr->setEnabled(false);  // shown once a page says there is somewhere to go
        }
    }

    if (engine::GameObject* best = scene().instantiate(scoreBestDisplayPF, {}, 0, &transform())) {
        best->transform().localPosition = BEST_AT;
        if (auto* display = best->getComponent<ScoreDisplayMenu>()) {
            display->setDigitSortingLayer(BEST_ORDER);
            display->numToDisplay = GameController::scoreHigh();
            // Four digits stay under the label, clear of the keyboard.
            display->fitWidth = BEST_FIT_WIDTH;
        }
        _scoreBest = best;
    }

    _highScoreLines.clear();
    for (int k = 0; k < ROWS; ++k) {
        const engine::Vec3 at{0, FIRST_ROW_Y - ROW_STEP * static_cast<float>(k), 0};
        engine::GameObject* row = scene().instantiate(highScoreLinePF, at);
        _highScoreLines.emplace_back(row != nullptr ? row->getComponent<HighScoreLine>() : nullptr);
    }
    // Dots and page ranks until the first page arrives.
    showPlaceholders();

    const int lastSent = engine::Preferences::active().getInt(HighScore::LAST_SUBMITTED_KEY, 0);
    if (canSubmit || lastSent < GameController::scoreHigh()) {
        if (engine::GameObject* panel = scene().instantiate(submitScorePF, {}, 0, &transform())) {
            panel->transform().localPosition = PANEL_AT;
            _submitPanel = panel;
            if (SubmitController* submit = submitPanel()) {
                handSubmitCommands(*submit);
            }
        }
    }

    if (HighScore* hs = client()) {
        hs->Retrieve(1);
    } else {
        engine::logLine("ScoresScreen: no score client; the table stays empty");
    }
}

void ScoresScreen::update() {
    if (HighScore* hs = client()) {
        if (hs->isSubmitted) {
            if (_sending) {
                _sending = false;
                if (hs->lastSubmit == HighScore::SubmitOutcome::Taken) {
                    if (engine::GameObject* panel = _submitPanel.get()) {
                        scene().destroy(*panel);
                    }
                } else {
                    // The panel stays, says what went wrong, and the name is kept for another try.
                    _submitMessage = hs->lastSubmit != HighScore::SubmitOutcome::Refused ? FAILED_TEXT
                                     : hs->lastRefusal.starts_with(scorerows::REFUSED_NO_MATCH)    ? NO_MATCH_TEXT
                                     : hs->lastRefusal.starts_with(scorerows::REFUSED_OTHER_VERSION) ? UPDATE_TEXT
                                                                                                   : REFUSED_TEXT;
                }
            }
            hs->Retrieve(scorePage * 10 + 1);
            hs->isSubmitted = false;
        }
        if (hs->isLoaded) {
            _retryIn = 0;
            updateTable();
            hs->isLoaded = false;
        }
        if (hs->loadFailed) {
            hs->loadFailed = false;
            showUnavailable();
            _retryIn = RETRY_SECONDS;
        } else if (_retryIn > 0) {
            _retryIn -= engine::Time::unscaledDeltaTime();
            if (_retryIn <= 0) {
                _retryIn = 0;
                if (HighScoreLine* first = _highScoreLines.empty() ? nullptr : _highScoreLines[0].get()) {
                    first->displayScore(RETRYING_TEXT);
                }
                hs->Retrieve(scorePage * 10 + 1);
            }
        }
    }

    updateNameEntry();

    const GameController* gc = _gc.get();
    if (gc == nullptr || gc->state != GameController::SCORES) {
        removeAll();
    }
}

void ScoresScreen::showInField(SubmitController& panel, const std::string& text) {
    HighScoreLine::setText(panel.nameTxt, text);
    engine::GameObject* field = panel.nameTxt.get();
    auto* mesh = field != nullptr ? field->getComponent<engine::TextMesh>() : nullptr;
    if (mesh == nullptr) {
        return;
    }
    if (_fieldTextSize <= 0) {
        _fieldTextSize = mesh->characterSize;
    }
    // A name is at most twelve letters; only a long message is made smaller to stay inside.
    mesh->characterSize = text.size() > FIELD_PLACES
                              ? _fieldTextSize * static_cast<float>(FIELD_PLACES) / static_cast<float>(text.size())
                              : _fieldTextSize;
}

// The one way letters enter the name, from real keys and on-screen keys alike. An empty input
// returns early so that a frame without typing does not wipe the failure message.
void ScoresScreen::appendLetters(const std::string& letters) {
    if (letters.empty()) {
        return;
    }
    _submitMessage.clear();
    playerName += letters;
    // Letters past the limit are cut from the end: eleven letters plus "AB" keeps the A and loses
    // the B. The max with 0 stops a negative limit from turning into a huge unsigned size.
    if (playerName.size() > static_cast<std::size_t>(std::max(0, maxStringLength))) {
        playerName.resize(static_cast<std::size_t>(std::max(0, maxStringLength)));
    }
}

// Marks the field as in use, so updateNameEntry() goes on to show the name and read keys as if the
// field had been clicked.
void ScoresScreen::typeLetter(char letter) {
    isFieldActive = true;
    appendLetters(GetFormatedStringFromInput(std::string(1, letter)));
}

void ScoresScreen::deleteLetter() {
    isFieldActive = true;
    _submitMessage.clear();
    if (!playerName.empty()) {
        playerName.pop_back();
    }
}

bool ScoresScreen::nameReady() const {
    return !playerName.empty() && playerName.size() <= static_cast<std::size_t>(std::max(0, maxStringLength));
}

void ScoresScreen::updateNameEntry() {
    SubmitController* panel = submitPanel();
    if (panel != nullptr) {
        panel->setSubmitEnabled(nameReady() && !_sending);
    }
    if (isFieldActive || !playerName.empty()) {
        const bool backSpace = engine::Input::getKey("backspace");
        if (backSpace && !oldBackSpace && !playerName.empty()) {
            playerName.pop_back();
            _submitMessage.clear();
        } else {
            appendLetters(GetFormatedStringFromInput(engine::Input::inputString()));
        }
        oldBackSpace = backSpace;
        if (panel != nullptr) {
            // Touch screens have no keys: the field in use brings up the letters to tap.
            panel->showKeyboard();
            if (!_keysHanded && !panel->_keys.empty()) {
                handSubmitCommands(*panel);
            }
            if (_sending) {
                showInField(*panel, SENDING_TEXT);
            } else if (!_submitMessage.empty()) {
                showInField(*panel, _submitMessage);
            } else {
                // The cursor is on for half a second, off for half a second.
                const bool cursorOn = static_cast<long>(std::floor(2 * engine::Time::timeSinceLevelLoad())) % 2 == 0;
                showInField(*panel, playerName + (cursorOn ? "|" : ""));
            }
        }
        return;
    }
    if (panel == nullptr || !engine::Input::getMouseButtonDown(0)) {
        return;
    }
    const auto* field = panel->gameObject().getComponent<engine::Collider2D>();
    const engine::Camera* camera = scene().mainCamera();
    if (field != nullptr && camera != nullptr) {
        const engine::Vec3 at = camera->screenToWorldPoint(engine::Input::mousePosition());
        if (field->overlapPoint({at.x, at.y})) {
            isFieldActive = true;
        }
    }
}

void ScoresScreen::showPlaceholders() {
    for (int i = 0; i < static_cast<int>(_highScoreLines.size()); ++i) {
        if (HighScoreLine* line = _highScoreLines[static_cast<std::size_t>(i)].get()) {
            // Ranks come from the page and not from the server: the fourth row of page 2 reads
            // "24.".
            line->displayRank(std::to_string(scorePage * 10 + i + 1) + ".");
            line->displayName("...");
            line->displayScore("...");
        }
    }
}

void ScoresScreen::updateTable() {
    const HighScore* hs = client();
    showPlaceholders();
    const std::size_t count = hs != nullptr ? hs->highScores.size() : 0;
    for (std::size_t i = 0; i < count && i < static_cast<std::size_t>(ROWS) && i < _highScoreLines.size(); ++i) {
        const Score& s = hs->highScores[i];
        if (HighScoreLine* line = _highScoreLines[i].get()) {
            // Whatever the server holds: upper case in any script, nothing that
            // hides or reorders the row, cut to the column.
            line->displayRank(std::to_string(s.rank) + ". ");
            line->displayName(tablename::forColumn(s.userName, NAME_COLUMN_PLACES));
            line->displayScore(std::to_string(s.value));
        }
    }
    traceRows();

    if (engine::GameObject* prev = _prevBtn.get()) {
        if (auto* sr = prev->getComponent<engine::SpriteRenderer>()) {
            sr->setEnabled(scorePage > 0);
        }
    }
    if (engine::GameObject* next = _nextBtn.get()) {
        if (auto* sr = next->getComponent<engine::SpriteRenderer>()) {
            sr->setEnabled(count >= static_cast<std::size_t>(ROWS));
        }
    }
}

void ScoresScreen::traceRows() {
    // What the player now sees, for testers following a run.
    std::string shownRows;
    for (std::size_t i = 0; i < _highScoreLines.size(); ++i) {
        if (const HighScoreLine* line = _highScoreLines[i].get()) {
            if (i > 0) {
                shownRows += '|';
            }
            shownRows.append(HighScoreLine::textOf(line->rankTxt)).append(HighScoreLine::textOf(line->nameTxt));
            shownRows.append(" ").append(HighScoreLine::textOf(line->scoreTxt));
        }
    }
    engine::Trace::Event("scoreTable").field("page", scorePage).field("rows", shownRows).emit();
}

void ScoresScreen::showUnavailable() {
    // Dots say the rows are on their way; these say they are not coming for now.
    for (std::size_t i = 0; i < _highScoreLines.size(); ++i) {
        if (HighScoreLine* line = _highScoreLines[i].get()) {
            line->displayRank("");
            line->displayName(i == 0 ? UNAVAILABLE_TEXT : "");
            line->displayScore("");
        }
    }
    traceRows();
}

void ScoresScreen::viewNextScores() {
    // The page number changes at once, while the rows keep the old page until the reply is loaded.
    scorePage += 1;
    if (HighScore* hs = client()) {
        hs->Retrieve(scorePage * 10 + 1);
    }
}

void ScoresScreen::viewPrevScores() {
    // On page 0 the number stays 0 and the first page is simply requested again.
    scorePage = std::max(0, scorePage - 1);
    if (HighScore* hs = client()) {
        hs->Retrieve(scorePage * 10 + 1);
    }
}

void ScoresScreen::submitScore() {
    // The server refuses an empty name: the button is greyed until there is one.
    if (!nameReady() || _sending) {
        return;
    }
    // The table marks its empty rows with the name N: the server takes no player by it.
    if (playerName.size() == 1 && std::tolower(static_cast<unsigned char>(playerName[0])) == scorerows::EMPTY_NAME[0]) {
        _submitMessage = EMPTY_ROW_NAME_TEXT;
        return;
    }
    HighScore* hs = client();
    const int lastSent = engine::Preferences::active().getInt(HighScore::LAST_SUBMITTED_KEY, 0);
    if (hs != nullptr && lastSent < GameController::scoreHigh()) {
        _submitMessage.clear();
        _sending = true;
        hs->Submit(playerName, GameController::scoreHigh(), 0);
        return;
    }
    // Nothing to send (the server has this score already): the panel goes.
    if (engine::GameObject* panel = _submitPanel.get()) {
        scene().destroy(*panel);
    }
}

void ScoresScreen::onScreenResize() {
    for (auto it = _tiles.rbegin(); it != _tiles.rend(); ++it) {
        if (engine::GameObject* tile = it->get()) {
            scene().destroy(*tile);
        }
    }
    _tiles.clear();
    addTiles();
}

void ScoresScreen::addTiles() {
    if (const GameController* gc = _gc.get()) {
        _tiles = tileTheScreen(scene(), tilePF, *gc, "ScoresScreen");
    }
}

void ScoresScreen::handCommand(engine::GameObject* button, std::function<void(ScoresScreen&)> action) {
    BasicButton* b = button != nullptr ? button->getComponent<BasicButton>() : nullptr;
    if (b == nullptr) {
        return;
    }
    // The command lives in the button, so the button is there whenever it runs.
    b->command = [b, table = engine::Ref<ScoresScreen>(this), action = std::move(action)] {
        if (ScoresScreen* screen = table.get()) {
            action(*screen);
        } else {
            engine::logLine("BasicButton \"%s\": no score table", b->gameObject().name.c_str());
        }
    };
}

void ScoresScreen::handSubmitCommands(SubmitController& panel) {
    handCommand(panel._submitBtn.get(), [](ScoresScreen& s) { s.submitScore(); });
    for (const engine::Ref<engine::GameObject>& k : panel._keys) {
        engine::GameObject* key = k.get();
        if (key == nullptr) {
            continue;
        }
        _keysHanded = true;
        if (key->name == BasicButton::SUBMIT_SCORE) {
            handCommand(key, [](ScoresScreen& s) { s.submitScore(); });
        } else if (key->name == BasicButton::KEY_DELETE) {
            handCommand(key, [](ScoresScreen& s) { s.deleteLetter(); });
        } else {
            handCommand(key, [letter = key->name.back()](ScoresScreen& s) { s.typeLetter(letter); });
        }
    }
}

engine::GameObject* ScoresScreen::addButton(const std::string& templateName, const std::string& kind,
                                            engine::Vec3 local) {
    return addPanelButton(*this, templateName, kind, local);
}

// References may be empty by now, for example the panel's after a score was taken, hence the null
// checks. The screen's own object goes last, after the loops that still read its members.
void ScoresScreen::removeAll() {
    for (engine::Ref<HighScoreLine>& line : _highScoreLines) {
        if (HighScoreLine* l = line.get()) {
            scene().destroy(l->gameObject());
        }
    }
    _highScoreLines.clear();
    for (engine::Ref<engine::GameObject>* part : {&_submitPanel, &_nextBtn, &_prevBtn, &_btnHome}) {
        if (engine::GameObject* go = part->get()) {
            scene().destroy(*go);
        }
    }
    for (auto it = _tiles.rbegin(); it != _tiles.rend(); ++it) {
        if (engine::GameObject* tile = it->get()) {
            scene().destroy(*tile);
        }
    }
    _tiles.clear();
    // The best score is a child of the screen and goes with it.
    scene().destroy(gameObject());
}
