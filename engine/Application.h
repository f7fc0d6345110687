#pragma once
// The application as a whole: quitting, the frame rate it aims at, the
// options it was launched with, and the local clock (which tests and the
// command line may set).

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace engine {

struct LocalTime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;
    int hour = 12;  // 0..23
    int minute = 0;
    int second = 0;
};

class Application final {
public:
    static void quit() { _quitRequested = true; }
    static bool quitRequested() { return _quitRequested; }
    static int targetFrameRate() { return _targetFrameRate; }
    static void setTargetFrameRate(int fps) { _targetFrameRate = fps; }
    static bool isHeadless() { return _headless; }
    // Whether the player is with the game: false from the moment the window
    // loses focus or is minimised until it is back. A run pauses on the change.
    static bool hasFocus() { return _hasFocus; }
    // Whether the window sits on the task bar (its sound is off meanwhile).
    static bool isMinimized() { return _minimized; }

    // Launch options by name ("platform" ...); empty when not given.
    static std::string option(const std::string& name);
    static void setOption(const std::string& name, const std::string& value);

    static void loadScene(const std::string& name) { _pendingScene = name; }
    static const std::string& pendingScene() { return _pendingScene; }

    // The engine's side.
    static void reset();
    static void setHeadless(bool headless) { _headless = headless; }
    static void clearPendingScene() { _pendingScene.clear(); }
    static void setFocus(bool focused) { _hasFocus = focused; }
    static void setMinimized(bool minimized) { _minimized = minimized; }

private:
    static inline bool _quitRequested = false;
    static inline int _targetFrameRate = 60;
    static inline bool _headless = false;
    static inline std::string _pendingScene;
    static inline bool _hasFocus = true;
    static inline bool _minimized = false;
    static std::map<std::string, std::string>& options();
};

class Clock final {
public:
    static LocalTime localTime();
    static std::int64_t secondsSinceEpoch();
    // What the game takes as the local date and time from now on.
    static void setLocalTimeOverride(std::optional<LocalTime> time) { _override = time; }
    static std::optional<LocalTime> localTimeOverride() { return _override; }
    // Parses "YYYY-MM-DDTHH:MM"; false for anything else.
    static bool parseLocalTime(const std::string& text, LocalTime& out);

private:
    static inline std::optional<LocalTime> _override;
};

}  // namespace engine
