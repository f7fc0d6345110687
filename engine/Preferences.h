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
// A file that cannot be read or parsed is never trusted and never overwritten:
// the store starts empty (every key reads its default) and the bad file is moved
// aside to `prefs.ini.corrupt-<N>` so that nothing the player earned is lost for
// good. Keys are printable ASCII without spaces or '=' and do not start with '#'
// (that marks a comment); anything else is refused with a log line.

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
    void deleteKey(const std::string& key);
    void deleteAll();

    // True when the values changed since the last successful flush.
    bool isDirty() const;
    // Writes the file atomically when the values changed (or always, with `force`).
    // Returns false on an I/O failure, which is logged; the store stays dirty so
    // the next flush tries again. A memory-only store always succeeds.
    bool flush(bool force = false);
    // The backing file; empty for a memory-only store and one with another backing.
    const std::filesystem::path& file() const;

    // True for a key that the file format can hold.
    static bool isValidKey(const std::string& key);

    // Called on every accepted setInt (key, value) — the app hooks the trace here.
    std::function<void(const std::string& key, int value)> onWrite;

private:
    void load();
    void loadFromBacking();
    // The store's text, in the file's format.
    std::string serialise() const;
    // Moves an unreadable file out of the way and returns where it went (the file
    // itself when it is gone already); empty if it is still in place.
    std::filesystem::path moveAside();
    // Writes and renames the file; returns what went wrong, or nothing.
    std::string writeFile() const;

    std::filesystem::path _file;
    std::unique_ptr<PreferenceBacking> _backing;
    std::map<std::string, int> _values;
    bool _dirty = false;
    // A bad file that could not be moved aside yet: it must not be overwritten.
    bool _asidePending = false;
    // The last flush failed; it was logged once already.
    bool _flushFailing = false;
};

}  // namespace engine
