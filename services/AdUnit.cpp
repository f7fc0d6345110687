#include "services/AdUnit.h"

#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/PictureStore.h"

void AdUnit::Init(const std::string& url_, const std::string& imageUrl_) {
    url = url_;
    imageUrl = imageUrl_;
}

void AdUnit::Load() {
    engine::Http::get(imageUrl, *this, [this](const engine::HttpRequest& r) {
        if (!r.succeeded()) {
            engine::logLine("AdUnit: no picture from %s (%s)", r.url().c_str(), r.error().c_str());
            return;
        }
        // Bytes that are not a picture count as a failed download: the old picture stays.
        if (auto picture = engine::pictures().fromEncoded(r.bytes(), "AdUnit " + imageUrl)) {
            image = std::move(picture);
        }
    });
}
