#pragma once
// The command line of skellow-brumb. Parsing never exits by itself: it says
// what to do, so tests can try every argument.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    long frames = -1;
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string assetsDir;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool windowGiven = false;  // --window was on the command line
    bool fullscreen = false;
    std::string renderer = "auto";  // "auto", "gl" or "software"
    std::string inputFile;
    std::string traceFile;
    std::string replayFile;  // a recorded run to play instead of the game
    std::string exportBest;  // write the best run's replay here and exit
    std::string recordDir;   // keep every run's replay here too
    std::string screenshotFile;
    long screenshotAt = -1;
    std::string localTime;
    std::string platform;
    std::string scoreServer;
    bool autoplay = false;
    std::string ads;        // "none" or "house"; empty: the build setting
    std::string adsConfig;  // where the advert policy comes from; empty: the build setting
    bool verbose = false;  // detail lines of the log on standard error too
    // The player's options for this launch only (not saved); -1: as saved.
    int gameSpeed = -1;     // 100, 90, 80 or 70
    int musicVolume = -1;   // 0..100 in steps of 10
    int effectsVolume = -1;
    bool reducedMotion = false;
    bool showHelp = false;
    bool showVersion = false;
};

struct ParseResult {
    bool ok = true;
    std::string error;  // what was wrong, for the message before the usage
    Options options;
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usage();
// Hands the player's options given on the command line to the game, for this launch.
void applyPlayerOptions(const Options& options);
// The same text as usage(), as a man page (section 6).
std::string manPage(const std::string& version);

}  // namespace app
