#pragma once
// What keeps a save file from being written, as the player is told it, and
// when to try again. The preference store and the local game service each
// keep one:
//
//     SaveProblem _trouble{"Progress cannot be saved: "};
//     ...
//     if (!_trouble.mayTry(now)) return;          // still pausing after a failure
//     if (write() fails) { _trouble.failed(SaveProblem::reasonFor(errno)); _trouble.backOff(now); }
//     else { _trouble.cleared(); }
//     _trouble.tell(onProblem);                    // once per streak, and again if the reason changes
//
// A full disk rarely clears in the next frame, so the pause between tries
// doubles after each failure, from a second up to a minute.

#include <functional>
#include <string>

namespace engine {

class SaveProblem final {
public:
    explicit SaveProblem(std::string noticePrefix) : _prefix(std::move(noticePrefix)) {}

    // The notice ("Progress cannot be saved: disk full"); empty while saving works.
    const std::string& text() const { return _text; }
    // Sets the reason (empty clears it) without counting a failed save: a file
    // found unreadable at load, say. A new reason is told again.
    void set(const std::string& reason);
    // Hands a notice not told yet to `hook` (nothing while the hook is empty).
    void tell(const std::function<void(const std::string&)>& hook);

    // A save failed for `reason`: counted. True for the first failure of a
    // streak (the one worth a log line).
    bool failed(const std::string& reason);
    // After a failed automatic try: the next one waits, longer each time.
    void backOff(float now);
    // A save worked: the notice goes, the pause starts again from a second.
    // True when it ended a streak of failures.
    bool cleared();
    // Whether an automatic try is due; an explicit save always tries.
    bool mayTry(float now) const { return now >= _retryAt; }
    // The next automatic try goes at once, whatever the pause (game over, a purchase).
    void trySoon() { _retryAt = 0; }
    // Saves that failed since the last one that worked.
    int failedSaves() const { return _failedSaves; }

    // What a player can do something about, from a failed write's errno.
    static std::string reasonFor(int errorNumber);

    static constexpr float FIRST_RETRY_PAUSE = 1.0f;
    static constexpr float LONGEST_RETRY_PAUSE = 60.0f;

private:
    std::string _prefix;
    std::string _text;
    bool _told = true;
    float _retryAt = 0;
    float _retryPause = FIRST_RETRY_PAUSE;
    int _failedSaves = 0;
};

}  // namespace engine
