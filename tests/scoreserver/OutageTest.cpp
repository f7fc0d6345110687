// The score server on a bad day, against a real PostgreSQL: a planned
// restart, connections dropped by an administrator, a database stopped for a
// while, one that stops answering (SIGSTOP of the postmaster and its
// children), and several instances starting at once on a new database.

#include "scoreserver/ScratchPostgres.h"
#include "scoreserver/Submissions.h"
#include "server/Outage.h"
#include "server/ScoreServer.h"
#include "support/ScoreServerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using scoreserver::Fields;
using scoreserver::ScoreServer;
using testsupport::dataFor;
using testsupport::GAME;
using Clock = std::chrono::steady_clock;

const Fields PAGE = {{"game_name", GAME}, {"min_rank", "1"}, {"time_based", "0"}};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A server on a fresh PostgreSQL database whose log lines are kept for the test.
class ScoreServerOnABadDay : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_POSTGRES();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("t_bad_day_") + info->name();
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        db_ = testsupport::ScratchPostgres::shared().freshDatabase(name.substr(0, 60));
    }
    void open(int timeoutMillis = 2000) {
        scoreserver::ServerOptions options;
        options.store.timeoutMillis = timeoutMillis;
        options.outage.firstBackoffMillis = 100;
        options.outage.lastBackoffMillis = 400;
        options.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            log_.push_back(line);
        };
        std::string error;
        server_ = ScoreServer::open(db_, &error, options);
        ASSERT_TRUE(server_) << error;
    }
    std::vector<std::string> log() {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_;
    }
    // Page reads until one is answered 200, for at most `seconds`.
    bool backWithin(double seconds) {
        const auto start = Clock::now();
        while (secondsSince(start) < seconds) {
            if (server_->retrieve(PAGE).status == 200) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string db_;
    std::unique_ptr<ScoreServer> server_;
    std::mutex mutex_;
    std::vector<std::string> log_;
};

TEST_F(ScoreServerOnABadDay, APlannedRestartOrDroppedConnectionsCostNoRequest) {
    open();
    ASSERT_EQ(server_->submit({{"data_string", dataFor("bob", 57)}}).status, 200);
    auto& pg = testsupport::ScratchPostgres::shared();
    // Fill the pool: every connection has served a request before the restart.
    std::vector<std::thread> warm;
    for (int i = 0; i < 8; ++i) {
        warm.emplace_back([this] { server_->retrieve(PAGE); });
    }
    for (auto& t : warm) {
        t.join();
    }
    ASSERT_TRUE(pg.restart());
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(server_->retrieve(PAGE).status, 200) << "request " << i << " after the restart";
    }
    EXPECT_GT(pg.dropServerConnections(), 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(server_->submit({{"data_string", dataFor("ann", 60 + i)}}).status, 200) << i;
    }
    EXPECT_TRUE(log().empty()) << log().front();
    const auto rows = server_->page(1, 10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].userName, "ann");
    EXPECT_EQ(rows[0].value, 69);
}

TEST_F(ScoreServerOnABadDay, AStoppedDatabaseIsLoggedOnceAndTheServerComesBackByItself) {
    open();
    auto& pg = testsupport::ScratchPostgres::shared();
    ASSERT_TRUE(pg.stop());
    int refused = 0;
    for (int i = 0; i < 500; ++i) {
        const scoreserver::Reply r = i % 2 == 0 ? server_->retrieve(PAGE)
                                                : server_->submit({{"data_string", dataFor("ann", 99)}});
        refused += r.status == 503 ? 1 : 0;
        EXPECT_GE(r.retryAfterSeconds, 1) << i;
    }
    EXPECT_EQ(refused, 500);
    EXPECT_TRUE(server_->outage().down());
    ASSERT_TRUE(pg.start());
    EXPECT_TRUE(backWithin(10));
    EXPECT_EQ(server_->submit({{"data_string", dataFor("ann", 99)}}).status, 200);
    const auto lines = log();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("the database is unavailable"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("the database is back"), std::string::npos) << lines[1];
}

TEST_F(ScoreServerOnABadDay, ADatabaseThatStopsAnsweringGets503sWithinTheDeadline) {
    constexpr int DEADLINE_MS = 500;
    open(DEADLINE_MS);
    ASSERT_EQ(server_->submit({{"data_string", dataFor("bob", 57)}}).status, 200);
    auto& pg = testsupport::ScratchPostgres::shared();
    {
        testsupport::Frozen frozen(pg);
        ASSERT_TRUE(frozen.frozen());
        // Many players at once: more than the server has connections.
        constexpr int PLAYERS = 12;
        std::atomic<int> refused{0};
        std::atomic<int> answered{0};
        std::atomic<double> slowest{0};
        std::vector<std::thread> players;
        for (int p = 0; p < PLAYERS; ++p) {
            players.emplace_back([&, p] {
                for (int i = 0; i < 20; ++i) {
                    const auto start = Clock::now();
                    const auto r = p % 3 == 0 ? server_->submit({{"data_string", dataFor("ann", 10 + i)}})
                                              : server_->retrieve(PAGE);
                    const double took = secondsSince(start);
                    double seen = slowest.load();
                    while (took > seen && !slowest.compare_exchange_weak(seen, took)) {
                    }
                    ++answered;
                    refused += r.status == 503 ? 1 : 0;
                }
            });
        }
        for (auto& t : players) {
            t.join();
        }
        EXPECT_EQ(answered.load(), PLAYERS * 20);
        EXPECT_EQ(refused.load(), PLAYERS * 20);
        // Not a measure of speed: a request that waits for the database to wake has hung.
        EXPECT_LT(slowest.load(), 5.0) << "a request waited on the frozen database";
        const auto lines = log();
        ASSERT_GE(lines.size(), 1u);
        EXPECT_NE(lines[0].find("did not answer within 500 ms"), std::string::npos) << lines[0];
        EXPECT_EQ(lines.size(), 1u) << lines.back();
    }
    EXPECT_TRUE(backWithin(10));
    const auto rows = server_->page(1, 10);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].userName, "bob");
}

// What `systemctl enable --now` of several instances does on a new database.
TEST(ScoreServerStartUp, FourInstancesStartedTogetherOnANewDatabaseAllComeUp) {
    REQUIRE_POSTGRES();
    const auto exe = std::filesystem::path(SB_EXECUTABLE).parent_path() / "skellow-score-server";
    constexpr int TRIES = 20;
    constexpr int INSTANCES = 4;
    const std::string folder = ::testing::TempDir();
    for (int t = 0; t < TRIES; ++t) {
        const std::string db = testsupport::ScratchPostgres::shared().freshDatabase("t_start_up");
        std::vector<std::unique_ptr<testsupport::ScoreServerProcess>> servers;
        for (int i = 0; i < INSTANCES; ++i) {
            servers.push_back(std::make_unique<testsupport::ScoreServerProcess>());
            const std::string errors = folder + "/start-up-" + std::to_string(i) + ".err";
            ASSERT_TRUE(servers.back()->launch(exe, db, {"--submit-rate", "0"}, errors));
        }
        for (int i = 0; i < INSTANCES; ++i) {
            if (!servers[static_cast<std::size_t>(i)]->awaitPort()) {
                std::ifstream in(folder + "/start-up-" + std::to_string(i) + ".err");
                std::stringstream why;
                why << in.rdbuf();
                FAIL() << "try " << t << ": instance " << i << " did not come up: " << why.str();
            }
        }
    }
    // The last database's table took the steps once: it answers.
    std::string error;
    auto table = ScoreServer::open(testsupport::ScratchPostgres::shared().freshDatabase("t_start_up"), &error);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ(table->retrieve(PAGE).status, 200);
}

// The breaker on its own: one line when the outage starts, one probe at a
// time while it lasts, one line when it ends.
TEST(Outage, AnOutageLetsOneProbeThroughAtATimeAndIsToldOnceEachWay) {
    std::vector<std::string> lines;
    scoreserver::OutageSettings settings;
    settings.firstBackoffMillis = 50;
    settings.lastBackoffMillis = 100;
    scoreserver::Outage outage(settings, [&](const std::string& line) { lines.push_back(line); });

    const auto first = outage.admit();
    ASSERT_TRUE(first.go);
    EXPECT_GE(outage.failed(first, "connection refused"), 1);
    EXPECT_TRUE(outage.down());
    for (int i = 0; i < 1000; ++i) {
        ASSERT_FALSE(outage.admit().go) << i;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const auto probe = outage.admit();
    ASSERT_TRUE(probe.go);
    EXPECT_TRUE(probe.probe);
    EXPECT_FALSE(outage.admit().go) << "a second probe while the first is out";
    outage.failed(probe, "connection refused");
    // The back-off doubled: 60 ms is not enough now.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FALSE(outage.admit().go);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const auto second = outage.admit();
    ASSERT_TRUE(second.go);
    outage.succeeded();
    EXPECT_FALSE(outage.down());
    EXPECT_TRUE(outage.admit().go);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("unavailable: connection refused"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("1004 requests were answered 503"), std::string::npos) << lines[1];
}

}  // namespace
