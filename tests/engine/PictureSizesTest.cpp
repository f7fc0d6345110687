// The page's pictures are smaller copies; the world they make must be the
// desktop's to the last bit, or a seeded run would not replay the same there.
#include "engine/Assets.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PictureSizes : public ::testing::Test {
protected:
    void SetUp() override {
        _saved = engine::Assets::root();
        _dir = fs::path(::testing::TempDir()) / ("sb-sizes-" + std::to_string(::getpid()));
        fs::create_directories(_dir);
    }
    void TearDown() override {
        engine::Assets::setRoot(_saved);
        fs::remove_all(_dir);
    }
    std::string _saved;
    fs::path _dir;
};

}  // namespace

TEST_F(PictureSizes, ASmallerCopyKeepsTheWorldSizeAsDrawn) {
    std::ofstream(_dir / "picture-sizes") << "Sprites/Ball/ball 540 540\nSprites/World/hill 1621 377\n";
    engine::Assets::setRoot(_dir.string());
    int w = 360;
    int h = 360;
    engine::Assets::designSize("Sprites/Ball/ball", w, h);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 540);

    engine::Sprite desktop;
    desktop.width = 1621;
    desktop.height = 377;
    engine::Sprite page;
    page.width = 1081;  // the 360-pixel copy, rounded
    page.height = 251;
    engine::Assets::designSize("Sprites/World/hill", page.designWidth, page.designHeight);
    EXPECT_EQ(page.worldSize().x, desktop.worldSize().x);
    EXPECT_EQ(page.worldSize().y, desktop.worldSize().y);
}

TEST_F(PictureSizes, AFolderWithoutTheListTakesEachFileAsItIs) {
    engine::Assets::setRoot(_dir.string());
    int w = 12;
    int h = 34;
    engine::Assets::designSize("Sprites/Ball/ball", w, h);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 34);
}

TEST_F(PictureSizes, NonsenseLinesAreIgnored) {
    std::ofstream(_dir / "picture-sizes") << "Sprites/A 0 5\nSprites/B -3 4\nSprites/C 99999999 1\n";
    engine::Assets::setRoot(_dir.string());
    for (const char* path : {"Sprites/A", "Sprites/B", "Sprites/C"}) {
        int w = 7;
        int h = 8;
        engine::Assets::designSize(path, w, h);
        EXPECT_EQ(w, 7) << path;
        EXPECT_EQ(h, 8) << path;
    }
}
