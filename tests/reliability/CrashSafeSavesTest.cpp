// The game killed outright (SIGKILL: no handler, no flush, no goodbye) at
// random moments while it plays by itself, over and over on the same data
// folder: every time, prefs.ini still loads whole, and every value the trace
// reported as saved is in it.
//
// The trace reports a value the moment the game sets it; the store writes the
// file at the end of that frame. So a value of the trace's last frame may be
// killed on its way to the disk: then the file holds the value from before that
// frame, never anything older, never half of either.

#include "engine/Preferences.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers the game plays ten times slower; a few kills there check
// the restart path for memory errors, the release build does the fifty.
constexpr int KILLS = 12;
#else
constexpr int KILLS = 50;
#endif
constexpr unsigned MOMENTS_SEED = 20240611;
// Long enough that the game never stops by itself before its kill comes.
constexpr long FRAME_LIMIT = 200000;
// A kill waits at most this long for its moment; a game over comes well before.
constexpr long LAST_MOMENT_FRAME = 20000;

fs::path scratch() {
    const char* dir = std::getenv("TEST_TMPDIR");
    return fs::path(dir != nullptr ? dir : "/tmp") / "crash-safe-saves";
}

struct Save {
    long frame = 0;
    std::string key;
    int value = 0;
};

// The whole lines of the trace: the frame of the last one, and every save.
struct TraceSoFar {
    long lastFrame = -1;
    std::vector<Save> saves;
};

std::optional<long> numberAfter(const std::string& line, const std::string& field) {
    const std::size_t at = line.find("\"" + field + "\":");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return std::strtol(line.c_str() + at + field.size() + 3, nullptr, 10);
}

std::optional<std::string> textAfter(const std::string& line, const std::string& field) {
    const std::string marker = "\"" + field + "\":\"";
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t from = at + marker.size();
    const std::size_t to = line.find('"', from);
    if (to == std::string::npos) {
        return std::nullopt;
    }
    return line.substr(from, to - from);
}

// Reads what the game has added to its trace since the last look.
class TraceReader final {
public:
    explicit TraceReader(fs::path file) : _file(std::move(file)) {}

    const TraceSoFar& poll() {
        std::ifstream in(_file, std::ios::binary);
        if (!in) {
            return _seen;
        }
        in.seekg(static_cast<std::streamoff>(_offset));
        std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        _offset += chunk.size();
        _pending += chunk;
        std::size_t pos = 0;
        while (true) {
            const std::size_t end = _pending.find('\n', pos);
            if (end == std::string::npos) {
                break;  // a line still being written is not reported yet
            }
            take(_pending.substr(pos, end - pos));
            pos = end + 1;
        }
        _pending.erase(0, pos);
        return _seen;
    }

private:
    void take(const std::string& line) {
        const std::optional<long> frame = numberAfter(line, "frame");
        if (!frame) {
            return;
        }
        _seen.lastFrame = *frame;
        if (textAfter(line, "event") == std::string("save")) {
            const std::optional<std::string> key = textAfter(line, "key");
            const std::optional<long> value = numberAfter(line, "value");
            if (key && value) {
                _seen.saves.push_back({*frame, *key, static_cast<int>(*value)});
            }
        }
    }

    fs::path _file;
    std::size_t _offset = 0;
    std::string _pending;
    TraceSoFar _seen;
};

// The file's keys and values as the store reads them; nothing when it would
// refuse the file.
std::optional<std::map<std::string, int>> loadedValues(const fs::path& prefsFile, const fs::path& checkFolder) {
    std::error_code ec;
    fs::remove_all(checkFolder, ec);
    fs::create_directories(checkFolder);
    const fs::path copy = checkFolder / "prefs.ini";
    fs::copy_file(prefsFile, copy);
    std::ifstream in(copy, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    in.close();

    const engine::Preferences prefs(copy);
    if (!fs::exists(copy) || fs::exists(checkFolder / "prefs.ini.corrupt-1")) {
        return std::nullopt;  // refused and moved aside
    }
    std::map<std::string, int> values;
    std::string line;
    std::istringstream lines(buffer.str());
    while (std::getline(lines, line)) {
        const std::size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, eq);
        values[key] = prefs.getInt(key);
    }
    return values;
}

class GameProcess final {
public:
    GameProcess(const fs::path& dataDir, const fs::path& trace, unsigned long long seed) {
        const std::vector<std::string> args = {SB_EXECUTABLE, "--headless", "--autoplay",
                                               "--seed", std::to_string(seed),
                                               "--frames", std::to_string(FRAME_LIMIT),
                                               "--data-dir", dataDir.string(),
                                               "--trace", trace.string()};
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        _started = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() {
        if (_started && !_reaped) {
            kill();
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return _started; }
    // True while it runs.
    bool running() {
        if (_reaped) {
            return false;
        }
        int status = 0;
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            _reaped = true;
            return false;
        }
        return true;
    }
    void kill() {
        if (_reaped) {
            return;
        }
        ::kill(_pid, SIGKILL);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _reaped = true;
    }

private:
    pid_t _pid = -1;
    bool _started = false;
    bool _reaped = false;
};

// When to kill: at a frame of play, or just after the trace reports a game
// over's save, with a short extra wait that lands inside the file's write.
struct Moment {
    bool afterGameOverSave = false;
    long frame = 0;
    std::chrono::microseconds extra{0};
};

bool momentHasCome(const Moment& m, const TraceSoFar& trace) {
    if (trace.lastFrame >= LAST_MOMENT_FRAME) {
        return true;
    }
    if (!m.afterGameOverSave) {
        return trace.lastFrame >= m.frame;
    }
    for (const Save& s : trace.saves) {
        if (s.key == "coins" || s.key == "highScore") {
            return true;
        }
    }
    return false;
}

TEST(CrashSafeSaves, KilledAtRandomMomentsTheSavedValuesSurvive) {
    const fs::path root = scratch();
    const fs::path dataDir = root / "data";
    const fs::path trace = root / "trace.jsonl";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(dataDir);

    std::mt19937 moments(MOMENTS_SEED);
    // Kills in play fall before and after the first game over: the built-in
    // player often lasts ten thousand frames, and a launch killed after its
    // game over has settled must still hold its coins.
    std::uniform_int_distribution<long> anyFrame(1, LAST_MOMENT_FRAME - 1);
    std::uniform_int_distribution<int> extraMicros(0, 3000);

    // What the file held after the previous kill: the values a launch starts from.
    std::map<std::string, int> onDisk;
    int killsInPlay = 0;
    int killsAfterSaves = 0;
    int gameOverSaves = 0;
    int inFlight = 0;  // kills that caught a value on its way to the file

    for (int kill = 0; kill < KILLS; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        Moment m;
        m.afterGameOverSave = kill % 2 == 1;
        m.frame = anyFrame(moments);
        m.extra = std::chrono::microseconds(extraMicros(moments));
        fs::remove(trace, ec);

        GameProcess game(dataDir, trace, static_cast<unsigned long long>(kill + 1));
        ASSERT_TRUE(game.started()) << SB_EXECUTABLE;
        TraceReader reader(trace);
        while (game.running()) {
            if (momentHasCome(m, reader.poll())) {
                std::this_thread::sleep_for(m.extra);
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        game.kill();
        (m.afterGameOverSave ? killsAfterSaves : killsInPlay) += 1;

        const TraceSoFar& t = reader.poll();
        ASSERT_GE(t.lastFrame, 0) << "the game wrote no trace before it was killed";

        // The game itself never found a file it had to move aside.
        for (const fs::directory_entry& e : fs::directory_iterator(dataDir)) {
            ASSERT_EQ(e.path().filename().string().find("prefs.ini.corrupt"), std::string::npos)
                << e.path();
        }
        // sessionNumber is saved on the first frame, so every launch has a file.
        ASSERT_TRUE(fs::exists(dataDir / "prefs.ini"));
        const std::optional<std::map<std::string, int>> loaded =
            loadedValues(dataDir / "prefs.ini", root / "check");
        ASSERT_TRUE(loaded) << "prefs.ini does not load after the kill";

        // Per key: the last value the trace reported, and the value before the
        // trace's last frame (the one that may still be on its way).
        std::map<std::string, int> last;
        std::map<std::string, int> settled = onDisk;
        for (const Save& s : t.saves) {
            last[s.key] = s.value;
            if (s.frame < t.lastFrame) {
                settled[s.key] = s.value;
            }
            if (s.key == "coins" || s.key == "highScore") {
                ++gameOverSaves;
            }
        }
        for (const auto& [key, value] : last) {
            const auto it = loaded->find(key);
            const auto before = settled.find(key);
            if (it != loaded->end() && it->second == value) {
                continue;
            }
            // Only a value of the last frame may be missing, and then the file holds
            // the one before it (or, for a key that was never saved before, nothing).
            if (before == settled.end()) {
                EXPECT_TRUE(it == loaded->end())
                    << key << " holds " << it->second << ", a value the trace never saved";
            } else {
                ASSERT_TRUE(it != loaded->end()) << key << " is lost: the trace saved " << before->second;
                EXPECT_EQ(it->second, before->second)
                    << key << " holds neither the last saved value " << value << " nor the one before it";
            }
            ++inFlight;
        }
        for (const char* key : {"coins", "highScore"}) {
            const auto before = settled.find(key);
            if (before != settled.end()) {
                ASSERT_TRUE(loaded->count(key)) << key;
                EXPECT_GE(loaded->at(key), before->second) << key << " went below its saved value";
            }
        }
        // Keys this launch never touched are as the previous kill left them.
        for (const auto& [key, value] : onDisk) {
            if (last.count(key) == 0) {
                ASSERT_TRUE(loaded->count(key)) << key << " disappeared";
                EXPECT_EQ(loaded->at(key), value) << key;
            }
        }
        onDisk = *loaded;
    }

    // The moments did reach the writes they are about.
    EXPECT_EQ(killsInPlay + killsAfterSaves, KILLS);
    EXPECT_GT(gameOverSaves, KILLS / 2) << "too few game overs were saved before the kills";
    EXPECT_GT(onDisk["coins"], 0);
    RecordProperty("valuesCaughtInFlight", inFlight);
    fs::remove_all(root, ec);
}

}  // namespace
