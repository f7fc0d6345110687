#pragma once
// AdsManager: decides when an interstitial advert is shown between runs. One
// lives per launch and survives scene loads; a second copy removes itself.
//
// The policy can be steered from the maker's server: at start-up it fetches a
// small XML document that can switch adverts off, count games or seconds,
// show the advert at the game-over screen or when a new game starts, and set
// the start threshold, frequency and delay, per platform and per number of
// launches. Where no address is configured (the desktop's default, and any
// launch without adverts) nothing is fetched and the built-in defaults apply:
// an advert at the 1st, 4th, 7th ... game over of a launch, when one is loaded.

#include "engine/GameObject.h"
#include "engine/Http.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class AdsMode { TimeBased = 0, GameBased = 1 };
enum class AdsDisplayMode { OnRestart = 0, OnEndScreen = 1 };

class AdsManager final : public engine::Component {
public:
    static engine::Ref<AdsManager> instance;

    int currentSession = 0;
    AdsMode mode = AdsMode::GameBased;
    AdsDisplayMode displayMode = AdsDisplayMode::OnEndScreen;
    bool isEnabled = true;
    int frequency = 3;
    int startThreshold = 0;
    int endOfGameCount = 0;
    double startTime = 0;
    double lastAdDisplayedTime = 0;
    float delayBeforeDisplayingAd = 0;
    bool adsDelayedFlag = false;
    std::string adsConfigURL;
    std::string platformFilter = "android";

    // Adverts asked to load in this launch (LoadAd calls, due or not).
    int loadRequests = 0;

    // Counts a game and, when an advert is due and loaded, schedules it.
    void DisplayAdsIfNeeded();
    void EndOfGame();
    void RestartPressed();
    // Whether an advert would be due at the next DisplayAdsIfNeeded; changes nothing.
    bool ShouldLoadAd() const;
    // Writes "LoadAd" to the log and, when an advert will be due, asks for one.
    void LoadAd();
    void ShowAd();
    int GetCurrentSession() const { return currentSession; }
    void resetCounter() { endOfGameCount = 0; }
    void DisableDelayFlag() { adsDelayedFlag = false; }

    // Counts the launch and asks for the configuration document.
    void Init();
    // Reads a configuration document (see the class comment).
    void SetAdsParameters(const std::string& data);

    void awake() override;
    void update() override;
    void onDestroy() override;

    // Seconds since 1970-01-01 08:00:00 UTC, the policy's epoch, with fraction.
    static double secondsSinceEpoch();
    // Unix time for tests (seconds since 1970-01-01 00:00:00 UTC); empty: the system clock.
    static inline std::function<double()> unixClock;
    // Where this launch's configuration comes from (http, https, or file://);
    // empty asks for nothing. The launch's set-up fills it from the build
    // setting or the command line.
    static inline std::string launchConfigURL;
    // Replies and files larger than this are not read.
    static constexpr std::size_t MAX_CONFIG_BYTES = 256 * 1024;

    static void resetStatics() {
        instance.reset();
        unixClock = {};
        launchConfigURL.clear();
    }

private:
    bool gamesDue() const;
    bool timeDue(double now) const;
    std::shared_ptr<engine::HttpRequest> _request;
    std::string _fileReply;
    bool _fileReplyPending = false;
    std::vector<float> _showIn;  // scheduled shows, seconds to go
};
