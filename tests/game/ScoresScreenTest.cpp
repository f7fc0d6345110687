// The online score table as the web player sees it: the real game scene and
// templates, the score server played by a fake network.

#include "scores/ScoresScreen.h"

#include "content/BuildSettings.h"
#include "engine/Collider2D.h"
#include "engine/Http.h"
#include "engine/Replay.h"
#include "engine/InputScript.h"
#include "engine/platform/FakeHttp.h"
#include "game/Tags.h"
#include "game/TitleTestScene.h"
#include "scores/HighScore.h"
#include "scores/HighScoreLine.h"
#include "scores/SubmitController.h"
#include "ui/BasicButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::platform::FakeHttpTransport;

// Handed to the game as its score-server option and used to build both URLs below, so the fake
// network matches requests by full address.
constexpr const char* SERVER = "http://scores.test";
const std::string RETRIEVE = std::string(SERVER) + HighScore::RETRIEVE_PATH;
const std::string SUBMIT = std::string(SERVER) + HighScore::SUBMIT_PATH;

// "result=" and `count` rows from rank `first`, named a, b, c ...
std::string page(int first, int count) {
    std::string body = "result=";
    for (int i = 0; i < count; ++i) {
        // page(11, 3) gives "result=11_489_a|12_488_b|13_487_c": rank, score and name joined by
        // underscores, with a bar between rows but none after the last. The score is 500 minus the
        // rank.
        body += std::to_string(first + i) + "_" + std::to_string(500 - first - i) + "_" +
                std::string(1, static_cast<char>('a' + i)) + (i + 1 < count ? "|" : "");
    }
    return body;
}

class ScoresScreenTest : public titletest::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        HighScore::resetStatics();
        engine::Application::setOption("score-server", SERVER);
        auto fake = std::make_unique<FakeHttpTransport>();
        http_ = fake.get();
        engine::Http::setTransport(std::move(fake));
        http_->answer("POST", RETRIEVE, {200, page(1, 10)});
        http_->answer("POST", SUBMIT, {200, "ok"});
        loadGame();
        step(2);
    }
    void TearDown() override {
        HighScore::bestRuns = nullptr;
        engine::Http::reset();
        engine::Application::setOption("score-server", "");
        GameScene::TearDown();
        HighScore::resetStatics();
    }

    // Opens the table after a run whose best is `best`; `newBest` says the run set it.
    ScoresScreen& open(int best, bool newBest) {
        GameController::setScoreHigh(best);
        gc()->newHighScore = newBest;
        gc()->openScores();
        step(3);
        engine::GameObject* table = scene().findWithTag(tags::HIGH_SCORE_TABLE);
        EXPECT_NE(table, nullptr);
        return *table->getComponent<ScoresScreen>();
    }

    // Scripted events from the next frame on: (frames from now, event).
    void script(const std::vector<std::pair<long, engine::ScriptEvent>>& events) {
        // Offsets count from the current frame: at frame 100, offsets 0 and 4 become frames 100
        // and 104. The caller must then step past the last offset for every event to happen.
        engine::InputScript s;
        const long now = engine::Time::frameCount();
        // Each pair is copied, since the list is const and the frame number has to be filled in.
        for (auto [offset, e] : events) {
            e.frame = now + offset;
            s.add(e);
        }
        engine_->setInputScript(std::move(s));
    }
    static engine::ScriptEvent typed(const std::string& text) {
        engine::ScriptEvent e;
        e.kind = engine::ScriptEvent::Kind::Text;
        e.text = text;
        return e;
    }
    // The key is always backspace; the kind says whether it goes down or up.
    static engine::ScriptEvent key(engine::ScriptEvent::Kind kind) {
        engine::ScriptEvent e;
        e.kind = kind;
        e.text = "backspace";
        return e;
    }
    // The position is in world units, so callers can pass an object's position or the centre of
    // its bounds as it is.
    static engine::ScriptEvent pointer(engine::ScriptEvent::Kind kind, engine::Vec2 at) {
        engine::ScriptEvent e;
        e.kind = kind;
        e.world = at;
        return e;
    }

    // The middle of the name field, in world units.
    engine::Vec2 fieldCentre(ScoresScreen& screen) {
        // The field's collider sits on the panel object itself. The panel must be on show, so
        // callers open the table with a best that is still to be sent.
        const auto* box = screen.submitPanel()->gameObject().getComponent<engine::BoxCollider2D>();
        return box->bounds().center();
    }
    void activateField(ScoresScreen& screen) {
        const engine::Vec2 at = fieldCentre(screen);
        // Press and release are four frames apart, and the six steps below cover both.
        script({{0, pointer(engine::ScriptEvent::Kind::Press, at)}, {4, pointer(engine::ScriptEvent::Kind::Release, at)}});
        step(6);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(screen.isFieldActive);
    }

    // Columns are 0 for the rank, 1 for the name and 2 for the score. A row out of range throws,
    // but the column is not checked.
    static std::string row(ScoresScreen& s, int i, int column) {
        HighScoreLine* line = s._highScoreLines.at(static_cast<std::size_t>(i)).get();
        const engine::Ref<engine::GameObject>* texts[] = {&line->rankTxt, &line->nameTxt, &line->scoreTxt};
        return HighScoreLine::textOf(*texts[column]);
    }
    static bool shown(const engine::Ref<engine::GameObject>& button) {
        // A button that no longer exists counts as not shown, just like one whose renderer is
        // switched off.
        return button && button->getComponent<engine::SpriteRenderer>()->enabled();
    }
    // Bodies keep the order in which the requests were recorded, so front() is the first request
    // to that address and back() the latest.
    std::vector<std::string> bodiesTo(const std::string& url) const {
        std::vector<std::string> out;
        for (const auto& r : http_->requests()) {
            if (r.url == url) {
                out.push_back(r.body);
            }
        }
        return out;
    }

    // Not owned: it points into the transport that Http holds.
    FakeHttpTransport* http_ = nullptr;
};

TEST(ScoresScreenFilter, KeepsOnlyLettersInUpperCase) {
    // Control characters, digits and punctuation are dropped. In the last case the two bytes
    // before the x are one accented letter in UTF-8, and both go, so only plain A to Z gets
    // through.
    const std::pair<const char*, const char*> cases[] = {
        {"ab1 c!", "ABC"}, {"Bear", "BEAR"}, {"\b\t\r\n", ""}, {"z_9-y", "ZY"}, {"", ""}, {"\xc3\xa9x", "X"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(ScoresScreen::GetFormatedStringFromInput(input), expected) << input;
    }
}

TEST_F(ScoresScreenTest, OpensWithPlaceholdersThenShowsTheFirstPage) {
    // The third value delays the reply by five frames. open() steps three, so the placeholders are
    // still there to be checked, and the six steps further down bring the reply in.
    http_->answer("POST", RETRIEVE, {200, page(1, 10), 5});  // the reply takes a few frames
    ScoresScreen& s = open(42, false);
    ASSERT_EQ(s._highScoreLines.size(), 10u);
    EXPECT_EQ(row(s, 0, 0), "1.");
    EXPECT_EQ(row(s, 9, 0), "10.");
    EXPECT_EQ(row(s, 3, 1), "...");
    step(6);
    // A filled row has a space after the dot and a placeholder has none, so this tells the reply's
    // rank from the one shown before it.
    EXPECT_EQ(row(s, 0, 0), "1. ");
    EXPECT_EQ(row(s, 0, 1), "A");
    // page() gives rank 1 the score 500 - 1 - 0 = 499.
    EXPECT_EQ(row(s, 0, 2), "499");
    EXPECT_EQ(bodiesTo(RETRIEVE).front(), "game_name=" + std::string(content::build::SCORE_GAME_ID) +
                                              "&min_rank=1&time_based=0");
    // Rows go down in steps of 0.12 from 0.6, so the tenth sits at 0.6 - 1.08 = -0.48.
    for (int k = 0; k < 10; ++k) {
        EXPECT_FLOAT_EQ(s._highScoreLines[static_cast<std::size_t>(k)]->transform().position().y,
                        0.6f - 0.12f * static_cast<float>(k));
    }
}

TEST_F(ScoresScreenTest, PagesForwardAndBackTenAtATime) {
    ScoresScreen& s = open(42, false);
    EXPECT_FALSE(shown(s._prevBtn)) << "page 0";
    EXPECT_TRUE(shown(s._nextBtn)) << "a full page";

    // The new answer must be set before the page is turned, as turning it sends the request.
    http_->answer("POST", RETRIEVE, {200, page(11, 3)});
    s.viewNextScores();
    step(3);
    EXPECT_EQ(s.scorePage, 1);
    // Page 1 starts at rank 1 * 10 + 1 = 11. The ampersand matters in the later check for rank 1,
    // which would otherwise match min_rank=11 as well.
    EXPECT_NE(bodiesTo(RETRIEVE).back().find("min_rank=11&"), std::string::npos);
    EXPECT_EQ(row(s, 0, 0), "11. ");
    EXPECT_EQ(row(s, 2, 1), "C");
    // Missing rows keep the dots with the page's ranks.
    EXPECT_EQ(row(s, 3, 0), "14.");
    EXPECT_EQ(row(s, 9, 0), "20.");
    EXPECT_EQ(row(s, 9, 2), "...");
    EXPECT_TRUE(shown(s._prevBtn));
    EXPECT_FALSE(shown(s._nextBtn)) << "fewer than ten entries";

    http_->answer("POST", RETRIEVE, {200, page(1, 10)});
    s.viewPrevScores();
    // The first call already reaches page 0, so this one must change nothing.
    s.viewPrevScores();  // never below page 0
    step(3);
    EXPECT_EQ(s.scorePage, 0);
    EXPECT_NE(bodiesTo(RETRIEVE).back().find("min_rank=1&"), std::string::npos);
    EXPECT_FALSE(shown(s._prevBtn));
    EXPECT_TRUE(shown(s._nextBtn));
}

// lastSent is the score stored as last submitted; it is weighed against a best of 42 in each case.
struct PanelCase {
    bool newBest;
    int lastSent;
    bool panel;
};

TEST_F(ScoresScreenTest, ThePanelIsOfferedForANewBestOrAnUnsentOne) {
    const PanelCase cases[] = {
        {true, 42, true},    // this run set it, even if it went up already
        {false, 41, true},   // an older best the server has not had
        {false, 42, false},  // already sent
        {false, 0, true},    // nothing sent yet
    };
    for (const PanelCase& c : cases) {
        // Stored before the table opens, because the panel is offered or withheld at that moment.
        _prefs.setInt(HighScore::LAST_SUBMITTED_KEY, c.lastSent);
        ScoresScreen& s = open(42, c.newBest);
        EXPECT_EQ(s.submitPanel() != nullptr, c.panel) << c.newBest << " " << c.lastSent;
        // The table is closed after each case so that the next open builds a new screen from the
        // new values.
        gc()->hideScores();
        step(2);
    }
}

TEST_F(ScoresScreenTest, AClickInTheFieldStartsTheTypingAndFiltersIt) {
    ScoresScreen& s = open(42, true);
    // Typing before the field is active goes nowhere.
    script({{0, typed("abc")}});
    step(2);
    EXPECT_EQ(s.playerName, "");
    // A click outside the field does not activate it.
    script({{0, pointer(engine::ScriptEvent::Kind::Press, {0, 0.3f})}, {4, pointer(engine::ScriptEvent::Kind::Release, {0, 0.3f})}});
    step(6);
    EXPECT_FALSE(s.isFieldActive);

    activateField(s);
    script({{0, typed("ab1 c!")}});
    step(2);
    EXPECT_EQ(s.playerName, "ABC");
    // ABC plus ten letters would make thirteen, so the M is dropped, and the two letters sent a
    // frame later find the name full.
    script({{0, typed("defghijklm")}, {1, typed("no")}});
    step(3);
    EXPECT_EQ(s.playerName, "ABCDEFGHIJKL") << "twelve letters at most";
}

TEST_F(ScoresScreenTest, HoldingBackspaceDeletesOneLetterPerPress) {
    ScoresScreen& s = open(42, true);
    activateField(s);
    // Frames 0 and 1 type the name. The key is down from frame 2 to 8, and again from 10 to 11, so
    // the three groups of steps below end after the typing, during the first hold and after the
    // second press.
    script({{0, typed("bears")},
            {2, key(engine::ScriptEvent::Kind::KeyDown)},
            {8, key(engine::ScriptEvent::Kind::KeyUp)},
            {10, key(engine::ScriptEvent::Kind::KeyDown)},
            {11, key(engine::ScriptEvent::Kind::KeyUp)}});
    step(2);
    EXPECT_EQ(s.playerName, "BEARS");
    step(6);  // held for six frames
    EXPECT_EQ(s.playerName, "BEAR");
    step(6);  // released and pressed again
    EXPECT_EQ(s.playerName, "BEA");
}

TEST_F(ScoresScreenTest, TheCursorBlinksEveryHalfSecond) {
    ScoresScreen& s = open(42, true);
    activateField(s);
    script({{0, typed("ann")}});
    step(2);
    int on = 0;
    int off = 0;
    // Ninety frames are meant to span both phases of the blink, which the two counts after the
    // loop confirm.
    for (int i = 0; i < 90; ++i) {
        step();
        const std::string shownText = HighScoreLine::textOf(s.submitPanel()->nameTxt);
        // The cursor shows while twice the level time, rounded down, is even: at 0.3 s that is 0
        // and it shows, at 0.7 s it is 1 and it does not.
        const bool cursor = static_cast<long>(std::floor(2 * engine::Time::timeSinceLevelLoad())) % 2 == 0;
        EXPECT_EQ(shownText, cursor ? "ANN|" : "ANN");
        (cursor ? on : off) += 1;
    }
    EXPECT_GT(on, 0);
    EXPECT_GT(off, 0);
}

TEST_F(ScoresScreenTest, SubmittingSendsTheBestUnderTheNameAndReloadsThePage) {
    // The four-frame delay leaves time to look at the screen between sending and the answer.
    http_->answer("POST", SUBMIT, {200, "ok", 4});
    ScoresScreen& s = open(42, true);
    activateField(s);
    script({{0, typed("anna")}});
    step(2);
    // Opening the table has already fetched a page, so the reload is counted from here.
    const std::size_t retrievalsBefore = bodiesTo(RETRIEVE).size();

    s.submitScore();
    step(1);
    ASSERT_NE(s.submitPanel(), nullptr) << "the panel waits for the server's answer";
    EXPECT_EQ(HighScoreLine::textOf(s.submitPanel()->nameTxt), ScoresScreen::SENDING_TEXT);
    ASSERT_EQ(bodiesTo(SUBMIT).size(), 1u);
    // The expected body is built with the game's own GetScoreData, so this checks that the name
    // and the best are passed on, not how that string is made up.
    const std::string expected =
        engine::Http::formEncode({{"data_string", HighScore::instance->GetScoreData("ANNA", 42)}, {"time_based", "0"}});
    EXPECT_EQ(bodiesTo(SUBMIT).front(), expected);
    EXPECT_EQ(bodiesTo(RETRIEVE).size(), retrievalsBefore) << "no reload before the server answers";

    // Six more frames take it past the delay. Only then may the page be fetched again, the score
    // be noted as sent and the panel go.
    step(6);
    EXPECT_EQ(bodiesTo(RETRIEVE).size(), retrievalsBefore + 1);
    EXPECT_EQ(_prefs.getInt(HighScore::LAST_SUBMITTED_KEY, 0), 42);
    EXPECT_EQ(s.submitPanel(), nullptr) << "taken by the server, the panel goes";
}

// The best run's replay goes with its score, so a server can play it back;
// a best run that did not reach the score sent goes nowhere.
TEST_F(ScoresScreenTest, TheBestRunsReplayGoesWithItsScore) {
    struct Runs final : BestRunSource {
        int reached = 41;
        std::string bestRunReaching(int score) const override {
            return reached >= score ? std::string("SBRP\x01\x00 the run's bytes \xff", 24) : std::string();
        }
    } runs;
    HighScore::bestRuns = &runs;
    http_->answer("POST", SUBMIT, {500, ""});
    ScoresScreen& s = open(42, true);
    activateField(s);
    script({{0, typed("anna")}});
    step(2);
    s.submitScore();
    step(4);
    ASSERT_EQ(bodiesTo(SUBMIT).size(), 1u);
    engine::HttpFields fields = {{"data_string", HighScore::instance->GetScoreData("ANNA", 42)}, {"time_based", "0"}};
    EXPECT_EQ(bodiesTo(SUBMIT).back(), engine::Http::formEncode(fields)) << "a best run of 41 proves nothing of 42";

    runs.reached = 42;
    http_->answer("POST", SUBMIT, {200, "ok"});
    s.submitScore();
    step(4);
    ASSERT_EQ(bodiesTo(SUBMIT).size(), 2u);
    const std::string alone = engine::Http::formEncode(fields);
    fields.emplace_back("replay", engine::ReplayFile::toBase64Url(runs.bestRunReaching(42)));
    EXPECT_EQ(bodiesTo(SUBMIT).back(), engine::Http::formEncode(fields));
    EXPECT_EQ(_prefs.getInt(HighScore::LAST_SUBMITTED_KEY, 0), 42);
    EXPECT_EQ(s.submitPanel(), nullptr);

    // A server from before replays finds the body too large: the score goes again, alone, and is taken.
    _prefs.setInt(HighScore::LAST_SUBMITTED_KEY, 0);
    http_->answer("POST", SUBMIT, {413, "the request is too large"});
    HighScore::instance->Submit("ANNA", 42, 0);
    http_->answer("POST", SUBMIT, {200, "ok"});  // for the request after it
    step(6);
    ASSERT_EQ(bodiesTo(SUBMIT).size(), 4u);
    EXPECT_EQ(bodiesTo(SUBMIT)[2], engine::Http::formEncode(fields));
    EXPECT_EQ(bodiesTo(SUBMIT)[3], alone);
    EXPECT_EQ(_prefs.getInt(HighScore::LAST_SUBMITTED_KEY, 0), 42);
}

// The server refuses an empty name, so there is nothing to send until a letter is typed.
TEST_F(ScoresScreenTest, SubmitIsGreyedAndDoesNothingUntilThereIsAName) {
    ScoresScreen& s = open(42, true);
    step(2);
    ASSERT_NE(s.submitPanel(), nullptr);
    // With no name yet, the button is off, and the direct call below must send nothing either.
    EXPECT_FALSE(s.submitPanel()->submitEnabled());
    s.submitScore();
    step(5);
    EXPECT_TRUE(bodiesTo(SUBMIT).empty());
    ASSERT_NE(s.submitPanel(), nullptr) << "the panel stays for the name";

    // Called directly, so the field need not be active; the letter still comes out in upper case.
    s.typeLetter('b');
    step();
    EXPECT_EQ(s.playerName, "B");
    EXPECT_TRUE(s.submitPanel()->submitEnabled());
    // Taking the only letter away must switch the button off again, not just leave it as typing
    // set it.
    s.deleteLetter();
    step();
    EXPECT_FALSE(s.submitPanel()->submitEnabled());
}

// N alone is how the table marks an empty row: the field says so and nothing is sent.
TEST_F(ScoresScreenTest, TheNameNAloneIsRefusedBeforeItIsSent) {
    http_->answer("POST", SUBMIT, {200, "ok"});
    ScoresScreen& s = open(42, true);
    activateField(s);
    script({{0, typed("n")}});
    step(2);
    s.submitScore();
    step(4);
    EXPECT_TRUE(bodiesTo(SUBMIT).empty());
    ASSERT_NE(s.submitPanel(), nullptr);
    EXPECT_EQ(HighScoreLine::textOf(s.submitPanel()->nameTxt), ScoresScreen::EMPTY_ROW_NAME_TEXT);
    // One more letter makes it a name.
    script({{0, typed("o")}});
    step(2);
    EXPECT_EQ(s.playerName, "NO");
    s.submitScore();
    step(4);
    EXPECT_EQ(bodiesTo(SUBMIT).size(), 1u);
}

// A bad reply and the text the field must show for it. The description appears only in failure
// messages.
struct FailedSubmission {
    const char* what;
    FakeHttpTransport::Reply reply;
    const char* says;
};

class ScoresScreenSubmitFails : public ScoresScreenTest, public ::testing::WithParamInterface<FailedSubmission> {};

// A refused or lost submission keeps the panel and the name, says what went
// wrong in the field, and a second press tries again.
TEST_P(ScoresScreenSubmitFails, ThePanelSaysSoAndKeepsTheNameForAnotherTry) {
    const FailedSubmission& c = GetParam();
    http_->answer("POST", SUBMIT, c.reply);
    ScoresScreen& s = open(42, true);
    activateField(s);
    script({{0, typed("anna")}});
    step(2);
    s.submitScore();
    // The failing replies have no delay, so these frames are enough for the answer to come back.
    step(4);
    ASSERT_NE(s.submitPanel(), nullptr) << c.what;
    EXPECT_EQ(HighScoreLine::textOf(s.submitPanel()->nameTxt), c.says) << c.what;
    EXPECT_EQ(s.playerName, "ANNA");
    EXPECT_EQ(_prefs.getInt(HighScore::LAST_SUBMITTED_KEY, 0), 0) << "not counted as sent";
    // The button must come back on after a failure, or the second try below could not be made by
    // pressing it.
    EXPECT_TRUE(s.submitPanel()->submitEnabled());

    http_->answer("POST", SUBMIT, {200, "ok"});
    s.submitScore();
    step(4);
    // One failed and one accepted submission: the retry sends a new request of its own.
    EXPECT_EQ(bodiesTo(SUBMIT).size(), 2u);
    EXPECT_EQ(s.submitPanel(), nullptr) << c.what;
    EXPECT_EQ(_prefs.getInt(HighScore::LAST_SUBMITTED_KEY, 0), 42);
}

INSTANTIATE_TEST_SUITE_P(
    RefusedOrLost, ScoresScreenSubmitFails,
    ::testing::Values(FailedSubmission{"refused", {400, "bad request: no name"}, ScoresScreen::REFUSED_TEXT},
                      FailedSubmission{"server error", {500, ""}, ScoresScreen::REFUSED_TEXT},
                      FailedSubmission{"replay refused", {403, "replay does not match: the replay reaches 40, not 42"},
                                       ScoresScreen::NO_MATCH_TEXT},
                      FailedSubmission{"another version", {403, "update the game: recorded by version 0.9.0"},
                                       ScoresScreen::UPDATE_TEXT},
                      FailedSubmission{"no connection", FakeHttpTransport::Reply::failure("connection refused"),
                                       ScoresScreen::FAILED_TEXT}));

// Touch screens have no keys: once the field is in use a keyboard of letters,
// delete and submit comes up, and a tap on a key lands on that key alone.
TEST_F(ScoresScreenTest, TheOnScreenKeyboardTypesDeletesAndSubmits) {
    ScoresScreen& s = open(42, true);
    SubmitController* panel = s.submitPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->keyboardShown()) << "only once the field is in use";
    activateField(s);
    step(2);
    ASSERT_TRUE(panel->keyboardShown());

    // Finds a key by its object name, skipping keys that no longer exist, and gives nullptr when
    // there is none.
    auto key = [&](const std::string& kind) -> BasicButton* {
        for (const auto& k : panel->_keys) {
            if (k && k->name == kind) {
                return k->getComponent<BasicButton>();
            }
        }
        return nullptr;
    };
    int letters = 0;
    for (char c = 'A'; c <= 'Z'; ++c) {
        // The letter keys are named by the prefix and the letter, as in key_B, so each of the 26
        // is looked up on its own.
        letters += key(BasicButton::KEY_LETTER + std::string(1, c)) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(letters, 26);
    ASSERT_NE(key(BasicButton::KEY_DELETE), nullptr);
    ASSERT_NE(key(BasicButton::SUBMIT_SCORE), nullptr);

    // No two keys share a point a finger could press, and all are on screen.
    std::vector<engine::Bounds> boxes;
    for (const auto& k : panel->_keys) {
        const engine::Bounds b = k->getComponent<engine::SpriteRenderer>()->bounds();
        EXPECT_GE(b.min.x, gc()->edgeLeft) << k->name;
        EXPECT_LE(b.max.x, gc()->edgeRight) << k->name;
        for (const engine::Bounds& o : boxes) {
            // The comparisons are strict, so keys may touch along an edge. Each key is checked
            // against those before it, which covers every pair once.
            const bool overlap = b.min.x < o.max.x && o.min.x < b.max.x && b.min.y < o.max.y && o.min.y < b.max.y;
            EXPECT_FALSE(overlap) << k->name;
        }
        boxes.push_back(b);
        // The drawn boxes may be apart while the areas that take a tap are not, so the buttons'
        // own hit test is asked too: the middle of a key must hit one key only.
        const engine::Vec2 centre = b.center();
        int hits = 0;
        for (const auto& other : panel->_keys) {
            hits += other->getComponent<BasicButton>()->vectorIntersect(centre) ? 1 : 0;
        }
        EXPECT_EQ(hits, 1) << k->name;
    }

    for (const char* kind : {"key_B", "key_E", "key_A", "key_R"}) {
        key(kind)->clickHandler();
    }
    // Removes the R, which leaves BEA.
    key(BasicButton::KEY_DELETE)->clickHandler();
    step();
    EXPECT_EQ(s.playerName, "BEA");
    // Nine of the twelve presses fit after BEA; the last three must be ignored.
    for (int i = 0; i < 12; ++i) {
        key("key_Z")->clickHandler();
    }
    EXPECT_EQ(s.playerName, "BEAZZZZZZZZZ") << "twelve letters at most";

    key(BasicButton::SUBMIT_SCORE)->clickHandler();
    step(3);
    ASSERT_EQ(bodiesTo(SUBMIT).size(), 1u);
    const std::string expected = engine::Http::formEncode(
        {{"data_string", HighScore::instance->GetScoreData("BEAZZZZZZZZZ", 42)}, {"time_based", "0"}});
    EXPECT_EQ(bodiesTo(SUBMIT).front(), expected);
}

TEST_F(ScoresScreenTest, AScoreAlreadySentGoesNowhereAndReloadsNothing) {
    // The same score as the best given to open(). The panel is offered all the same, because the
    // run counts as a new best.
    _prefs.setInt(HighScore::LAST_SUBMITTED_KEY, 42);
    ScoresScreen& s = open(42, true);
    const std::size_t retrievalsBefore = bodiesTo(RETRIEVE).size();
    s.submitScore();
    step(5);
    EXPECT_TRUE(bodiesTo(SUBMIT).empty());
    EXPECT_EQ(bodiesTo(RETRIEVE).size(), retrievalsBefore);
}

TEST_F(ScoresScreenTest, LeavingTheStateTakesEverythingAwayInTheSameFrame) {
    ScoresScreen& s = open(42, true);
    // Collected while the table is still open, since the screen itself is gone afterwards. Each
    // Ref turns false once its object is destroyed. The run must be a new best for the submit
    // panel to be among the parts.
    std::vector<engine::Ref<engine::GameObject>> parts = {s._btnHome, s._nextBtn, s._prevBtn, s._submitPanel,
                                                           s._scoreBest};
    for (const auto& line : s._highScoreLines) {
        parts.emplace_back(&line->gameObject());
    }
    for (const auto& tile : s._tiles) {
        parts.push_back(tile);
    }
    // Makes sure the list of tiles was filled, as an empty one would let the final loop pass
    // without checking any.
    EXPECT_GT(s._tiles.size(), 10u);
    gc()->hideScores();
    // A single step, so a part that is removed a frame late fails the test.
    step(1);
    EXPECT_EQ(scene().findWithTag(tags::HIGH_SCORE_TABLE), nullptr);
    for (const auto& part : parts) {
        EXPECT_FALSE(part);
    }
}

TEST_F(ScoresScreenTest, ThePagingButtonsWorkOnTheWebByPressAndRelease) {
    // Set before the table opens, so its buttons run under the web setting from the start.
    engine::Application::setOption("platform", "web");
    ScoresScreen& s = open(42, false);
    step(2);
    ASSERT_TRUE(shown(s._nextBtn));
    // The position is copied out of the button, and the press and the release both use it.
    const engine::Vec3 at = s._nextBtn->transform().position();
    script({{0, pointer(engine::ScriptEvent::Kind::Press, {at.x, at.y})},
            {5, pointer(engine::ScriptEvent::Kind::Release, {at.x, at.y})}});
    step(8);
    engine::Application::setOption("platform", "");
    // One press and release turns exactly one page; reacting to both would have given 2.
    EXPECT_EQ(s.scorePage, 1);
}

}  // namespace

class ScoresScreenServerFails : public ScoresScreenTest,
                                public ::testing::WithParamInterface<std::pair<const char*, FakeHttpTransport::Reply>> {};

// A server that fails (an error status, no connection) does not leave the
// rows dotted forever: the table says the scores are unavailable, asks again
// every few seconds while it is open, and shows the page once it comes.
TEST_P(ScoresScreenServerFails, TheTableSaysSoAndTriesAgain) {
    http_->answer("POST", RETRIEVE, GetParam().second);
    ScoresScreen& s = open(42, false);
    step(2);
    EXPECT_EQ(row(s, 0, 1), ScoresScreen::UNAVAILABLE_TEXT) << GetParam().first;
    EXPECT_EQ(row(s, 3, 1), "") << "no dots: nothing is on its way";
    EXPECT_EQ(bodiesTo(RETRIEVE).size(), 1u);

    http_->answer("POST", RETRIEVE, {200, page(1, 10)});
    step(static_cast<int>(ScoresScreen::RETRY_SECONDS * 60) + 5);
    EXPECT_EQ(bodiesTo(RETRIEVE).size(), 2u) << "asked again";
    EXPECT_EQ(row(s, 0, 0), "1. ");
    EXPECT_EQ(row(s, 0, 1), "A");
    step(static_cast<int>(ScoresScreen::RETRY_SECONDS * 60) + 5);
    EXPECT_EQ(bodiesTo(RETRIEVE).size(), 2u) << "and no more once it answered";
}

INSTANTIATE_TEST_SUITE_P(
    ErrorOrNoConnection, ScoresScreenServerFails,
    ::testing::Values(std::pair<const char*, FakeHttpTransport::Reply>{"server error", {500, "<html>oops</html>"}},
                      std::pair<const char*, FakeHttpTransport::Reply>{"no connection",
                                                                       FakeHttpTransport::Reply::failure("refused")}),
    [](const auto& p) { return std::string(p.param.first[0] == 's' ? "ServerError" : "NoConnection"); });
