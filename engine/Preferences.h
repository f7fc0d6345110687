#pragma once
// The platform's preference store: integers under string keys that survive a
// restart of the game. The best score, the coins, the bought bears and the
// achievements all live here.
//
// A store is either in memory only (tests, and the game until the app installs
// a real one) or backed by a small text file, `prefs.ini`:
//
//     # Skellow Brumb preferences
//     coins=42
//     highScore=17
//
// one `key=value` line per key, keys sorted, decimal values. The file is read
// once, when the store is made, and written by `flush`. A write goes to
// `prefs.ini.tmp` in the same folder, is synced, then renamed over the old
// file, so a crash or a pulled plug at any moment leaves either the old file or
// the new one, never half of one.
//
// The file is read the way a person edits it: CRLF or CR line ends, a byte order
// mark, blank lines, blanks around '=' and "+127" are all fine. A line that
// still makes no sense is dropped with a log line and the rest is kept; the
// file as it was is then copied aside to `prefs.ini.corrupt-<N>` first, so
// nothing the player earned is lost for good. Something that is no file at all
// (a folder, a pipe, a huge file) is moved aside and the store starts empty. A
// file that is there but cannot be opened for reading (permissions) is not
// corrupt: the store starts empty and never saves over it. Keys are printable
// ASCII without spaces or '=' and do not start with '#' (that marks a
// comment); anything else is refused with a log line.
//
// A save that fails (a full disk, a read-only folder) keeps everything in
// memory; the game is told once per streak of failures through `onProblem`,
// and `autoFlush` tries again with a growing pause instead of every frame.

#include "engine/SaveProblem.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

// Somewhere other than a file that keeps the store's text (the browser's local
// storage). The store reads it once and writes it whole, in the same format as
// the file; keeping a bad text aside is the backing's own business.
class PreferenceBacking {
public:
    virtual ~PreferenceBacking() = default;
    // Where the text lives, for log lines.
    virtual std::string name() const = 0;
    // The saved text; false when nothing was saved yet.
    virtual bool read(std::string& text) = 0;
    // Replaces the saved text; returns what went wrong, or nothing.
    virtual std::string write(const std::string& text) = 0;
    // Copies an unreadable text out of the way; returns where it went, or nothing on failure.
    virtual std::string keepAside() = 0;
};

class Preferences final {
public:
    // The store the game reads and writes. Until one is installed, an in-memory store.
    static Preferences& active();
    // Installs `store` (not owned; it must outlive its use). nullptr goes back to
    // the in-memory default.
    static void setActive(Preferences* store);

    // Memory only, never touches disk.
    Preferences();
    // Loads `file` now; `flush` writes it back.
    explicit Preferences(std::filesystem::path file);
    // Loads from `backing` now; `flush` writes to it.
    explicit Preferences(std::unique_ptr<PreferenceBacking> backing);
    ~Preferences();

    // A store is tied to its file and may be installed as the active one, so it
    // is neither copied nor moved.
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Values and keys.
    int getInt(const std::string& key, int defaultValue = 0) const;
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key) const;
    // Every value, by key.
    const std::map<std::string, int>& values() const { return _values; }
    void deleteKey(const std::string& key);
    void deleteAll();

    // True when the values changed since the last successful flush.
    bool isDirty() const;
    // Writes the file atomically when the values changed (or always, with `force`).
    // Returns false on an I/O failure, which is logged; the store stays dirty so
    // the next flush tries again. A memory-only store always succeeds.
    bool flush(bool force = false);
    // The frame loop's save: like `flush`, but after a failure it waits before
    // trying again (one second, then doubling up to a minute). `now` is in seconds.
    bool autoFlush(float now);
    // The next `autoFlush` tries at once, whatever the pause (game over, a purchase).
    void saveSoon();
    // What keeps the store from saving, as the player is told it ("Progress
    // cannot be saved: disk full"); empty while saving works.
    const std::string& problem() const;
    // Saves that failed since the last one that worked.
    int failedSaves() const;
    // The backing file; empty for a memory-only store and one with another backing.
    const std::filesystem::path& file() const;

    // True for a key that the file format can hold.
    static bool isValidKey(const std::string& key);

    // Called on every accepted setInt (key, value) — the app hooks the trace here.
    std::function<void(const std::string& key, int value)> onWrite;
    // Called once when saving starts to fail (and again if the reason changes),
    // with `problem()`. A problem found while loading is reported at the first
    // save after the hook is set.
    std::function<void(const std::string& text)> onProblem;

private:
    void load();
    void loadFromBacking();
    // Takes the values of a text; a text with dropped lines is kept aside.
    void loadText(const std::string& text, const std::string& where);
    // Keeps the unreadable original before anything is saved over it; false when it cannot.
    bool keepOriginal(std::string& failure);
    void tellProblem();
    // The store's text, in the file's format.
    std::string serialise() const;
    // Moves an unreadable file out of the way and returns where it went (the file
    // itself when it is gone already); empty if it is still in place.
    std::filesystem::path moveAside();
    // Writes and renames the file; returns what went wrong, or nothing.
    std::string writeFile(int* errorNumber) const;

    std::filesystem::path _file;
    std::unique_ptr<PreferenceBacking> _backing;
    std::map<std::string, int> _values;
    bool _dirty = false;
    // A bad file that could not be moved aside yet: it must not be overwritten.
    bool _asidePending = false;
    // With `_asidePending`: the text to copy aside (the file itself is moved when empty).
    std::string _original;
    bool _haveOriginal = false;
    // The file is there but could not be read: never save over it.
    bool _unreadable = false;
    // What keeps it from saving, and when autoFlush tries again.
    SaveProblem _trouble{"Progress cannot be saved: "};
};

}  // namespace engine
