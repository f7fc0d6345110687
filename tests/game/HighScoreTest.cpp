// The online score table's client: the cipher both ends share, the reply
// rows, and the two requests with their flags, over a fake network.

#include "scores/HighScore.h"

#include "content/BuildSettings.h"
#include "engine/Application.h"
#include "engine/Http.h"
#include "engine/platform/FakeHttp.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace {

using engine::platform::FakeHttpTransport;

// Checks the score client from the inside out: first the cipher, then the parsing of reply rows,
// then whole requests. Cipher and row tests call the code directly and need no scene. The client
// tests put a HighScore into a scene, give a fake transport its answers by address, call Retrieve
// or Submit, and step frames until the reply has been handled. What they compare is the recorded
// request, the isLoaded and isSubmitted flags, the kept table and the stored lastScoreSubmitted
// mark.
constexpr std::string_view ALPHABET = "abcdefghijklmnopqrstuvwxyz0123456789_:/.-";

// Works on its own copy. Two strings that are equal once sorted hold the same characters equally
// often, which is how the orders below are compared.
std::string sorted(std::string s) {
    std::sort(s.begin(), s.end());
    return s;
}

// ---- the cipher ------------------------------------------------------------

TEST(ScoreCipher, BuildSettingsHoldTwoOrdersOfTheSameFortyOneCharacters) {
    const std::string alphabet = sorted(std::string(ALPHABET));
    ASSERT_EQ(alphabet.size(), 41u);
    for (const char* order :
         {content::build::SCORE_CIPHER_PLAIN, content::build::SCORE_CIPHER_MAPPED, content::build::SCORE_CIPHER_KEY}) {
        // Each order must hold every character exactly once. A missing or doubled one would give
        // two characters the same index, and deciphering could not tell them apart.
        EXPECT_EQ(sorted(order), alphabet) << order;
    }
    EXPECT_STRNE(content::build::SCORE_CIPHER_PLAIN, content::build::SCORE_CIPHER_MAPPED);
    EXPECT_NE(std::trunc(content::build::SCORE_CIPHER_START), content::build::SCORE_CIPHER_START);
    EXPECT_NE(std::trunc(content::build::SCORE_CIPHER_ADDEND), content::build::SCORE_CIPHER_ADDEND);
    EXPECT_TRUE(ScoreCipher().valid());
}

TEST(ScoreCipher, ConvertKeyGivesLengthIndicesAndTheirSum) {
    const ScoreCipher c("abcd", "dcba", 0.5f, 0.25f);
    // The result is the length, one index per character, then the sum of the indices. For "dab"
    // that is 3, then 3, 0 and 1, then 4, so a key of n characters gives n + 2 values and the
    // 41-character key gives 43.
    EXPECT_EQ(c.convertKey("dab"), (std::vector<float>{3, 3, 0, 1, 4}));
    EXPECT_EQ(c.convertKey("?"), (std::vector<float>{1, 0, 0}));  // not in the alphabet: index 0
    const ScoreCipher build;
    EXPECT_EQ(build.convertKey(content::build::SCORE_CIPHER_KEY).size(), 43u);
    EXPECT_EQ(build.convertKey(content::build::SCORE_CIPHER_KEY).back(), 820.0f);  // 0 + 1 + ... + 40
}

TEST(ScoreCipher, FudgeFactorCyclesThroughTheQueue) {
    ScoreCipher c("abcd", "dcba", 0.5f, 0.25f);
    c.ff = {1.0f, 2.0f};
    c.adj = 0.5f;
    // The front value 1.0 plus adj 0.5 gives 1.5, which is returned and also put at the back, so
    // the queue keeps its length while its values drift.
    EXPECT_EQ(c.applyFudgeFactor(), 1.5f);
    EXPECT_EQ(c.ff, (std::deque<float>{2.0f, 1.5f}));
    EXPECT_EQ(c.adj, 0.5f);  // the caller moves adj on, not applyFudgeFactor
}

TEST(ScoreCipher, CheckRangeIsTheNonNegativeRemainder) {
    const ScoreCipher c;
    // The % operator keeps the sign of the dividend, so negative numbers need a correction: -42 %
    // 41 is -1, which becomes 40. The last case does not fit in 32 bits and fails if the number is
    // narrowed before the remainder is taken.
    const std::pair<long long, int> cases[] = {{0, 0}, {40, 40}, {41, 0}, {83, 1}, {-1, 40}, {-41, 0}, {-42, 40},
                                               {4000000000000LL, int(4000000000000LL % 41)}};
    for (const auto& [num, expected] : cases) {
        EXPECT_EQ(c.checkRange(num), expected) << num;
    }
}

TEST(ScoreCipher, RoundsHalvesToEvenAndOtherwiseInSinglePrecision) {
    // An exact half goes to the even neighbour, so 0.5 gives 0 but 1.5 and 2.5 both give 2. At
    // 16777216, which is 2 to the 24th, adding 0.5 is lost in a float and the value must come back
    // unchanged.
    const std::pair<float, float> cases[] = {
        {0.5f, 0.0f},  {1.5f, 2.0f},   {2.5f, 2.0f},   {-0.5f, 0.0f}, {-1.5f, -2.0f}, {-2.5f, -2.0f},
        {2.4f, 2.0f},  {2.6f, 3.0f},   {-2.6f, -3.0f}, {-2.4f, -2.0f}, {7.0f, 7.0f},  {-7.0f, -7.0f},
        // 0.49999997 + 0.5 is 1 in single precision, so this rounds up.
        {0.49999997f, 1.0f}, {-0.49999997f, -1.0f}, {16777216.0f, 16777216.0f},
    };
    for (const auto& [s, r] : cases) {
        EXPECT_EQ(ScoreCipher::roundToNearest(s), r) << s;
    }
}

TEST(ScoreCipher, FirstCharacterShiftsByKeyLengthPlusStartValue) {
    ScoreCipher c;
    const std::string key = content::build::SCORE_CIPHER_KEY;
    // For the first character the shift depends only on the key length and the start value. The
    // plain position p in ar_1 moves by that shift, wraps at 41 and picks the output from ar_2.
    // Later characters are not covered by this formula, hence the one-character texts.
    const int shift = static_cast<int>(ScoreCipher::roundToNearest(float(key.size()) + c.startValue()));
    for (const char ch : ALPHABET) {
        const int p = ScoreCipher::indexIn(c.ar_1, ch);
        // One cipher object serves the whole loop, so this holds only if encryptString starts from
        // the same state on each call.
        const std::string out = c.encryptString(key, std::string(1, ch));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], c.ar_2[size_t(c.checkRange(p + shift))]) << ch;
    }
}

TEST(ScoreCipher, ForeignCharactersEncodeLikeTheFirstOfTheAlphabet) {
    ScoreCipher c;
    const std::string key = content::build::SCORE_CIPHER_KEY;
    // Capitals and the space are not in the table and fall back to index 0, as "?" does in
    // convertKey. What they were is lost, so such a text cannot be deciphered to itself and the
    // round trips below keep to the table's characters.
    const std::string first(3, c.ar_1[0]);
    EXPECT_EQ(c.encryptString(key, "A B"), c.encryptString(key, first));
}

TEST(ScoreCipher, DecipheringUndoesEncipheringForTextsInTheTable) {
    ScoreCipher c;
    const std::string key = content::build::SCORE_CIPHER_KEY;
    std::string reversed(ALPHABET);
    std::reverse(reversed.begin(), reversed.end());
    const std::string texts[] = {
        "",
        "a",
        "-",
        "42_edjjikhffgvh_anna",
        "0_edjjikhffgvh_bob",
        "999999999_edjjikhffgvh_abcdefghijkl",
        std::string(ALPHABET),
        reversed,
        std::string(ALPHABET) + std::string(ALPHABET) + std::string(ALPHABET),
        "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
        "https://scores.example/php/submit_score.php",
        std::string(200, '9'),
    };
    for (const std::string& t : texts) {
        const std::string e = c.encryptString(key, t);
        // One character goes out for each one that comes in, also for the empty text and for texts
        // longer than the key, such as the 200 nines.
        EXPECT_EQ(e.size(), t.size());
        EXPECT_EQ(c.decryptString(key, e), t) << t;
    }
}

TEST(ScoreCipher, DecipheringUndoesEncipheringForEveryShortTextAndARandomSweep) {
    ScoreCipher c;
    const std::string key = content::build::SCORE_CIPHER_KEY;
    // Every text of up to three characters.
    std::string t(3, ' ');
    // The three nested loops make 41 + 1681 + 68921 = 70643 round trips. The inner checks are
    // ASSERTs, so the first failure ends the test instead of flooding the output.
    for (const char a : ALPHABET) {
        EXPECT_EQ(c.decryptString(key, c.encryptString(key, std::string(1, a))), std::string(1, a));
        for (const char b : ALPHABET) {
            const std::string two{a, b};
            ASSERT_EQ(c.decryptString(key, c.encryptString(key, two)), two);
            for (const char d : ALPHABET) {
                t = {a, b, d};
                ASSERT_EQ(c.decryptString(key, c.encryptString(key, t)), t);
            }
        }
    }
    // And longer ones, drawn at random.
    std::mt19937 random(2024);
    // Both bounds are inclusive, so 0 to 40 reaches each of the 41 characters and does not run
    // past the end. Lengths start at 4 because shorter texts were all tried above.
    std::uniform_int_distribution<int> pick(0, 40);
    std::uniform_int_distribution<int> length(4, 80);
    for (int i = 0; i < 3000; ++i) {
        std::string s(size_t(length(random)), ' ');
        for (char& ch : s) {
            ch = ALPHABET[size_t(pick(random))];
        }
        const std::string e = c.encryptString(key, s);
        ASSERT_EQ(e.size(), s.size());
        ASSERT_EQ(c.decryptString(key, e), s);
    }
}

// ---- reply rows ------------------------------------------------------------

TEST(ScoreRows, TheExampleReplyGivesExactlyOneScore) {
    // A row is rank, value and name. The second row's name is a lone "n", which marks an empty
    // slot, and the piece after the last bar is empty, so one row remains.
    const auto rows = scorerows::parse(scorerows::removeMarker("result=1_120_bob|2_99_n|"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].rank, 1);
    EXPECT_EQ((*rows)[0].value, 120);
    EXPECT_EQ((*rows)[0].userName, "bob");
}

TEST(ScoreRows, SkipsShortPiecesAndEmptySlotsAndCutsAtUnderscores) {
    struct Case {
        std::string reply;
        std::vector<std::string> names;
    };
    // "2_9" has too few fields and is skipped, while "1_1_" has three and is kept with an empty
    // name. Only the exact name "n" is an empty slot, so "nn" stays. The marker is removed
    // wherever it occurs, not just at the start.
    const Case cases[] = {
        {"", {}},
        {"result=", {}},
        {"result=3_57_bob_smith|4_50_ann", {"bob", "ann"}},
        {"1_10_a|2_9|3_8_n|4_7_nn||", {"a", "nn"}},
        {"result=1_10_ann|result=2_9_bo", {"ann", "bo"}},
        {"1_1_", {""}},
    };
    for (const Case& c : cases) {
        const auto rows = scorerows::parse(scorerows::removeMarker(c.reply));
        ASSERT_TRUE(rows) << c.reply;
        std::vector<std::string> names;
        for (const Score& s : *rows) {
            names.push_back(s.userName);
        }
        EXPECT_EQ(names, c.names) << c.reply;
    }
}

TEST(ScoreRows, ARowThatIsNotNumbersStopsTheParse) {
    // One bad number fails the whole parse, even after a good row such as 1_10_ann. An empty
    // field, a fraction and a value too large for an int count as bad too.
    for (const char* reply : {"1_10_ann|x_9_bob", "1_ten_ann", "1__ann", "99999999999_1_ann", "1.5_3_ann"}) {
        EXPECT_FALSE(scorerows::parse(reply)) << reply;
    }
    // Empty slots are skipped before their numbers are read.
    EXPECT_TRUE(scorerows::parse("x_y_n"));
}

TEST(ScoreRows, DecimalIntegersAreReadAsTheServerWritesThem) {
    const std::pair<const char*, int> good[] = {{"0", 0},   {"42", 42},      {"-3", -3},
                                                {"+7", 7},  {" 12 \r\n", 12}, {"2147483647", 2147483647},
                                                {"-2147483648", -2147483647 - 1}};
    for (const auto& [text, value] : good) {
        // The start value -99 is not among the expected results, so a parser that reports success
        // without writing its output is caught.
        int out = -99;
        EXPECT_TRUE(scorerows::parseDecimal(text, out)) << text;
        EXPECT_EQ(out, value) << text;
    }
    for (const char* text : {"", " ", "-", "1 2", "0x10", "2147483648", "1e3", "12a"}) {
        int out = -99;
        EXPECT_FALSE(scorerows::parseDecimal(text, out)) << text;
    }
}

TEST(ScoreRows, FormatReadsBackAsTheSameRows) {
    // The fields of Score are name, value, rank, while the text has rank, value, name. The third
    // row is written out like the others, but its name "n" reads back as an empty slot, so two
    // rows return.
    const std::vector<Score> rows = {{"bob", 120, 1}, {"ann", 99, 2}, {"n", 0, 3}};
    const std::string text = scorerows::format(rows);
    EXPECT_EQ(text, "result=1_120_bob|2_99_ann|3_0_n");
    const auto back = scorerows::parse(scorerows::removeMarker(text));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].userName, "ann");
}

// ---- the client over a fake network ------------------------------------------

class HighScoreClient : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Preferences::setActive(&prefs_);
        HighScore::resetStatics();
        auto fake = std::make_unique<FakeHttpTransport>();
        // Http takes ownership of the transport on the next line, so the plain pointer is taken
        // first. It stays usable until TearDown resets Http.
        fake_ = fake.get();
        engine::Http::setTransport(std::move(fake));
        hs_ = &scene().createObject("HighScoreTable").addComponent<HighScore>();
        step();
    }
    void TearDown() override {
        engine::Http::reset();
        HighScore::resetStatics();
        engine::Application::setOption("score-server", "");
        EngineFixture::TearDown();
    }

    std::string submitUrl() const { return hs_->submitUrl; }
    std::string retrieveUrl() const { return hs_->retrieveUrl; }

    engine::Preferences prefs_;
    FakeHttpTransport* fake_ = nullptr;
    HighScore* hs_ = nullptr;
};

TEST_F(HighScoreClient, EndpointsAreTheBuildsServerOrTheOneGivenAtLaunch) {
    EXPECT_EQ(hs_->submitUrl, std::string(content::build::SCORE_SERVER) + "/php/submit_score.php");
    EXPECT_EQ(hs_->retrieveUrl, std::string(content::build::SCORE_SERVER) + "/php/retrieve_scores.php");
    EXPECT_EQ(hs_->gameIdentifier, content::build::SCORE_GAME_ID);

    engine::Application::setOption("score-server", "http://127.0.0.1:8123/");
    // The address is settled when the object is built: this one needs no scene and no frame to
    // pick up the option. The option's trailing slash must not be doubled when the path is added.
    HighScore other;
    EXPECT_EQ(other.submitUrl, "http://127.0.0.1:8123/php/submit_score.php");
    EXPECT_EQ(other.retrieveUrl, "http://127.0.0.1:8123/php/retrieve_scores.php");
}

TEST_F(HighScoreClient, ASecondCopyRemovesItself) {
    EXPECT_EQ(HighScore::instance.get(), hs_);
    engine::GameObject& second = scene().createObject("HighScoreTable");
    second.addComponent<HighScore>();
    // A Ref turns false once its object is destroyed, so it can still be asked after the step,
    // when the plain reference no longer can.
    const engine::Ref<engine::GameObject> secondRef(second);
    step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(HighScore::instance.get(), hs_);
    EXPECT_FALSE(hs_->gameObject().isDestroyed());
}

TEST_F(HighScoreClient, ScoreDataIsTheLowerCasePlainTextEnciphered) {
    const std::string plain = std::string("42_") + content::build::SCORE_GAME_ID + "_anna";
    EXPECT_EQ(plain, "42_edjjikhffgvh_anna");
    // The name is lowered before enciphering. Capitals are not in the cipher's table and would all
    // turn into its first character.
    const std::string data = hs_->GetScoreData("ANNA", 42);
    EXPECT_EQ(data.size(), plain.size());
    EXPECT_EQ(hs_->decryptString(hs_->arKey, data), plain);
    EXPECT_NE(data, plain);
}

TEST_F(HighScoreClient, RetrievePostsTheFieldsInOrderAndKeepsTheRows) {
    fake_->answer("POST", retrieveUrl(), {200, "result=11_57_bob|12_40_ann_x|13_0_n|"});
    // Raised beforehand to show that Retrieve itself lowers it. The request goes out within the
    // call, but the reply is handled only in the next frame.
    hs_->isLoaded = true;
    hs_->Retrieve(11);
    EXPECT_FALSE(hs_->isLoaded);
    ASSERT_EQ(fake_->requests().size(), 1u);
    EXPECT_EQ(fake_->requests()[0].body, "game_name=edjjikhffgvh&min_rank=11&time_based=0");
    step();
    EXPECT_TRUE(hs_->isLoaded);
    ASSERT_EQ(hs_->highScores.size(), 2u);
    EXPECT_EQ(hs_->highScores[0].rank, 11);
    EXPECT_EQ(hs_->highScores[0].value, 57);
    EXPECT_EQ(hs_->highScores[0].userName, "bob");
    EXPECT_EQ(hs_->highScores[1].userName, "ann");
}

TEST_F(HighScoreClient, ANonNumericRankKeepsThePreviousTableAndTheFlagDown) {
    fake_->answer("POST", retrieveUrl(), {200, "result=1_120_bob"});
    hs_->Retrieve(1);
    step();
    ASSERT_TRUE(hs_->isLoaded);
    fake_->answer("POST", retrieveUrl(), {200, "result=1_120_bob|two_99_ann"});
    hs_->Retrieve(1);
    step();
    // The good first row does not count: the new rows replace the table only when the whole reply
    // parses. Code that waits for isLoaded therefore keeps waiting after such a reply.
    EXPECT_FALSE(hs_->isLoaded);
    ASSERT_EQ(hs_->highScores.size(), 1u);
    EXPECT_EQ(hs_->highScores[0].userName, "bob");
}

TEST_F(HighScoreClient, AFailedRetrievalGivesAnEmptyTableAndRaisesTheFlag) {
    hs_->highScores = {{"old", 1, 1}};
    hs_->Retrieve(1);  // nothing answers: the connection is refused
    step();
    EXPECT_TRUE(hs_->isLoaded);
    EXPECT_TRUE(hs_->highScores.empty());
    EXPECT_TRUE(hs_->loadFailed) << "so that the screen can say so";
}

TEST_F(HighScoreClient, SubmitSendsNothingUnlessTheScoreBeatsTheLastOneSent) {
    prefs_.setInt("lastScoreSubmitted", 30);
    // The comparison is strict: with 30 stored, 30 and 12 are dropped without a request and 31
    // goes out.
    hs_->Submit("bob", 30, 0);
    hs_->Submit("bob", 12, 0);
    EXPECT_TRUE(fake_->requests().empty());
    hs_->Submit("Bob", 31, 0);
    ASSERT_EQ(fake_->requests().size(), 1u);
    const engine::platform::HttpRequestSpec& sent = fake_->requests()[0];
    EXPECT_EQ(sent.url, submitUrl());
    // The enciphered text can contain ':' and '/', so it is URL-encoded for the form body. "Bob"
    // and "bob" give the same data because the name is lowered.
    EXPECT_EQ(sent.body, "data_string=" + engine::Http::urlEncode(hs_->GetScoreData("bob", 31)) + "&time_based=0");
}

TEST_F(HighScoreClient, TheScoreCountsAsSentOnlyWhenTheServerTookIt) {
    struct Case {
        const char* what;
        FakeHttpTransport::Reply reply;
        int stored;
    };
    const Case cases[] = {
        {"accepted", {200, "ok"}, 50},
        {"accepted without a body", {204, ""}, 50},
        {"refused", {400, "bad request"}, 0},
        {"server error", {500, ""}, 0},
        {"no network", FakeHttpTransport::Reply::failure("Couldn't connect to server"), 0},
    };
    for (const Case& c : cases) {
        // Without this the 50 stored by an accepted case would block the next case, since 50 does
        // not beat 50.
        prefs_.deleteAll();
        fake_->answer("POST", submitUrl(), c.reply);
        hs_->isSubmitted = true;
        hs_->Submit("bob", 50, 0);
        EXPECT_FALSE(hs_->isSubmitted) << c.what;
        EXPECT_EQ(prefs_.getInt("lastScoreSubmitted", 0), 0) << c.what << ": stored before the reply";
        step();
        // Raised for failures as well, so it only says that the request is over. Whether the score
        // was taken shows in the stored mark, which moves for 200 and 204 alone.
        EXPECT_TRUE(hs_->isSubmitted) << c.what;
        EXPECT_EQ(prefs_.getInt("lastScoreSubmitted", 0), c.stored) << c.what;
    }
}

TEST_F(HighScoreClient, AFailedSubmissionIsSentAgainAtTheNextChance) {
    fake_->answer("POST", submitUrl(), FakeHttpTransport::Reply::failure("Couldn't connect to server"));
    hs_->Submit("bob", 77, 0);
    step();
    ASSERT_TRUE(hs_->isSubmitted);
    fake_->answer("POST", submitUrl(), {200, "ok"});
    // The failure left the mark unset, so 77 still beats it and is sent again. After the accepted
    // reply the mark is 77 and the third call adds no request.
    hs_->Submit("bob", 77, 0);
    step();
    EXPECT_EQ(fake_->requests().size(), 2u);
    EXPECT_EQ(prefs_.getInt("lastScoreSubmitted", 0), 77);
    hs_->Submit("bob", 77, 0);
    EXPECT_EQ(fake_->requests().size(), 2u);  // now it is sent, it stays sent
}

TEST_F(HighScoreClient, AnEarlierScoreFinishingLastDoesNotLowerTheMark) {
    // This reply is held back so that 40 is still under way when 60 is sent and accepted. When it
    // arrives last, the mark has to be compared again, or 40 would overwrite 60.
    fake_->answer("POST", submitUrl(), {200, "ok", 2});
    hs_->Submit("bob", 40, 0);
    step();
    fake_->answer("POST", submitUrl(), {200, "ok", 0});
    hs_->Submit("bob", 60, 0);
    step(4);
    EXPECT_EQ(prefs_.getInt("lastScoreSubmitted", 0), 60);
}

TEST_F(HighScoreClient, AClientRemovedMidRequestIsLeftAlone) {
    fake_->answer("POST", retrieveUrl(), {200, "result=1_1_a", 2});
    hs_->Retrieve(1);
    // The request is still open when its client goes. The late reply must not reach the destroyed
    // component, yet the request has to leave the pending list.
    scene().destroy(hs_->gameObject());
    step(4);
    EXPECT_FALSE(HighScore::instance);
    EXPECT_EQ(engine::Http::pending(), 0u);
}

}  // namespace
