#pragma once
// ZentavoUtils: the thin bridge to the application's own native class, called
// by method name. The game uses only the exit confirmation (the back key, or
// Escape, on the title and the game-over menu). On the desktop the native
// side is ours: the exit question is an overlay of the platform layer, and the
// other calls reach the same desktop services as GameServices.

#include "engine/Math.h"

#include <cstdint>
#include <string>
#include <vector>

class ZentavoUtils final {
public:
    ZentavoUtils() = delete;

    enum class Corner { TopRight = 0, TopLeft = 1, BottomRight = 2, BottomLeft = 3 };

    // The build's application identifier; its class Main is the native side.
    static std::string packageName;

    // Asks whether to leave the game; yes quits through GameController.ExternalQuit.
    static void ShowExitConfirm();
    static void StartGoogleAnalytics(const std::string& trackingId);
    static void TrackEvent(const std::string& category, const std::string& action, const std::string& label);
    static void TrackEventWithValue(const std::string& category, const std::string& action, const std::string& label,
                                    double value);
    static void TrackScreenView(const std::string& screenName);
    static void LoadAd(const std::string& adUnitId);
    static void ShowAd();
    static void SocialShare(const std::string& service, const std::string& message);
    static void SocialShareWithScreenshot(const std::string& service, const std::string& message);
    static void SubmitScore(const std::string& leaderboardId, int score);
    static void ShowLeaderboard(const std::string& leaderboardId);
    static void ReportAchievement(const std::string& achievementId);
    static bool IsAppInstalled(const std::string& pkg);
    static bool IsAdLoaded() { return true; }
    static bool IsAdDisplayed() { return false; }
    // A screen corner in world units for the main camera, assumed centred on the origin.
    static engine::Vec2 GetCorner(int corner);

    // The native calls made in this launch ("showExitConfirm", "trackEventWithValue c a l 3").
    static inline std::vector<std::string> nativeCalls;
    // How often the exit was asked for in this launch.
    static inline int exitConfirmRequests = 0;

    static void resetStatics();
};
