#pragma once
// GameServices: the one door from gameplay to the platform's services — the
// leaderboard, the achievement view, sharing, the exit question, the maker's
// page and the interstitial and rewarded adverts with their two flags. The
// rest of the game sees only these calls and the flags; what stands behind
// them is installed once per launch (installDesktopServices): the desktop's
// local game service and overlay views, the system clipboard and browser, and
// an advert SDK. With nothing installed the calls are recorded and logged.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/platform/Services.h"

#include <string>
#include <vector>

namespace engine::platform {
class OverlayLayer;
}

// What the platform's native side tells the game, the way a phone's native code
// calls a method by name on the game's receiving object. The session implements
// it and hands itself to GameServices::listenWith when it wakes.
class PlatformListener {
public:
    // The player said yes to leaving the game.
    virtual void ExternalQuit() = 0;
    // The player answered a question the platform put up (it clicks like a button).
    virtual void QuestionAnswered() = 0;

protected:
    ~PlatformListener() = default;
};

class GameServices final {
public:
    GameServices() = delete;

    // An interstitial advert is up: the music stops and effects stay silent.
    static inline bool InterstitialAdIsDisplayed = false;
    static inline bool RewardedAdIsDisplayed = false;
    // The maker's page of other games in the app store.
    static std::string moreZentavoURL;

    // Analytics: no effect in this game.
    static void StartGoogleAnalytics(const std::string& trackingId);
    static void TrackEvent(const std::string& category, const std::string& action, const std::string& label);
    static void TrackEventWithValue(const std::string& category, const std::string& action, const std::string& label,
                                    double value);
    static void TrackScreenView(const std::string& screenName);
    static void SaveGameData(const std::string& data);

    // Adverts. The unit id is not used: the SDK has one interstitial placement.
    static void LoadAd(const std::string& adUnitId);
    static void ShowAd();
    static void ShowRewardedAd();
    static bool IsAdLoaded();

    // The exit question, asked by the platform: yes leaves the game.
    static void ShowExitConfirm();
    // A short line for the player at the top of the screen, for a few seconds;
    // false where there is no screen to show it on.
    static bool showNotice(const std::string& text);
    // Sharing: the text goes to the system clipboard (the desktop's share sheet). `service` is not used.
    static void SocialShare(const std::string& service, const std::string& message);
    static void SocialShareWithScreenshot(const std::string& service, const std::string& message);
    static void GenericShare(const std::string& message, bool takeScreenShot, bool addScreenShot, bool withReward);

    // The game service.
    static bool IsPlayerSignedIn();
    static void SubmitScore(const std::string& leaderboardId, int score);
    static void ShowLeaderboard(const std::string& leaderboardId);
    // Reports an achievement as earned (progress 100) under its platform identifier.
    static void ReportAchievement(const std::string& achievementId);
    static void ShowAchievements();
    static void OpenMoreZentavo();
    // Where notices over the game may go this frame (the visible area, what they must not cover).
    static void setNoticeRoom(engine::Bounds screen, std::vector<engine::Bounds> keepClear);

    // Every request made during this launch, oldest first ("SubmitScore <id> <score>").
    static inline std::vector<std::string> requests;

    // Back to launch values: no advert up, nothing recorded, no listener.
    static void resetStatics();

    // The component that hears the native side's calls; while there is none (the
    // intro scene) a yes to leaving quits at once.
    template <class T>
    static void listenWith(T& listener) {
        static_assert(std::is_base_of_v<PlatformListener, T> && std::is_base_of_v<engine::Component, T>);
        _listener = engine::Ref<engine::Component>(static_cast<engine::Component&>(listener));
    }

    // What stands behind the facade (not owned); any part may be missing.
    struct Platform {
        engine::platform::GameServiceStore* store = nullptr;
        engine::platform::OverlayLayer* overlay = nullptr;
        engine::platform::Clipboard* clipboard = nullptr;
        engine::platform::UrlOpener* urls = nullptr;
        engine::platform::AdSdk* ads = nullptr;
    };
    static void install(const Platform& platform) { _platform = platform; }
    static void uninstall() { _platform = Platform(); }
    static const Platform& platform() { return _platform; }

    // The achievements the desktop game service knows, in id order, for its view.
    struct AchievementInfo {
        std::string title;
        std::vector<std::string> ids;  // the Android identifier and the platform one
        std::string how;               // how it is earned, in one line
    };
    static std::vector<AchievementInfo> achievementCatalogue();

private:
    // A short line over the game that does not stop play, traced as a notice.
    static void notify(const std::string& text, float seconds, const std::string& picture = {});
    static Platform _platform;
    static inline engine::Ref<engine::Component> _listener;
};
