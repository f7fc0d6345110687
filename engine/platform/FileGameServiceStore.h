#pragma once
// The desktop's own game service: the signed-in player's leaderboards (best
// ten per identifier, with dates) and achievement progress in one small text
// file in the data folder, replaced atomically on every change the way the
// preference store is: a temporary file beside it, synced, then renamed over it.

#include "engine/Preferences.h"
#include "engine/SaveProblem.h"
#include "engine/platform/Services.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine::platform {

class FileGameServiceStore final : public MemoryGameServiceStore {
public:
    // Reads `file` now. Lines that make no sense are left out and the file as
    // it was is copied aside to "<file>.corrupt-<N>"; something that is no
    // file of ours (a folder, a huge file) is moved aside and the store starts
    // empty. A file that may not be read is never saved over. A save that
    // fails keeps the entries in memory, tells `onProblem`, and is tried again
    // by autoSave and flush.
    explicit FileGameServiceStore(std::filesystem::path file);
    // The same text kept by `backing` instead of a file (the page's local storage);
    // damaged text is kept aside by the backing.
    explicit FileGameServiceStore(std::unique_ptr<PreferenceBacking> backing);

    bool submitScore(const std::string& leaderboardId, int score, const std::string& date) override;
    bool reportAchievement(const std::string& achievementId, int percent) override;
    bool autoSave(float now) override;
    bool flush() override;
    // What keeps the store from saving, as the player is told it; empty while saving works.
    const std::string& problem() const { return _trouble.text(); }
    // Saves that failed since the last one that worked.
    int failedSaves() const { return _trouble.failedSaves(); }

    const std::filesystem::path& file() const { return _file; }
    // Identifiers the file format can hold: printable, no tabs or line breaks.
    static bool isValidId(const std::string& id);

private:
    void load();
    bool save();
    // An unreadable text is moved out of the way, or, where it cannot be, never written over.
    void keepAside(const std::string& why);
    std::string where() const;
    std::filesystem::path _file;
    std::unique_ptr<PreferenceBacking> _backing;
    // A file that may not be read, or a bad one that could not be kept aside:
    // never write over it, and tell the player why.
    void keepOff(const std::string& reason);
    bool _keepOff = false;
    std::string _keepOffReason;
    bool _dirty = false;  // entries a save has not taken yet
    SaveProblem _trouble{"Leaderboard cannot be saved: "};
};

}  // namespace engine::platform
