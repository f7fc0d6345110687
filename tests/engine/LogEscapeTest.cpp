// What reaches the log from outside (a name from the score server, a line of a
// file) can never drive the terminal or fake a second line.

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string g_last;

void capture(const char* line) {
    g_last = line;
}

void quiet(const char*) {}

TEST(LogEscapes, ControlBytesAndBrokenUtf8AreWrittenAsEscapes) {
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
    engine::setLogSink(&capture);
    for (const auto& c : cases) {
        engine::logLine("%s", c.in.c_str());
        EXPECT_EQ(g_last, c.out) << c.in;
    }
    engine::setLogSink(std::getenv("SB_TEST_LOG") != nullptr ? nullptr : &quiet);
}

}  // namespace
