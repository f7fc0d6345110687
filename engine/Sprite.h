#pragma once
// Pictures and what draws them: a Sprite is a loaded picture with its size in
// world units; a SpriteRenderer draws one on an object, sorted by layer then order.

#include "engine/GameObject.h"
#include "engine/platform/Platform.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// The texture behind a picture. Copies of a Sprite (the same picture held at
// another point) share it, so a texture that arrives late or is remade at
// another density reaches every copy. The renderer's texture goes with it.
struct SpriteTexture {
    platform::TextureId id = 0;
    // The texture's own pixels: fewer than the picture's when it was shrunk
    // to the density the screen shows it at.
    int width = 0;
    int height = 0;
    // Still being decoded: until it arrives the picture draws as nothing.
    bool pending = false;
    // Its file is still on its way (the page fetches most of its files after it starts).
    bool awaitingFile = false;
};

struct Sprite {
    std::string path;
    std::shared_ptr<SpriteTexture> texture = std::make_shared<SpriteTexture>();
    int width = 0;   // pixels of the picture as made: with pixelsPerUnit, its world size
    int height = 0;
    float pixelsPerUnit = 540.0f;
    // The picture's size as it was drawn, when the file holds a smaller copy
    // (the page's): the world size, and so every run, stays the desktop's.
    int designWidth = 0;
    int designHeight = 0;
    platform::TextureId textureId() const { return texture ? texture->id : 0; }
    Vec2 pivot{0.5f, 0.5f};  // fraction of the picture, from the bottom left
    Vec2 worldSize() const {
        return designWidth > 0 && designHeight > 0
                   ? Vec2{float(designWidth) / pixelsPerUnit, float(designHeight) / pixelsPerUnit}
                   : Vec2{float(width) / pixelsPerUnit, float(height) / pixelsPerUnit};
    }
};

// The ordered sorting layers; a layer further down the list draws in front.
class SortingLayers final {
public:
    static void set(std::vector<std::string> names);
    // Index of a layer; unknown names go to "Default" (or 0).
    static int indexOf(const std::string& name);
    static const std::vector<std::string>& names();
};

// Anything drawn in world space: sprites and text.
class Renderable : public Component {
public:
    Color color;
    const std::string& sortingLayerName() const { return _sortingLayerName; }
    void setSortingLayerName(const std::string& name);
    int sortingLayerIndex() const { return _sortingLayerIndex; }
    int sortingOrder = 0;

    virtual Bounds bounds() const = 0;

private:
    std::string _sortingLayerName = "Default";
    int _sortingLayerIndex = 0;
};

class SpriteRenderer final : public Renderable {
public:
    std::shared_ptr<Sprite> sprite;
    bool flipX = false;
    bool flipY = false;
    // World axis-aligned bounds of the drawn picture (empty at the object's place without a sprite).
    Bounds bounds() const override;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A line (or lines) of text drawn among the sprites.
class TextMesh final : public Renderable {
public:
    std::string text;
    int fontSize = 48;          // pixels the text is rasterised at
    float characterSize = 1.0f; // world scale: 540 raster pixels make one world unit at 1
    bool bold = true;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Bounds bounds() const override;

    // Cached raster, made by the renderer when the text changes.
    std::shared_ptr<Sprite> raster;
    std::string rasterText;
    int rasterSize = 0;
};

}  // namespace engine
