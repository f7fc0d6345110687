// What `cmake --install` gives a desktop: the game, its assets, a menu entry,
// icons and software-centre metadata, laid out the freedesktop way, and a game
// that finds its assets from wherever the prefix was put.

#include "content/BuildSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be opened reads as an empty string, with no exception. The
// tests below lean on that: a file that was not installed fails their searches for text.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// std::system hands back a wait status, not the exit code: a command that exits with 3 comes back
// as 768 on Linux, and WEXITSTATUS turns that into 3. A shell that was killed or could not be
// started gives -1, so it never passes for success.
int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Width and height from a PNG's header; 0 x 0 when it is not a PNG.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& bytes) {
    // Width and height sit at bytes 16 to 23, after the 8-byte signature and the length and type
    // of the first chunk, so 24 bytes are the least that can be read. The signature's first byte
    // is not a letter, hence the comparison from index 1.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
        return {0, 0};
    }
    auto be32 = [&bytes](size_t at) {
        std::uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) {
            // PNG numbers are big-endian: 00 00 02 00 gives 2, then 2 << 8 = 512. Without the
            // unsigned cast, a byte of 0x80 or more could be sign-extended and spoil the higher
            // bits.
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        return v;
    };
    return {be32(16), be32(20)};
}

// Installing is slow, so the tests of one process share a single install through the static
// members. They read below _prefix and put their own logs and data beside it under _root, which
// keeps them independent of their order.
class DesktopInstall : public ::testing::Test {
protected:
    // One install per process (test runners may start one process per test, side by side).
    static void SetUpTestSuite() {
        _root = fs::path(::testing::TempDir()) / ("sb-install-" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left by an earlier process could otherwise lend its
        // files to this install.
        fs::remove_all(_root);
        fs::create_directories(_root);
        _prefix = _root / "prefix";
        // The folder of the built executable is taken as the CMake build tree to install from.
        // Quotes keep paths with spaces whole, and both output streams go to the log that SetUp
        // shows on failure.
        const fs::path build = fs::path(SB_EXECUTABLE).parent_path();
        _installCode = shell("cmake --install '" + build.string() + "' --prefix '" + _prefix.string() + "' >'" +
                             (_root / "install.log").string() + "' 2>&1");
    }

    // Every asset is copied: do not leave them lying in the temporary folder.
    static void TearDownTestSuite() {
        // With an error code, a failed clean-up does not throw and leaves the test results alone.
        std::error_code ec;
        fs::remove_all(_root, ec);
    }

    // A fatal failure here keeps the test body from running, so a broken install shows its log in
    // each test instead of a trail of missing files.
    void SetUp() override { ASSERT_EQ(_installCode, 0) << slurp(_root / "install.log"); }

    static fs::path share(const std::string& rest) { return _prefix / "share" / rest; }
    static std::string appId() { return content::build::APP_ID; }

    static inline fs::path _root;
    static inline fs::path _prefix;
    // Starts as a failure, so no test can run on an install that never happened.
    static inline int _installCode = -1;
};

TEST_F(DesktopInstall, PutsTheGameAndItsAssetsUnderThePrefix) {
    const fs::path exe = _prefix / "bin" / "skellow-brumb";
    ASSERT_TRUE(fs::is_regular_file(exe));
    EXPECT_NE(fs::status(exe).permissions() & fs::perms::owner_exec, fs::perms::none);
    const fs::path assets = share("skellow-brumb/assets");
    ASSERT_TRUE(fs::is_directory(assets));
    EXPECT_FALSE(fs::is_empty(assets));
    EXPECT_FALSE(fs::exists(assets / "manifest")) << "the generators' own lists stay in the build";
}

TEST_F(DesktopInstall, HasAMenuEntryThatStartsTheGame) {
    const std::string entry = slurp(share("applications/" + appId() + ".desktop"));
    ASSERT_FALSE(entry.empty());
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // "starts with" check.
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    for (const std::string line : {"Type=Application", "Name=Skellow Brumb", "Exec=skellow-brumb",
                                   "Terminal=false", "Categories=Game;ArcadeGame;"}) {
        // The line breaks on both sides demand a whole line: "Exec=skellow-brumb --fullscreen"
        // would not do for "Exec=skellow-brumb".
        EXPECT_NE(entry.find("\n" + line + "\n"), std::string::npos) << line;
    }
    EXPECT_NE(entry.find("\nIcon=" + appId() + "\n"), std::string::npos);
}

TEST_F(DesktopInstall, HasTheIconAtEverySizeAndScalable) {
    for (const std::uint32_t px : {16u, 32u, 48u, 64u, 128u, 256u, 512u}) {
        const std::string size = std::to_string(px) + "x" + std::to_string(px);
        // The picture's real size is held against the size its folder promises. A missing icon
        // reads as empty, comes out as 0 x 0 and fails both checks.
        const auto found = pngSize(slurp(share("icons/hicolor/" + size + "/apps/" + appId() + ".png")));
        EXPECT_EQ(found.first, px) << size;
        EXPECT_EQ(found.second, px) << size;
    }
    // The window's own icon goes with the assets.
    EXPECT_EQ(pngSize(slurp(share("skellow-brumb/assets/icon.png"))).first, 128u);
    const std::string svg = slurp(share("icons/hicolor/scalable/apps/" + appId() + ".svg"));
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
    // This would also hold for a missing file; the checks above are what prove there is an SVG to
    // look at.
    EXPECT_EQ(svg.find("<image"), std::string::npos) << "vectors all the way, no picture pasted in";
}

TEST_F(DesktopInstall, HasSoftwareCentreMetadataForTheEntry) {
    const std::string meta = slurp(share("metainfo/" + appId() + ".metainfo.xml"));
    ASSERT_FALSE(meta.empty());
    EXPECT_NE(meta.find("<component type=\"desktop-application\">"), std::string::npos);
    EXPECT_NE(meta.find("<id>" + appId() + "</id>"), std::string::npos);
    // The metadata must name the same file that the menu entry is installed as, or a software
    // centre could not connect the two.
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + appId() + ".desktop</launchable>"), std::string::npos);
    // The version comes from the build settings, so raising it without adding a matching release
    // to the metadata fails here.
    EXPECT_NE(meta.find(std::string("<release version=\"") + content::build::VERSION + "\""), std::string::npos);
    EXPECT_NE(meta.find("<content_rating type=\"oars-1.1\">"), std::string::npos);
}

TEST_F(DesktopInstall, TheMetadataValidatesWithBothAppStreamTools) {
    const fs::path meta = share("metainfo/" + appId() + ".metainfo.xml");
    const std::string text = slurp(meta);
    EXPECT_NE(text.find("<project_license>MIT</project_license>"), std::string::npos);
    EXPECT_NE(text.find("<url type=\"homepage\">"), std::string::npos);
    EXPECT_NE(text.find("<screenshot type=\"default\">"), std::string::npos);
    // The plain text checks come first, so they count even where the tools are absent. Both tools
    // must be found, or the test ends here as skipped.
    if (shell("command -v appstream-util >/dev/null && command -v appstreamcli >/dev/null") != 0) {
        GTEST_SKIP() << "appstream-util or appstreamcli is not installed (scripts/setup.sh --tests installs both)";
    }
    const fs::path log = _root / "appstream.log";
    // Validation stays off the network, so the result does not hang on whether linked pages
    // answer. Each command overwrites the log, so a failure shows the output of its own tool.
    EXPECT_EQ(shell("appstream-util validate --nonet '" + meta.string() + "' >'" + log.string() + "' 2>&1"), 0)
        << slurp(log);
    EXPECT_EQ(shell("appstreamcli validate --no-net '" + meta.string() + "' >'" + log.string() + "' 2>&1"), 0)
        << slurp(log);
    // This tool is optional: without it the test ends with the AppStream results alone.
    if (shell("command -v desktop-file-validate >/dev/null") == 0) {
        const fs::path entry = share("applications/" + appId() + ".desktop");
        EXPECT_EQ(shell("desktop-file-validate '" + entry.string() + "' >'" + log.string() + "' 2>&1"), 0)
            << slurp(log);
    }
}

TEST_F(DesktopInstall, HasTheLicenceAndTheManPage) {
    EXPECT_NE(slurp(share("doc/skellow-brumb/LICENSE")).find("MIT License"), std::string::npos);
    const std::string man = slurp(share("man/man6/skellow-brumb.6"));
    // The manual source writes the hyphen as a backslash and a hyphen, and the doubled backslash
    // here is C++ escaping. Section 6 is the one for games and matches the man6 folder.
    EXPECT_EQ(man.rfind(".TH SKELLOW\\-BRUMB 6", 0), 0u);
    EXPECT_NE(man.find(".SH CONTROLS"), std::string::npos);
}

TEST_F(DesktopInstall, TheInstalledGameFindsItsAssetsFromAnywhere) {
    const fs::path elsewhere = _root / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path err = _root / "run.err";
    // The game starts in an empty folder, so assets looked up relative to the working directory
    // would not be found. If the cd fails, && keeps the game from running and the exit code
    // reports it.
    const int code = shell("cd '" + elsewhere.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" +
                           (_prefix / "bin" / "skellow-brumb").string() + "' --headless --frames 60 --seed 3 --data-dir '" +
                           (_root / "data").string() + "' 2>'" + err.string() + "'");
    const std::string log = slurp(err);
    EXPECT_EQ(code, 0) << log;
    EXPECT_EQ(log.find("missing picture"), std::string::npos) << log;
    EXPECT_EQ(log.find("missing sound"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing is written where the game was started";
}

}  // namespace
