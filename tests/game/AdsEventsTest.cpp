// The advert SDK's events as the game sees them: the bridge subscribes once,
// loads the first advert as the SDK becomes ready, and the display flags drop
// when an advert closes or fails to show, so the game's sound comes back.

#include "services/AdMediationBridge.h"

#include "engine/Trace.h"
#include "engine/platform/Services.h"
#include "services/GameServices.h"
#include "support/ScriptedAdSdk.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::platform::AdEvent;
using engine::platform::ScriptedAdSdk;

class AdEvents : public ::testing::Test {
protected:
    void SetUp() override {
        GameServices::resetStatics();
        AdMediationBridge::resetStatics();
        GameServices::Platform p;
        p.ads = &sdk;
        GameServices::install(p);
    }
    void TearDown() override {
        GameServices::uninstall();
        GameServices::resetStatics();
        AdMediationBridge::resetStatics();
    }
    int count(const char* call) const { return static_cast<int>(std::count(sdk.calls.begin(), sdk.calls.end(), call)); }
    ScriptedAdSdk sdk;
};

TEST_F(AdEvents, TheFirstAdvertIsLoadedWhenTheSdkIsReadyWhateverThePolicy) {
    AdMediationBridge::Init("8f3b1c6d2");
    AdMediationBridge::Init("8f3b1c6d2");  // the title sets up again on the next scene start
    EXPECT_EQ(sdk.calls.front(), "init 8f3b1c6d2");
    sdk.deliverEvents();
    EXPECT_EQ(count("validateIntegration"), 2) << "one per start";
    EXPECT_EQ(count("loadInterstitial"), 2) << "one per start, not one per subscription";
    EXPECT_TRUE(GameServices::IsAdLoaded());
}

TEST_F(AdEvents, TheInterstitialFlagStaysUpUntilClosedOrFailed) {
    AdMediationBridge::Init("k");
    sdk.deliverEvents();
    GameServices::ShowAd();
    EXPECT_TRUE(GameServices::InterstitialAdIsDisplayed) << "raised before the SDK shows anything";
    sdk.deliverEvents();  // opened, show succeeded
    EXPECT_TRUE(GameServices::InterstitialAdIsDisplayed);
    sdk.close();
    sdk.deliverEvents();
    EXPECT_FALSE(GameServices::InterstitialAdIsDisplayed);

    // Nothing loaded now: the show fails and the flag comes down again.
    GameServices::ShowAd();
    EXPECT_TRUE(GameServices::InterstitialAdIsDisplayed);
    sdk.deliverEvents();
    EXPECT_FALSE(GameServices::InterstitialAdIsDisplayed);
}

TEST_F(AdEvents, RewardedVideosRaiseTheirFlagAndTheRewardIsClearedOnClose) {
    AdMediationBridge::Init("k");
    VideoAdReward::RewardWillBeGiven = true;
    GameServices::ShowRewardedAd();
    EXPECT_TRUE(GameServices::RewardedAdIsDisplayed);
    EXPECT_FALSE(VideoAdReward::RewardWillBeGiven) << "cleared whenever a video is asked for";
    sdk.deliverEvents();  // this SDK has no videos: show failed
    EXPECT_FALSE(GameServices::RewardedAdIsDisplayed);

    GameServices::RewardedAdIsDisplayed = true;
    sdk.fire(AdEvent::Rewarded);
    sdk.deliverEvents();
    EXPECT_TRUE(VideoAdReward::RewardWillBeGiven);
    sdk.fire(AdEvent::RewardedClosed);
    sdk.deliverEvents();
    EXPECT_FALSE(VideoAdReward::RewardWillBeGiven);
    EXPECT_FALSE(GameServices::RewardedAdIsDisplayed);
}

TEST_F(AdEvents, WithNoSdkAShowNeverLeavesTheGameSilent) {
    GameServices::uninstall();
    AdMediationBridge::Init("k");
    EXPECT_FALSE(GameServices::IsAdLoaded());
    GameServices::ShowAd();
    EXPECT_FALSE(GameServices::InterstitialAdIsDisplayed);
}

}  // namespace
