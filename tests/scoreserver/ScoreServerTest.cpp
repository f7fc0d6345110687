// The reference score server: what it keeps, what it answers, and that bad,
// random or simultaneous requests neither crash it nor change the table, on
// both of its databases (an SQLite file, and a real PostgreSQL started for the
// test).

#include "scoreserver/ScratchPostgres.h"
#include "scoreserver/Submissions.h"
#include "server/ScoreServer.h"

#include "scores/ScoreCipher.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using scoreserver::Fields;
using scoreserver::ScoreServer;

using testsupport::dataFor;
using testsupport::enciphered;
using testsupport::GAME;
using testsupport::nameFor;

// The parameter of the suite below. A further engine also needs its own case in engineName,
// freshTable and fillTable, where whatever is not SQLite is taken for PostgreSQL.
enum class Engine { SQLite, PostgreSQL };

// Becomes the last part of the test's name, where GoogleTest allows only letters, digits and
// underscores.
std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

// A database name for the running test, unique within its process.
std::string databaseForTest() {
    // For a parameterised test both names contain a slash, as in "Engines/ScoreServerTest" and
    // "PagesStartAtTheRankAsked/SQLite". The loop below turns it into an underscore.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "t_";
    name += info->test_suite_name();
    name += "_";
    name += info->name();
    std::string clean;
    for (const char c : name) {
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        clean.push_back(std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_');
    }
    // PostgreSQL cuts identifiers at 63 bytes, so the name is kept shorter than that. Two tests
    // have to differ within these 60 characters to get different databases.
    return clean.substr(0, 60);
}

// The address of an empty table for the running test on `engine`; empty when the engine is not here.
std::string freshTable(Engine engine) {
    if (engine == Engine::PostgreSQL) {
        return testsupport::ScratchPostgres::shared().freshDatabase(databaseForTest());
    }
    const std::string path = ::testing::TempDir() + "/" + databaseForTest() + ".db";
    // The log files SQLite keeps beside a database go as well, so that nothing of an earlier run
    // is carried over.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(path + suffix);
    }
    return path;
}

class ScoreServerTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // Has to come before freshTable, which gives an empty address when PostgreSQL is not here.
        if (GetParam() == Engine::PostgreSQL) {
            REQUIRE_POSTGRES();
        }
        db_ = freshTable(GetParam());
        std::string error;
        server_ = ScoreServer::open(db_, &error);
        ASSERT_TRUE(server_) << error;
    }
    void TearDown() override { server_.reset(); }

    scoreserver::Reply submit(const std::string& name, int score) {
        return server_->submit({{"data_string", dataFor(name, score)}, {"time_based", "0"}});
    }
    scoreserver::Reply retrieve(const std::string& minRank) {
        return server_->retrieve({{"game_name", GAME}, {"min_rank", minRank}, {"time_based", "0"}});
    }
    // Reads at most 100000 rows, so it is the whole table only for tests that stay below that
    // number.
    std::vector<Score> everything() { return server_->page(1, 100000); }

    std::string db_;
    std::unique_ptr<ScoreServer> server_;
};

// Compares position by position, so a different order counts as a change too. Only name, value and
// rank are looked at.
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

TEST_P(ScoreServerTest, KeepsEachNamesBestAndRanksThem) {
    EXPECT_EQ(submit("bob", 57).status, 200);
    EXPECT_EQ(submit("ann", 120).status, 200);
    EXPECT_EQ(submit("bob", 40).status, 200);  // lower than bob's best: kept as it was
    EXPECT_EQ(submit("cy", 99).status, 200);
    EXPECT_EQ(submit("cy", 100).status, 200);
    const scoreserver::Reply page = retrieve("1");
    EXPECT_EQ(page.status, 200);
    // A page has ten entries, whatever the table holds. The three names fill ranks 1 to 3, and the
    // rest are fillers of score 0 and name "n", which parse drops again below.
    EXPECT_EQ(page.body, "result=1_120_ann|2_100_cy|3_57_bob|4_0_n|5_0_n|6_0_n|7_0_n|8_0_n|9_0_n|10_0_n");
    const auto rows = scorerows::parse(scorerows::removeMarker(page.body));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 3u);
}

TEST_P(ScoreServerTest, PagesStartAtTheRankAsked) {
    for (int i = 0; i < 25; ++i) {
        // The scores fall as i grows, so nameFor(i) ends up at rank i + 1: nameFor(10) has 990
        // points and rank 11.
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
    // Of 25 rows, ranks 21 to 25 are left for this page. The fillers still take it to rank 30.
    EXPECT_EQ(scorerows::parse(scorerows::removeMarker(last))->size(), 5u);
    EXPECT_NE(last.find("|30_0_n"), std::string::npos) << last;
    // A rank past the end of the table is no error: the page then consists of fillers, numbered
    // from the rank asked.
    EXPECT_EQ(retrieve("500").body.rfind("result=500_0_n|501_0_n", 0), 0u);
}

TEST_P(ScoreServerTest, BadSubmissionsAre400AndChangeNothing) {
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
        {"one past the best score the game keeps", {{"data_string", enciphered("2147483648_" + GAME + "_ann")}}},
        {"the name that marks an empty row", {{"data_string", dataFor("n", 5)}}},
        {"time_based not a number", {{"data_string", dataFor("ann", 5)}, {"time_based", "x"}}},
        {"the same score sent plain", {{"data_string", "5_" + GAME + "_ann"}}},
    };
    for (const auto& [what, fields] : cases) {
        EXPECT_EQ(server_->submit(fields).status, 400) << what;
    }
    EXPECT_TRUE(sameTable(everything(), before));
    // The longest name and the best score the game can keep are fine, and so is n with more letters.
    EXPECT_EQ(submit("abcdefghijkl", scoreserver::MAX_SCORE).status, 200);
    EXPECT_EQ(submit("nn", 3).status, 200);
    const auto rows = everything();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().userName, "abcdefghijkl");
    EXPECT_EQ(rows.front().value, std::numeric_limits<int>::max());
    const auto shown = scorerows::parse(scorerows::removeMarker(retrieve("1").body));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->front().value, std::numeric_limits<int>::max());
}

TEST_P(ScoreServerTest, BadRetrievalsAre400) {
    // Ranks start at 1, so 0 is refused. A field sent twice is refused even though both of its
    // values would do, since it is not clear which one is meant.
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

TEST_P(ScoreServerTest, SurvivesAStreamOfMalformedRequests) {
    ASSERT_EQ(submit("bob", 57).status, 200);
    const auto before = everything();
    // The fixed seed gives the same requests on each run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    // Length 0 is included, so empty fields are sent as well.
    std::uniform_int_distribution<int> length(0, 80);
    // Text made from the cipher's own output characters gets past a check of the characters alone
    // and reaches the steps after it.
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
        // The game is right here and only the rank is random, so a 200 is possible: a single byte
        // that happens to be a digit from 1 to 9 is a good rank.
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

// Fills the table straight through the database with `n` rows: name "p<i>",
// score (i * 7919) mod 1,000,000 (so there are ties), submitted at i.
bool fillTable(Engine engine, const std::string& db, int n, std::string& error);

// The table of fillTable in ranking order, worked out here.
std::vector<Score> expectedTable(int n) {
    // The key is the negated score and then the time of submission. Sorting upwards puts the
    // highest score first and, between equal scores, the earlier one. No two rows share an i, so
    // the name does not decide.
    std::vector<std::pair<std::pair<int, int>, std::string>> rows;
    for (int i = 1; i <= n; ++i) {
        std::string name = "p";
        name += std::to_string(i);
        // The product is worked out in long long because it outgrows a 32-bit int: 300000 * 7919
        // is 2,375,700,000, and the largest int is 2,147,483,647.
        rows.push_back({{-static_cast<int>((static_cast<long long>(i) * 7919) % 1000000), i}, name});
    }
    std::sort(rows.begin(), rows.end());
    std::vector<Score> table;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // The rank is the place in the order, so equal scores still get different ranks.
        table.push_back({rows[k].second, -rows[k].first.first, static_cast<int>(k) + 1});
    }
    return table;
}

TEST_P(ScoreServerTest, DeepPagesAreReadOffTheRankingIndex) {
    constexpr int ROWS = 300000;
    std::string error;
    ASSERT_TRUE(fillTable(GetParam(), db_, ROWS, error)) << error;
    const auto expected = expectedTable(ROWS);
    // The first two pages, one from the middle and two from near the end. The last is cut short by
    // the end of the table: 300000 - 299995 + 1 leaves 6 rows.
    for (const int minRank : {1, 11, 150001, 290001, 299995}) {
        const auto rows = scorerows::parse(scorerows::removeMarker(retrieve(std::to_string(minRank)).body));
        ASSERT_TRUE(rows) << minRank;
        ASSERT_EQ(rows->size(), static_cast<std::size_t>(std::min(10, ROWS - minRank + 1))) << minRank;
        for (const Score& s : *rows) {
            // The row is looked up by the rank in the answer, so a page that is off by one shows
            // up as a wrong name.
            const Score& e = expected[static_cast<std::size_t>(s.rank - 1)];
            EXPECT_EQ(s.userName, e.userName) << s.rank;
            EXPECT_EQ(s.value, e.value) << s.rank;
        }
    }
    // The database walks the ranking index; it never sorts the table for a page.
    std::string plan;
    ASSERT_TRUE(server_->store().explainPage(290001, plan).ok());
    if (GetParam() == Engine::SQLite) {
        // A covering index holds the columns the query needs, so the table itself is not read.
        // "TEMP B-TREE" is what SQLite's plan says when it has to sort.
        EXPECT_NE(plan.find("USING COVERING INDEX scores_rank"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
    } else {
        // PostgreSQL's counterpart. An index-only scan depends on the visibility map that VACUUM
        // sets, which is why fillTable ends with VACUUM ANALYZE; without it the planner could
        // choose another way.
        EXPECT_NE(plan.find("Index Only Scan using scores_rank"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("Sort"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("Seq Scan"), std::string::npos) << plan;
    }
}

TEST_P(ScoreServerTest, TwoServersShareOneTable) {
    std::string error;
    // A second server on the same address, so the two have only the database in common.
    auto other = ScoreServer::open(db_, &error);
    ASSERT_TRUE(other) << error;
    constexpr int EACH = 60;
    auto player = [](ScoreServer& server, int first) {
        for (int i = first; i < first + EACH; ++i) {
            EXPECT_EQ(server.submit({{"data_string", dataFor(nameFor(i), i)}}).status, 200) << i;
            EXPECT_EQ(server.retrieve({{"game_name", GAME}, {"min_rank", "1"}}).status, 200) << i;
        }
    };
    // std::thread copies its arguments, so the servers are passed with std::ref.
    std::thread a(player, std::ref(*server_), 0);
    // Names from 0 and from 1000 on do not overlap, so the two players add 60 rows each and the
    // table ends at 120.
    std::thread b(player, std::ref(*other), 1000);
    a.join();
    b.join();
    EXPECT_EQ(everything().size(), static_cast<std::size_t>(2 * EACH));
    EXPECT_TRUE(sameTable(other->page(1, 1000), everything()));
    // The same name from both keeps the better score, whichever server took it.
    EXPECT_EQ(other->submit({{"data_string", dataFor(nameFor(3), 5000)}}).status, 200);
    // The lower score is answered with 200 like any other but does not replace the 5000 the other
    // server wrote. That score also beats the highest so far, 1059, so the name moves to the
    // front.
    EXPECT_EQ(server_->submit({{"data_string", dataFor(nameFor(3), 4000)}}).status, 200);
    EXPECT_EQ(everything().front().userName, nameFor(3));
    EXPECT_EQ(everything().front().value, 5000);
}

// Runs each TEST_P above once for each engine.
INSTANTIATE_TEST_SUITE_P(Engines, ScoreServerTest, ::testing::Values(Engine::SQLite, Engine::PostgreSQL), engineName);

TEST(ScoreStoreAddress, PostgresAddressesAreTold) {
    EXPECT_TRUE(scoreserver::isPostgresAddress("postgresql://u@127.0.0.1:5432/scores"));
    EXPECT_TRUE(scoreserver::isPostgresAddress("postgres://u@host/db"));
    EXPECT_FALSE(scoreserver::isPostgresAddress("scores.db"));
    // The scheme counts only at the very beginning; with "./" in front the same text is the path
    // of a file.
    EXPECT_FALSE(scoreserver::isPostgresAddress("./postgresql://x"));
    std::string error;
    // Nothing listens on port 1: the server refuses to start and says why.
    EXPECT_FALSE(ScoreServer::open("postgresql://nobody@127.0.0.1:1/scores", &error));
    EXPECT_NE(error.find("cannot connect"), std::string::npos) << error;
    // The address carries a user name, and error texts may end up in a log, so the message has to
    // do without it.
    EXPECT_EQ(error.find("nobody"), std::string::npos) << "the user stays out of the log: " << error;
}

}  // namespace

namespace {

// Only inserts rows, so the table must exist already: ScoreServer::open has to have run on this
// address first, as the fixture's SetUp does. The column names have to match those of the server's
// table.
bool fillTable(Engine engine, const std::string& db, int n, std::string& error) {
    const std::string count = std::to_string(n);
    if (engine == Engine::SQLite) {
        sqlite3* handle = nullptr;
        bool ok = sqlite3_open(db.c_str(), &handle) == SQLITE_OK;
        // The recursive query counts from 1 to n, so one statement makes all the rows. SQLite
        // reckons in 64 bits, so the product needs no cast. ANALYZE gives the planner its
        // statistics for the filled table.
        const std::string sql =
            "BEGIN; WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " + count +
            ") INSERT INTO scores(name, score, submitted) SELECT 'p' || i, (i * 7919) % 1000000, i FROM c; "
            "COMMIT; ANALYZE;";
        char* message = nullptr;
        ok = ok && sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
        if (!ok) {
            // When opening failed there is no message from sqlite3_exec, and the text comes from
            // the handle, so this has to happen before the handle is closed.
            error = message != nullptr ? message : sqlite3_errmsg(handle);
        }
        // sqlite3_free accepts null, and a handle has to be closed even when opening it failed, so
        // both calls are made on each path.
        sqlite3_free(message);
        sqlite3_close(handle);
        return ok;
    }
    PGconn* c = PQconnectdb(db.c_str());
    bool ok = PQstatus(c) == CONNECTION_OK;
    // The statements are sent one at a time because VACUUM cannot run inside a transaction, and
    // PQexec runs several statements in one string as a single transaction. The cast to bigint
    // keeps i * 7919 from overflowing, as in expectedTable.
    for (const std::string& sql :
         {"INSERT INTO scores(name, score, submitted) SELECT 'p' || i, (i::bigint * 7919) % 1000000, i "
          "FROM generate_series(1, " + count + ") AS i",
          std::string("VACUUM ANALYZE scores")}) {
        if (!ok) {
            break;
        }
        PGresult* r = PQexec(c, sql.c_str());
        // Neither statement returns rows, so success is PGRES_COMMAND_OK and not PGRES_TUPLES_OK.
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    if (!ok) {
        // The text belongs to the connection and is gone after PQfinish, so it is copied first.
        // PQfinish is also needed when the connection failed.
        error = PQerrorMessage(c);
    }
    PQfinish(c);
    return ok;
}

}  // namespace
