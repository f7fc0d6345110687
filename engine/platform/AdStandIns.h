#pragma once
// The desktop's advert SDKs. NoAdSdk has no network: loads fail, shows fail.
// HouseAdSdk shows the game's own advert picture in the overlay; it closes on
// a click after three seconds.

#include "engine/platform/OverlayLayer.h"
#include "engine/platform/Services.h"

#include <string>

namespace engine::platform {

class NoAdSdk final : public AdSdk {
public:
    void init(const std::string& appKey) override;
    void validateIntegration() override;
    void loadInterstitial() override { queue(AdEvent::InterstitialLoadFailed); }
    bool isInterstitialReady() const override { return false; }
    void showInterstitial() override { queue(AdEvent::InterstitialShowFailed); }
    void showRewardedVideo() override { queue(AdEvent::RewardedShowFailed); }
};

class HouseAdSdk final : public AdSdk {
public:
    static constexpr const char* PICTURE = "Sprites/Ads/house_ad";
    static constexpr float MIN_SECONDS = 3.0f;

    explicit HouseAdSdk(OverlayLayer& overlay) : _overlay(overlay) {}
    void init(const std::string& appKey) override;
    void validateIntegration() override;
    void loadInterstitial() override;
    bool isInterstitialReady() const override { return _ready; }
    void showInterstitial() override;
    void showRewardedVideo() override { queue(AdEvent::RewardedShowFailed); }

private:
    OverlayLayer& _overlay;
    bool _ready = false;
};

}  // namespace engine::platform
