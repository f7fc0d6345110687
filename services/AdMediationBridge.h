#pragma once
// The bridge to the advert mediation SDK. For now it only remembers that it
// was initialised; the desktop advert SDK comes with the services work.

#include <string>

class AdMediationBridge final {
public:
    static void Init(const std::string& appKeyId) {
        _appKeyId = appKeyId;
        _initialised = true;
    }
    static bool isInitialised() { return _initialised; }
    static void resetStatics() {
        _appKeyId.clear();
        _initialised = false;
    }

private:
    static inline std::string _appKeyId;
    static inline bool _initialised = false;
};
