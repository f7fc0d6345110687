#include "services/ServicesInstallation.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Assets.h"
#include "engine/Time.h"
#include "engine/platform/RecordingServices.h"
#include "services/AdSettings.h"
#include "services/AdsManager.h"
#include "services/GameServices.h"

#include <filesystem>

namespace {
// The installation whose frame hook is live; a hook of an older one does nothing.
ServicesInstallation* g_live = nullptr;
}  // namespace

namespace {
std::unique_ptr<engine::platform::GameServiceStore> storeIn(const std::string& dataDir) {
    if (dataDir.empty()) {
        return std::make_unique<engine::platform::MemoryGameServiceStore>();
    }
    return std::make_unique<engine::platform::FileGameServiceStore>(std::filesystem::path(dataDir) / "gameservice.txt");
}
}  // namespace

ServicesInstallation::ServicesInstallation(engine::Engine& engine, const std::string& dataDir,
                                           const std::string& adsMode, const std::string& adsConfigUrl)
    : ServicesInstallation(engine, storeIn(dataDir), adsMode, adsConfigUrl) {}

ServicesInstallation::ServicesInstallation(engine::Engine& engine,
                                           std::unique_ptr<engine::platform::GameServiceStore> store,
                                           const std::string& adsMode, const std::string& adsConfigUrl)
    : _engine(engine) {
    namespace platform = engine::platform;
    _store = store != nullptr ? std::move(store) : std::make_unique<platform::MemoryGameServiceStore>();
    _overlay = std::make_unique<platform::OverlayLayer>(engine.decoders(), engine::Assets::root());
    if (engine::Application::isHeadless()) {
        _clipboard = std::make_unique<platform::RecordingClipboard>();
        _urls = std::make_unique<platform::RecordingUrlOpener>();
    } else {
        _clipboard = platform::createSdlClipboard();
        _urls = platform::createSdlUrlOpener();
    }
    _adsMode = adsMode.empty() ? std::string(content::build::AD_MODE) : adsMode;
    if (_adsMode == "house") {
        _ads = std::make_unique<platform::HouseAdSdk>(*_overlay);
    } else {
        if (_adsMode != "none") {
            engine::logLine("ads: unknown mode \"%s\"; no adverts", _adsMode.c_str());
            _adsMode = "none";
        }
        _ads = std::make_unique<platform::NoAdSdk>();
    }
    _clipboardInUse = _clipboard.get();
    _urlsInUse = _urls.get();
    _adsInUse = _ads.get();

    // Without adverts there is nothing for a policy to steer, so none is asked for.
    if (_adsMode == "none") {
        AdsManager::launchConfigURL.clear();
        if (!adsConfigUrl.empty()) {
            engine::logLine("ads: --ads-config is not read without adverts (--ads house)");
        }
    } else if (!adsConfigUrl.empty()) {
        AdsManager::launchConfigURL = adsConfigUrl;
    } else {
        AdsManager::launchConfigURL = engine::Application::isHeadless() ? "" : content::build::ADS_CONFIG_URL;
    }

    g_live = this;
    publish();
    engine.setOverlay(_overlay.get());
    engine.addFrameHook([self = this] {
        if (g_live == self) {
            self->frame(engine::Time::unscaledDeltaTime());
        }
    });
}

ServicesInstallation::~ServicesInstallation() {
    // Quitting: one last try for entries a failed save left in memory.
    _store->flush();
    if (g_live == this) {
        g_live = nullptr;
        GameServices::uninstall();
        AdsManager::launchConfigURL.clear();
    }
    _engine.setOverlay(nullptr);
    if (_adsInUse != nullptr) {
        _adsInUse->unsubscribeAll();
    }
}

void ServicesInstallation::publish() {
    if (g_live != this) {
        return;
    }
    GameServices::Platform p;
    p.store = _store.get();
    p.overlay = _overlay.get();
    p.clipboard = _clipboardInUse;
    p.urls = _urlsInUse;
    p.ads = _adsInUse;
    GameServices::install(p);
}

void ServicesInstallation::useClipboard(engine::platform::Clipboard& clipboard) {
    _clipboardInUse = &clipboard;
    publish();
}

void ServicesInstallation::useUrlOpener(engine::platform::UrlOpener& opener) {
    _urlsInUse = &opener;
    publish();
}

void ServicesInstallation::frame(float unscaledSeconds) {
    _overlay->advance(unscaledSeconds);
    // A leaderboard entry that could not be saved is tried again now and then.
    _store->autoSave(engine::Time::realtimeSinceStartup());
    if (_adsInUse != nullptr) {
        _adsInUse->deliverEvents();
    }
}

std::unique_ptr<ServicesInstallation> installDesktopServices(engine::Engine& engine, const std::string& dataDir,
                                                             const std::string& adsMode,
                                                             const std::string& adsConfigUrl) {
    return std::make_unique<ServicesInstallation>(engine, dataDir, adsMode, adsConfigUrl);
}

std::unique_ptr<ServicesInstallation> installServicesWithStore(engine::Engine& engine,
                                                               std::unique_ptr<engine::platform::GameServiceStore> store,
                                                             const std::string& adsMode,
                                                             const std::string& adsConfigUrl) {
    return std::make_unique<ServicesInstallation>(engine, std::move(store), adsMode, adsConfigUrl);
}
