#include "services/ZentavoUtils.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "services/GameServices.h"
#include "services/ServiceIds.h"

#include <cmath>
#include <limits>

std::string ZentavoUtils::packageName = content::build::APP_ID;

namespace {
// One static method of the native class Main, by name, with its arguments.
void callMain(const std::string& method, const std::string& arguments = {}) {
    // Without arguments the entry is the bare method name, with no trailing space; otherwise one
    // space separates the two, as in "submitScore board 12".
    ZentavoUtils::nativeCalls.push_back(arguments.empty() ? method : method + " " + arguments);
    engine::logDetail("%s.Main.%s", ZentavoUtils::packageName.c_str(), method.c_str());
}
}  // namespace

void ZentavoUtils::ShowExitConfirm() {
    ++exitConfirmRequests;
    callMain("showExitConfirm");
    GameServices::ShowExitConfirm();
}

// Analytics: the native side has none on the desktop.
void ZentavoUtils::StartGoogleAnalytics(const std::string& trackingId) { callMain("startGoogleAnalytics", trackingId); }

void ZentavoUtils::TrackEvent(const std::string& category, const std::string& action, const std::string& label) {
    callMain("trackEvent", category + " " + action + " " + label);
}

void ZentavoUtils::TrackEventWithValue(const std::string& category, const std::string& action,
                                       const std::string& label, double value) {
    // The native method takes a 64-bit integer: the value is truncated (and kept in range).
    long long whole = 0;
    // NaN and the infinities skip this block and are recorded as 0. Finite values lose their
    // fraction towards zero: 3.9 becomes 3 and -3.9 becomes -3.
    if (std::isfinite(value)) {
        const double t = std::trunc(value);
        // Converting a double outside the range of long long is undefined in C++, so the limits
        // are tested before the cast. The bound 9.2e18 lies just inside the 64-bit maximum of
        // about 9.22e18, and values from there up are recorded as the maximum.
        whole = t >= 9.2e18 ? std::numeric_limits<long long>::max()
                : t <= -9.2e18 ? std::numeric_limits<long long>::min()
                               : static_cast<long long>(t);
    }
    callMain("trackEventWithValue", category + " " + action + " " + label + " " + std::to_string(whole));
}

void ZentavoUtils::TrackScreenView(const std::string& screenName) { callMain("reportScreenView", screenName); }

// The native advert calls: the desktop's Main has no advert network of its own.
void ZentavoUtils::LoadAd(const std::string& adUnitId) { callMain("loadAds", adUnitId); }
void ZentavoUtils::ShowAd() { callMain("displayInterstitial"); }

void ZentavoUtils::SocialShare(const std::string& service, const std::string& message) {
    (void)service;
    callMain("openSharePanel", message);
    GameServices::GenericShare(message, false, false, false);
}

// Ends in the same text share as SocialShare() and leaves the same "openSharePanel" record; no
// picture is taken.
void ZentavoUtils::SocialShareWithScreenshot(const std::string& service, const std::string& message) {
    SocialShare(service, message);
}

void ZentavoUtils::SubmitScore(const std::string& leaderboardId, int score) {
    callMain("submitScore", leaderboardId + " " + std::to_string(score));
    GameServices::SubmitScore(leaderboardId, score);
}

void ZentavoUtils::ShowLeaderboard(const std::string& leaderboardId) {
    callMain("showLeaderboard", leaderboardId);
    GameServices::ShowLeaderboard(leaderboardId);
}

void ZentavoUtils::ReportAchievement(const std::string& achievementId) {
    callMain("reportAchievement", achievementId);
    GameServices::ReportAchievement(achievementId);
}

bool ZentavoUtils::IsAppInstalled(const std::string& pkg) {
    callMain("getIsPackagedInstalled", pkg);
    return false;  // no phone applications on a desktop
}

// The orthographic size is half the view height, and multiplying it by the aspect gives half the
// width. With size 5 and aspect 1.6 the top right corner is (8, 5) and the bottom left (-8, -5).
// Without a scene or camera both factors are 1, giving corners at (1, 1) and its mirrors. An
// unknown corner number gives the origin.
engine::Vec2 ZentavoUtils::GetCorner(int corner) {
    engine::Scene* scene = engine::Scene::active();
    const engine::Camera* cam = scene != nullptr ? scene->mainCamera() : nullptr;
    const float s = cam != nullptr ? cam->orthographicSize : 1.0f;
    const float a = cam != nullptr ? cam->aspect() : 1.0f;
    switch (corner) {
    case static_cast<int>(Corner::TopRight): return {s * a, s};
    case static_cast<int>(Corner::TopLeft): return {-s * a, s};
    case static_cast<int>(Corner::BottomRight): return {s * a, -s};
    case static_cast<int>(Corner::BottomLeft): return {-s * a, -s};
    default: return {0, 0};
    }
}

void ZentavoUtils::resetStatics() {
    packageName = content::build::APP_ID;
    nativeCalls.clear();
    exitConfirmRequests = 0;
}
