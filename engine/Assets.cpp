#include "engine/Assets.h"

#include "engine/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace engine {

void Assets::setRoot(std::string root) {
    _root = std::move(root);
    _designSizes.clear();
    std::ifstream in(_root + "/picture-sizes");
    std::string path;
    long w = 0;
    long h = 0;
    while (in >> path >> w >> h) {
        if (w > 0 && h > 0 && w <= 65536 && h <= 65536) {
            _designSizes[path] = {int(w), int(h)};
        }
    }
    if (!in.eof() && in.fail() && !_designSizes.empty()) {
        logLine("assets: %s/picture-sizes stops at a line it cannot read", _root.c_str());
    }
}

void Assets::designSize(const std::string& path, int& width, int& height) {
    if (auto it = _designSizes.find(path); it != _designSizes.end()) {
        width = it->second.first;
        height = it->second.second;
    }
}

bool Assets::exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(_root + "/" + path + ".png", ec) ||
           std::filesystem::exists(_root + "/" + path + ".ogg", ec) ||
           std::filesystem::exists(_root + "/" + path + ".wav", ec);
}

std::vector<std::string> Assets::listPictures(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    const std::filesystem::path base(_root);
    for (std::filesystem::recursive_directory_iterator it(base / folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (file.extension() != ".png") {
            continue;
        }
        out.push_back(file.lexically_relative(base).replace_extension().generic_string());
    }
    if (mayArrive()) {
        // Files still on their way are in the list of drawn sizes.
        const std::string prefix = folder + "/";
        for (auto it = _designSizes.lower_bound(prefix); it != _designSizes.end() && it->first.starts_with(prefix);
             ++it) {
            out.push_back(it->first);
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::string Assets::soundFile(const std::string& path) {
    const std::string ogg = _root + "/" + path + ".ogg";
    std::error_code ec;
    return std::filesystem::exists(ogg, ec) ? ogg : _root + "/" + path + ".wav";
}

void Assets::setArrivalMark(std::string mark) {
    _arrivalMark = std::move(mark);
    _arrived = _arrivalMark.empty();
}

bool Assets::mayArrive() {
    if (!_arrived) {
        std::error_code ec;
        _arrived = std::filesystem::exists(_root + "/" + _arrivalMark, ec);
    }
    return !_arrived;
}

}  // namespace engine
