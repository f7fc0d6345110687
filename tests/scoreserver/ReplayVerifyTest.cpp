// Scores the server can trust: a submission carries its run's replay, and the
// server plays it back in the game before it keeps the score. The replays are
// real ones, recorded by the game's own executable playing headless; the
// checkers are real processes (the server's program as --verify-worker), and
// the tampered replays are those runs changed the way a cheat would change
// them.

#include "scoreserver/ScratchPostgres.h"
#include "scoreserver/Submissions.h"
#include "server/ScoreServer.h"
#include "server/VerifyPool.h"
#include "support/OwnXServer.h"
#include "support/ScoreServerProcess.h"

#include "engine/Replay.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using scoreserver::Reply;
using scoreserver::ScoreServer;
using scoreserver::VerifyMode;
using testsupport::dataFor;

fs::path serverExecutable() {
    return fs::path(SB_EXECUTABLE).parent_path() / "skellow-score-server";
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two runs the game recorded, played by its built-in player from an empty data folder.
struct Runs {
    engine::Recording first;
    engine::Recording second;
    std::string firstFile;
    std::string secondFile;
    std::string problem;
};

const Runs& recordedRuns() {
    static const Runs runs = [] {
        Runs r;
        const fs::path dir = fs::path(::testing::TempDir()) / ("verify-runs-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "runs");
        const std::string command = std::string(SB_EXECUTABLE) + " --headless --autoplay --seed 7 --frames 22000" +
                                    " --data-dir " + (dir / "data").string() + " --record-dir " +
                                    (dir / "runs").string() + " > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            r.problem = "the game did not play: " + command;
            return r;
        }
        r.firstFile = slurp(dir / "runs" / "run-1.replay");
        r.secondFile = slurp(dir / "runs" / "run-2.replay");
        std::string why;
        if (!engine::ReplayFile::decode(r.firstFile, r.first, &why) ||
            !engine::ReplayFile::decode(r.secondFile, r.second, &why)) {
            r.problem = "the game's runs cannot be read: " + why;
        }
        fs::remove_all(dir);
        return r;
    }();
    return runs;
}

std::string text(const std::string& file) {
    return engine::ReplayFile::toBase64Url(file);
}
std::string text(const engine::Recording& r) {
    return text(engine::ReplayFile::encode(r));
}

std::shared_ptr<scoreserver::VerifyPool> checkers(int workers = 2, int queue = 16, int cpu = 30) {
    scoreserver::VerifySettings s;
    s.command = {serverExecutable().string(), "--verify-worker", "--assets", SB_ASSETS_DIR, "--verify-cpu",
                 std::to_string(cpu)};
    s.workers = workers;
    s.queue = queue;
    s.cpuSeconds = cpu;
    return std::make_shared<scoreserver::VerifyPool>(s);
}

std::string freshSqlite(const std::string& name) {
    const std::string path = ::testing::TempDir() + "/verify-" + name + "-" + std::to_string(::getpid()) + ".db";
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(path + suffix);
    }
    return path;
}

class ReplayVerify : public ::testing::Test {
protected:
    void SetUp() override {
        const Runs& runs = recordedRuns();
        ASSERT_TRUE(runs.problem.empty()) << runs.problem;
        ASSERT_NE(runs.first.score, runs.second.score) << "the two runs should end differently";
    }

    void open(VerifyMode mode, const std::string& name) {
        scoreserver::ServerOptions options;
        options.verify = mode;
        options.checker = checkers();
        std::string error;
        server_ = ScoreServer::open(freshSqlite(name), &error, options);
        ASSERT_TRUE(server_) << error;
    }

    Reply submit(const std::string& name, int score, const std::string* replay) {
        scoreserver::Fields fields = {{"data_string", dataFor(name, score)}, {"time_based", "0"}};
        if (replay != nullptr) {
            fields.emplace("replay", *replay);
        }
        return server_->submit(fields);
    }

    struct Entry {
        bool found = false;
        int score = 0;
        bool proven = false;
    };
    Entry entry(const std::string& name) {
        Entry e;
        EXPECT_TRUE(server_->store().entry(name, e.found, e.score, e.proven).ok());
        return e;
    }

    std::unique_ptr<ScoreServer> server_;
};

TEST_F(ReplayVerify, TheRunsOwnReplayProvesItsScore) {
    open(VerifyMode::Require, "proves");
    const Runs& runs = recordedRuns();
    const std::string replay = text(runs.firstFile);
    // The score the run reached, and any lower one it passed on its way, are proven.
    EXPECT_EQ(submit("alice", runs.first.score, &replay).status, 200);
    EXPECT_EQ(submit("bob", runs.first.score - 10, &replay).status, 200);
    const Entry alice = entry("alice");
    EXPECT_TRUE(alice.found && alice.proven);
    EXPECT_EQ(alice.score, runs.first.score);
    EXPECT_TRUE(entry("bob").proven);
}

// Every way a cheat could change a real submission, each refused in `require`
// mode in the words the game shows (and the table unchanged).
TEST_F(ReplayVerify, TamperedSubmissionsAreRefusedWhenRequired) {
    open(VerifyMode::Require, "tampered");
    const Runs& runs = recordedRuns();
    const engine::Recording& lower = runs.first.score < runs.second.score ? runs.first : runs.second;
    const engine::Recording& higher = runs.first.score < runs.second.score ? runs.second : runs.first;

    engine::Recording slowed = higher;
    for (engine::ReplayFrame& f : slowed.frames) {
        f.seconds /= 2;  // the game's clock at half the wall clock's: everything comes at half the pace
    }
    engine::Recording shaved = higher;
    for (engine::ReplayFrame& f : shaved.frames) {
        f.seconds = 23.0f / 1920.0f;  // each step as short as a loop may make one, all the way
    }
    engine::Recording jumpy = higher;
    jumpy.frames[jumpy.frames.size() / 2].seconds = 0.25f;  // a step longer than any loop takes
    engine::Recording oldVersion = higher;
    oldVersion.gameVersion = "0.0.1";
    engine::Recording otherBuild = higher;
    otherBuild.buildDigest = "another build";
    engine::Recording slowerGame = higher;
    slowerGame.gameSpeed = 70;
    engine::Recording moreScore = higher;
    moreScore.score += 5;  // the file claims more than the run reaches
    const std::string real = text(engine::ReplayFile::encode(higher));
    const std::string oversized(400 * 1024, 'A');

    struct Case {
        const char* what;
        int score;
        std::string replay;
        const char* words;  // the refusal's first words
        const char* detail; // and part of why
    };
    const Case cases[] = {
        {"a score raised by one", higher.score + 1, real, "replay does not match", "reaches"},
        {"a replay from another run", higher.score, text(lower), "replay does not match", "reaches"},
        {"steps slowed down", higher.score, text(slowed), "replay does not match", "slowed down"},
        {"steps shortened a little", higher.score, text(shaved), "replay does not match", "average"},
        {"a step no loop makes", higher.score, text(jumpy), "replay does not match", "time step"},
        {"a truncated replay", higher.score, real.substr(0, real.size() / 2 / 4 * 4), "replay does not match", "cannot be read"},
        {"an oversized replay", higher.score, oversized, "replay does not match", "larger than 256 KB"},
        {"not base64url", higher.score, "!!!!", "replay does not match", "base64url"},
        {"another version's replay", higher.score, text(oldVersion), "update the game", "version 0.0.1"},
        {"another build's replay", higher.score, text(otherBuild), "update the game", "other play settings"},
        {"a slower game", higher.score, text(slowerGame), "replay does not match", "70 %"},
        {"a recorded score changed", higher.score, text(moreScore), "replay does not match", "does not play as recorded"},
        {"no replay at all", higher.score, "", "replay does not match", "no replay"},
    };
    for (const Case& c : cases) {
        scoreserver::Fields fields = {{"data_string", dataFor("mallory", c.score)}};
        if (!c.replay.empty()) {
            fields.emplace("replay", c.replay);
        }
        const Reply r = server_->submit(fields);
        EXPECT_EQ(r.status, 403) << c.what << ": " << r.body;
        EXPECT_EQ(r.body.rfind(c.words, 0), 0u) << c.what << ": " << r.body;
        EXPECT_NE(r.body.find(c.detail), std::string::npos) << c.what << ": " << r.body;
    }
    EXPECT_FALSE(entry("mallory").found);

    // A valid replay, taken, then sent again under a higher score: the second is refused.
    EXPECT_EQ(submit("mallory", higher.score, &real).status, 200);
    const Reply again = submit("mallory", higher.score + 100, &real);
    EXPECT_EQ(again.status, 403) << again.body;
    EXPECT_EQ(entry("mallory").score, higher.score);
}

TEST_F(ReplayVerify, MarkKeepsEveryScoreAndWhetherItWasProven) {
    open(VerifyMode::Mark, "mark");
    const Runs& runs = recordedRuns();
    const std::string replay = text(runs.firstFile);
    EXPECT_EQ(submit("proven", runs.first.score, &replay).status, 200);
    EXPECT_EQ(submit("raised", runs.first.score + 1, &replay).status, 200);
    EXPECT_EQ(submit("oldgame", 50, nullptr).status, 200);
    EXPECT_TRUE(entry("proven").proven);
    EXPECT_FALSE(entry("raised").proven);
    EXPECT_FALSE(entry("oldgame").proven);
    // The table ranks by score alone: the unproven raised score stays on top.
    const std::vector<Score> table = server_->page(1, 10);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].userName, "raised");
    // The same score proven later is marked proven, and keeps its place.
    EXPECT_EQ(submit("oldgame", 50, &replay).status, 200);
    EXPECT_TRUE(entry("oldgame").proven);
    EXPECT_EQ(entry("oldgame").score, 50);
}

TEST_F(ReplayVerify, OffIgnoresTheReplay) {
    scoreserver::ServerOptions options;
    options.verify = VerifyMode::Off;
    std::string error;
    server_ = ScoreServer::open(freshSqlite("off"), &error, options);
    ASSERT_TRUE(server_) << error;
    const std::string junk = "not a replay";
    EXPECT_EQ(submit("anyone", 99, &junk).status, 200);
    EXPECT_FALSE(entry("anyone").proven);
    EXPECT_EQ(entry("anyone").score, 99);
}

// A full queue turns submissions away with a 503 and Retry-After, and the checkers take the rest in turn.
TEST_F(ReplayVerify, AFullQueueIs503WithRetryAfter) {
    scoreserver::ServerOptions options;
    options.verify = VerifyMode::Require;
    options.checker = checkers(1, 1);
    std::string error;
    server_ = ScoreServer::open(freshSqlite("queue"), &error, options);
    ASSERT_TRUE(server_) << error;
    const Runs& runs = recordedRuns();
    const std::string replay = text(runs.firstFile);
    std::vector<std::thread> senders;
    std::vector<Reply> replies(6);
    for (std::size_t i = 0; i < replies.size(); ++i) {
        senders.emplace_back([&, i] { replies[i] = submit(testsupport::nameFor(int(i)), runs.first.score, &replay); });
    }
    for (std::thread& t : senders) {
        t.join();
    }
    int taken = 0;
    int busy = 0;
    for (const Reply& r : replies) {
        taken += r.status == 200 ? 1 : 0;
        if (r.status == 503) {
            ++busy;
            EXPECT_GT(r.retryAfterSeconds, 0);
        }
    }
    EXPECT_EQ(taken + busy, 6);
    EXPECT_GE(taken, 1);
    EXPECT_GE(busy, 1);
}

// A check that runs past its processor time stops its checker; the replay is
// refused and the next check gets a fresh checker.
TEST(ReplayCheckers, ACheckerThatCrashesOrOverrunsIsReplaced) {
    scoreserver::VerifySettings s;
    // A "checker" that reads its request and then spins: the processor limit ends it.
    s.command = {"/bin/sh", "-c", "ulimit -S -t 1; head -c 8 <&3 >/dev/null; while :; do :; done"};
    s.workers = 1;
    s.cpuSeconds = 1;
    scoreserver::VerifyPool pool(s);
    for (int i = 0; i < 2; ++i) {
        std::promise<verifywire::Verdict> got;
        ASSERT_TRUE(pool.check("abcd", [&](const verifywire::Verdict& v) { got.set_value(v); }));
        const verifywire::Verdict v = got.get_future().get();
        EXPECT_EQ(v.kind, verifywire::Kind::DoesNotMatch) << v.why;
        EXPECT_NE(v.why.find("longer than 1 s"), std::string::npos) << v.why;
    }
    EXPECT_EQ(pool.started(), 2);
}

// A checker that is gone before it reads (it could not start the game) leaves
// the replay unchecked; the program feeding it carries on.
TEST(ReplayCheckers, ACheckerThatEndsAtOnceLeavesTheReplayUnchecked) {
    scoreserver::VerifySettings s;
    s.command = {"/bin/sh", "-c", "exit 3"};
    s.workers = 1;
    s.cpuSeconds = 1;
    scoreserver::VerifyPool pool(s);
    std::promise<verifywire::Verdict> got;
    // More than a pipe holds, so the write meets the closed end.
    ASSERT_TRUE(pool.check(std::string(300 * 1024, 'A'), [&](const verifywire::Verdict& v) { got.set_value(v); }));
    const verifywire::Verdict v = got.get_future().get();
    EXPECT_EQ(v.kind, verifywire::Kind::Unchecked) << v.why;
}

// The column comes with a migration that keeps every row of an older table, on both databases.
TEST(ReplayColumn, AnOlderTableKeepsEveryRow) {
    const std::string path = freshSqlite("older");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE scores (name TEXT PRIMARY KEY NOT NULL, score INTEGER NOT NULL,"
                           " submitted INTEGER NOT NULL);"
                           "CREATE INDEX scores_rank ON scores(score DESC, submitted ASC, name ASC);"
                           "INSERT INTO scores VALUES ('alice', 100, 1), ('bob', 90, 2), ('carol', 100, 0);"
                           "PRAGMA user_version = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string error;
    auto server = ScoreServer::open(path, &error);
    ASSERT_TRUE(server) << error;
    const std::vector<Score> table = server->page(1, 10);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].userName, "carol");
    EXPECT_EQ(table[1].userName, "alice");
    EXPECT_EQ(table[2].userName, "bob");
    bool found = false;
    int score = 0;
    bool proven = true;
    ASSERT_TRUE(server->store().entry("alice", found, score, proven).ok());
    EXPECT_TRUE(found);
    EXPECT_EQ(score, 100);
    EXPECT_FALSE(proven);
}

TEST(ReplayColumn, AnOlderPostgresTableKeepsEveryRow) {
    REQUIRE_POSTGRES();
    auto& pg = testsupport::ScratchPostgres::shared();
    const std::string address = pg.freshDatabase("t_replay_column_older");
    PGconn* conn = PQconnectdb(address.c_str());
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PGresult* r = PQexec(conn,
                         "CREATE TABLE scores (name TEXT COLLATE \"C\" PRIMARY KEY NOT NULL,"
                         " score INTEGER NOT NULL, submitted BIGINT NOT NULL);"
                         "CREATE INDEX scores_rank ON scores (score DESC, submitted ASC, name ASC);"
                         "CREATE TABLE score_schema (version INTEGER PRIMARY KEY NOT NULL,"
                         " applied TIMESTAMPTZ NOT NULL DEFAULT now());"
                         "INSERT INTO score_schema(version) VALUES (1);"
                         "INSERT INTO scores VALUES ('alice', 100, 1), ('bob', 90, 2);");
    ASSERT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(conn);
    PQclear(r);
    PQfinish(conn);
    std::string error;
    auto server = ScoreServer::open(address, &error);
    ASSERT_TRUE(server) << error;
    ASSERT_EQ(server->page(1, 10).size(), 2u);
    // The older rows are unproven; a better score with its proof replaces one.
    EXPECT_EQ(server->submit({{"data_string", dataFor("bob", 95)}}).status, 200);
    bool found = false;
    int score = 0;
    bool proven = true;
    ASSERT_TRUE(server->store().entry("bob", found, score, proven).ok());
    EXPECT_EQ(score, 95);
    EXPECT_FALSE(proven);
    ASSERT_TRUE(server->store().entry("alice", found, score, proven).ok());
    EXPECT_TRUE(found);
    EXPECT_EQ(score, 100);
}

// A run in a real window under Xvfb, its time steps the window loop's own
// (measured, uneven, on the loop's grid), recorded and sent to a server that
// takes only what replays prove: it is proven.
TEST(ReplayWindowRuns, AWindowRunIsProvenByItsReplay) {
    OwnXServer display;
    if (display.display.empty()) {
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh --tests installs it)";
    }
    const fs::path dir = fs::path(::testing::TempDir()) / ("verify-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "runs");
    // Tap the intro away, start a run, jump now and then until a rock ends it.
    std::ofstream(dir / "input.txt") << "60 press 0 0\n65 release 0 0\n200 press 0 0\n205 release 0 0\n"
                                        "420 press 0 0\n424 release 0 0\n560 press 0 0\n563 release 0 0\n"
                                        "575 press 0 0\n578 release 0 0\n";
    // (A real window brings the system's D-Bus and GL libraries, which keep blocks for good:
    // the sanitizer build's leak check is left out of this one launch; its other checks stay.)
    const std::string command = "env -u WAYLAND_DISPLAY DISPLAY=" + display.display +
                                " DBUS_SESSION_BUS_ADDRESS=" + OwnXServer::NO_SESSION_BUS +
                                " ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " + SB_EXECUTABLE +
                                " --window 640x360 --seed 5 --frames 1100 --input " + (dir / "input.txt").string() +
                                " --data-dir " + (dir / "data").string() + " --record-dir " + (dir / "runs").string() +
                                " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    testsupport::ScoreServerProcess server;
    ASSERT_TRUE(server.start(serverExecutable(), freshSqlite("window"),
                             {"--verify", "require", "--verify-workers", "1", "--submit-rate", "0", "--assets",
                              SB_ASSETS_DIR}));
    httplib::Client c("127.0.0.1", server.port());
    c.set_read_timeout(60, 0);
    int runs = 0;
    for (const auto& file : fs::directory_iterator(dir / "runs")) {
        const std::string bytes = slurp(file.path());
        engine::Recording run;
        std::string why;
        ASSERT_TRUE(engine::ReplayFile::decode(bytes, run, &why)) << why;
        // The loop's own measured steps: a loop that keeps good time makes
        // them all 1/60 s, and one that makes up for a late frame waits less
        // for the next, but never so little that the server takes the step
        // for a run slowed down.
        for (const engine::ReplayFrame& f : run.frames) {
            EXPECT_GE(f.seconds, 23.0f / 1920.0f) << "a step shorter than any loop of the game makes";
        }
        const auto r = c.Post(scoreserver::SUBMIT_PATH,
                              "data_string=" + dataFor("window", run.score) + "&replay=" + text(bytes),
                              "application/x-www-form-urlencoded");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << file.path() << ": " << r->body;
        ++runs;
    }
    EXPECT_GE(runs, 1);
    fs::remove_all(dir);
}

// The real server over HTTP: a submission waits for its check while pages go
// on being read, and the reply is the verdict.
TEST(ReplayServerProcess, PagesAreReadWhileReplaysAreChecked) {
    const Runs& runs = recordedRuns();
    ASSERT_TRUE(runs.problem.empty()) << runs.problem;
    testsupport::ScoreServerProcess server;
    ASSERT_TRUE(server.start(serverExecutable(), freshSqlite("process"),
                             {"--verify", "require", "--verify-workers", "1", "--submit-rate", "0", "--assets",
                              SB_ASSETS_DIR}));
    const std::string body = "data_string=" + dataFor("walker", runs.first.score) + "&time_based=0&replay=" +
                             text(runs.firstFile);
    std::vector<std::thread> submitters;
    std::vector<int> statuses(4, 0);
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        submitters.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", server.port());
            c.set_read_timeout(60, 0);
            const auto r = c.Post(scoreserver::SUBMIT_PATH, body, "application/x-www-form-urlencoded");
            statuses[i] = r ? r->status : -1;
        });
    }
    // Meanwhile, on one keep-alive connection, page reads are answered at once.
    httplib::Client reader("127.0.0.1", server.port());
    reader.set_read_timeout(5, 0);
    int pages = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
        const auto r = reader.Post(scoreserver::RETRIEVE_PATH,
                                   "game_name=" + testsupport::GAME + "&min_rank=1&time_based=0",
                                   "application/x-www-form-urlencoded");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        ++pages;
    }
    for (std::thread& t : submitters) {
        t.join();
    }
    for (const int s : statuses) {
        EXPECT_EQ(s, 200);
    }
    EXPECT_GT(pages, 10);
    httplib::Client c("127.0.0.1", server.port());
    const auto raised = c.Post(scoreserver::SUBMIT_PATH,
                               "data_string=" + dataFor("walker", runs.first.score + 1) + "&replay=" +
                                   text(runs.firstFile),
                               "application/x-www-form-urlencoded");
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->status, 403);
    EXPECT_EQ(raised->body.rfind("replay does not match", 0), 0u) << raised->body;
}

}  // namespace
