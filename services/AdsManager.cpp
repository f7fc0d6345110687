#include "services/AdsManager.h"

#include "engine/Log.h"
#include "engine/Scene.h"

engine::Ref<AdsManager> AdsManager::instance;

void AdsManager::awake() {
    if (instance && instance.get() != this) {
        scene().destroy(gameObject());
        return;
    }
    instance.reset(this);
    gameObject().dontDestroyOnLoad = true;
}

void AdsManager::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

void AdsManager::DisplayAdsIfNeeded() { ++endOfGameCount; }

void AdsManager::LoadAd() {
    ++loadRequests;
    engine::logLine("LoadAd");
}
