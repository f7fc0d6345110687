#include "content/AssetsPlace.h"

#include "content/BuildSettings.h"

#include <filesystem>
#include <system_error>

namespace content {

std::string findAssets(const std::string& executablePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) {
        if (executablePath.empty()) {
            return build::INSTALLED_ASSETS;
        }
        exe = fs::absolute(executablePath, ec);
    }
    const fs::path beside = exe.parent_path() / "assets";
    if (fs::is_directory(beside, ec)) {
        return beside.string();
    }
    // An installed copy finds its assets from its own prefix, wherever that was put.
    const fs::path installed = exe.parent_path() / SB_ASSETS_FROM_BINDIR;
    if (fs::is_directory(installed, ec)) {
        return installed.lexically_normal().string();
    }
    return build::INSTALLED_ASSETS;
}

}  // namespace content
