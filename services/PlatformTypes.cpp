#include "services/PlatformTypes.h"

#include "engine/Application.h"

#include <string>

PlatformTypes launchPlatform() {
    const std::string name = engine::Application::option("platform");
    if (name == "web") {
        return PlatformTypes::web;
    }
    if (name == "ios") {
        return PlatformTypes::ios;
    }
    return PlatformTypes::android;
}
