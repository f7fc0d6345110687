#include "services/GameServices.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/platform/DesktopServices.h"
#include "services/AdMediationBridge.h"
#include "services/PlatformTypes.h"
#include "services/ServiceIds.h"

#include <array>
#include <cstdio>

// Can be changed while running; resetStatics puts the build's address back.
std::string GameServices::moreZentavoURL = content::build::MORE_ZENTAVO_URL;
GameServices::Platform GameServices::_platform;

namespace {

using engine::platform::OverlayLayer;

constexpr float NOTICE_SECONDS = 3.0f;
// Long enough to read a sentence about lost progress.
constexpr float PROBLEM_NOTICE_SECONDS = 5.0f;
constexpr const char* NOTICE_PICTURE = "Sprites/UI/Overlay/achievement_notice";

void record(std::string line) {
    // Logged first, because the next step moves the text away. `requests` grows until resetStatics
    // empties it.
    engine::logDetail("GameServices: %s", line.c_str());
    GameServices::requests.push_back(std::move(line));
}

void traceCall(const char* call) { engine::Trace::Event("service").field("call", call).emit(); }

std::string today() {
    const engine::LocalTime t = engine::Clock::localTime();
    char text[16];
    // The local date, such as 2031-04-09. The remainders leave ordinary dates alone and bound the
    // width of each number, so the text fits the 16 characters.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year % 10000, t.month % 100, t.day % 100);
    return text;
}

// The session hears of the player's "yes" the way the phone's native side
// would tell it; a scene without one (the intro) just quits.
void quitTheGame(const engine::Ref<engine::Component>& listener) {
    if (auto* l = dynamic_cast<PlatformListener*>(listener.get())) {
        l->ExternalQuit();
    } else {
        engine::Application::quit();
    }
}

// The leaderboard a view without an identifier shows: the build's own.
std::string leaderboardShown(const std::string& leaderboardId) {
    return leaderboardId.empty() ? std::string(content::build::LEADERBOARD_ID) : leaderboardId;
}

}  // namespace

// Analytics: nothing is tracked.
void GameServices::StartGoogleAnalytics(const std::string&) {}
void GameServices::TrackEvent(const std::string&, const std::string&, const std::string&) {}
void GameServices::TrackEventWithValue(const std::string&, const std::string&, const std::string&, double) {}
void GameServices::TrackScreenView(const std::string&) {}
void GameServices::SaveGameData(const std::string&) {}

void GameServices::LoadAd(const std::string&) {
    engine::Trace::Event("ad").field("action", "load").emit();
    if (_platform.ads != nullptr) {
        _platform.ads->loadInterstitial();
    } else {
        // Reported the way the SDK would do it, so the trace shows the load followed by its
        // failure.
        AdMediationBridge::InterstitialOnAdLoadFailed();
    }
}

void GameServices::ShowAd() {
    // Raised before the SDK shows anything, so the game falls silent in time.
    InterstitialAdIsDisplayed = true;
    engine::Trace::Event("ad").field("action", "show").emit();
    if (_platform.ads != nullptr) {
        _platform.ads->showInterstitial();
    } else {
        // No SDK will ever say it closed: a flag left up would keep the game silent.
        AdMediationBridge::InterstitialOnAdShowFailedEvent();
    }
}

void GameServices::ShowRewardedAd() {
    RewardedAdIsDisplayed = true;
    // Cleared so that a reward left from an earlier video cannot count for this one.
    VideoAdReward::RewardWillBeGiven = false;
    traceCall("ShowRewardedAd");
    if (_platform.ads != nullptr) {
        _platform.ads->showRewardedVideo();
    } else {
        // Lowers the display flag again at once, as no close event will come.
        AdMediationBridge::RewardedVideoOnAdShowFailedEvent();
    }
}

// Without an SDK this is false, so AdsManager never schedules an advert there.
bool GameServices::IsAdLoaded() { return _platform.ads != nullptr && _platform.ads->isInterstitialReady(); }

void GameServices::ShowExitConfirm() {
    record("ShowExitConfirm");
    traceCall("ShowExitConfirm");
    if (_platform.overlay == nullptr) {
        engine::logLine("ShowExitConfirm: no dialog on this platform, leaving the game");
        quitTheGame(_listener);
        return;
    }
    _platform.overlay->showQuestion("QUIT", "Quit Skellow Brumb?", [](bool yes) {
        // Its yes and no click like every other button (the session owns the
        // sound), and the choice is traced.
        if (auto* l = dynamic_cast<PlatformListener*>(_listener.get())) {
            l->QuestionAnswered();
        }
        engine::Trace::Event("quitAnswer").field("quit", yes).emit();
        if (yes) {
            quitTheGame(_listener);
        }
    });
}

bool GameServices::showNotice(const std::string& text) {
    if (_platform.overlay == nullptr) {
        return false;
    }
    _platform.overlay->showNotice(text, PROBLEM_NOTICE_SECONDS);
    return true;
}

// The service is only written to the record; what is shared is the message, by way of the
// clipboard.
void GameServices::SocialShare(const std::string& service, const std::string& message) {
    record("SocialShare " + service + " " + message);
    GenericShare(message, false, false, false);
}

// Shares the message text alone, just as SocialShare does.
void GameServices::SocialShareWithScreenshot(const std::string& service, const std::string& message) {
    record("SocialShareWithScreenshot " + service + " " + message);
    GenericShare(message, false, false, false);
}

void GameServices::GenericShare(const std::string& message, bool, bool, bool) {
    traceCall("GenericShare");
    if (_platform.clipboard == nullptr || !_platform.clipboard->setText(message)) {
        return;
    }
    notify("Copied to clipboard", NOTICE_SECONDS);
}

// There is no account behind this: having a local store counts as being signed in.
bool GameServices::IsPlayerSignedIn() { return _platform.store != nullptr; }

// The score is recorded and traced even without a store. It goes on as it is, with no comparison
// to earlier ones here.
void GameServices::SubmitScore(const std::string& leaderboardId, int score) {
    record("SubmitScore " + leaderboardId + " " + std::to_string(score));
    engine::Trace::Event("leaderboard").field("id", leaderboardId).field("score", score).emit();
    if (_platform.store != nullptr) {
        _platform.store->submitScore(leaderboardId, score, today());
    }
}

void GameServices::ShowLeaderboard(const std::string& leaderboardId) {
    record("ShowLeaderboard " + leaderboardId);
    traceCall("ShowLeaderboard");
    // On the web the online score table the game has just opened is the
    // leaderboard view: a second window over it would hide it.
    if (_platform.overlay == nullptr || launchPlatform() == PlatformTypes::web) {
        return;
    }
    std::vector<OverlayLayer::Row> rows;
    if (_platform.store != nullptr) {
        int rank = 0;
        for (const auto& e : _platform.store->leaderboard(leaderboardShown(leaderboardId))) {
            rows.push_back({std::to_string(++rank) + ".   " + std::to_string(e.score), e.date});
        }
    }
    if (rows.empty()) {
        rows.push_back({"No scores yet", {}});
    }
    _platform.overlay->showList("LEADERBOARD", std::move(rows));
}

void GameServices::ReportAchievement(const std::string& achievementId) {
    record("ReportAchievement " + achievementId);
    engine::Trace::Event("achievement").field("id", achievementId).emit();
    if (_platform.store == nullptr) {
        return;
    }
    // Must be read before the report: afterwards progress would already be at 100, and the notice
    // would never appear.
    const bool already = _platform.store->achievementProgress(achievementId) >= 100;
    _platform.store->reportAchievement(achievementId, 100);
    if (already || _platform.overlay == nullptr) {
        return;
    }
    // An identifier that is not in the catalogue is shown as it is.
    std::string title = achievementId;
    for (const AchievementInfo& a : achievementCatalogue()) {
        for (const std::string& id : a.ids) {
            if (id == achievementId) {
                title = a.title;
            }
        }
    }
    _platform.overlay->showNotice(title, NOTICE_SECONDS, NOTICE_PICTURE);
}

void GameServices::ShowAchievements() {
    record("ShowAchievements");
    traceCall("ShowAchievements");
    if (_platform.overlay == nullptr) {
        return;
    }
    std::vector<OverlayLayer::Row> rows;
    std::vector<std::string> notes;
    for (const AchievementInfo& a : achievementCatalogue()) {
        bool unlocked = false;
        for (const std::string& id : a.ids) {
            unlocked = unlocked || (_platform.store != nullptr && _platform.store->achievementProgress(id) >= 100);
        }
        rows.push_back({a.title, {}, unlocked ? OverlayLayer::Icon::Unlocked : OverlayLayer::Icon::Locked});
        notes.push_back(a.how);
    }
    _platform.overlay->showList("ACHIEVEMENTS", std::move(rows), std::move(notes));
}

void GameServices::OpenMoreZentavo() {
    record("OpenMoreZentavo");
    traceCall("OpenMoreZentavo");
    // The browser opens behind the game's window: the player is told it did.
    const bool opened = _platform.urls != nullptr && _platform.urls->open(moreZentavoURL);
    notify(opened ? "More games opened in your browser" : "Could not open the browser", NOTICE_SECONDS);
}

void GameServices::setNoticeRoom(engine::Bounds screen, std::vector<engine::Bounds> keepClear) {
    if (_platform.overlay != nullptr) {
        _platform.overlay->setNoticeRoom(screen, std::move(keepClear));
    }
}

void GameServices::notify(const std::string& text, float seconds, const std::string& picture) {
    engine::Trace::Event("notice").field("text", text).emit();
    if (_platform.overlay != nullptr) {
        _platform.overlay->showNotice(text, seconds, picture);
    }
}

std::vector<GameServices::AchievementInfo> GameServices::achievementCatalogue() {
    struct Known {
        const char* title;
        const char* word;
        const char* how;  // how it is earned, one line for the achievements view
    };
    static constexpr std::array<Known, 15> KNOWN{{
        {"Double Figures", "doublefigures", "Set a best score of 10 or more"},
        {"Triple Figures", "triplefigures", "Set a best score of 100 or more"},
        {"From One To Another", "fromonetoanother", "Jump from one snowball to another"},
        {"Superman", "superman", "Get flung off your ball by another snowball"},
        {"Speed Demon", "speeddemon", "Jump to a new snowball five times in one run"},
        {"Great Balls Of Snow", "greatballsofsnow", "Jump to a new snowball 30 times in all"},
        {"Rock Hopper", "rockhopper", "Ride over 100 rocks in all"},
        {"Up And Over", "upandover", "Ride over 100 trees in all"},
        {"Moove It", "mooveit", "Ride over 100 moose in all"},
        {"Beaver Leaper", "beaverleaper", "Ride over 100 beavers in all"},
        {"Skip A Snowman", "skipasnowman", "Jump the snowman until it rolls away"},
        {"Hat Hazard", "hathazard", "Trip over a snowman's hat"},
        {"Fly Like A Bird", "flylikeabird", "Get knocked off by birds 10 times"},
        {"Enjoy Your Trip", "enjoyyourtrip", "Trip over a penguin"},
        {"Day And Night", "dayandnight", "Play by day and by night"},
    }};
    // The Android identifiers are one build setting, separated by ';'.
    std::vector<std::string> android;
    const std::string all = content::build::GOOGLE_ACH_IDS;
    std::size_t from = 0;
    while (from <= all.size()) {
        const std::size_t semi = all.find(';', from);
        android.push_back(all.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
        if (semi == std::string::npos) {
            break;
        }
        from = semi + 1;
    }
    std::vector<AchievementInfo> out;
    for (std::size_t i = 0; i < KNOWN.size(); ++i) {
        AchievementInfo a;
        a.title = KNOWN[i].title;
        a.how = KNOWN[i].how;
        if (i < android.size() && !android[i].empty()) {
            a.ids.push_back(android[i]);
        }
        a.ids.push_back(std::string(content::build::APP_ID) + "." + KNOWN[i].word);
        out.push_back(std::move(a));
    }
    return out;
}

void GameServices::resetStatics() {
    InterstitialAdIsDisplayed = false;
    RewardedAdIsDisplayed = false;
    moreZentavoURL = content::build::MORE_ZENTAVO_URL;
    requests.clear();
    _listener = nullptr;
}
