#pragma once
// AdUnit: a small promotional unit of the game's own. It holds the address it
// leads to and the address of its picture, and downloads the picture in the
// background so it is ready to show. No screen makes one yet; a unit is a
// building block for a cross-promotion spot.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>
#include <string>

class AdUnit final : public engine::Component {
public:
    std::string url;
    std::string imageUrl;
    // The downloaded picture; empty until a download succeeds.
    std::shared_ptr<engine::Sprite> image;
    std::string urlScheme;
    std::string packageName;

    void Init(const std::string& url_, const std::string& imageUrl_);
    // Starts a download of the picture. A failed one leaves `image` as it was;
    // of two downloads, the one that finishes last without error wins.
    void Load();
};
