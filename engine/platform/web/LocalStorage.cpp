// The preference store's text in the browser's local storage: one item holds
// the whole text, written in one call, so a closed tab leaves either the old
// text or the new one (the browser keeps each item whole).

#include "engine/platform/web/WebBackends.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

// clang-format off
// The item's text (malloc'd), or null when there is none or storage is off.
EM_JS(char*, sb_storage_read, (const char* key), {
    try {
        var value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) return 0;
        var size = lengthBytesUTF8(value) + 1;
        var out = _malloc(size);
        stringToUTF8(value, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});

// 1 when stored; 0 when the browser refused (storage off, full).
EM_JS(int, sb_storage_write, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, sb_storage_has, (const char* key), {
    try {
        return window.localStorage.getItem(UTF8ToString(key)) !== null ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace engine::platform {

namespace {

constexpr int MAX_ASIDE_COPIES = 100;

class LocalStorageBacking final : public PreferenceBacking {
public:
    explicit LocalStorageBacking(std::string key) : _key(std::move(key)) {}

    std::string name() const override { return "local storage item \"" + _key + "\""; }

    bool read(std::string& text) override {
        char* value = sb_storage_read(_key.c_str());
        if (value == nullptr) {
            return false;
        }
        text = value;
        std::free(value);
        return true;
    }

    std::string write(const std::string& text) override {
        return sb_storage_write(_key.c_str(), text.c_str()) != 0 ? std::string()
                                                                  : std::string("the browser refused to store it");
    }

    std::string keepAside() override {
        std::string text;
        if (!read(text)) {
            return _key;  // gone already: nothing left to protect
        }
        for (int n = 1; n <= MAX_ASIDE_COPIES; ++n) {
            const std::string aside = _key + ".corrupt-" + std::to_string(n);
            if (sb_storage_has(aside.c_str()) != 0) {
                continue;
            }
            return sb_storage_write(aside.c_str(), text.c_str()) != 0 ? aside : std::string();
        }
        return {};
    }

private:
    std::string _key;
};

}  // namespace

std::unique_ptr<PreferenceBacking> createLocalStorageBacking(const std::string& key) {
    return std::make_unique<LocalStorageBacking>(key);
}

}  // namespace engine::platform
