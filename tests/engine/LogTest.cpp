// What reaches the player's terminal and what only the trace and --verbose see;
// what reaches the log from outside (a name from the score server, a line of a
// file) can never drive the terminal or fake a second line.
#include "engine/Log.h"
#include "engine/Trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Storage for lambdas that capture nothing and so cannot reach a test's locals. It is shared by
// all tests here, which is why SetUp empties it.
std::vector<std::string>& heard() {
    static std::vector<std::string> lines;
    return lines;
}

class Log : public ::testing::Test {
protected:
    void SetUp() override {
        // A null sink means the normal output to standard error, which the tests using stderrOf
        // need to observe.
        engine::setLogSink(nullptr);
        heard().clear();
        engine::setLogVerbose(false);
    }
    void TearDown() override {
        // The plus sign turns the lambda into a plain function pointer; without it the two
        // branches of the conditional have no common type.
        engine::setLogSink(std::getenv("SB_TEST_LOG") != nullptr ? nullptr : +[](const char*) {});
        engine::setLogVerbose(false);
        // Also covers a test that stopped at a failed ASSERT before closing the trace itself.
        engine::Trace::close();
    }
};

// Runs `body` with standard error going to a file, and returns what it wrote.
template <typename Body>
std::string stderrOf(Body body) {
    const std::string file = ::testing::TempDir() + "/sb-log-" + std::to_string(::getpid()) + ".txt";
    std::FILE* sink = std::fopen(file.c_str(), "w+");
    EXPECT_NE(sink, nullptr);
    // Text still buffered from before must go to the real standard error, not into the file.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(sink), STDERR_FILENO);
    body();
    // Flushed again while the descriptor still points to the file; later, the output of body would
    // end up on the terminal and be missing from the result.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::fclose(sink);
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    std::filesystem::remove(file);
    return s.str();
}

}  // namespace

TEST_F(Log, DetailLinesReachStandardErrorOnlyWhenVerbose) {
    const std::string quiet = stderrOf([] {
        engine::logDetail("LoadAd");
        engine::logLine("audio: no sound device could be opened; playing silently");
    });
    EXPECT_EQ(quiet, "audio: no sound device could be opened; playing silently\n");
    const std::string verbose = stderrOf([] {
        engine::setLogVerbose(true);
        engine::logDetail("LoadAd");
    });
    EXPECT_EQ(verbose, "LoadAd\n");
}

// Verbose is off here, yet the sink gets the detail line as well: the switch limits only what goes
// to standard error.
TEST_F(Log, ATestsSinkHearsEveryLine) {
    engine::setLogSink([](const char* line) { heard().emplace_back(line); });
    engine::logDetail("GameServices: SubmitScore %s %d", "board", 12);
    engine::logLine("missing picture");
    ASSERT_EQ(heard().size(), 2u);
    EXPECT_EQ(heard()[0], "GameServices: SubmitScore board 12");
}

TEST_F(Log, EveryLineGoesIntoTheTrace) {
    const std::string file = ::testing::TempDir() + "/sb-log-trace-" + std::to_string(::getpid()) + ".jsonl";
    engine::setLogSink([](const char*) {});
    ASSERT_TRUE(engine::Trace::open(file));
    engine::logDetail("raw data = \"x\"");
    engine::logLine("cannot save");
    // Closed before reading, so that both lines are complete in the file.
    engine::Trace::close();
    std::ifstream in(file);
    std::string a;
    std::string b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_NE(a.find(R"("event":"log","text":"raw data = \"x\"","detail":true})"), std::string::npos) << a;
    // The closing brace directly after the text shows that an ordinary line has no detail field,
    // unlike the one above.
    EXPECT_NE(b.find(R"("event":"log","text":"cannot save"})"), std::string::npos) << b;
    std::filesystem::remove(file);
}

TEST_F(Log, ControlBytesAndBrokenUtf8AreWrittenAsEscapes) {
    // Tabs and well-formed UTF-8 pass unchanged; other bytes are escaped one by one. Some literals
    // are split before "31m" because a hex escape would otherwise take in the digits that follow
    // it.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Bear Grylls\t42", "Bear Grylls\t42"},
        {"caf\xc3\xa9 \xf0\x9f\x90\xbb", "caf\xc3\xa9 \xf0\x9f\x90\xbb"},
        {"\x1b]0;owned\x07name", "\\x1b]0;owned\\x07name"},
        {"\x1b[2J\x1b[31mred", "\\x1b[2J\\x1b[31mred"},
        {"one\ntwo\r", "one\\x0atwo\\x0d"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xc2\x9b" "31m", "c1 \\xc2\\x9b31m"},  // U+009B, the one-byte CSI
        {"raw \x9b" "31m", "raw \\x9b31m"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
    };
    engine::setLogSink([](const char* line) { heard().assign(1, line); });
    for (const auto& c : cases) {
        // The input goes in as an argument, never as the format, so a percent sign in it could do
        // no harm.
        engine::logLine("%s", c.in.c_str());
        ASSERT_EQ(heard().size(), 1u);
        EXPECT_EQ(heard()[0], c.out) << c.in;
    }
}
