#pragma once
// An advert SDK for tests: every call is recorded; loads succeed when
// `fillLoads` is set and shows then succeed; `close()` ends the advert on
// screen, and `fire` hands out any event the test wants.

#include "engine/platform/Services.h"

#include <string>
#include <vector>

namespace engine::platform {

class ScriptedAdSdk final : public AdSdk {
public:
    void init(const std::string& appKey) override {
        calls.push_back("init " + appKey);
        queue(AdEvent::Initialised);
    }
    void validateIntegration() override { calls.emplace_back("validateIntegration"); }
    void loadInterstitial() override {
        calls.emplace_back("loadInterstitial");
        if (fillLoads) {
            _ready = true;
            queue(AdEvent::InterstitialReady);
        } else {
            queue(AdEvent::InterstitialLoadFailed);
        }
    }
    bool isInterstitialReady() const override { return _ready; }
    void showInterstitial() override {
        calls.emplace_back("showInterstitial");
        if (!_ready) {
            queue(AdEvent::InterstitialShowFailed);
            return;
        }
        _ready = false;
        _showing = true;
        queue(AdEvent::InterstitialOpened);
        queue(AdEvent::InterstitialShowSucceeded);
    }
    void showRewardedVideo() override {
        calls.emplace_back("showRewardedVideo");
        queue(AdEvent::RewardedShowFailed);
    }
    void close() {
        if (_showing) {
            _showing = false;
            queue(AdEvent::InterstitialClosed);
        }
    }
    void fire(AdEvent event) { queue(event); }
    bool showing() const { return _showing; }

    bool fillLoads = true;
    std::vector<std::string> calls;

private:
    bool _ready = false;
    bool _showing = false;
};

}  // namespace engine::platform
