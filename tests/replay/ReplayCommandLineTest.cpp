// The replay on the command line, with the real executable: the runs of the
// committed scripted launch (seed 11: two runs that end and a third) and of
// the built-in player are kept (--record-dir) and each, played with --replay
// --headless --trace, gives the run's own trace; the best run is kept beside
// the saves and exported with --export-best; a damaged replay is refused in
// one line, a damaged best-run file costs nothing of the progress, and
// watching a run changes no saved byte.

#include "engine/Replay.h"
#include "tests/replay/ReplayTraces.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines(const fs::path& p) {
    std::istringstream in(slurp(p));
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(line);
    }
    return out;
}

const fs::path SCRIPT = fs::path(__FILE__).parent_path().parent_path() / "app" / "replay" / "seed11.input";
// A launch whose first two runs end: the scripted one.
std::string scripted(long frames) {
    return "--headless --seed 11 --input " + SCRIPT.string() + " --frames " + std::to_string(frames);
}

class ReplayCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("sb-replay-cli-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game with `args`; returns its exit code, its output in `output`.
    int game(const std::string& args, std::string* output = nullptr) {
        const fs::path out = dir / "out.txt";
        const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy ") +
                                SB_EXECUTABLE + " " + args + " >" + out.string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        if (output != nullptr) {
            *output = slurp(out);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::map<std::string, std::string> savedFiles(const fs::path& data) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(data)) {
            files[e.path().filename().string()] = slurp(e.path());
        }
        return files;
    }

    fs::path dir;
};

TEST_F(ReplayCommandLine, KeptRunsReplayToTheirOwnTrace) {
    const std::vector<std::string> launches = {scripted(16000), "--headless --autoplay --seed 3 --frames 20000"};
    for (std::size_t l = 0; l < launches.size(); ++l) {
        const fs::path runs = dir / ("runs-" + std::to_string(l));
        const fs::path trace = dir / ("launch-" + std::to_string(l) + ".jsonl");
        std::string out;
        ASSERT_EQ(game(launches[l] + " --data-dir " + (dir / ("data-" + std::to_string(l))).string() +
                           " --record-dir " + runs.string() + " --trace " + trace.string(),
                       &out),
                  0)
            << out;
        const std::vector<std::string> launch = lines(trace);
        int played = 0;
        for (int k = 1; fs::exists(runs / ("run-" + std::to_string(k) + ".replay")); ++k, ++played) {
            const fs::path file = runs / ("run-" + std::to_string(k) + ".replay");
            const fs::path replayed = dir / "replayed.jsonl";
            ASSERT_EQ(game("--headless --replay " + file.string() + " --trace " + replayed.string(), &out), 0) << out;
            engine::Recording r;
            std::string why;
            ASSERT_TRUE(engine::ReplayFile::load(file.string(), r, &why)) << why;
            EXPECT_NE(out.find("score " + std::to_string(r.score) + ","), std::string::npos) << out;
            const std::string diff = replaytest::difference(
                replaytest::runSlice(launch, static_cast<long>(r.value("launchFrame", -1)),
                                     static_cast<long>(r.frames.size())),
                replaytest::withoutLog(lines(replayed)));
            EXPECT_EQ(diff, "") << launches[l] << ", run " << k;
        }
        if (l == 0) {
            EXPECT_GE(played, 2) << "the scripted launch ends two runs";
        }
    }
}

TEST_F(ReplayCommandLine, TheBestRunIsKeptAndExported) {
    const fs::path data = dir / "data";
    const fs::path runs = dir / "runs";
    std::string out;
    ASSERT_EQ(game(scripted(16000) + " --data-dir " + data.string() + " --record-dir " + runs.string(), &out),
              0)
        << out;
    // The best run is the first run with the highest score.
    int bestScore = -1;
    std::string bestBytes;
    for (int k = 1; fs::exists(runs / ("run-" + std::to_string(k) + ".replay")); ++k) {
        engine::Recording r;
        std::string why;
        const std::string bytes = slurp(runs / ("run-" + std::to_string(k) + ".replay"));
        ASSERT_TRUE(engine::ReplayFile::decode(bytes, r, &why)) << why;
        if (r.score > bestScore) {
            bestScore = r.score;
            bestBytes = bytes;
        }
    }
    ASSERT_GE(bestScore, 0);
    EXPECT_EQ(slurp(data / "best.replay"), bestBytes);

    const fs::path exported = dir / "mine.replay";
    ASSERT_EQ(game("--export-best " + exported.string() + " --data-dir " + data.string(), &out), 0) << out;
    EXPECT_EQ(slurp(exported), bestBytes);

    // No best run yet: one line, and a failure.
    EXPECT_EQ(game("--export-best " + exported.string() + " --data-dir " + (dir / "empty").string(), &out), 1);
    EXPECT_NE(out.find("no best run"), std::string::npos) << out;
}

TEST_F(ReplayCommandLine, ADamagedReplayIsRefusedInOneLine) {
    const fs::path bad = dir / "bad.replay";
    std::ofstream(bad) << "SBRP\x01\x01 this is not what it claims";
    std::string out;
    EXPECT_EQ(game("--headless --replay " + bad.string(), &out), 1);
    EXPECT_NE(out.find(bad.string() + ": "), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(game("--headless --replay " + (dir / "missing.replay").string(), &out), 1);
    EXPECT_NE(out.find("no such file"), std::string::npos) << out;
}

TEST_F(ReplayCommandLine, ADamagedBestRunCostsNoProgressAndIsReplaced) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    std::ofstream(data / "best.replay") << "garbage, not a replay";
    std::ofstream(data / "prefs.ini") << "coins=500\nhighScore=3\n";
    std::string out;
    ASSERT_EQ(game(scripted(5000) + " --data-dir " + data.string() + " --trace " + (dir / "t.jsonl").string(), &out),
              0)
        << out;
    const std::string prefs = slurp(data / "prefs.ini");
    EXPECT_NE(prefs.find("coins=5"), std::string::npos) << "the coins are still there:\n" << prefs;
    const std::string trace = slurp(dir / "t.jsonl");
    EXPECT_NE(trace.find("the next best run replaces it"), std::string::npos);
    engine::Recording best;
    std::string why;
    EXPECT_TRUE(engine::ReplayFile::load((data / "best.replay").string(), best, &why)) << why;
}

TEST_F(ReplayCommandLine, WatchingARunChangesNoSavedByte) {
    const fs::path data = dir / "data";
    std::string out;
    ASSERT_EQ(game(scripted(5000) + " --data-dir " + data.string(), &out), 0) << out;
    const auto before = savedFiles(data);
    ASSERT_TRUE(before.count("best.replay") == 1);
    const fs::path best = data / "best.replay";
    ASSERT_EQ(game("--headless --replay " + best.string() + " --data-dir " + data.string(), &out), 0) << out;
    // Offscreen (drawn, as a window is) to its end.
    ASSERT_EQ(game("--replay " + best.string() + " --data-dir " + data.string() + " --headless --screenshot " +
                       (dir / "shot.png").string() + " --screenshot-at 100",
                   &out),
              0)
        << out;
    EXPECT_EQ(savedFiles(data), before);
}

}  // namespace
