#include "engine/Trace.h"

#include "engine/Time.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

TEST(Trace, WritesOneJsonObjectPerLineWithFrameAndEvent) {
    engine::Time::reset();
    const std::string path = ::testing::TempDir() + "/trace.jsonl";
    ASSERT_TRUE(engine::Trace::open(path));
    engine::Trace::Event("sfx").field("name", "jump").field("volume", 0.6f).field("pitch", 1.02f).emit();
    engine::Trace::Event("save").field("key", "co\"ins\n").field("value", -3).field("ok", true).emit();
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
    EXPECT_EQ(engine::Trace::formatFloat(1.0f / 0.0f), "null");
}

TEST(Trace, EventsCostNothingWhenClosed) {
    engine::Trace::close();
    EXPECT_FALSE(engine::Trace::enabled());
    engine::Trace::Event("score").field("score", 1).emit();  // no crash, no output
}
