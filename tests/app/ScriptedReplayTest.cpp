// A seed and an input script replay a run exactly, build after build: the
// real executable plays a committed script (two runs of seed 11 and the start
// of a third, with jumps, double jumps, speed-ups, the snowman and the
// game-over menu) and its trace must be the committed one, line for line.
//
// When the game's behaviour is meant to change, record the trace again:
//   build/skellow-brumb --headless --seed 11 --frames 16000
//       --input tests/app/replay/seed11.input --data-dir "$(mktemp -d)"
//       --trace tests/app/replay/seed11.trace.jsonl
// (one command line). The trace's "log" events are the log's own lines (they
// name the temporary data folder, and their wording is free to change), so
// they are left out of the comparison.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path REPLAY_DIR = fs::path(__FILE__).parent_path() / "replay";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Log lines are diagnostics (they may name this machine's folders), not what the game did.
std::string withoutLogLines(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("\"event\":\"log\"") == std::string::npos) {
            out += line;
            out += '\n';
        }
    }
    return out;
}

std::string lineAt(const std::string& text, std::size_t at) {
    const std::size_t from = text.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t begin = from == std::string::npos || at == 0 ? 0 : from + 1;
    return text.substr(begin, text.find('\n', begin) - begin);
}

}  // namespace

TEST(ScriptedReplay, TraceIsTheRecordedOne) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("sb-replay-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path trace = dir / "trace.jsonl";
    const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy ") + SB_EXECUTABLE +
                            " --headless --seed 11 --frames 16000 --input " + (REPLAY_DIR / "seed11.input").string() +
                            " --data-dir " + (dir / "data").string() + " --trace " + trace.string() + " >" +
                            (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(dir / "out.txt");

    const std::string want = withoutLogLines(slurp(REPLAY_DIR / "seed11.trace.jsonl"));
    const std::string got = withoutLogLines(slurp(trace));
    ASSERT_FALSE(want.empty()) << "the recorded trace is missing";
    std::size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at]) {
        ++at;
    }
    EXPECT_EQ(at, want.size()) << "first difference:\n  recorded: " << lineAt(want, at)
                               << "\n  now:      " << lineAt(got, at);
    EXPECT_EQ(got.size(), want.size());
    fs::remove_all(dir);
}
