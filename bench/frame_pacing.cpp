// Frame pacing of the real window: the game in a desktop window at its 60 fps
// target, played by the autoplayer for a while (a minute by default), with the
// time between the starts of consecutive frames recorded by a steady clock in
// the frame loop's network phase. Prints the distribution of the intervals,
// the peak memory and how much of it the textures took at most.
//
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/frame_pacing [seconds] [intervals.csv] [WxH] [auto|gl|software]
#include "GameRun.h"

#include "engine/Application.h"
#include "engine/Assets.h"
#include "ui/ZentavoIntroControl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const std::string csv = argc > 2 && std::string(argv[2]) != "-" ? argv[2] : "";
    engine::platform::WindowOptions wo;
    if (argc > 3 && std::sscanf(argv[3], "%dx%d", &wo.width, &wo.height) != 2) {
        wo.width = 0;
    }
    const std::string renderer = argc > 4 ? argv[4] : "auto";
    wo.renderer = renderer == "gl"         ? engine::platform::RendererKind::Gl
                  : renderer == "software" ? engine::platform::RendererKind::Software
                                           : engine::platform::RendererKind::Auto;
    if (!(seconds > 0) || wo.width <= 0 || wo.height <= 0 ||
        (renderer != "auto" && renderer != "gl" && renderer != "software")) {
        std::fprintf(stderr, "usage: frame_pacing [seconds] [intervals.csv|-] [WxH] [auto|gl|software]\n");
        return 2;
    }
    // As a launch does it: the intro's first picture decodes while the window opens.
    engine::Assets::setRoot(SB_ASSETS_DIR);
    auto pictures = std::make_unique<engine::PictureStore>(engine::platform::createSdlDecoders(),
                                                           engine::Engine::WINDOW_DECODING);
    pictures->setDrawDensity(engine::Engine::drawDensityFor(wo.width, wo.height, engine::EngineConfig{}));
    pictures->request(std::string(ZentavoIntroControl::FRAME_PREFIX) + "1");
    std::string error;
    auto window = engine::platform::createDesktopWindow(wo, &error);
    if (!window) {
        std::fprintf(stderr, "frame_pacing: %s (run it under xvfb-run)\n", error.c_str());
        return 1;
    }
    engine::EngineConfig config;
    config.maxFrames = static_cast<long>(seconds * 60.0);
    benchrun::GameRun run(std::move(window), config, false, nullptr, std::move(pictures));

    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> stamps;
    stamps.reserve(static_cast<std::size_t>(config.maxFrames) + 1);
    run.engine->addFrameHook([&stamps] { stamps.push_back(Clock::now()); });
    // The moment the first frame is handed to the screen, as the floor stamps its own.
    long long firstPresentNs = 0;
    run.engine->addPresentHook([&firstPresentNs] {
        if (firstPresentNs == 0) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            firstPresentNs = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
        }
    });
    const auto began = Clock::now();
    run.engine->run();
    const double wall = std::chrono::duration<double>(Clock::now() - began).count();

    std::vector<double> ms;
    for (std::size_t i = 1; i < stamps.size(); ++i) {
        ms.push_back(std::chrono::duration<double, std::milli>(stamps[i] - stamps[i - 1]).count());
    }
    if (ms.empty()) {
        std::fprintf(stderr, "frame_pacing: no frames\n");
        return 1;
    }
    if (!csv.empty()) {
        std::ofstream out(csv);
        out << "interval_ms\n";
        for (double v : ms) {
            out << v << "\n";
        }
    }
    const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const auto pct = [&sorted](double p) {
        return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * double(sorted.size())))];
    };
    const double target = 1000.0 / std::max(1, engine::Application::targetFrameRate());
    const long late = std::count_if(ms.begin(), ms.end(), [target](double v) { return v > 1.5 * target; });
    const long over25 = std::count_if(ms.begin(), ms.end(), [](double v) { return v > 25.0; });
    // The first interval holds the first frame's own drawing (and a GL driver building its shaders).
    const long over25Later = std::count_if(ms.begin() + 1, ms.end(), [](double v) { return v > 25.0; });
    const double longestLater = ms.size() > 1 ? *std::max_element(ms.begin() + 1, ms.end()) : 0.0;
    std::printf("first_present_unix_ns %lld\n", firstPresentNs);
    const auto choice = run.engine->window().rendererChoice();
    std::printf("renderer %s (%s)\n", choice.name.c_str(), choice.reason.c_str());
    std::printf("frame_pacing: %zu intervals over %.1f s at a %d fps target (%.2f ms)\n", ms.size(), wall,
                engine::Application::targetFrameRate(), target);
    std::printf("median_ms %.3f\np99_ms %.3f\nmean_ms %.3f\nmin_ms %.3f\nmax_ms %.3f\nover_1.5x_target %ld\n"
                "over_25ms %ld\nover_25ms_after_first %ld\nmax_after_first_ms %.3f\n",
                pct(0.5), pct(0.99), mean, sorted.front(), sorted.back(), late, over25, over25Later, longestLater);
    const auto& screen = run.engine->window().renderer();
    std::printf("texture_mb %.1f\npeak_texture_mb %.1f\n", double(screen.textureBytes()) / 1048576.0,
                double(screen.peakTextureBytes()) / 1048576.0);
    // The longest intervals and the frame each one ended at: scene loads show up here.
    std::vector<std::size_t> order(ms.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::partial_sort(order.begin(), order.begin() + static_cast<long>(std::min<std::size_t>(5, order.size())),
                      order.end(), [&ms](std::size_t a, std::size_t b) { return ms[a] > ms[b]; });
    for (std::size_t i = 0; i < std::min<std::size_t>(5, order.size()); ++i) {
        std::printf("long_interval frame %zu: %.1f ms\n", order[i] + 1, ms[order[i]]);
    }
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0 || line.rfind("VmRSS:", 0) == 0) {
            std::printf("%s\n", line.c_str());
        }
    }
    return 0;
}
