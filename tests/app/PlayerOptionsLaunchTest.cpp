// The player's options as a launch meets them: from the command line for one
// launch only, or from a prefs.ini a previous launch saved. Play itself is the
// same with the options that only change what is seen or heard.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path scratch(const std::string& name) {
    fs::path dir = fs::path(::testing::TempDir()) / ("sb-options-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    return dir;
}

// The trace of an autoplayed launch of `frames` frames.
std::string play(const fs::path& dir, const std::string& args, long frames = 9000) {
    const fs::path trace = dir / "trace.jsonl";
    const std::string cmd = std::string("env -u DISPLAY SDL_AUDIODRIVER=dummy ") + SB_EXECUTABLE +
                            " --headless --autoplay --seed 5 --frames " + std::to_string(frames) + " --data-dir " +
                            (dir / "data").string() + " --trace " + trace.string() + " " + args + " >" +
                            (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(dir / "out.txt");
    return slurp(trace);
}

// The trace without its setting lines and its volumes: what happened in play.
std::string playEvents(const std::string& trace) {
    std::istringstream in(trace);
    std::string out;
    std::string line;
    const std::regex volume(R"("volume":[-0-9.e]+)");
    while (std::getline(in, line)) {
        if (line.find("\"event\":\"setting\"") == std::string::npos) {
            out += std::regex_replace(line, volume, "") + "\n";
        }
    }
    return out;
}

}  // namespace

TEST(PlayerOptions, LessMotionAndVolumesLeavePlayAsItWasAndAreNotSaved) {
    const fs::path plain = scratch("plain");
    const fs::path changed = scratch("changed");
    const std::string base = play(plain, "", 20000);
    const std::string with = play(changed, "--reduced-motion --music-volume 40 --effects-volume 30", 20000);
    ASSERT_NE(base.find("\"event\":\"gameOver\""), std::string::npos) << "a run was played";
    EXPECT_EQ(playEvents(base), playEvents(with));
    EXPECT_NE(with.find(R"("name":"reducedMotion","value":1,"from":"command line")"), std::string::npos);
    // What is played is the game's volume under the player's: the intro's first
    // gasp is asked for at 0.8.
    EXPECT_NE(base.find(R"("name":"bear_gasp","volume":0.8,)"), std::string::npos);
    EXPECT_NE(with.find(R"("name":"bear_gasp","volume":0.24000001,)"), std::string::npos) << with.substr(0, 800);
    const std::string prefs = slurp(changed / "data" / "prefs.ini");
    for (const char* key : {"reducedMotion", "musicVolume", "effectsVolume"}) {
        EXPECT_EQ(prefs.find(key), std::string::npos) << key << " was saved:\n" << prefs;
    }
}

TEST(PlayerOptions, ASavedSlowerGameIsReadBackAndItsRunKeptApart) {
    const fs::path dir = scratch("slow");
    std::ofstream(dir / "data" / "prefs.ini") << "gameSpeed=70\neffectsVolume=0\n";
    const std::string trace = play(dir, "", 20000);
    EXPECT_NE(trace.find(R"("name":"gameSpeed","value":70,"from":"saved")"), std::string::npos);
    EXPECT_EQ(trace.find("\"event\":\"sfx\""), std::string::npos) << "effects at 0 are silent";
    const std::regex over(R"("event":"gameOver","score":([0-9]+),"best":[0-9]+,"gameSpeed":70)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(trace, m, over)) << "the run is marked with its speed";
    const std::string prefs = slurp(dir / "data" / "prefs.ini");
    EXPECT_NE(prefs.find("highScoreAt70=" + m[1].str()), std::string::npos) << prefs;
    EXPECT_EQ(prefs.find("highScore="), std::string::npos) << prefs;
    const std::string service = slurp(dir / "data" / "gameservice.txt");
    EXPECT_EQ(service.find("score\t"), std::string::npos) << "no score reaches the leaderboard:\n" << service;
}

TEST(PlayerOptions, BadValuesOnTheCommandLineAreRefused) {
    for (const char* args : {"--game-speed 75", "--game-speed", "--music-volume 45", "--effects-volume 110"}) {
        const std::string cmd = std::string(SB_EXECUTABLE) + " --headless --frames 1 " + args + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
    }
}
