#include "game/GameSettings.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "services/ServiceIds.h"

namespace {
// The web build has no leaderboard address yet.
constexpr const char* WEB_LEADERBOARD_PLACEHOLDER = "web_leaderboard";
}  // namespace

void GameSettings::resetStatics() {
    GOOGLE_LEADERBOARD = content::build::LEADERBOARD_ID;
    IOS_LEADERBOARD = std::string(content::build::APP_ID) + ".leaderboard";
    WEB_LEADERBOARD = WEB_LEADERBOARD_PLACEHOLDER;
    colourScheme = SCHEME_DAY;
    _signInRequested = false;
}

PlatformTypes GameSettings::getPlatform() { return launchPlatform(); }

// Both bounds are strict: 7 and 17 give day, 6 and 18 give night.
int GameSettings::schemeForHour(int hour) { return (hour < 7 || hour > 17) ? SCHEME_NIGHT : SCHEME_DAY; }

void GameSettings::awake() {
    // Resetting also clears the sign-in flag, so it must come before that flag is tested below.
    if (GOOGLE_LEADERBOARD.empty()) {
        resetStatics();
    }
    engine::Application::setTargetFrameRate(60);
    // The social service signs the player in by itself; it is started once per launch.
    if (!_signInRequested) {
        _signInRequested = true;
        engine::logDetail("GameSettings: social service sign-in requested");
    }
}

void GameSettings::start() { colourScheme = schemeForHour(engine::Clock::localTime().hour); }
