#pragma once
// The desktop's own game service: the signed-in player's leaderboards (best
// ten per identifier, with dates) and achievement progress in one small text
// file in the data folder, replaced atomically on every change the way the
// preference store is: a temporary file beside it, synced, then renamed over it.

#include "engine/Preferences.h"
#include "engine/platform/Services.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine::platform {

class FileGameServiceStore final : public MemoryGameServiceStore {
public:
    // Reads `file` now. An unreadable or damaged file is moved aside to
    // "<file>.corrupt-<N>" (with a log line) and the store starts empty.
    explicit FileGameServiceStore(std::filesystem::path file);
    // The same text kept by `backing` instead of a file (the page's local storage);
    // damaged text is kept aside by the backing.
    explicit FileGameServiceStore(std::unique_ptr<PreferenceBacking> backing);

    bool submitScore(const std::string& leaderboardId, int score, const std::string& date) override;
    bool reportAchievement(const std::string& achievementId, int percent) override;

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
    bool _keepOff = false;  // a bad file that could not be moved aside: never write over it
};

}  // namespace engine::platform
