#pragma once
// AdsManager: decides when an interstitial advert is shown between runs. One
// lives per launch and survives scene loads; a second copy removes itself.
// For now it counts what it is asked and never shows an advert; the policy
// and its remote configuration come later.

#include "engine/GameObject.h"

enum class AdsDisplayMode { OnRestart = 0, OnEndScreen = 1 };

class AdsManager final : public engine::Component {
public:
    static engine::Ref<AdsManager> instance;

    AdsDisplayMode displayMode = AdsDisplayMode::OnEndScreen;
    // Games counted by DisplayAdsIfNeeded and adverts asked to load (in this launch).
    int endOfGameCount = 0;
    int loadRequests = 0;

    // Counts a game; an advert would be shown here when one is due (never yet).
    void DisplayAdsIfNeeded();
    // Writes "LoadAd" to the log; nothing is loaded yet.
    void LoadAd();

    void awake() override;
    void onDestroy() override;

    static void resetStatics() { instance.reset(); }
};
