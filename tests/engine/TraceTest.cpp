/*
 * Pins the exact text of the trace: one JSON object per line, built by chaining fields onto an
 * event and ending with emit. The trace is static state, so a test opens or closes it itself
 * before it emits. Number formatting and string quoting are also tested directly, without a file.
 */
#include "engine/Trace.h"

#include "engine/Time.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

TEST(Trace, WritesOneJsonObjectPerLineWithFrameAndEvent) {
    // The expected lines hold frame 0, so the frame counter must be back at its start.
    engine::Time::reset();
    const std::string path = ::testing::TempDir() + "/trace.jsonl";
    ASSERT_TRUE(engine::Trace::open(path));
    engine::Trace::Event("sfx").field("name", "jump").field("volume", 0.6f).field("pitch", 1.02f).emit();
    // The quote and the line break inside the value have to be escaped, or this event would spread
    // over two lines.
    engine::Trace::Event("save").field("key", "co\"ins\n").field("value", -3).field("ok", true).emit();
    // Closed before reading, so that both lines are in the file.
    engine::Trace::close();
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(),
              "{\"frame\":0,\"event\":\"sfx\",\"name\":\"jump\",\"volume\":0.6,\"pitch\":1.02}\n"
              "{\"frame\":0,\"event\":\"save\",\"key\":\"co\\\"ins\\n\",\"value\":-3,\"ok\":true}\n");
    std::remove(path.c_str());
}

TEST(Trace, FloatsAreShortestAndNeverInvalidJson) {
    EXPECT_EQ(engine::Trace::formatFloat(1.5f + 0.3f), "1.8");
    EXPECT_EQ(engine::Trace::formatFloat(4.0f), "4");
    // The division gives infinity, which JSON can't write as a number.
    EXPECT_EQ(engine::Trace::formatFloat(1.0f / 0.0f), "null");
}

TEST(Trace, EventsCostNothingWhenClosed) {
    engine::Trace::close();
    EXPECT_FALSE(engine::Trace::enabled());
    engine::Trace::Event("score").field("score", 1).emit();  // no crash, no output
}

TEST(Trace, TextThatIsNoUtf8BecomesTheReplacementCharacterSoTheLineStaysJson) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xbb", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xbb\""},  // kept as is
        {"\xff", "\"\\ufffd\""},                       // never a lead byte
        {"a\x80z", "\"a\\ufffdz\""},                   // stray continuation
        {"\xc3", "\"\\ufffd\""},                       // cut off at the end
        {"\xc3z", "\"\\ufffdz\""},                     // cut off before a letter
        {"\xc0\xaf", "\"\\ufffd\\ufffd\""},            // overlong '/'
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""}, // a surrogate
        {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // past U+10FFFF
        {"\x1b[31mred", "\"\\u001b[31mred\""},
        {std::string("nul\0", 4), "\"nul\\u0000\""},
    };
    // Each byte that can't be part of a valid sequence gives its own replacement, so the three
    // bytes of the surrogate give three. A valid byte after a broken lead is kept, as the "z" is.
    for (const auto& c : cases) {
        std::string out;
        // appendQuoted adds to the string it gets, so each case needs a fresh one.
        engine::Trace::appendQuoted(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}
