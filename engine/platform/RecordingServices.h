#pragma once
// The clipboard and URL opener of a run without a window (headless, tests):
// they remember what they were given, so a test can read the share text and
// the addresses the game asked the system to open.

#include "engine/platform/Services.h"

#include <string>
#include <vector>

namespace engine::platform {

class RecordingClipboard final : public Clipboard {
public:
    bool setText(const std::string& text) override {
        texts.push_back(text);
        return true;
    }
    std::vector<std::string> texts;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override {
        urls.push_back(url);
        return opens;
    }
    std::vector<std::string> urls;
    bool opens = true;  // false: the system has no browser to hand the address to
};

}  // namespace engine::platform
