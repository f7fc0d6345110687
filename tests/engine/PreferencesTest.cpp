#include "engine/Preferences.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using engine::Preferences;

namespace {

std::vector<std::string> g_log;

void captureLog(const char* line) {
    g_log.emplace_back(line);
}

void quietLog(const char*) {}

// Back to what the test runner set up: quiet unless SB_TEST_LOG asks for the log.
void restoreLog() {
    engine::setLogSink(std::getenv("SB_TEST_LOG") != nullptr ? nullptr : &quietLog);
}

// A literal with its embedded zero bytes kept.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::map<std::string, int> contents(const Preferences& prefs, const std::vector<std::string>& keys) {
    std::map<std::string, int> out;
    for (const auto& key : keys) {
        if (prefs.hasKey(key)) {
            out[key] = prefs.getInt(key);
        }
    }
    return out;
}

// Each test gets its own folder for prefs.ini and a captured log.
class PreferencesFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        _file = _dir / "prefs.ini";
        g_log.clear();
        engine::setLogSink(&captureLog);
    }

    void TearDown() override {
        restoreLog();
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }

    fs::path aside(int n) const {
        fs::path out = _file;
        out += ".corrupt-" + std::to_string(n);
        return out;
    }

    fs::path _dir;
    fs::path _file;
};

TEST_F(PreferencesFile, ValuesSurviveARelaunch) {
    {
        Preferences prefs(_file);
        prefs.setInt("highScore", 17);
        prefs.setInt("coins", -3);
        prefs.setInt("min", INT_MIN);
        prefs.setInt("max", INT_MAX);
        prefs.setInt("com.skellowbrumb.game.superman", 1);
        ASSERT_TRUE(prefs.flush());
    }
    Preferences again(_file);
    EXPECT_EQ(again.getInt("highScore"), 17);
    EXPECT_EQ(again.getInt("coins"), -3);
    EXPECT_EQ(again.getInt("min"), INT_MIN);
    EXPECT_EQ(again.getInt("max"), INT_MAX);
    EXPECT_EQ(again.getInt("com.skellowbrumb.game.superman"), 1);
    EXPECT_FALSE(again.isDirty());
    EXPECT_TRUE(g_log.empty());
}

TEST_F(PreferencesFile, FileHoldsSortedKeyValueLines) {
    Preferences prefs(_file);
    prefs.setInt("numRocks", 250);
    prefs.setInt("coins", 42);
    prefs.setInt("highScore", -1);
    ASSERT_TRUE(prefs.flush());
    EXPECT_EQ(readBytes(_file), "# Skellow Brumb preferences\ncoins=42\nhighScore=-1\nnumRocks=250\n");
    EXPECT_FALSE(fs::exists(_dir / "prefs.ini.tmp"));
}

TEST_F(PreferencesFile, MissingFileIsAFreshInstallWithoutComplaint) {
    Preferences prefs(_file);
    EXPECT_FALSE(prefs.hasKey("coins"));
    EXPECT_EQ(prefs.getInt("coins"), 0);
    EXPECT_EQ(prefs.getInt("coins", 7), 7);
    EXPECT_FALSE(prefs.isDirty());
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(fs::exists(_file)) << "loading alone must not create the file";
}

TEST_F(PreferencesFile, DeleteAllEmptiesTheStoreAndTheFile) {
    {
        Preferences prefs(_file);
        prefs.setInt("coins", 5);
        prefs.setInt("bear_3", 1);
        prefs.setInt("sessionNumber", 9);
        ASSERT_TRUE(prefs.flush());
        prefs.deleteAll();
        EXPECT_TRUE(prefs.isDirty());
        EXPECT_FALSE(prefs.hasKey("coins"));
        EXPECT_EQ(prefs.getInt("bear_3", -1), -1);
        ASSERT_TRUE(prefs.flush());
    }
    Preferences again(_file);
    EXPECT_EQ(contents(again, {"coins", "bear_3", "sessionNumber"}).size(), 0u);
    EXPECT_EQ(readBytes(_file), "# Skellow Brumb preferences\n");
}

TEST_F(PreferencesFile, DeleteKeyRemovesOnlyThatKey) {
    {
        Preferences prefs(_file);
        prefs.setInt("coins", 5);
        prefs.setInt("highScore", 8);
        ASSERT_TRUE(prefs.flush());
        prefs.deleteKey("coins");
        EXPECT_TRUE(prefs.isDirty());
        ASSERT_TRUE(prefs.flush());
    }
    Preferences again(_file);
    EXPECT_EQ(contents(again, {"coins", "highScore"}), (std::map<std::string, int>{{"highScore", 8}}));
}

struct FileCase {
    const char* name;
    std::string bytes;
    std::map<std::string, int> values;
};

std::string caseName(const ::testing::TestParamInfo<FileCase>& tested) {
    return tested.param.name;
}

class PreferencesGoodFile : public PreferencesFile, public ::testing::WithParamInterface<FileCase> {};

TEST_P(PreferencesGoodFile, LoadsEveryLine) {
    const FileCase& c = GetParam();
    writeBytes(_file, c.bytes);
    Preferences prefs(_file);
    std::vector<std::string> keys;
    for (const auto& [key, value] : c.values) {
        keys.push_back(key);
    }
    keys.emplace_back("absent");
    EXPECT_EQ(contents(prefs, keys), c.values);
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(fs::exists(aside(1)));
    EXPECT_EQ(readBytes(_file), c.bytes) << "a good file is left as it is";
}

INSTANTIATE_TEST_SUITE_P(
    Preferences, PreferencesGoodFile,
    ::testing::Values(
        FileCase{"empty", "", {}},
        FileCase{"headerOnly", "# Skellow Brumb preferences\n", {}},
        FileCase{"written", "# Skellow Brumb preferences\ncoins=42\nhighScore=17\n",
                 {{"coins", 42}, {"highScore", 17}}},
        FileCase{"lastLineWithoutNewline", "coins=42\nhighScore=17", {{"coins", 42}, {"highScore", 17}}},
        FileCase{"unsorted", "highScore=17\ncoins=42\n", {{"coins", 42}, {"highScore", 17}}},
        FileCase{"negative", "coins=-12\n", {{"coins", -12}}},
        FileCase{"intLimits", "a=2147483647\nb=-2147483648\n", {{"a", INT_MAX}, {"b", INT_MIN}}},
        FileCase{"leadingZeros", "coins=007\n", {{"coins", 7}}},
        FileCase{"dottedKey", "com.skellowbrumb.game.doublefigures=1\n",
                 {{"com.skellowbrumb.game.doublefigures", 1}}}),
    caseName);

class PreferencesCorruptFile : public PreferencesFile, public ::testing::WithParamInterface<FileCase> {};

TEST_P(PreferencesCorruptFile, StartsEmptyAndKeepsTheFileAside) {
    const std::string original = GetParam().bytes;
    writeBytes(_file, original);

    Preferences prefs(_file);
    EXPECT_FALSE(prefs.hasKey("coins"));
    EXPECT_FALSE(prefs.hasKey("highScore"));
    EXPECT_EQ(prefs.getInt("coins"), 0);
    EXPECT_FALSE(prefs.isDirty());
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_NE(g_log[0].find("prefs.ini.corrupt-1"), std::string::npos) << g_log[0];
    EXPECT_FALSE(fs::exists(_file));
    ASSERT_TRUE(fs::exists(aside(1)));
    EXPECT_EQ(readBytes(aside(1)), original);

    // Playing on writes a fresh file and leaves the kept copy alone.
    prefs.setInt("coins", 3);
    ASSERT_TRUE(prefs.flush());
    EXPECT_EQ(Preferences(_file).getInt("coins"), 3);
    EXPECT_EQ(readBytes(aside(1)), original);
}

INSTANTIATE_TEST_SUITE_P(
    Preferences, PreferencesCorruptFile,
    ::testing::Values(
        FileCase{"garbageBytes", bytes("\x7f" "ELF\x02\x01\x00\xff\xfe=\x10\n\x80\x81"), {}},
        FileCase{"zeroBytes", std::string(64, '\0'), {}},
        FileCase{"notANumber", "coins=abc\n", {}},
        FileCase{"emptyKey", "=5\n", {}},
        FileCase{"emptyValue", "coins=\n", {}},
        FileCase{"onlyMinus", "coins=-\n", {}},
        FileCase{"plusSign", "coins=+5\n", {}},
        FileCase{"tooBig", "coins=99999999999\n", {}},
        FileCase{"tooSmall", "coins=-2147483649\n", {}},
        FileCase{"fraction", "coins=1.5\n", {}},
        FileCase{"trailingSpace", "coins=5 \n", {}},
        FileCase{"carriageReturn", "coins=5\r\n", {}},
        FileCase{"noEquals", "coins\n", {}},
        FileCase{"oneBadLineAmongGood", "coins=5\nhighScore\nbear_1=1\n", {}},
        FileCase{"truncatedLastLine", "coins=5\nhighSc", {}},
        FileCase{"blankLine", "coins=5\n\nhighScore=2\n", {}},
        FileCase{"spaceInKey", "my coins=5\n", {}},
        FileCase{"controlInKey", "co\x01ins=5\n", {}},
        FileCase{"secondEquals", "coins=5=6\n", {}},
        FileCase{"repeatedKey", "coins=5\ncoins=6\n", {}},
        FileCase{"byteOrderMark", "\xef\xbb\xbf" "coins=5\n", {}},
        FileCase{"controlInComment", bytes("# note\x00\x01\ncoins=5\n"), {}}),
    caseName);

TEST_F(PreferencesFile, KeptCopiesAreNeverOverwritten) {
    writeBytes(aside(1), "first");
    writeBytes(aside(3), "third");
    writeBytes(_file, "coins=abc\n");
    { Preferences prefs(_file); }
    EXPECT_EQ(readBytes(aside(1)), "first");
    EXPECT_EQ(readBytes(aside(2)), "coins=abc\n") << "the first free number is used";
    EXPECT_EQ(readBytes(aside(3)), "third");

    writeBytes(_file, "=5\n");
    { Preferences prefs(_file); }
    EXPECT_EQ(readBytes(aside(2)), "coins=abc\n");
    EXPECT_EQ(readBytes(aside(4)), "=5\n");
}

TEST_F(PreferencesFile, AFolderInPlaceOfTheFileIsMovedAside) {
    fs::create_directory(_file);
    Preferences prefs(_file);
    EXPECT_FALSE(prefs.hasKey("coins"));
    EXPECT_EQ(g_log.size(), 1u);
    EXPECT_TRUE(fs::is_directory(aside(1)));
    prefs.setInt("coins", 1);
    EXPECT_TRUE(prefs.flush());
    EXPECT_EQ(Preferences(_file).getInt("coins"), 1);
}

TEST_F(PreferencesFile, LeftoverTemporaryFileFromACrashIsIgnored) {
    writeBytes(_file, "coins=4\n");
    writeBytes(_dir / "prefs.ini.tmp", "coins=9\nhigh");
    Preferences prefs(_file);
    EXPECT_EQ(prefs.getInt("coins"), 4);
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(fs::exists(aside(1)));

    prefs.setInt("coins", 5);
    ASSERT_TRUE(prefs.flush());
    EXPECT_EQ(Preferences(_file).getInt("coins"), 5);
    EXPECT_FALSE(fs::exists(_dir / "prefs.ini.tmp"));
}

TEST_F(PreferencesFile, CrashBeforeTheFirstSaveLeavesAFreshInstall) {
    writeBytes(_dir / "prefs.ini.tmp", "coins=9\nhigh");
    Preferences prefs(_file);
    EXPECT_FALSE(prefs.hasKey("coins"));
    EXPECT_TRUE(g_log.empty());
}

TEST_F(PreferencesFile, FlushWritesOnlyWhenSomethingChanged) {
    Preferences prefs(_file);
    EXPECT_TRUE(prefs.flush());
    EXPECT_FALSE(fs::exists(_file)) << "nothing changed, nothing written";

    prefs.setInt("coins", 5);
    EXPECT_TRUE(prefs.isDirty());
    ASSERT_TRUE(prefs.flush());
    EXPECT_FALSE(prefs.isDirty());

    // Mark the file so a rewrite would show.
    writeBytes(_file, "coins=5\nmarker=1\n");
    prefs.setInt("coins", 5);
    prefs.deleteKey("absent");
    EXPECT_FALSE(prefs.isDirty()) << "the same value again is no change";
    EXPECT_TRUE(prefs.flush());
    EXPECT_EQ(Preferences(_file).getInt("marker"), 1);

    EXPECT_TRUE(prefs.flush(true));
    EXPECT_FALSE(Preferences(_file).hasKey("marker")) << "a forced flush writes anyway";
}

TEST_F(PreferencesFile, CreatesTheFolderWhenMissing) {
    const fs::path nested = _dir / "xdg" / "skellow-brumb" / "prefs.ini";
    Preferences prefs(nested);
    prefs.setInt("coins", 2);
    ASSERT_TRUE(prefs.flush());
    EXPECT_EQ(Preferences(nested).getInt("coins"), 2);
}

TEST_F(PreferencesFile, UnwritableFolderFailsTheFlushQuietly) {
    // A plain file where the folder should be: no one, root included, can write there.
    writeBytes(_dir / "blocked", "not a folder");
    Preferences prefs(_dir / "blocked" / "prefs.ini");
    prefs.setInt("coins", 2);
    EXPECT_FALSE(prefs.flush());
    EXPECT_TRUE(prefs.isDirty()) << "kept for the next try";
    EXPECT_EQ(prefs.getInt("coins"), 2);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_NE(g_log[0].find("cannot save"), std::string::npos) << g_log[0];

    EXPECT_FALSE(prefs.flush());
    EXPECT_EQ(g_log.size(), 1u) << "a failing streak is logged once, not every frame";
}

TEST_F(PreferencesFile, ReadOnlyFolderFailsTheFlush) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    fs::permissions(_dir, fs::perms::owner_read | fs::perms::owner_exec);
    Preferences prefs(_file);
    prefs.setInt("coins", 2);
    EXPECT_FALSE(prefs.flush());
    EXPECT_TRUE(prefs.isDirty());
    fs::permissions(_dir, fs::perms::owner_all);
    EXPECT_TRUE(prefs.flush()) << "works again once the folder can be written";
    EXPECT_EQ(Preferences(_file).getInt("coins"), 2);
}

TEST_F(PreferencesFile, ASaveReplacesTheFileInsteadOfRewritingIt) {
    // Given a reader that opened the old file before the save
    writeBytes(_file, "coins=4\n");
    std::ifstream before(_file, std::ios::binary);
    ASSERT_TRUE(before);

    // When the store saves new values
    Preferences prefs(_file);
    prefs.setInt("coins", 123456);
    ASSERT_TRUE(prefs.flush());

    // Then the old file was never touched: it was swapped for a complete new one.
    const std::string old{std::istreambuf_iterator<char>(before), std::istreambuf_iterator<char>()};
    EXPECT_EQ(old, "coins=4\n");
    EXPECT_EQ(readBytes(_file), "# Skellow Brumb preferences\ncoins=123456\n");
}

TEST_F(PreferencesFile, KillingTheWriterNeverLeavesAHalfFile) {
    // A writer keeps saving a large store (so that a save takes a while and a
    // kill can land in the middle of one), bumping one counter each time, and is
    // killed at a different moment each round after its first save is in place.
    // Whatever is on disk afterwards must be one whole save.
    constexpr int KEYS = 20000;
    for (int round = 0; round < 25; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::setLogSink([](const char*) {});
            ::close(ready[0]);
            Preferences prefs(_file);
            for (int k = 0; k < KEYS; ++k) {
                prefs.setInt("key" + std::to_string(k), k);
            }
            for (int generation = 1;; ++generation) {
                prefs.setInt("generation", generation);
                const bool saved = prefs.flush();
                if (generation == 1) {
                    const char signal = saved ? 'y' : 'n';
                    [[maybe_unused]] const ssize_t n = ::write(ready[1], &signal, 1);
                }
            }
        }
        ::close(ready[1]);
        char signal = 0;
        const bool heard = ::read(ready[0], &signal, 1) == 1;
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(round * 120));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(heard && signal == 'y') << "the writer could not save at all";

        Preferences prefs(_file);
        ASSERT_TRUE(g_log.empty()) << "round " << round << ": " << g_log[0];
        ASSERT_GE(prefs.getInt("generation"), 1) << "round " << round;
        for (int k = 0; k < KEYS; ++k) {
            ASSERT_EQ(prefs.getInt("key" + std::to_string(k), -1), k) << "round " << round;
        }
    }
}

class PreferencesKeys : public PreferencesFile, public ::testing::WithParamInterface<std::string> {};

TEST_P(PreferencesKeys, KeysTheFileCannotHoldAreRefused) {
    Preferences prefs(_file);
    int writes = 0;
    prefs.onWrite = [&writes](const std::string&, int) { ++writes; };
    prefs.setInt(GetParam(), 5);
    EXPECT_FALSE(prefs.hasKey(GetParam()));
    EXPECT_FALSE(prefs.isDirty());
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(g_log.size(), 1u);
    EXPECT_FALSE(Preferences::isValidKey(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Preferences, PreferencesKeys,
                         ::testing::Values(std::string(""), std::string("a=b"), std::string("a\nb"),
                                           std::string("a b"), std::string("#comment"),
                                           std::string("tab\there"), bytes("nul\0"),
                                           std::string("caf\xc3\xa9")));

TEST(Preferences, OnWriteHearsEverySet) {
    Preferences prefs;
    std::vector<std::pair<std::string, int>> heard;
    prefs.onWrite = [&heard](const std::string& key, int value) { heard.emplace_back(key, value); };
    prefs.setInt("coins", 3);
    prefs.setInt("coins", 3);
    prefs.setInt("highScore", 9);
    prefs.deleteKey("coins");
    const std::vector<std::pair<std::string, int>> expected{{"coins", 3}, {"coins", 3}, {"highScore", 9}};
    EXPECT_EQ(heard, expected);
}

TEST(Preferences, MemoryStoreNeverTouchesDisk) {
    Preferences prefs;
    EXPECT_TRUE(prefs.file().empty());
    prefs.setInt("coins", 3);
    EXPECT_TRUE(prefs.isDirty());
    EXPECT_TRUE(prefs.flush());
    EXPECT_FALSE(prefs.isDirty());
    EXPECT_EQ(prefs.getInt("coins"), 3);
}

TEST(Preferences, ActiveStoreCanBeSwappedAndFallsBackToMemory) {
    Preferences& fallback = Preferences::active();
    EXPECT_TRUE(fallback.file().empty());
    {
        Preferences installed;
        Preferences::setActive(&installed);
        EXPECT_EQ(&Preferences::active(), &installed);
        Preferences::active().setInt("coins", 8);
        EXPECT_EQ(installed.getInt("coins"), 8);
        Preferences::setActive(nullptr);
        EXPECT_EQ(&Preferences::active(), &fallback);

        Preferences::setActive(&installed);
    }
    EXPECT_EQ(&Preferences::active(), &fallback) << "a store that goes away uninstalls itself";
}

}  // namespace
