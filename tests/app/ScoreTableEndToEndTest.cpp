// The web game's online score table for real: the reference score server on
// loopback, the game executable headless with scripted input. A run sets a
// new best, the table opens from the game-over menu, a name is typed and sent;
// the server keeps it and the table shows it when the page loads again. With
// the server down, the same score is sent at the next chance. The first server
// takes only scores that their replays prove: the game sends its best run's.

#include "support/ScoreServerProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Tap the intro away, start a run, jump the first rock (a best of 1) and let
// the second one end the run; open the table with the game-over menu's scores
// button, close the platform leaderboard shown over it, click into the name
// field, type and submit.
constexpr const char* SCRIPT = R"(60 press 0 0
65 release 0 0
200 press 0 0
205 release 0 0
610 press 0 0
615 release 0 0
1000 press 0.59 0.02
1005 release 0.59 0.02
1020 press 1.236 0.661
1025 release 1.236 0.661
1040 press -0.42 -0.8
1045 release -0.42 -0.8
1050 text bear!1
1070 press 0.45 -0.8
1075 release 0.45 -0.8
)";
// Headless frames take a fraction of a millisecond; this leaves the loopback
// server seconds of wall-clock time to answer.
constexpr int FRAMES = 40000;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines(const std::string& text, const std::string& needle) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Log events quote other lines' text (a failed request's address); they are not the events looked for.
        if (line.find(needle) != std::string::npos && line.find("\"event\":\"log\"") == std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

// The reference server beside the game.
class ServerProcess final {
public:
    bool start(const fs::path& db, const std::vector<std::string>& extra = {}) {
        return _process.start(fs::path(SB_EXECUTABLE).parent_path() / "skellow-score-server", db.string(), extra);
    }
    void stop() { _process.stop(); }
    int port() const { return _process.port(); }

private:
    testsupport::ScoreServerProcess _process;
};

struct GameRun {
    int code = -1;
    std::string trace;
    std::string err;
};

GameRun play(const fs::path& dir, const fs::path& data, const std::string& server, const std::string& name) {
    const fs::path script = dir / "input.txt";
    std::ofstream(script) << SCRIPT;
    const fs::path trace = dir / (name + ".jsonl");
    const fs::path err = dir / (name + ".err");
    const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy ") + SB_EXECUTABLE +
                            " --headless --seed 1 --frames " + std::to_string(FRAMES) + " --platform web" +
                            " --score-server " + server + " --input " + script.string() + " --data-dir " +
                            data.string() + " --trace " + trace.string() + " 2>" + err.string();
    const int status = std::system(cmd.c_str());
    GameRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.trace = slurp(trace);
    r.err = slurp(err);
    return r;
}

class ScoreTableEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("sb-scores-e2e-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ScoreTableEndToEnd, ANewBestGoesUpUnderTheTypedNameAndComesBackInTheTable) {
    ServerProcess server;
    if (!server.start(dir_ / "scores.db", {"--verify", "require"})) {
        GTEST_SKIP() << "the score server is not built next to the game";
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port());

    const GameRun first = play(dir_, dir_ / "data", url, "first");
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(lines(first.trace, "\"gameOver\"").size(), 1u);
    EXPECT_NE(lines(first.trace, "\"gameOver\"")[0].find("\"score\":1,\"best\":1"), std::string::npos);
    const auto submits = lines(first.trace, "submit_score.php");
    ASSERT_EQ(submits.size(), 1u) << first.trace;
    EXPECT_NE(submits[0].find("\"status\":200"), std::string::npos);
    // The page reloads once the server has the score, and shows it.
    const auto tables = lines(first.trace, "\"scoreTable\"");
    ASSERT_FALSE(tables.empty());
    EXPECT_NE(tables.back().find("\"rows\":\"1. BEAR 1|2.... ...|"), std::string::npos) << tables.back();

    // Another player's first look at the table: the server kept it.
    const GameRun second = play(dir_, dir_ / "data-other", url, "second");
    ASSERT_EQ(second.code, 0) << second.err;
    const auto seen = lines(second.trace, "\"scoreTable\"");
    ASSERT_FALSE(seen.empty()) << second.trace;
    EXPECT_NE(seen.front().find("\"rows\":\"1. BEAR 1|"), std::string::npos) << seen.front();
}

TEST_F(ScoreTableEndToEnd, ASubmissionThatFindsNoServerIsSentAtTheNextChance) {
    ServerProcess server;
    if (!server.start(dir_ / "scores.db")) {
        GTEST_SKIP() << "the score server is not built next to the game";
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
    server.stop();  // nothing listens on that port now

    const GameRun offline = play(dir_, dir_ / "data", url, "offline");
    ASSERT_EQ(offline.code, 0) << offline.err;
    const auto lost = lines(offline.trace, "submit_score.php");
    ASSERT_EQ(lost.size(), 1u) << offline.trace;
    EXPECT_NE(lost[0].find("\"status\":0"), std::string::npos);
    EXPECT_TRUE(lines(offline.trace, "lastScoreSubmitted").empty()) << "not counted as sent";

    // The next launch: the best is not new any more, but it was never sent, so
    // the table offers the name field again and the score goes up.
    ServerProcess back;
    ASSERT_TRUE(back.start(dir_ / "scores.db"));
    const std::string again = "http://127.0.0.1:" + std::to_string(back.port());
    const GameRun online = play(dir_, dir_ / "data", again, "online");
    ASSERT_EQ(online.code, 0) << online.err;
    const auto sent = lines(online.trace, "submit_score.php");
    ASSERT_EQ(sent.size(), 1u) << online.trace;
    EXPECT_NE(sent[0].find("\"status\":200"), std::string::npos);
    EXPECT_FALSE(lines(online.trace, "\"key\":\"lastScoreSubmitted\",\"value\":1").empty());
    const auto tables = lines(online.trace, "\"scoreTable\"");
    ASSERT_FALSE(tables.empty());
    EXPECT_NE(tables.back().find("\"rows\":\"1. BEAR 1|"), std::string::npos) << tables.back();
}

}  // namespace
