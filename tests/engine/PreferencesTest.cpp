#include "engine/Preferences.h"

#include "engine/Log.h"

#include "support/PermissionsBinding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using engine::Preferences;

namespace {

// Global because the log sink is a plain function with nowhere to carry a pointer to the running
// test. The fixture empties it before each test body.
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
    // N counts the terminating zero of the literal as well, so N - 1 drops just that one: "nul\0"
    // has N = 5 and yields four bytes, the last of them zero.
    return std::string(literal, N - 1);
}

// A file that is missing or cannot be opened gives an empty string, the same as an empty file, so
// check existence separately where the difference matters.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder must already exist, and a failed write is not reported. The stream closes on return,
// so a store opened afterwards sees all the bytes.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Looks up just the listed keys. A key that is in the store but not in the list goes unnoticed.
std::map<std::string, int> contents(const Preferences& prefs, const std::vector<std::string>& keys) {
    std::map<std::string, int> out;
    for (const auto& key : keys) {
        // getInt answers 0 for a missing key, so without this check an absent key would look like
        // a stored zero.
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
        // mkdtemp replaces the six X characters in place, which is why the pattern is a modifiable
        // string and is copied to _dir only after the call.
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        _file = _dir / "prefs.ini";
        g_log.clear();
        engine::setLogSink(&captureLog);
    }

    void TearDown() override {
        restoreLog();
        // With an error code, remove_all does not throw, so a cleanup problem cannot turn a
        // finished test into a failure.
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }

    fs::path aside(int n) const {
        fs::path out = _file;
        // += appends to the file name itself, where / would start a new path component: n = 1
        // gives prefs.ini.corrupt-1 beside prefs.ini.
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
    // The writing store is gone by now, so these values can come from the file alone. INT_MIN and
    // INT_MAX check that neither end is clamped or wrapped on the way.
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
    // The whole file is compared, so header, order and final newline are part of the contract.
    // numRocks was set first yet comes last, because lines are sorted by key and not by time of
    // setting.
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
        // Saved once before deleting, so that the file really holds the three keys and the second
        // flush has something to remove.
        ASSERT_TRUE(prefs.flush());
        prefs.deleteAll();
        EXPECT_TRUE(prefs.isDirty());
        EXPECT_FALSE(prefs.hasKey("coins"));
        // A default of -1 tells a deleted key from one that still holds its old 1 or was merely
        // reset to 0.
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

// A file as a player's editor, a crash or a stray tool may leave it, and what
// the game makes of it: the values that survive, and whether the original had
// to be kept aside because something in it was left out or changed.
struct FileCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    std::string bytes;
    // Compared as a whole map: a key from CASE_KEYS that is loaded but not listed here fails the
    // case just as a lost one does.
    std::map<std::string, int> survivors;
    bool keptAside = false;
};

std::string caseName(const ::testing::TestParamInfo<FileCase>& tested) {
    return tested.param.name;
}

// The keys looked up after loading each case. A new case whose file uses another key must add it
// here, or its survival cannot be seen. "absent" appears in no file and must never turn up.
const std::vector<std::string> CASE_KEYS{"coins", "highScore", "bear_1", "a", "b",
                                         "com.skellowbrumb.game.doublefigures", "absent"};

class PreferencesHandEditedFile : public PreferencesFile, public ::testing::WithParamInterface<FileCase> {};

// Harmless files take the early return: no log, no copy, nothing to save. For the others the test
// goes through a full repair: load, copy aside, flush, then load again to see that the damage is
// not found a second time.
TEST_P(PreferencesHandEditedFile, KeepsWhatCanBeReadAndTheOriginalWhenAnythingIsLeftOut) {
    const FileCase& c = GetParam();
    writeBytes(_file, c.bytes);

    Preferences prefs(_file);
    EXPECT_EQ(contents(prefs, CASE_KEYS), c.survivors);
    EXPECT_TRUE(prefs.problem().empty()) << prefs.problem();
    if (!c.keptAside) {
        // The text after << is evaluated only when the check fails, so g_log[0] is read only when
        // there is a line to show.
        EXPECT_TRUE(g_log.empty()) << g_log[0];
        EXPECT_FALSE(fs::exists(aside(1)));
        EXPECT_FALSE(prefs.isDirty());
        EXPECT_EQ(readBytes(_file), c.bytes) << "a readable file is left as it is";
        return;
    }
    // Each left-out line is logged, and the copy is named.
    ASSERT_FALSE(g_log.empty());
    EXPECT_NE(g_log.back().find("prefs.ini.corrupt-1"), std::string::npos) << g_log.back();
    ASSERT_TRUE(fs::exists(aside(1)));
    EXPECT_EQ(readBytes(aside(1)), c.bytes);
    EXPECT_TRUE(prefs.isDirty()) << "what survived is written back";

    ASSERT_TRUE(prefs.flush());
    // Emptied so that the check below judges the second load alone, without the complaints from
    // the first.
    g_log.clear();
    Preferences again(_file);
    EXPECT_EQ(contents(again, CASE_KEYS), c.survivors);
    EXPECT_TRUE(g_log.empty()) << "the rewritten file reads cleanly: " << g_log[0];
    EXPECT_EQ(readBytes(aside(1)), c.bytes) << "the kept copy is left alone";
    EXPECT_FALSE(fs::exists(aside(2)));
}

INSTANTIATE_TEST_SUITE_P(
    Preferences, PreferencesHandEditedFile,
    ::testing::Values(
        // Written by the game, or edited harmlessly: everything survives, nothing is kept aside.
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
                 {{"com.skellowbrumb.game.doublefigures", 1}}},
        FileCase{"crlf", "coins=5\r\nhighScore=2\r\n", {{"coins", 5}, {"highScore", 2}}},
        FileCase{"oldMacCr", "# Skellow Brumb preferences\rcoins=5\rhighScore=2\r", {{"coins", 5}, {"highScore", 2}}},
        FileCase{"mixedLineEnds", "coins=5\rhighScore=2\r\n\r\nbear_1=1\n", {{"coins", 5}, {"highScore", 2}, {"bear_1", 1}}},
        FileCase{"byteOrderMark", "\xef\xbb\xbf" "coins=5\n", {{"coins", 5}}},
        FileCase{"bomAndCrlf", "\xef\xbb\xbf# note\r\ncoins=5\r\n", {{"coins", 5}}},
        FileCase{"blankLines", "\ncoins=5\n\n   \nhighScore=2\n\n", {{"coins", 5}, {"highScore", 2}}},
        FileCase{"trailingSpace", "coins=5 \nhighScore=2\t\n", {{"coins", 5}, {"highScore", 2}}},
        FileCase{"spacesAroundEquals", "  coins = 127\nhighScore\t=\t3\n", {{"coins", 127}, {"highScore", 3}}},
        FileCase{"plusSign", "coins=+127\n", {{"coins", 127}}},
        FileCase{"indentedComment", "   # bought on Tuesday\ncoins=5\n", {{"coins", 5}}},
        FileCase{"controlInComment", bytes("# note\x00\x01\ncoins=5\n"), {{"coins", 5}}},
        // Lines that make no sense are left out; the rest survives and the original is kept.
        FileCase{"oneBadLineAmongGood", "coins=5\nhighScore\nbear_1=1\n", {{"coins", 5}, {"bear_1", 1}}, true},
        FileCase{"notANumber", "coins=abc\nhighScore=3\n", {{"highScore", 3}}, true},
        FileCase{"emptyKey", "=5\ncoins=1\n", {{"coins", 1}}, true},
        FileCase{"emptyValue", "coins=\nhighScore=3\n", {{"highScore", 3}}, true},
        FileCase{"onlyMinus", "coins=-\n", {}, true},
        FileCase{"twoSigns", "coins=+-5\n", {}, true},
        FileCase{"fraction", "coins=1.5\n", {}, true},
        FileCase{"spaceInsideNumber", "coins=1 000\n", {}, true},
        FileCase{"truncatedLastLine", "coins=5\nhighSc", {{"coins", 5}}, true},
        FileCase{"spaceInKey", "my coins=5\n", {}, true},
        FileCase{"controlInKey", "co\x01ins=5\nhighScore=2\n", {{"highScore", 2}}, true},
        FileCase{"secondEquals", "coins=5=6\n", {}, true},
        FileCase{"repeatedKeyKeepsTheFirst", "coins=5\ncoins=6\n", {{"coins", 5}}, true},
        FileCase{"garbageBytes", bytes("\x7f" "ELF\x02\x01\x00\xff\xfe=\x10\n\x80\x81"), {}, true},
        FileCase{"zeroBytes", std::string(64, '\0'), {}, true},
        // Beyond the int range: clamped to it, and the original kept all the same.
        FileCase{"tooBig", "coins=99999999999\n", {{"coins", INT_MAX}}, true},
        FileCase{"tooSmall", "coins=-2147483649\n", {{"coins", INT_MIN}}, true},
        FileCase{"absurdlyLong", "coins=" + std::string(5000, '9') + "\n", {{"coins", INT_MAX}}, true}),
    caseName);

TEST_F(PreferencesFile, ALinkedFileStaysALinkAndKeepsItsMode) {
    const fs::path real = _dir / "elsewhere.ini";
    writeBytes(real, "coins=4\n");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    // The target is relative, so it resolves against the folder that holds the link, not the
    // working directory.
    fs::create_symlink("elsewhere.ini", _file);

    Preferences prefs(_file);
    EXPECT_EQ(prefs.getInt("coins"), 4);
    prefs.setInt("coins", 9);
    ASSERT_TRUE(prefs.flush());

    EXPECT_TRUE(fs::is_symlink(_file));
    // Read through the real path: had the save put a new file in place of the link, this one would
    // still say 4.
    EXPECT_EQ(Preferences(real).getInt("coins"), 9);
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PreferencesFile, LeftoverTemporariesOfAnyKindNeverBlockSaving) {
    const fs::path tmp = _dir / "prefs.ini.tmp";
    const fs::path victim = _dir / "victim";
    writeBytes(victim, "untouched");
    using Plant = void (*)(const fs::path& tmp, const fs::path& victim);
    // The lambdas capture nothing, so they convert to the plain function pointer. What they need
    // arrives as arguments, and those that have no use for the second path leave it unnamed.
    const std::vector<std::pair<const char*, Plant>> leftovers{
        {"empty folder", [](const fs::path& t, const fs::path&) { fs::create_directory(t); }},
        {"folder with files",
         [](const fs::path& t, const fs::path&) {
             fs::create_directories(t / "inner");
             writeBytes(t / "inner" / "x", "x");
         }},
        {"link to another file", [](const fs::path& t, const fs::path& v) { fs::create_symlink(v, t); }},
        {"dangling link", [](const fs::path& t, const fs::path&) { fs::create_symlink("nowhere", t); }},
        {"fifo", [](const fs::path& t, const fs::path&) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }},
        {"half file", [](const fs::path& t, const fs::path&) { writeBytes(t, "coins=9\nhigh"); }},
    };
    int coins = 0;
    for (const auto& [what, plant] : leftovers) {
        // Needs the temporary's name to be free, which the previous round's save must have seen
        // to. Creating a link or fifo over a leftover would fail.
        plant(tmp, victim);
        Preferences prefs(_file);
        // The value goes up each round, so the store always has a change to save. Setting the
        // number already on disk would make the flush succeed without writing, and the planted
        // obstacle would go untested.
        prefs.setInt("coins", ++coins);
        // The fifo case would hang here if the store opened the leftover for writing, since such
        // an open waits for a reader.
        EXPECT_TRUE(prefs.flush()) << what << ": " << (g_log.empty() ? "" : g_log.back());
        EXPECT_EQ(Preferences(_file).getInt("coins"), coins) << what;
        // symlink_status looks at the link itself. A plain exists(tmp) follows it and would report
        // a dangling link as already gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(tmp))) << what;
        EXPECT_EQ(readBytes(victim), "untouched") << what << ": a planted link is never written through";
    }
}

// Numbers 1 and 3 are taken beforehand, so the first damaged load must fill the gap at 2 and the
// next must skip to 4. Loading is enough to make the copy, as neither store is flushed.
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
    // The folder is moved whole, which frees the name prefs.ini for the save below.
    EXPECT_TRUE(fs::is_directory(aside(1)));
    prefs.setInt("coins", 1);
    EXPECT_TRUE(prefs.flush());
    EXPECT_EQ(Preferences(_file).getInt("coins"), 1);
}

TEST_F(PreferencesFile, LeftoverTemporaryFileFromACrashIsIgnored) {
    writeBytes(_file, "coins=4\n");
    writeBytes(_dir / "prefs.ini.tmp", "coins=9\nhigh");
    Preferences prefs(_file);
    // 4 comes from the real file. The temporary says 9, so reading it by mistake would show at
    // once.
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
    // With nothing to save, a flush counts as a success and not as a failure.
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

    // Writes what the store holds in memory, which is coins alone, so the marker disappears.
    EXPECT_TRUE(prefs.flush(true));
    EXPECT_FALSE(Preferences(_file).hasKey("marker")) << "a forced flush writes anyway";
}

TEST_F(PreferencesFile, CreatesTheFolderWhenMissing) {
    // Two folder levels are missing, so creating only the innermost one would not be enough.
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
    // Fatal on a mismatch because the next line indexes g_log[0].
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_NE(g_log[0].find("cannot save"), std::string::npos) << g_log[0];

    EXPECT_FALSE(prefs.flush());
    EXPECT_EQ(g_log.size(), 1u) << "a failing streak is logged once, not every frame";
}

TEST_F(PreferencesFile, ReadOnlyFolderFailsTheFlush) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    // Read and search permission remain, so the folder can be looked into but no file can be
    // created or renamed in it.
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
    // Holds the old file open across the save. After a swap this handle still leads to the old
    // contents, whereas a rewrite in place would show it the new ones.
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
    // The delay after the first save grows by 120 microseconds a round, from 0 to 2,880. Rounds
    // share one file, so a later writer starts from whatever the kill before it left behind.
    for (int round = 0; round < 25; ++round) {
        // Lets the child report its first save. Without that signal an early kill could come
        // before any file exists, and the round would prove nothing.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child stays in the endless loop below until it is killed, so it never returns into
        // the test framework or runs the fixture's cleanup on the shared folder.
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
                    // The result is named only to quiet the warning about an ignored write. A lost
                    // signal shows up in the parent as a failed read.
                    [[maybe_unused]] const ssize_t n = ::write(ready[1], &signal, 1);
                }
            }
        }
        ::close(ready[1]);
        char signal = 0;
        // The parent has closed its own writing end, so if the child dies early this read returns
        // 0 instead of waiting forever.
        const bool heard = ::read(ready[0], &signal, 1) == 1;
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(round * 120));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Checked only after the kill and the wait, so a failure here leaves no writer running.
        ASSERT_TRUE(heard && signal == 'y') << "the writer could not save at all";

        Preferences prefs(_file);
        ASSERT_TRUE(g_log.empty()) << "round " << round << ": " << g_log[0];
        ASSERT_GE(prefs.getInt("generation"), 1) << "round " << round;
        for (int k = 0; k < KEYS; ++k) {
            // The default of -1 matters for key0, whose right value is 0: with the usual default a
            // missing key0 would pass.
            ASSERT_EQ(prefs.getInt("key" + std::to_string(k), -1), k) << "round " << round;
        }
    }
}

class PreferencesKeys : public PreferencesFile, public ::testing::WithParamInterface<std::string> {};

TEST_P(PreferencesKeys, KeysTheFileCannotHoldAreRefused) {
    Preferences prefs(_file);
    int writes = 0;
    // Counts the notifications, to show that a refused key is not announced as a write either.
    prefs.onWrite = [&writes](const std::string&, int) { ++writes; };
    prefs.setInt(GetParam(), 5);
    EXPECT_FALSE(prefs.hasKey(GetParam()));
    EXPECT_FALSE(prefs.isDirty());
    EXPECT_EQ(writes, 0);
    // The refusal is logged exactly once, by setInt. Looking the key up adds no line.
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
    // Called for a set that changes nothing too, so coins = 3 is heard twice, while deleteKey is
    // not reported.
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
    // Without a file there is nothing to write, but the flush still succeeds and clears the dirty
    // flag, so callers need no special case.
    EXPECT_TRUE(prefs.flush());
    EXPECT_FALSE(prefs.isDirty());
    EXPECT_EQ(prefs.getInt("coins"), 3);
}

TEST(Preferences, ActiveStoreCanBeSwappedAndFallsBackToMemory) {
    // Taken while no store is installed, so this is the built-in memory store. Its address is
    // compared later to show that the same object comes back.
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

        // Installed again on purpose, so that the store is the active one when the scope ends and
        // its destructor has to take it out.
        Preferences::setActive(&installed);
    }
    EXPECT_EQ(&Preferences::active(), &fallback) << "a store that goes away uninstalls itself";
}

}  // namespace

namespace {

// A folder whose disk is full: a tiny tmpfs filled to the brim when the test may
// mount one (root), otherwise a file size limit that makes every write fail the
// same way a full disk does, as far as the store can tell.
class FullDisk final {
public:
    explicit FullDisk(const fs::path& dir) : _dir(dir) {
        // Mounts over an existing folder, which hides what was in it until the unmount. Without
        // the right to mount, the call fails and the size limit below takes over.
        if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=16k") == 0) {
            _mounted = true;
            std::ofstream filler(dir / "filler", std::ios::binary);
            const std::string block(4096, 'x');
            // 64 blocks of 4 KiB would be 256 KiB against a 16 KiB disk, so the loop ends early
            // when the stream fails. Flushing each block brings the error out at once instead of
            // leaving it in the buffer.
            for (int i = 0; i < 64 && filler; ++i) {
                filler.write(block.data(), static_cast<std::streamsize>(block.size()));
                filler.flush();
            }
            return;
        }
        ::getrlimit(RLIMIT_FSIZE, &_saved);
        rlimit none = _saved;
        // Only the soft limit drops to 0. The hard limit stays, so an ordinary user may raise the
        // soft one again in free().
        none.rlim_cur = 0;
        // By default SIGXFSZ ends the process. Ignored, it lets the write return an error instead,
        // and this must be set before the limit is. The limit binds the whole process, not just
        // this folder.
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &none);
        _limited = true;
    }
    ~FullDisk() {
        free();
        // Must happen before the fixture deletes the temporary folder, as a mount point cannot be
        // removed. Detaching works even if a file inside is still open.
        if (_mounted) {
            ::umount2(_dir.c_str(), MNT_DETACH);
        }
    }
    // A copy would undo the same mount or limit a second time.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool realDiskFull() const { return _mounted; }
    // Room again.
    void free() {
        // _mounted stays true after the filler is gone, because the destructor still has to
        // unmount.
        if (_mounted) {
            std::error_code ec;
            fs::remove(_dir / "filler", ec);
        }
        // Cleared once undone, since free() runs again from the destructor. The limit is lifted
        // before the old handler returns, so no write can meet the limit with the default action
        // in force.
        if (_limited) {
            ::setrlimit(RLIMIT_FSIZE, &_saved);
            std::signal(SIGXFSZ, _oldHandler);
            _limited = false;
        }
    }

private:
    fs::path _dir;
    bool _mounted = false;
    bool _limited = false;
    rlimit _saved{};
    void (*_oldHandler)(int) = SIG_DFL;
};

}  // namespace

TEST_F(PreferencesFile, AFullDiskTellsThePlayerOnceKeepsTheProgressAndRetriesLessAndLess) {
    const fs::path disk = _dir / "disk";
    fs::create_directory(disk);
    // The store is built before the disk fills up, so loading finds a plain missing file and the
    // trouble starts with the first save.
    const fs::path file = disk / "prefs.ini";
    Preferences prefs(file);
    std::vector<std::string> told;
    prefs.onProblem = [&told](const std::string& text) { told.push_back(text); };

    auto full = std::make_unique<FullDisk>(disk);
    // 3,000 frames at 60 a second, the progress changing all the while.
    for (int frame = 0; frame < 3000; ++frame) {
        // A new value every 100 frames keeps the store dirty. The last one comes at frame 2900: 40
        // + 29 = 69, the number expected below.
        if (frame % 100 == 0) {
            prefs.setInt("coins", 40 + frame / 100);
        }
        prefs.autoFlush(static_cast<float>(frame) / 60.0f);
    }
    ASSERT_EQ(told.size(), 1u) << "once, not every frame";
    // The store names the cause only for a real full disk. The size limit produces a different
    // error, which is reported as a general write error.
    EXPECT_EQ(told[0], full->realDiskFull() ? "Progress cannot be saved: disk full"
                                            : "Progress cannot be saved: write error");
    EXPECT_EQ(prefs.problem(), told[0]);
    EXPECT_EQ(prefs.getInt("coins"), 69) << "the progress is kept in memory";
    EXPECT_TRUE(prefs.isDirty());
    // Tries at 0, 1, 3, 7, 15 and 31 seconds into the 50 seconds: six, not 3,000.
    EXPECT_EQ(prefs.failedSaves(), 6);
    EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(),
                            [](const std::string& l) { return l.find("cannot save") != std::string::npos; }),
              1)
        << "one log line per streak";
    EXPECT_FALSE(fs::exists(disk / "prefs.ini.tmp")) << "a failed save leaves no temporary behind";

    // Game over asks for a try at once; still full, still one notice.
    prefs.saveSoon();
    // saveSoon lifts the pause, so this try happens at 50 seconds instead of 63. It fails, raising
    // the count from 6 to 7 without a second notice.
    EXPECT_FALSE(prefs.autoFlush(50.0f));
    EXPECT_EQ(prefs.failedSaves(), 7);
    EXPECT_EQ(told.size(), 1u);

    // Room again: the next try saves and the problem is gone.
    full->free();
    prefs.saveSoon();
    EXPECT_TRUE(prefs.autoFlush(50.5f));
    EXPECT_TRUE(prefs.problem().empty());
    // A success ends the streak and sets the count back to zero.
    EXPECT_EQ(prefs.failedSaves(), 0);
    EXPECT_FALSE(prefs.isDirty());
    EXPECT_EQ(Preferences(file).getInt("coins"), 69);
    full.reset();
}

TEST_F(PreferencesFile, TheRetryPauseStopsGrowingAtAMinuteAndAnExplicitFlushAlwaysTries) {
    // A plain file where the folder should be: every save fails, root or not.
    writeBytes(_dir / "blocked", "not a folder");
    const fs::path file = _dir / "blocked" / "prefs.ini";
    Preferences prefs(file);
    std::string told;
    prefs.onProblem = [&told](const std::string& text) { told = text; };
    prefs.setInt("coins", 1);
    // An hour: 0, 1, 3, 7, 15, 31, 63 s, then every 60 s up to 3,600 s.
    for (int second = 0; second <= 3600; ++second) {
        prefs.autoFlush(static_cast<float>(second));
    }
    // The seven tries up to 63 seconds are followed by 3537 / 60 = 58 more in whole numbers, 65 in
    // all, the last at 3543. The pause after the one of 32 seconds is 60 and not 64.
    EXPECT_EQ(prefs.failedSaves(), 7 + (3600 - 63) / 60);
    EXPECT_EQ(told, "Progress cannot be saved: write error");

    // Quitting: an explicit flush tries whatever the pause.
    fs::remove(_dir / "blocked");
    // The automatic retry would not be due before 3603 seconds, so this success shows that flush
    // ignores the pause. It also has to create the folder that the plain file was blocking.
    EXPECT_TRUE(prefs.flush());
    EXPECT_EQ(Preferences(file).getInt("coins"), 1);
    EXPECT_TRUE(prefs.problem().empty());
}

TEST_F(PreferencesFile, ASaveThatCannotBeOpenedForReadingIsNotCorruptAndNeverSavedOver) {
    writeBytes(_file, "coins=40\n");
    fs::permissions(_file, fs::perms::none);
    // Failures come back as numbers, one per step, because a failed assertion inside a forked
    // child would not reach the parent's test result.
    const int failed = withPermissionsBinding(_dir, [](const fs::path& dir) {
        std::vector<std::string> told;
        Preferences prefs(dir / "prefs.ini");
        prefs.onProblem = [&told](const std::string& text) { told.push_back(text); };
        if (prefs.hasKey("coins")) {
            return 1;
        }
        prefs.setInt("coins", 1);
        // The folder is writable, so swapping in a new file would work despite the old one's
        // permissions. The refusal has to come from the store, for the automatic and the explicit
        // save alike.
        if (prefs.autoFlush(0) || prefs.flush()) {
            return 2;  // it must not write over the file
        }
        // Two refused saves, but exactly one notice, with its own text instead of the general
        // write error.
        if (told != std::vector<std::string>{"Progress cannot be saved: the save file cannot be read"}) {
            return 3;
        }
        return prefs.getInt("coins") == 1 ? 0 : 4;
    });
    EXPECT_EQ(failed, 0);
    // Access is given back first, as otherwise readBytes would return an empty string for a normal
    // user.
    fs::permissions(_file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readBytes(_file), "coins=40\n");
    EXPECT_FALSE(fs::exists(aside(1))) << "nothing to keep aside: the file is not corrupt";
}
