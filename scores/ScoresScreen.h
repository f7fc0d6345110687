#pragma once
// ScoresScreen: the online score table of the web game, opened from the
// game-over menu's scores button (the game controller makes it from
// `scoresPF` as it enters SCORES). On its first frame it papers the screen
// with tiles, puts the home and paging buttons and the best score on it, lays
// out ten placeholder rows and asks the score server for the first page.
// When the player holds a best score the server has not had yet, a name field
// with a submit button sits under the table: a click in the field starts
// typing (letters only, twelve at most, backspace deletes one letter per
// press) and brings up an on-screen keyboard for touch screens; the submit
// button, greyed until there is a name, sends the best score under that name.
// The panel stays up until the server has taken the score, and says so when
// the server refuses it or cannot be reached. The screen takes everything it
// made away as soon as the state leaves SCORES.

#include "engine/GameObject.h"
#include "engine/Math.h"

#include <functional>
#include <string>
#include <vector>

class GameController;
class HighScoreLine;
class SubmitController;

class ScoresScreen final : public engine::Component {
public:
    engine::Ref<GameController> _gc;
    // Templates set by the designers, and what the screen made from them.
    std::string homeBtnPF;
    engine::Ref<engine::GameObject> _btnHome;
    std::string tilePF;
    std::vector<engine::Ref<engine::GameObject>> _tiles;
    // Room for a free-game icon and store buttons; this screen shows none of them.
    std::string freeIconPF;
    engine::Ref<engine::GameObject> _freeIcon;
    std::string availMobileBtnPF;
    std::string appStoreApplePF;
    std::string appStoreGooglePF;
    engine::Ref<engine::GameObject> _btnAvailMobile;
    engine::Ref<engine::GameObject> _btnStoreApple;
    engine::Ref<engine::GameObject> _btnStoreGoogle;
    std::string scoreBestDisplayPF;
    engine::Ref<engine::GameObject> _scoreBest;
    std::string nextScorePF;
    engine::Ref<engine::GameObject> _nextBtn;
    std::string prevScorePF;
    engine::Ref<engine::GameObject> _prevBtn;
    std::string submitScorePF;
    engine::Ref<engine::GameObject> _submitPanel;

    bool canSubmit = false;      // the run that led here set a new best score
    bool readyToSubmit = false;  // kept for the designers; the screen does not use it
    int scorePage = 0;           // page p shows ranks 10p + 1 to 10p + 10
    std::string highScoreLinePF;
    std::vector<engine::Ref<HighScoreLine>> _highScoreLines;
    int maxStringLength = 12;
    std::string playerName;
    bool isFieldActive = false;  // the player clicked into the name field
    bool oldBackSpace = false;   // backspace was held on the previous frame

    // Where the screen puts its parts.
    // Beside the board, not on its rim: the home button and the paging arrows
    // right and left of it, the best score under its label on the left.
    static constexpr float BESIDE_BOARD_X = 1.1f;
    static constexpr engine::Vec3 HOME_AT{BESIDE_BOARD_X, -0.39f, 0};
    static constexpr engine::Vec3 NEXT_AT{BESIDE_BOARD_X, 0.5f, 0};
    static constexpr engine::Vec3 PREV_AT{-BESIDE_BOARD_X, 0.5f, 0};
    static constexpr engine::Vec3 BEST_AT{-BESIDE_BOARD_X, -0.45f, 0};
    static constexpr int BEST_ORDER = 9;
    static constexpr float BEST_FIT_WIDTH = 0.28f;
    static constexpr int ROWS = 10;
    static constexpr float FIRST_ROW_Y = 0.6f;
    static constexpr float ROW_STEP = 0.12f;
    static constexpr engine::Vec3 PANEL_AT{-0.2f, -0.8f, 0};

    void start() override;
    void update() override;
    // The backdrop is laid again for the new screen.
    void onScreenResize() override;

    // The paging and submit buttons' commands.
    void viewNextScores();
    void viewPrevScores();
    void submitScore();
    // The on-screen keyboard's commands.
    void typeLetter(char letter);

    void deleteLetter();
    // A name the server will take: one to maxStringLength letters.
    bool nameReady() const;
    // A submission is on its way to the server.
    bool sending() const { return _sending; }
    // What the name field says in place of the name after a failed submission ("" when nothing).
    const std::string& submitMessage() const { return _submitMessage; }

    static constexpr const char* SENDING_TEXT = "SENDING...";
    static constexpr const char* REFUSED_TEXT = "REFUSED BY SERVER";
    // The server played the run's replay and it did not earn the score, or it
    // was recorded by another version of the game.
    static constexpr const char* NO_MATCH_TEXT = "REPLAY DOES NOT MATCH";
    static constexpr const char* UPDATE_TEXT = "UPDATE THE GAME";
    // The characters the name field holds at its own size (REFUSED BY SERVER just fits).
    static constexpr std::size_t FIELD_PLACES = 17;
    static constexpr const char* FAILED_TEXT = "NOT SENT: OFFLINE";
    static constexpr const char* EMPTY_ROW_NAME_TEXT = "N IS NOT A NAME";
    // The table's first row when the server cannot be reached; the page is
    // asked for again every RETRY_SECONDS while the table is open.
    static constexpr const char* UNAVAILABLE_TEXT = "SCORES UNAVAILABLE";
    static constexpr const char* RETRYING_TEXT = "TRYING AGAIN...";
    static constexpr float RETRY_SECONDS = 5.0f;
    // The places of the name column (a wide character takes two).
    static constexpr int NAME_COLUMN_PLACES = 12;

    // The typed characters as name letters: upper case, A to Z only.
    static std::string GetFormatedStringFromInput(const std::string& input);

    // The name-entry panel's controller, when the panel is up.
    SubmitController* submitPanel() const;

private:
    // Hands a button of the table or of its name entry its command: `action`
    // runs on this table at the click; once the table has gone, a log line.
    void handCommand(engine::GameObject* button, std::function<void(ScoresScreen&)> action);
    // The name entry's submit button and, once they are up, its keys.
    void handSubmitCommands(SubmitController& panel);
    bool _keysHanded = false;

    void addTiles();
    engine::GameObject* addButton(const std::string& templateName, const std::string& kind, engine::Vec3 local);
    void showPlaceholders();
    void updateTable();
    void showUnavailable();
    // Tells testers what the rows show now.
    void traceRows();
    void updateNameEntry();
    void removeAll();
    void appendLetters(const std::string& letters);
    // Shows `text` in the name field, smaller when it is longer than the field holds.
    void showInField(SubmitController& panel, const std::string& text);
    float _fieldTextSize = 0;  // the field's own character size (0: not yet read)

    bool _sending = false;
    std::string _submitMessage;
    float _retryIn = 0;  // seconds until the failed page is asked for again (0: none due)
};
