#pragma once
// Only the SDL backend includes this header: it names SDL types.

#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SoftwareFrame.h"

#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::platform {

// Draws quads through an SDL_Renderer, either a window's or a software one
// writing into a surface. Quad coordinates are output pixels from the top left
// of the whole output; the viewport given to beginFrame only clips.
//
// readPixels must hand back the frame just finished, but a window's back
// buffer is undefined after presenting. So a window renderer remembers the
// last frame's quads (cheap) and, when asked, draws them again into a target
// texture and reads that. A surface renderer simply reads its surface.
//
// SDL's software renderer in a window only opens the window: the frame is
// drawn by SoftwareFrame straight into the window's surface when it ends, so
// that surface holds the last frame until the next one ends.
class SdlRenderer final : public Renderer {
public:
    // Takes ownership of renderer and (when not null) of the surface it draws into.
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    TextureId createTexture(const Image& image) override;
    void destroyTexture(TextureId texture) override;
    int outputWidth() const override;
    int outputHeight() const override;
    void beginFrame(Color bars, Color background, int viewX, int viewY, int viewW, int viewH) override;
    void drawQuad(const Quad& quad) override;
    void endFrame() override;
    bool readPixels(Image& out) override;
    std::size_t textureBytes() const override { return _textureBytes; }
    std::size_t peakTextureBytes() const override { return _peakTextureBytes; }

    SDL_Renderer* sdlRenderer() const { return _renderer; }

private:
    struct FrameStart {
        Color bars;
        Color background;
        SDL_Rect view{0, 0, 0, 0};
    };

    struct Texture {
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // every pixel opaque: drawn without blending when untinted in alpha
        bool blending = true; // the blend mode set on it now
        int width = 0;  // the pixels kept
        int height = 0;
        std::vector<ImagePart> parts;  // where it shows (see Image::parts), in the pixels kept; empty: drawn whole
        SoftwarePicture picture;       // its pixels while a frame of our own is drawn
        // Where the pixels kept lie in the picture, and the picture's own size:
        // a picture's clear margins are not kept (see Image::shown).
        int offsetX = 0;
        int offsetY = 0;
        int fullWidth = 0;
        int fullHeight = 0;
    };
    // From where a quad puts the whole picture (dst) and what of it it shows
    // (src, in the picture's pixels): where the pixels kept that it shows go,
    // which of them (in the texture's pixels) and the whole's centre from
    // there, to turn about; false when it shows none of them.
    static bool toKeptPixels(const Texture& entry, SDL_FRect& dst, SDL_Rect& src, bool flipX, bool flipY,
                             SDL_FPoint& pivot);
    // Makes the texture the whole picture again (for SDL's software renderer, to stretch it).
    void keepWhole(Texture& entry);
    // Draws only a texture's parts, for a quad that shows it upright at its own size; false if it cannot.
    bool drawParts(Texture& entry, const Quad& quad, const SDL_FRect& dst, bool flipX, bool flipY);
    std::vector<SDL_Vertex> _partVertices;

    // A texture of `keep`, a rectangle of the image's pixels.
    SDL_Texture* createSdlTexture(const Image& image, const SDL_Rect& keep);
    // The pixel format of what the renderer draws into (the window's, or the offscreen surface's).
    Uint32 targetFormat() const;
    void clear(const FrameStart& start);
    void draw(const Quad& quad);
    bool readSurface(Image& out);
    // A frame of our own into the window's surface, and reading it back.
    void drawOwnFrame();
    SDL_Surface* ownTarget();
    bool readOwnFrame(Image& out);
    bool readByReplay(Image& out);

    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;
    std::unordered_map<TextureId, Texture> _textures;
    // The texture format the renderer draws from without converting (its first
    // 32-bit format with alpha); pictures are converted to it once, at upload.
    Uint32 _format = SDL_PIXELFORMAT_RGBA32;
    Uint32 _opaqueFormat = SDL_PIXELFORMAT_RGBA32;
    bool _software = false;
    std::vector<std::uint8_t> _converted;
    TextureId _nextTexture = 1;
    std::size_t _textureBytes = 0;
    std::size_t _peakTextureBytes = 0;
    // Texture 0 draws a solid rectangle in the tint, through this 1x1 white texture.
    SDL_Texture* _white = nullptr;
    bool _loggedDrawFailure = false;
    // What is being drawn and what was drawn last, for readPixels on a window.
    FrameStart _start;
    std::vector<Quad> _frame;
    FrameStart _lastStart;
    std::vector<Quad> _lastFrame;
    bool _hasLastFrame = false;
    // Set where the frame is drawn by our own code (SDL's software renderer in a window).
    std::unique_ptr<SoftwareFrame> _ownDrawing;
    std::vector<SoftwareQuad> _ownQuads;
    std::vector<Texture*> _locked;  // textures locked for this frame (map entries stay put)
    bool _loggedTargetFailure = false;
    // Textures let go during a frame, destroyed when it is out.
    std::vector<SDL_Texture*> _retired;
    std::size_t _retiredBytes = 0;
    void destroyRetired();
};

}  // namespace engine::platform
