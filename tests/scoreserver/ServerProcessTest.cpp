// Two real server processes on one PostgreSQL, one of them killed in the
// middle of a stream of submissions: every submission that was answered 200
// is in the table afterwards.

#include "scoreserver/ScratchPostgres.h"
#include "scoreserver/Submissions.h"
#include "support/ScoreServerProcess.h"
#include "server/ScoreServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::filesystem::path serverExecutable() {
    // The server is looked for in the same folder as SB_EXECUTABLE.
    return std::filesystem::path(SB_EXECUTABLE).parent_path() / "skellow-score-server";
}

TEST(ScoreServerProcesses, KillingOneOfTwoInstancesLosesNoAcceptedSubmission) {
    REQUIRE_POSTGRES();
    const std::string db = testsupport::ScratchPostgres::shared().freshDatabase("t_two_processes");
    std::string error;
    auto table = scoreserver::ScoreServer::open(db, &error);  // makes the table before both start
    ASSERT_TRUE(table) << error;
    testsupport::ScoreServerProcess first;
    testsupport::ScoreServerProcess second;
    first.start(serverExecutable(), db, {"--per-ip-limit", "0", "--submit-rate", "0"});
    second.start(serverExecutable(), db, {"--per-ip-limit", "0", "--submit-rate", "0"});
    ASSERT_GT(first.port(), 0);
    ASSERT_GT(second.port(), 0);

    constexpr int CLIENTS = 4;
    constexpr int MAX_EACH = 400;
    std::atomic<int> sent{0};
    std::mutex mutex;
    std::map<std::string, int> accepted;
    auto client = [&](int id) {
        int port = id % 2 == 0 ? first.port() : second.port();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0; i < MAX_EACH && std::chrono::steady_clock::now() < until; ++i) {
            httplib::Client c("127.0.0.1", port);
            c.set_connection_timeout(2, 0);
            c.set_read_timeout(5, 0);
            const std::string name = testsupport::nameFor(id * 100000 + i);
            const int score = 1 + (i * 37) % 5000;
            const auto r = c.Post(scoreserver::SUBMIT_PATH,
                                  httplib::Params{{"data_string", testsupport::dataFor(name, score)}});
            ++sent;
            if (!r) {
                // That instance is gone: carry on with the other, as the proxy would.
                port = port == first.port() ? second.port() : first.port();
                continue;
            }
            if (r->status == 200) {
                std::lock_guard<std::mutex> lock(mutex);
                accepted[name] = score;
            }
        }
    };
    std::vector<std::thread> clients;
    for (int i = 0; i < CLIENTS; ++i) {
        clients.emplace_back(client, i);
    }
    for (int waited = 0; waited < 2000 && sent.load() < CLIENTS * MAX_EACH / 2; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    first.kill(SIGKILL);
    for (auto& t : clients) {
        t.join();
    }

    std::map<std::string, int> stored;
    for (const Score& s : table->page(1, 100000)) {
        stored[s.userName] = s.value;
    }
    EXPECT_GT(accepted.size(), static_cast<std::size_t>(CLIENTS * MAX_EACH / 2));
    int missing = 0;
    for (const auto& [name, score] : accepted) {
        const auto it = stored.find(name);
        missing += it == stored.end() || it->second < score ? 1 : 0;
    }
    EXPECT_EQ(missing, 0) << "of " << accepted.size() << " accepted submissions";
}

}  // namespace

namespace {

// A second server started on a port that is taken says so, and leaves its
// database alone: the file it was given is not made.
TEST(ScoreServerProcesses, ATakenPortIsFoundBeforeTheDatabaseIsMade) {
    const std::string folder = ::testing::TempDir();
    testsupport::ScoreServerProcess first;
    ASSERT_TRUE(first.start(serverExecutable(), folder + "/first-on-the-port.db"));
    const std::string second = folder + "/second-on-the-port.db";
    const std::string errors = folder + "/second-on-the-port.err";
    std::filesystem::remove(second);
    std::string command = "'";
    command += serverExecutable().string();
    command += "' --port ";
    command += std::to_string(first.port());
    command += " --db '" + second + "' >/dev/null 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    std::ifstream in(errors);
    const std::string why((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(why.find("the port is taken"), std::string::npos) << why;
    EXPECT_FALSE(std::filesystem::exists(second));
}

}  // namespace
