// Which renderer draws the window: OpenGL where a GPU draws it, SDL's software
// renderer where the GL driver itself would draw on the CPU, SDL's own
// SDL_RENDER_DRIVER honoured, --renderer to say which. Both draw the same
// picture of the game.

#include "content/Content.h"
#include "engine/Engine.h"
#include "engine/InputScript.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Assets.h"
#include "engine/platform/Backends.h"
#include "services/ServicesInstallation.h"
#include "support/RealWindows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(RendererChoice, SoftwareGlDriversAreToldFromGpus) {
    const struct {
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"Mesa X11 Software Rasterizer", true},
        {"GDI Generic", true},
        {"D3D12 (Microsoft Basic Render Driver)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"virgl (Mesa Intel(R) Xe Graphics)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::platform::isSoftwareGl(c.glRenderer), c.software) << c.glRenderer;
    }
}

TEST(RendererChoice, AGpuIsADrmNodeOrNvidiasOwn) {
    const fs::path root = fs::path(::testing::TempDir()) / ("sb-dev-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "dri");
    EXPECT_FALSE(engine::platform::hasGpuDevice(root.string())) << "an empty dri folder";
    EXPECT_FALSE(engine::platform::hasGpuDevice((root / "missing").string()));
    std::ofstream(root / "dri" / "by-path");
    EXPECT_FALSE(engine::platform::hasGpuDevice(root.string()));
    std::ofstream(root / "dri" / "renderD128");
    EXPECT_TRUE(engine::platform::hasGpuDevice(root.string()));
    fs::remove_all(root / "dri");
    std::ofstream(root / "nvidiactl");
    EXPECT_TRUE(engine::platform::hasGpuDevice(root.string()));
    fs::remove_all(root);
}

// The real executable in a window of its own X server: what its trace says it drew with.
std::string rendererEvent(const std::string& display, const std::string& args, const char* environment = "") {
    const fs::path dir = fs::path(::testing::TempDir()) / ("sb-renderer-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path trace = dir / "trace.jsonl";
    // The launched game's real window brings the system's D-Bus library and the
    // GL driver, which keep blocks for good (the driver is let go at run time, so
    // a leak report could not even name it): the sanitizer build checks this
    // launch for bad accesses, not for leaks. Three frames take a second; a
    // launch that has not ended in two minutes has hung, and fails here.
    const std::string command = std::string("DISPLAY=") + display + " SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 " +
                                "DBUS_SESSION_BUS_ADDRESS=" + OwnXServer::NO_SESSION_BUS + " " + environment +
                                " timeout -k 5 120 " +
                                SB_EXECUTABLE + " --frames 3 --data-dir " + (dir / "data").string() + " --trace " +
                                trace.string() + " " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(trace);
    std::string found;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"event\":\"renderer\"") != std::string::npos) {
            found = line;
        }
    }
    fs::remove_all(dir);
    return found;
}

TEST(RendererChoice, TheTraceSaysWhichRendererDrawsAndWhy) {
    OwnXServer server;
    if (server.display.empty()) {
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh --tests installs it)";
    }
    const struct {
        const char* args;
        const char* environment;
        const char* name;
        const char* reason;
    } cases[] = {
        {"--renderer software", "", "\"name\":\"software\"", "asked for"},
        {"--renderer gl", "", "\"name\":\"opengl\"", "the OpenGL driver is "},
        {"--renderer=software", "SDL_RENDER_DRIVER=opengl", "\"name\":\"software\"", "asked for"},
        {"", "SDL_RENDER_DRIVER=opengl", "\"name\":\"opengl\"", "SDL_RENDER_DRIVER=opengl"},
        {"--renderer auto", "SDL_RENDER_DRIVER=software", "\"name\":\"software\"", "SDL_RENDER_DRIVER=software"},
    };
    for (const auto& c : cases) {
        const std::string event = rendererEvent(server.display, c.args, c.environment);
        EXPECT_NE(event.find(c.name), std::string::npos) << c.args << " " << c.environment << ": " << event;
        EXPECT_NE(event.find(c.reason), std::string::npos) << c.args << " " << c.environment << ": " << event;
    }
    // Left to itself on this machine, whatever it has: a GPU draws with OpenGL, none with software.
    const std::string chosen = rendererEvent(server.display, "");
    if (engine::platform::hasGpuDevice()) {
        EXPECT_NE(chosen.find("\"reason\":\"the OpenGL driver is "), std::string::npos) << chosen;
    } else {
        EXPECT_NE(chosen.find("\"name\":\"software\",\"reason\":\"no GPU device"), std::string::npos) << chosen;
    }
}

// The game as a launch puts it together, in a real window, stepped 1/60 s a
// frame with pictures decoded in the call, so two runs reach the same picture.
engine::platform::Image gameFrame(engine::platform::RendererKind kind, long frames, std::string& name,
                                  const std::string& script = "") {
    engine::platform::WindowOptions options;
    options.width = 640;
    options.height = 360;
    options.renderer = kind;
    std::string error;
    auto window = RealWindows::open(options, &error);
    engine::platform::Image image;
    if (!window) {
        ADD_FAILURE() << error;
        return image;
    }
    name = window->rendererChoice().name;
    engine::Preferences prefs;
    engine::Preferences::setActive(&prefs);
    engine::Random::seed(11);
    engine::EngineConfig config;
    config.headless = true;  // fixed steps and pictures decoded in the call; the window still draws
    {
        engine::Engine engine(std::move(window), nullptr, engine::platform::createSdlDecoders(), config);
        engine::InputScript input;
        EXPECT_TRUE(engine::InputScript::parse(script, input, nullptr));
        engine.setInputScript(std::move(input));
        engine::Assets::setRoot(SB_ASSETS_DIR);
        content::resetLaunchState();
        content::registerAll();
        auto services = installDesktopServices(engine, {}, "none", {});
        engine.loadScene(content::FIRST_SCENE);
        for (long i = 0; i < frames; ++i) {
            engine.stepFrame(1.0f / 60.0f);
        }
        EXPECT_TRUE(engine.window().renderer().readPixels(image));
    }
    engine::Preferences::setActive(nullptr);
    return image;
}

TEST(RendererChoice, OpenGlAndSoftwareDrawTheSameRun) {
    RealWindows windows;
    if (!windows.ready()) {
        GTEST_SKIP() << RealWindows::NO_SERVER;
    }
    // A run in play: the ball turning with an obstacle on it, the bear, the score, snow over the slope.
    constexpr long IN_PLAY = 900;
    const std::string tapOnTheTitle = "650 press 0 -0.3\n652 release 0 -0.3\n";
    std::string glName;
    std::string softwareName;
    const engine::platform::Image gl = gameFrame(engine::platform::RendererKind::Gl, IN_PLAY, glName, tapOnTheTitle);
    const engine::platform::Image software =
        gameFrame(engine::platform::RendererKind::Software, IN_PLAY, softwareName, tapOnTheTitle);
    EXPECT_EQ(glName, "opengl");
    EXPECT_EQ(softwareName, "software");
    ASSERT_EQ(gl.width, software.width);
    ASSERT_EQ(gl.height, software.height);
    ASSERT_EQ(gl.rgba.size(), software.rgba.size());
    ASSERT_FALSE(gl.rgba.empty());
    long within = 0;
    int worst = 0;
    for (std::size_t p = 0; p < gl.rgba.size(); p += 4) {
        int d = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            d = std::max(d, std::abs(int(gl.rgba[p + c]) - int(software.rgba[p + c])));
        }
        worst = std::max(worst, d);
        within += d <= 3 ? 1 : 0;
    }
    const long pixels = long(gl.rgba.size() / 4);
    std::printf("gl and software: %ld of %ld pixels within 3, worst %d\n", within, pixels, worst);
    EXPECT_GE(within, pixels * 999 / 1000);
}

}  // namespace
