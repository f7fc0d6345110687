#pragma once
// AdMediationBridge starts the advert SDK and turns its events into the two
// display flags of GameServices and the reward flag of VideoAdReward: while
// an interstitial is up the game keeps its music stopped and plays no sounds,
// and the flag drops when the SDK says the advert closed or failed to show.
// The SDK hands its events over on the main thread, once per frame.

#include <string>

class AdMediationBridge final {
public:
    AdMediationBridge() = delete;

    // Starts the SDK with the game's app key and subscribes the handlers below.
    static void Init(const std::string& appKeyId);

    static void SdkInitializationCompletedEvent();
    static void InterstitialOnAdReadyEvent();
    static void InterstitialOnAdLoadFailed();
    static void InterstitialOnAdOpenedEvent();
    static void InterstitialOnAdClickedEvent();
    static void InterstitialOnAdShowSucceededEvent();
    static void InterstitialOnAdShowFailedEvent();
    static void InterstitialOnAdClosedEvent();
    static void RewardedVideoOnAdOpenedEvent();
    static void RewardedVideoOnAdClosedEvent();
    static void RewardedVideoOnAdAvailable();
    static void RewardedVideoOnAdUnavailable();
    static void RewardedVideoOnAdShowFailedEvent();
    static void RewardedVideoOnAdRewardedEvent();
    static void RewardedVideoOnAdClickedEvent();

    static bool isInitialised() { return _initialised; }
    static const std::string& appKeyId() { return _appKeyId; }
    // Back to launch values (the reward flag of VideoAdReward too).
    static void resetStatics();

private:
    static inline std::string _appKeyId;
    static inline bool _initialised = false;
};

// The reward of a rewarded video. Nothing in the game grants one.
class VideoAdReward final {
public:
    VideoAdReward() = delete;
    static inline bool RewardWillBeGiven = false;
    static void VideoWatched() {}
    static void VideoNotWatched() {}
};
