/*
 * Two advert SDKs that report each load or show result by queueing events. In the house version a
 * load sets _ready when the picture decodes, and a successful show uses it up, so every showing
 * needs its own load.
 */
#include "engine/platform/AdStandIns.h"

#include "engine/Log.h"

namespace engine::platform {

void NoAdSdk::init(const std::string& appKey) {
    (void)appKey;
    queue(AdEvent::Initialised);
}

void NoAdSdk::validateIntegration() { logDetail("ads: no advert network on this build"); }

void HouseAdSdk::init(const std::string& appKey) {
    (void)appKey;
    queue(AdEvent::Initialised);
}

void HouseAdSdk::validateIntegration() {
    logDetail("ads: house adverts (%s)", _overlay.hasPicture(PICTURE) ? "picture found" : "picture missing");
}

void HouseAdSdk::loadInterstitial() {
    if (_ready) {
        queue(AdEvent::InterstitialReady);
        return;
    }
    _ready = _overlay.hasPicture(PICTURE);
    queue(_ready ? AdEvent::InterstitialReady : AdEvent::InterstitialLoadFailed);
}

void HouseAdSdk::showInterstitial() {
    // An advert that is not ready never reaches the overlay. The closing callback captures this,
    // so the SDK has to outlive the open view.
    if (!_ready || !_overlay.showAdvert(PICTURE, MIN_SECONDS, [this] { queue(AdEvent::InterstitialClosed); })) {
        queue(AdEvent::InterstitialShowFailed);
        return;
    }
    _ready = false;
    queue(AdEvent::InterstitialOpened);
    queue(AdEvent::InterstitialShowSucceeded);
}

}  // namespace engine::platform
