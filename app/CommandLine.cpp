#include "app/CommandLine.h"

#include "content/BuildSettings.h"
#include "engine/Application.h"
#include "engine/SmallTextFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace app {

namespace {
// Accepts plain digits: a sign, a space, a trailing letter or an empty string fails, and out is
// written only on success. The cap of 18 characters keeps the number inside a 64-bit long, whose
// largest value has 19 digits; leading zeros count towards the cap.
bool toLong(const std::string& s, long min, long max, long& out) {
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // strtol reports overflow through errno and does not clear it on success, so an old ERANGE
    // would otherwise reject a good number. Where long has 32 bits, this is what catches
    // 9999999999.
    errno = 0;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (errno == ERANGE || v < min || v > max) {
        return false;
    }
    out = v;
    return true;
}
}  // namespace

namespace {

struct HelpOption {
    const char* flag;
    const char* text;
};

// The options, in the order --help lists them. The man page is made from the same table.
constexpr HelpOption OPTIONS[] = {
    {"--headless", "run with no window and no sound, 1/60 s per frame, as fast as possible"},
    {"--frames N", "quit after N frames"},
    {"--seed N", "seed the random source (default: from the clock)"},
    {"--autoplay", "a built-in player taps through the title, plays runs and starts the next one"},
    {"--data-dir DIR", "where saves live (default: $XDG_DATA_HOME/skellow-brumb, usually ~/.local/share/skellow-brumb)"},
    {"--assets DIR", "where pictures and sounds are (default: assets/ next to the program, then the install prefix's "
                     "share/skellow-brumb/assets)"},
    {"--window WxH", "window size in pixels (default 1280x720, or the size the window had last time)"},
    {"--fullscreen", "start in fullscreen (F11 or Alt+Enter toggles)"},
    {"--renderer auto|gl|software",
     "what draws the window: OpenGL, SDL's software renderer, or auto (default): OpenGL where a GPU draws it, "
     "software where GL itself would draw on the CPU; auto honours SDL_RENDER_DRIVER"},
    {"--input FILE", "replay scripted input instead of the mouse and keyboard"},
    {"--trace FILE", "write one JSON event per line to FILE (- for standard output)"},
    {"--replay FILE", "watch a recorded run (a .replay file); with --headless, play it as fast as possible"},
    {"--export-best FILE", "write the best run's replay to FILE and exit"},
    {"--record-dir DIR", "also keep every run's replay in DIR (run-1.replay, run-2.replay, ...)"},
    {"--screenshot FILE", "write a PNG of the frame given by --screenshot-at"},
    {"--screenshot-at N", "the frame to capture (default 0)"},
    {"--local-time YYYY-MM-DDTHH:MM", "what the game takes as the local date and time (day or night colours)"},
    {"--platform NAME", "android, ios or web: which platform the game behaves as (web: the online score table)"},
    {"--score-server URL", "the online score table's server (http:// or https://)"},
    {"--ads none|house", "adverts between runs: none (and no advert request of any kind), or the game's own house "
                         "advert"},
    {"--ads-config URL", "where the advert policy document comes from (http, https or file://); read only with "
                         "--ads house"},
    {"--game-speed N", "100, 90, 80 or 70: the whole run at that share of its pace, for this launch (a slower run's "
                       "score is kept apart and not sent to any table)"},
    {"--reduced-motion", "no camera shake or flashing, thinner and slower snow, for this launch"},
    {"--music-volume N", "music volume in percent, 0 to 100 in steps of 10, for this launch"},
    {"--effects-volume N", "sound effects volume in percent, 0 to 100 in steps of 10, for this launch"},
    {"--verbose", "also print the platform stand-ins' and the sound system's chatter (the trace always has it)"},
    {"--help", "show this text"},
    {"--version", "show the version"},
};

struct HelpSection {
    std::string title;
    std::vector<std::string> lines;
};

std::vector<HelpSection> sections() {
    return {
        {"Controls",
         {"Click, tap, space or a gamepad's bottom button: start, jump, jump again in the air, play again.",
          "Escape or a gamepad's Start: pause and resume a run; on the title, the quit question.",
          "The pointer, or a gamepad's d-pad or left stick: move between a menu's buttons.",
          "F11 or Alt+Enter: fullscreen.",
          "R, or the watch button: on the game-over menu watch the run just played, on the title your best run;",
          "while it plays, hold the button or space for four times the speed; Escape, the cog or a tap on the",
          "REPLAY mark leaves (nothing is saved meanwhile)."}},
        {"Files",
         {"Saves live in $XDG_DATA_HOME/skellow-brumb/ (usually ~/.local/share/skellow-brumb/) or in --data-dir:",
          "prefs.ini (progress), gameservice.txt (local leaderboard, achievements), window.ini (window size),",
          "best.replay (your best run, to watch or share), shared/ (best runs shared as files).",
          "A line the game cannot read is left out and the rest is kept; the file as it was is copied aside",
          "first (prefs.ini.corrupt-1, ...). Something in a save's place that is no save (a folder, a huge",
          "file) is moved aside, and that save starts afresh. A save the game may not read (permissions) is",
          "left alone and never saved over, and the game says so on screen."}},
        {"Assets",
         {"Pictures and sounds come from --assets, else assets/ next to the program, else the install",
          "prefix's share/skellow-brumb/assets (found from the program's own folder), else",
          std::string(content::build::INSTALLED_ASSETS) + "."}},
        {"Platform",
         {std::string("Without --platform the game behaves as ") + content::build::DEFAULT_PLATFORM +
          " (a build setting)."}},
        {"Network",
         {"The game asks no server for anything unless told to. With --ads house and an http(s) address",
          "for the advert policy it fetches the policy once a launch; as --platform web it asks the",
          "--score-server for the score table when the player opens it.",
          "This build's defaults: adverts " + std::string(content::build::AD_MODE) + ", advert policy address " +
              (content::build::ADS_CONFIG_URL[0] != '\0' ? std::string(content::build::ADS_CONFIG_URL)
                                                         : std::string("none")) +
              "."}},
    };
}

}  // namespace

std::string usage() {
    std::string out = "Usage: skellow-brumb [options]\n"
                      "An endless arcade game: a bear rides a giant snowball down a snowy slope.\n"
                      "Options take their value as the next argument or after '=' (--seed 42, --seed=42).\n\n";
    for (const HelpOption& o : OPTIONS) {
        std::string flag = std::string("  ") + o.flag;
        // Pads the flag to 26 columns, or to two spaces past its end when it is longer. "  --seed
        // N" has 10 characters and grows to 26; "  --local-time YYYY-MM-DDTHH:MM" has 31 and grows
        // to 33, so its text starts further right but stays clear of the flag.
        flag.resize(std::max<size_t>(flag.size() + 2, 26), ' ');
        out += flag + o.text + "\n";
    }
    for (const HelpSection& s : sections()) {
        out += "\n" + s.title + ":\n";
        for (const std::string& line : s.lines) {
            out += "  " + line + "\n";
        }
    }
    return out;
}

namespace {
// roff: a leading dot or quote would be a request, a backslash an escape, a hyphen may break.
std::string roff(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    // Just the start of the whole string is guarded, so callers pass one output line at a time.
    // The loop leaves dots and quotes as they are, so looking at out[0] is enough. The inserted
    // pair prints nothing and moves the character off the first column, where roff looks for
    // requests.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) {
        out.insert(0, "\\&");
    }
    return out;
}
}  // namespace

std::string manPage(const std::string& version) {
    std::string out = ".TH SKELLOW\\-BRUMB 6 \"\" \"skellow\\-brumb " + roff(version) + "\" \"Games\"\n";
    out += ".SH NAME\nskellow\\-brumb \\- an endless arcade game: a bear rides a giant snowball down a snowy slope\n";
    out += ".SH SYNOPSIS\n.B skellow\\-brumb\n[\\fIoptions\\fR]\n";
    out += ".SH DESCRIPTION\nOptions take their value as the next argument or after '=' (\\-\\-seed 42, \\-\\-seed=42).\n";
    out += ".SH OPTIONS\n";
    for (const HelpOption& o : OPTIONS) {
        out += ".TP\n.B " + roff(o.flag) + "\n" + roff(o.text) + "\n";
    }
    for (const HelpSection& s : sections()) {
        std::string title = s.title;
        for (char& c : title) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        out += ".SH " + title + "\n";
        for (size_t i = 0; i < s.lines.size(); ++i) {
            out += roff(s.lines[i]) + "\n";
            // Controls are one item a line; the other sections' lines run on as sentences,
            // but for the files' first two (where saves live, and the three files).
            const bool breakAfter = s.title == "Controls" || (s.title == "Files" && i < 2);
            if (breakAfter && i + 1 < s.lines.size()) {
                out += ".br\n";
            }
        }
    }
    return out;
}

void applyPlayerOptions(const Options& o) {
    if (o.gameSpeed >= 0) {
        engine::Application::setOption("game-speed", std::to_string(o.gameSpeed));
    }
    if (o.musicVolume >= 0) {
        engine::Application::setOption("music-volume", std::to_string(o.musicVolume));
    }
    if (o.effectsVolume >= 0) {
        engine::Application::setOption("effects-volume", std::to_string(o.effectsVolume));
    }
    if (o.reducedMotion) {
        engine::Application::setOption("reduced-motion", "1");
    }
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
        // "--seed=42" is "--seed 42".
        std::string a = args[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = a.substr(eq + 1);
            a.resize(eq);
        }
        bool valueTaken = false;
        auto value = [&](std::string& out) {
            valueTaken = true;
            if (inlineValue) {
                if (inlineValue->empty()) {
                    return false;
                }
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--headless") {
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
        } else if (a == "--renderer") {
            if (!value(o.renderer) || (o.renderer != "auto" && o.renderer != "gl" && o.renderer != "software")) {
                return fail("--renderer takes auto, gl or software");
            }
        } else if (a == "--input") {
            if (!value(o.inputFile)) {
                return fail("--input needs a file");
            }
        } else if (a == "--replay") {
            if (!value(o.replayFile)) {
                return fail("--replay needs a replay file");
            }
        } else if (a == "--record-dir") {
            if (!value(o.recordDir)) {
                return fail("--record-dir needs a folder");
            }
        } else if (a == "--export-best") {
            if (!value(o.exportBest)) {
                return fail("--export-best needs a file to write");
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
        } else if (a == "--game-speed") {
            long p = 0;
            if (!value(v) || !toLong(v, 0, 100, p) || (p != 100 && p != 90 && p != 80 && p != 70)) {
                return fail("--game-speed takes 100, 90, 80 or 70");
            }
            o.gameSpeed = static_cast<int>(p);
        } else if (a == "--music-volume" || a == "--effects-volume") {
            long p = 0;
            if (!value(v) || !toLong(v, 0, 100, p) || p % 10 != 0) {
                return fail(a + " takes a percentage from 0 to 100 in steps of 10");
            }
            (a == "--music-volume" ? o.musicVolume : o.effectsVolume) = static_cast<int>(p);
        } else if (a == "--reduced-motion") {
            o.reducedMotion = true;
        } else if (a == "--score-server") {
            if (!value(o.scoreServer) ||
                (o.scoreServer.rfind("http://", 0) != 0 && o.scoreServer.rfind("https://", 0) != 0)) {
                return fail("--score-server needs an http:// or https:// address");
            }
        } else {
            // A pasted page of text is not worth echoing whole.
            return fail("unknown argument \"" + engine::shortened(args[i], 200) + "\"");
        }
        if (inlineValue && !valueTaken) {
            return fail(a + " takes no value");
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
