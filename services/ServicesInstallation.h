#pragma once
// The desktop platform behind GameServices, ZentavoUtils and the advert SDK,
// put together for one launch:
//
//     auto services = installDesktopServices(engine, dataDir, adsMode, adsConfigUrl);
//     ... engine.run() ...
//     // `services` goes before the engine does
//
// - the local game service: leaderboards and achievements in
//   <dataDir>/gameservice.txt (in memory only when dataDir is empty);
// - the overlay layer, drawn by the engine after the scene;
// - the system clipboard and browser (headless runs: recorded, never opened);
// - the advert SDK: "none" (no network: loads fail) or "house" (the game's
//   own advert); empty takes the build's mode;
// - the advert configuration address: http, https or file://; empty takes
//   the build's (itself empty unless a packager set one: then nothing is
//   fetched), except in headless runs, which stay off the network so they
//   replay exactly. With "none" no configuration is read at all.

#include "engine/Engine.h"
#include "engine/platform/DesktopServices.h"

#include <memory>
#include <string>

class ServicesInstallation final {
public:
    ServicesInstallation(engine::Engine& engine, const std::string& dataDir, const std::string& adsMode,
                         const std::string& adsConfigUrl);
    // The leaderboard and achievements kept in `store` (the page's local storage).
    ServicesInstallation(engine::Engine& engine, std::unique_ptr<engine::platform::GameServiceStore> store,
                         const std::string& adsMode, const std::string& adsConfigUrl);
    // Takes everything out of the facades and the engine again.
    ~ServicesInstallation();
    ServicesInstallation(const ServicesInstallation&) = delete;
    ServicesInstallation& operator=(const ServicesInstallation&) = delete;

    // Replaces the clipboard or the URL opener (tests); not owned.
    void useClipboard(engine::platform::Clipboard& clipboard);
    void useUrlOpener(engine::platform::UrlOpener& opener);

    engine::platform::OverlayLayer& overlay() { return *_overlay; }
    engine::platform::GameServiceStore& store() { return *_store; }
    const std::string& adsMode() const { return _adsMode; }

    // The overlay's clock and the SDK's events, once per frame.
    void frame(float unscaledSeconds);

private:
    void publish();
    engine::Engine& _engine;
    std::unique_ptr<engine::platform::GameServiceStore> _store;
    std::unique_ptr<engine::platform::OverlayLayer> _overlay;
    std::unique_ptr<engine::platform::Clipboard> _clipboard;
    std::unique_ptr<engine::platform::UrlOpener> _urls;
    std::unique_ptr<engine::platform::AdSdk> _ads;
    engine::platform::Clipboard* _clipboardInUse = nullptr;
    engine::platform::UrlOpener* _urlsInUse = nullptr;
    engine::platform::AdSdk* _adsInUse = nullptr;
    std::string _adsMode;
};

// The launcher's one call. Keep the result alive while the engine runs.
[[nodiscard]] std::unique_ptr<ServicesInstallation> installDesktopServices(engine::Engine& engine,
                                                                           const std::string& dataDir,
                                                                           const std::string& adsMode,
                                                                           const std::string& adsConfigUrl);
// The same with the game service's store given (the page keeps it in local storage).
[[nodiscard]] std::unique_ptr<ServicesInstallation> installServicesWithStore(
    engine::Engine& engine, std::unique_ptr<engine::platform::GameServiceStore> store, const std::string& adsMode,
    const std::string& adsConfigUrl);
