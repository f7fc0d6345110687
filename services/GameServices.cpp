#include "services/GameServices.h"

#include "engine/Log.h"
#include "engine/Trace.h"

namespace {
void record(std::string line) {
    engine::logLine("GameServices: %s", line.c_str());
    GameServices::requests.push_back(std::move(line));
}
}  // namespace

void GameServices::SubmitScore(const std::string& leaderboardId, int score) {
    record("SubmitScore " + leaderboardId + " " + std::to_string(score));
    engine::Trace::Event("leaderboard").field("score", score).emit();
}

void GameServices::ShowLeaderboard(const std::string& leaderboardId) { record("ShowLeaderboard " + leaderboardId); }

void GameServices::ShowAchievements() { record("ShowAchievements"); }

void GameServices::OpenMoreZentavo() { record("OpenMoreZentavo"); }

void GameServices::SocialShareWithScreenshot(const std::string& service, const std::string& message) {
    record("SocialShareWithScreenshot " + service + " " + message);
}

void GameServices::resetStatics() {
    InterstitialAdIsDisplayed = false;
    RewardedAdIsDisplayed = false;
    requests.clear();
}
