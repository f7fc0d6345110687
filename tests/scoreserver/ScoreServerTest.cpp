// The reference score server: what it keeps, what it answers, and that bad,
// random or simultaneous requests neither crash it nor change the table.

#include "tools/score-server/ScoreServer.h"

#include "content/BuildSettings.h"
#include "engine/Http.h"
#include "engine/platform/Backends.h"
#include "scores/ScoreCipher.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using scoreserver::Fields;
using scoreserver::ScoreServer;

const std::string GAME = content::build::SCORE_GAME_ID;

// What the game sends for a name and a score (its plain text can be anything, for bad cases).
std::string enciphered(const std::string& plain) {
    ScoreCipher cipher;
    return cipher.encryptString(content::build::SCORE_CIPHER_KEY, plain);
}
std::string dataFor(const std::string& name, int score) {
    return enciphered(std::to_string(score) + "_" + GAME + "_" + name);
}

// A name of lower-case letters for a number.
std::string nameFor(int i) {
    std::string name = "p";
    do {
        name.push_back(static_cast<char>('a' + i % 26));
        i /= 26;
    } while (i > 0);
    return name;
}

class ScoreServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dbPath_ = ::testing::TempDir() + "/scores-" + info->name() + ".db";
        removeDb();
        std::string error;
        server_ = ScoreServer::open(dbPath_, &error);
        ASSERT_TRUE(server_) << error;
    }
    void TearDown() override {
        server_.reset();
        removeDb();
    }
    void removeDb() {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(dbPath_ + suffix);
        }
    }

    scoreserver::Reply submit(const std::string& name, int score) {
        return server_->submit({{"data_string", dataFor(name, score)}, {"time_based", "0"}});
    }
    scoreserver::Reply retrieve(const std::string& minRank) {
        return server_->retrieve({{"game_name", GAME}, {"min_rank", minRank}, {"time_based", "0"}});
    }
    std::vector<Score> everything() { return server_->page(1, 100000); }

    std::string dbPath_;
    std::unique_ptr<ScoreServer> server_;
};

bool sameTable(const std::vector<Score>& a, const std::vector<Score>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].userName != b[i].userName || a[i].value != b[i].value || a[i].rank != b[i].rank) {
            return false;
        }
    }
    return true;
}

TEST_F(ScoreServerTest, KeepsEachNamesBestAndRanksThem) {
    EXPECT_EQ(submit("bob", 57).status, 200);
    EXPECT_EQ(submit("ann", 120).status, 200);
    EXPECT_EQ(submit("bob", 40).status, 200);  // lower than bob's best: kept as it was
    EXPECT_EQ(submit("cy", 99).status, 200);
    EXPECT_EQ(submit("cy", 100).status, 200);
    const scoreserver::Reply page = retrieve("1");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "result=1_120_ann|2_100_cy|3_57_bob|4_0_n|5_0_n|6_0_n|7_0_n|8_0_n|9_0_n|10_0_n");
    const auto rows = scorerows::parse(scorerows::removeMarker(page.body));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 3u);
}

TEST_F(ScoreServerTest, PagesStartAtTheRankAsked) {
    for (int i = 0; i < 25; ++i) {
        ASSERT_EQ(submit(nameFor(i), 1000 - i).status, 200);
    }
    const auto rows = scorerows::parse(scorerows::removeMarker(retrieve("11").body));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 10u);
    EXPECT_EQ((*rows)[0].rank, 11);
    EXPECT_EQ((*rows)[0].value, 990);
    EXPECT_EQ((*rows)[0].userName, nameFor(10));
    EXPECT_EQ((*rows)[9].rank, 20);

    const std::string last = retrieve("21").body;
    EXPECT_EQ(scorerows::parse(scorerows::removeMarker(last))->size(), 5u);
    EXPECT_NE(last.find("|30_0_n"), std::string::npos) << last;
    EXPECT_EQ(retrieve("500").body.rfind("result=500_0_n|501_0_n", 0), 0u);
}

TEST_F(ScoreServerTest, BadSubmissionsAre400AndChangeNothing) {
    ASSERT_EQ(submit("bob", 57).status, 200);
    const auto before = everything();
    const std::vector<std::pair<const char*, Fields>> cases = {
        {"no fields", {}},
        {"no data_string", {{"time_based", "0"}}},
        {"data_string twice", {{"data_string", dataFor("ann", 5)}, {"data_string", dataFor("ann", 6)}}},
        {"empty data_string", {{"data_string", ""}}},
        {"too long", {{"data_string", dataFor("ann", 5) + std::string(100, 'a')}}},
        {"not the cipher's characters", {{"data_string", "ANN 5!"}}},
        {"a stray NUL", {{"data_string", std::string("ab\0cd", 5)}}},
        {"another game", {{"data_string", enciphered("5_othergame_ann")}}},
        {"no game at all", {{"data_string", enciphered("5_ann")}}},
        {"no name", {{"data_string", dataFor("", 5)}}},
        {"name too long", {{"data_string", dataFor("abcdefghijklm", 5)}}},
        {"name with a digit", {{"data_string", dataFor("ann2", 5)}}},
        {"name with a colon", {{"data_string", dataFor("an:n", 5)}}},
        {"name with an underscore", {{"data_string", dataFor("an_n", 5)}}},
        {"negative score", {{"data_string", enciphered("-5_" + GAME + "_ann")}}},
        {"no score", {{"data_string", enciphered("_" + GAME + "_ann")}}},
        {"score not a number", {{"data_string", enciphered("5.5_" + GAME + "_ann")}}},
        {"score too large", {{"data_string", enciphered("99999999999_" + GAME + "_ann")}}},
        {"time_based not a number", {{"data_string", dataFor("ann", 5)}, {"time_based", "x"}}},
        {"the same score sent plain", {{"data_string", "5_" + GAME + "_ann"}}},
    };
    for (const auto& [what, fields] : cases) {
        EXPECT_EQ(server_->submit(fields).status, 400) << what;
    }
    EXPECT_TRUE(sameTable(everything(), before));
    // The longest name and the largest score are fine.
    EXPECT_EQ(submit("abcdefghijkl", 999999999).status, 200);
}

TEST_F(ScoreServerTest, BadRetrievalsAre400) {
    const std::vector<std::pair<const char*, Fields>> cases = {
        {"no fields", {}},
        {"another game", {{"game_name", "othergame"}, {"min_rank", "1"}}},
        {"no min_rank", {{"game_name", GAME}}},
        {"rank 0", {{"game_name", GAME}, {"min_rank", "0"}}},
        {"negative rank", {{"game_name", GAME}, {"min_rank", "-1"}}},
        {"rank not a number", {{"game_name", GAME}, {"min_rank", "one"}}},
        {"rank too far", {{"game_name", GAME}, {"min_rank", "99999999"}}},
        {"rank twice", {{"game_name", GAME}, {"min_rank", "1"}, {"min_rank", "11"}}},
        {"time_based not a number", {{"game_name", GAME}, {"min_rank", "1"}, {"time_based", "?"}}},
    };
    for (const auto& [what, fields] : cases) {
        EXPECT_EQ(server_->retrieve(fields).status, 400) << what;
    }
}

TEST_F(ScoreServerTest, SurvivesAStreamOfMalformedRequests) {
    ASSERT_EQ(submit("bob", 57).status, 200);
    const auto before = everything();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 80);
    const std::string alphabet = content::build::SCORE_CIPHER_MAPPED;
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string raw(size_t(length(random)), ' ');
        for (char& c : raw) {
            c = static_cast<char>(byte(random));
        }
        std::string cipherish(size_t(length(random)), ' ');
        for (char& c : cipherish) {
            c = alphabet[size_t(pick(random))];
        }
        const int s1 = server_->submit({{"data_string", raw}, {"time_based", raw}}).status;
        const int s2 = server_->submit({{"data_string", cipherish}}).status;
        const int s3 = server_->retrieve({{"game_name", raw}, {"min_rank", raw}}).status;
        const int s4 = server_->retrieve({{"game_name", GAME}, {"min_rank", raw}}).status;
        EXPECT_EQ(s1, 400);
        EXPECT_TRUE(s2 == 400 || s2 == 200);
        accepted += s2 == 200 ? 1 : 0;
        EXPECT_EQ(s3, 400);
        EXPECT_TRUE(s4 == 400 || s4 == 200);
    }
    // Random text in the cipher's characters almost never deciphers to this game's score and a name.
    if (accepted == 0) {
        EXPECT_TRUE(sameTable(everything(), before));
    }
}

// ---- over HTTP -------------------------------------------------------------

class ScoreServerHttp : public ScoreServerTest {
protected:
    void SetUp() override {
        ScoreServerTest::SetUp();
        server_->mount(http_);
        http_.set_keep_alive_max_count(1);
        port_ = http_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { http_.listen_after_bind(); });
    }
    void TearDown() override {
        http_.stop();
        if (thread_.joinable()) {
            thread_.join();
        }
        ScoreServerTest::TearDown();
    }
    httplib::Client client() {
        httplib::Client c("127.0.0.1", port_);
        c.set_connection_timeout(5, 0);
        c.set_read_timeout(5, 0);
        return c;
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    httplib::Server http_;
    std::thread thread_;
    int port_ = -1;
};

TEST_F(ScoreServerHttp, SubmitThenRetrieveOverTheWire) {
    auto c = client();
    const auto sent = c.Post("/php/submit_score.php",
                             httplib::Params{{"data_string", dataFor("anna", 42)}, {"time_based", "0"}});
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200);
    const auto page =
        c.Post("/php/retrieve_scores.php", httplib::Params{{"game_name", GAME}, {"min_rank", "1"}, {"time_based", "0"}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body.rfind("result=1_42_anna|2_0_n|", 0), 0u) << page->body;
}

TEST_F(ScoreServerHttp, OversizedAndGarbledBodiesAreRefused) {
    auto c = client();
    const std::string huge = "data_string=" + std::string(scoreserver::MAX_BODY_BYTES * 4, 'a');
    const auto big = c.Post("/php/submit_score.php", huge, "application/x-www-form-urlencoded");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);

    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 100; ++i) {
        std::string body(size_t(i * 13 % 700), ' ');
        for (char& ch : body) {
            ch = static_cast<char>(byte(random));
        }
        const char* path = i % 2 == 0 ? "/php/submit_score.php" : "/php/retrieve_scores.php";
        const auto r = c.Post(path, body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(r) << i;
        EXPECT_EQ(r->status, 400) << i;
    }
    EXPECT_TRUE(everything().empty());
    const auto alive = c.Post("/php/retrieve_scores.php", httplib::Params{{"game_name", GAME}, {"min_rank", "1"}});
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->status, 200);
}

TEST_F(ScoreServerHttp, TwoGamesSubmittingAtOnceBothLand) {
    constexpr int EACH = 40;
    auto player = [this](int first) {
        auto c = client();
        for (int i = first; i < first + EACH; ++i) {
            const auto r = c.Post("/php/submit_score.php",
                                  httplib::Params{{"data_string", dataFor(nameFor(i), i)}, {"time_based", "0"}});
            EXPECT_TRUE(r && r->status == 200) << i;
            const auto page = c.Post("/php/retrieve_scores.php", httplib::Params{{"game_name", GAME}, {"min_rank", "1"}});
            EXPECT_TRUE(page && page->status == 200) << i;
        }
    };
    std::thread a(player, 0);
    std::thread b(player, 1000);
    a.join();
    b.join();
    EXPECT_EQ(everything().size(), size_t(2 * EACH));
}

// The game's own HTTP client against the server: what HighScore sends arrives and ranks.
class ScoreServerWithGameClient : public testsupport::EngineFixture {};

TEST_F(ScoreServerWithGameClient, TheGamesRequestsAreUnderstood) {
    const std::string db = ::testing::TempDir() + "/scores-game-client.db";
    std::filesystem::remove(db);
    std::string error;
    auto scores = ScoreServer::open(db, &error);
    ASSERT_TRUE(scores) << error;
    httplib::Server http;
    scores->mount(http);
    http.set_keep_alive_max_count(1);
    const int port = http.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread listener([&http] { http.listen_after_bind(); });
    engine::Http::setTransport(engine::platform::createCurlTransport());
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    auto run = [this](const std::shared_ptr<engine::HttpRequest>& r) {
        for (int i = 0; i < 5000 && !r->isDone(); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    auto sent = engine::Http::post(base + "/php/submit_score.php",
                                   {{"data_string", dataFor("anna", 42)}, {"time_based", "0"}});
    run(sent);
    EXPECT_TRUE(sent->succeeded()) << sent->error() << " " << sent->text();
    auto page = engine::Http::post(base + "/php/retrieve_scores.php",
                                   {{"game_name", GAME}, {"min_rank", "1"}, {"time_based", "0"}});
    run(page);
    EXPECT_TRUE(page->succeeded()) << page->error();
    const auto rows = scorerows::parse(scorerows::removeMarker(page->text()));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].userName, "anna");
    EXPECT_EQ((*rows)[0].value, 42);
    EXPECT_EQ((*rows)[0].rank, 1);

    engine::Http::reset();
    http.stop();
    listener.join();
    scores.reset();
    std::filesystem::remove(db);
}

}  // namespace
