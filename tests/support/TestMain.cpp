// Every suite starts from a quiet log and a fixed random seed.
#include "engine/Log.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
void quietSink(const char*) {}

class QuietEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        if (std::getenv("SB_TEST_LOG") == nullptr) {
            engine::setLogSink(&quietSink);
        }
        engine::Random::seed(1);
    }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new QuietEnvironment);  // gtest owns it
    return RUN_ALL_TESTS();
}
