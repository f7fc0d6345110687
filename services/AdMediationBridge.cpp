/*
 * Handles the advert SDK's events in static functions, so no object has to stay alive while an
 * advert runs. GameServices raises a display flag before it asks for an advert, and the closed and
 * show-failed handlers here lower it again. GameServices also calls the failure handlers itself
 * when there is no SDK, so they must work without one. Init has to come first, since it is what
 * subscribes the handlers.
 */
#include "services/AdMediationBridge.h"

#include "engine/Log.h"
#include "engine/Trace.h"
#include "services/GameServices.h"

using engine::platform::AdEvent;

// Key and flag are set before the SDK is looked for, so isInitialised() is true after this call
// even on a platform without adverts.
void AdMediationBridge::Init(const std::string& appKeyId) {
    _appKeyId = appKeyId;
    _initialised = true;
    engine::platform::AdSdk* sdk = GameServices::platform().ads;
    if (sdk == nullptr) {
        engine::logDetail("AdMediationBridge: no advert SDK on this platform");
        return;
    }
    // The title sets up again at every start of the game scene: one set of handlers, not one per start.
    sdk->unsubscribeAll();
    sdk->init(appKeyId);
    // Subscribing after init() counts on events coming at the per-frame hand-over; one raised
    // inside init() itself would find no handler yet.
    sdk->subscribe(AdEvent::Initialised, SdkInitializationCompletedEvent);
    sdk->subscribe(AdEvent::InterstitialReady, InterstitialOnAdReadyEvent);
    sdk->subscribe(AdEvent::InterstitialLoadFailed, InterstitialOnAdLoadFailed);
    sdk->subscribe(AdEvent::InterstitialOpened, InterstitialOnAdOpenedEvent);
    sdk->subscribe(AdEvent::InterstitialClicked, InterstitialOnAdClickedEvent);
    sdk->subscribe(AdEvent::InterstitialShowSucceeded, InterstitialOnAdShowSucceededEvent);
    sdk->subscribe(AdEvent::InterstitialShowFailed, InterstitialOnAdShowFailedEvent);
    sdk->subscribe(AdEvent::InterstitialClosed, InterstitialOnAdClosedEvent);
    sdk->subscribe(AdEvent::RewardedOpened, RewardedVideoOnAdOpenedEvent);
    sdk->subscribe(AdEvent::RewardedClosed, RewardedVideoOnAdClosedEvent);
    sdk->subscribe(AdEvent::RewardedAvailable, RewardedVideoOnAdAvailable);
    sdk->subscribe(AdEvent::RewardedUnavailable, RewardedVideoOnAdUnavailable);
    sdk->subscribe(AdEvent::RewardedShowFailed, RewardedVideoOnAdShowFailedEvent);
    sdk->subscribe(AdEvent::Rewarded, RewardedVideoOnAdRewardedEvent);
    sdk->subscribe(AdEvent::RewardedClicked, RewardedVideoOnAdClickedEvent);
}

void AdMediationBridge::SdkInitializationCompletedEvent() {
    engine::logDetail("AdMediationBridge: SDK initialised");
    if (engine::platform::AdSdk* sdk = GameServices::platform().ads) {
        sdk->validateIntegration();
    }
    // The first interstitial is fetched as soon as the SDK is ready.
    GameServices::LoadAd("");
}

void AdMediationBridge::InterstitialOnAdReadyEvent() {}

// Leaves the display flags alone, since a failed load put nothing on the screen.
// GameServices::LoadAd calls it too when there is no SDK.
void AdMediationBridge::InterstitialOnAdLoadFailed() { engine::Trace::Event("ad").field("action", "failed").emit(); }

void AdMediationBridge::InterstitialOnAdOpenedEvent() {}
void AdMediationBridge::InterstitialOnAdClickedEvent() {}
void AdMediationBridge::InterstitialOnAdShowSucceededEvent() {}

void AdMediationBridge::InterstitialOnAdShowFailedEvent() {
    engine::logDetail("InterstitialOnAdShowFailedEvent");
    engine::Trace::Event("ad").field("action", "failed").emit();
    GameServices::InterstitialAdIsDisplayed = false;
}

void AdMediationBridge::InterstitialOnAdClosedEvent() {
    engine::Trace::Event("ad").field("action", "closed").emit();
    GameServices::InterstitialAdIsDisplayed = false;
}

void AdMediationBridge::RewardedVideoOnAdOpenedEvent() {}

void AdMediationBridge::RewardedVideoOnAdClosedEvent() {
    GameServices::RewardedAdIsDisplayed = false;
    // Logged before the flag is cleared, or the line would say "false" every time.
    engine::logDetail("RewardedVideoOnAdClosedEvent: %s", VideoAdReward::RewardWillBeGiven ? "true" : "false");
    VideoAdReward::RewardWillBeGiven = false;
}

void AdMediationBridge::RewardedVideoOnAdAvailable() {}
void AdMediationBridge::RewardedVideoOnAdUnavailable() {}

void AdMediationBridge::RewardedVideoOnAdShowFailedEvent() {
    engine::logDetail("RewardedVideoOnAdShowFailedEvent");
    VideoAdReward::RewardWillBeGiven = false;
    GameServices::RewardedAdIsDisplayed = false;
}

// The flag holds from this event until the video closes or fails to show; ShowRewardedAd also
// clears it before it asks for another.
void AdMediationBridge::RewardedVideoOnAdRewardedEvent() { VideoAdReward::RewardWillBeGiven = true; }
void AdMediationBridge::RewardedVideoOnAdClickedEvent() {}

// The display flags belong to GameServices::resetStatics, and the SDK keeps its subscriptions.
void AdMediationBridge::resetStatics() {
    _appKeyId.clear();
    _initialised = false;
    VideoAdReward::RewardWillBeGiven = false;
}
