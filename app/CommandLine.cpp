#include "app/CommandLine.h"

#include "engine/Application.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace app {

namespace {
bool toLong(const std::string& s, long min, long max, long& out) {
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    errno = 0;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (errno == ERANGE || v < min || v > max) {
        return false;
    }
    out = v;
    return true;
}
}  // namespace

std::string usage() {
    return "Usage: skellow-brumb [options]\n"
           "\n"
           "  --headless              run with no window and no sound, 1/60 s per frame, as fast as possible\n"
           "  --frames N              quit after N frames\n"
           "  --seed N                seed the random source (default: from the clock)\n"
           "  --data-dir DIR          where saves live (default $XDG_DATA_HOME/skellow-brumb)\n"
           "  --assets DIR            where pictures and sounds are (default: next to the program)\n"
           "  --window WxH            window size in pixels (default 1280x720)\n"
           "  --fullscreen            start in fullscreen (F11 or Alt+Enter toggles)\n"
           "  --input FILE            replay scripted input instead of the mouse and keyboard\n"
           "  --trace FILE            write one JSON event per line to FILE (- for standard output)\n"
           "  --screenshot FILE       write a PNG of the frame given by --screenshot-at\n"
           "  --screenshot-at N       the frame to capture (default 0)\n"
           "  --local-time YYYY-MM-DDTHH:MM   what the game takes as the local date and time\n"
           "  --platform NAME         android, ios or web\n"
           "  --score-server URL      the online score table's server (http:// or https://)\n"
           "  --ads none|house        adverts between runs: none, or the game's own house advert\n"
           "  --ads-config URL        where the advert policy document comes from (http, https or file://)\n"
           "  --autoplay              a built-in player taps through the title, plays runs and starts the next one\n"
           "  --help                  show this text\n"
           "  --version               show the version\n";
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto fail = [&r](const std::string& what) {
        r.ok = false;
        r.error = what;
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--ads") {
            if (!value(o.ads) || (o.ads != "none" && o.ads != "house")) {
                return fail("--ads takes none or house");
            }
        } else if (a == "--ads-config") {
            if (!value(o.adsConfig) || (o.adsConfig.rfind("http://", 0) != 0 && o.adsConfig.rfind("https://", 0) != 0 &&
                                        o.adsConfig.rfind("file://", 0) != 0)) {
                return fail("--ads-config needs an http://, https:// or file:// address");
            }
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--help" || a == "-h") {
            o.showHelp = true;
        } else if (a == "--version") {
            o.showVersion = true;
        } else if (a == "--frames") {
            if (!value(v) || !toLong(v, 0, 1000000000L, o.frames)) {
                return fail("--frames needs a whole number of frames");
            }
        } else if (a == "--seed") {
            long s = 0;
            // A long is 32 bits in the browser build; there the largest seed is smaller.
            constexpr long MAX_SEED = long(std::min<long long>(999999999999999999LL, std::numeric_limits<long>::max()));
            if (!value(v) || !toLong(v, 0, MAX_SEED, s)) {
                return fail("--seed needs a whole number");
            }
            o.seed = static_cast<unsigned long long>(s);
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) {
                return fail("--data-dir needs a folder");
            }
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) {
                return fail("--assets needs a folder");
            }
        } else if (a == "--window") {
            long w = 0;
            long h = 0;
            const auto x = value(v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !toLong(v.substr(0, x), 160, 16384, w) ||
                !toLong(v.substr(x + 1), 120, 16384, h)) {
                return fail("--window needs a size such as 1280x720");
            }
            o.windowGiven = true;
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (a == "--input") {
            if (!value(o.inputFile)) {
                return fail("--input needs a file");
            }
        } else if (a == "--trace") {
            if (!value(o.traceFile)) {
                return fail("--trace needs a file, or - for standard output");
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) {
                return fail("--screenshot needs a file");
            }
        } else if (a == "--screenshot-at") {
            if (!value(v) || !toLong(v, 0, 1000000000L, o.screenshotAt)) {
                return fail("--screenshot-at needs a frame number");
            }
        } else if (a == "--local-time") {
            engine::LocalTime t;
            if (!value(o.localTime) || !engine::Clock::parseLocalTime(o.localTime, t)) {
                return fail("--local-time needs a date and time such as 2026-12-23T21:30");
            }
        } else if (a == "--platform") {
            if (!value(o.platform) || (o.platform != "android" && o.platform != "ios" && o.platform != "web")) {
                return fail("--platform needs one of android, ios, web");
            }
        } else if (a == "--score-server") {
            if (!value(o.scoreServer) ||
                (o.scoreServer.rfind("http://", 0) != 0 && o.scoreServer.rfind("https://", 0) != 0)) {
                return fail("--score-server needs an http:// or https:// address");
            }
        } else {
            return fail("unknown argument \"" + a + "\"");
        }
    }
    if (o.screenshotAt >= 0 && o.screenshotFile.empty()) {
        return fail("--screenshot-at needs --screenshot FILE");
    }
    if (!o.screenshotFile.empty() && o.screenshotAt < 0) {
        o.screenshotAt = 0;
    }
    if (o.frames >= 0 && o.screenshotAt >= o.frames) {
        return fail("--screenshot-at must be before the last frame given by --frames");
    }
    return r;
}

}  // namespace app
