// Every suite starts from a quiet log and a fixed random seed.
#include "engine/Log.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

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
    // Every test process gets a scratch folder of its own, so tests that CTest
    // runs side by side never share a file.
    const char* base = std::getenv("TMPDIR");
    const std::filesystem::path scratch = std::filesystem::path(base != nullptr && base[0] != '\0' ? base : "/tmp") /
                                          ("sb-test-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(scratch, ec);
    if (!ec) {
        ::setenv("TEST_TMPDIR", (scratch.string() + "/").c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new QuietEnvironment);  // gtest owns it
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(scratch, ec);
    return result;
}
