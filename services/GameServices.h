#pragma once
// GameServices: the one door from gameplay to the platform's services — the
// leaderboard, the achievement view, sharing, the maker's page and the advert
// flags. For now every request is recorded and logged; the platform service
// behind it comes later. Submitting a score also goes to the trace.

#include <string>
#include <vector>

class GameServices final {
public:
    GameServices() = delete;

    // An interstitial advert is up: the music stops and effects stay silent.
    static inline bool InterstitialAdIsDisplayed = false;
    static inline bool RewardedAdIsDisplayed = false;

    // Every request made during this launch, oldest first ("SubmitScore <id> <score>").
    static inline std::vector<std::string> requests;

    static void SubmitScore(const std::string& leaderboardId, int score);
    static void ShowLeaderboard(const std::string& leaderboardId);
    static void ShowAchievements();
    static void OpenMoreZentavo();
    static void SocialShareWithScreenshot(const std::string& service, const std::string& message);

    // Back to launch values: no advert up, nothing recorded.
    static void resetStatics();
};
