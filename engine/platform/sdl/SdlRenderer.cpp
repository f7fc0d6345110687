#include "engine/platform/sdl/SdlRenderer.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::platform {

namespace {

// The most that textures let go during a frame hold until it is out.
constexpr std::size_t MOST_RETIRED_BYTES = std::size_t(32) << 20;

Uint8 channel(float value) {
    return Uint8(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void setDrawColor(SDL_Renderer* renderer, Color color) {
    SDL_SetRenderDrawColor(renderer, channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

// The layouts SoftwareFrame reads and writes: 0xAARRGGBB words, the top byte alpha or unused.
bool ownFormat(Uint32 format) {
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface) : _renderer(renderer), _surface(surface) {
    // The texture format each renderer takes without converting: the software
    // renderer blits fastest from its surface's own ARGB; OpenGL (Mesa among
    // others) uploads RGBA bytes as they are, but swizzles ARGB on every upload.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_renderer, &info) == 0) {
        const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        _software = software;
        Uint32 chosen = 0;
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            const Uint32 f = info.texture_formats[i];
            if (f == (software ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32)) {
                chosen = f;
                break;
            }
            if (chosen == 0 && SDL_BITSPERPIXEL(f) == 32 && SDL_ISPIXELFORMAT_ALPHA(f) && !SDL_ISPIXELFORMAT_FOURCC(f)) {
                chosen = f;
            }
        }
        if (chosen != 0) {
            _format = chosen;
        }
        _opaqueFormat = _format;
        // Opaque pictures in the software renderer take the format of what it
        // draws into (a window's is often XRGB without alpha): then a picture
        // drawn at its size is a copy of rows, and one stretched (the sky, over
        // the whole screen) is stretched straight into the window, where a
        // format between the two would make SDL stretch it into a screen-sized
        // surface of its own every frame.
        const Uint32 target = targetFormat();
        for (Uint32 i = 0; software && i < info.num_texture_formats; ++i) {
            if (info.texture_formats[i] == target && SDL_BYTESPERPIXEL(target) == 4) {
                _opaqueFormat = target;
            }
        }
        // In a window SDL's software renderer turns, flips and stretches each
        // picture through temporary surfaces, call by call; our own drawing
        // does each pixel once and on several cores.
        if (software && _surface == nullptr && ownFormat(target) && ownFormat(_format) && ownFormat(_opaqueFormat)) {
            _ownDrawing = std::make_unique<SoftwareFrame>(SoftwareFrame::threadsForThisMachine());
        }
    }
    Image white;
    white.width = 1;
    white.height = 1;
    white.rgba = {255, 255, 255, 255};
    _white = createSdlTexture(white, SDL_Rect{0, 0, 1, 1});
    // The bars and background are opaque fills; quads blend over them.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
}

SdlRenderer::~SdlRenderer() {
    destroyRetired();
    for (auto& [id, texture] : _textures) {
        SDL_DestroyTexture(texture.texture);
    }
    if (_white != nullptr) {
        SDL_DestroyTexture(_white);
    }
    SDL_DestroyRenderer(_renderer);
    if (_surface != nullptr) {
        SDL_FreeSurface(_surface);
    }
}

Uint32 SdlRenderer::targetFormat() const {
    if (_surface != nullptr) {
        return _surface->format->format;
    }
    SDL_Window* window = SDL_RenderGetWindow(_renderer);
    return window != nullptr ? SDL_GetWindowPixelFormat(window) : Uint32(SDL_PIXELFORMAT_UNKNOWN);
}

SDL_Texture* SdlRenderer::createSdlTexture(const Image& image, const SDL_Rect& keep) {
    const Uint32 format = image.opaque ? _opaqueFormat : _format;
    // Our own drawing reads the pixels of a locked texture, which SDL allows only for streaming ones.
    const int access = _ownDrawing ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
    SDL_Texture* texture = SDL_CreateTexture(_renderer, format, access, keep.w, keep.h);
    if (texture == nullptr) {
        logLine("renderer: could not create a %dx%d texture (SDL: %s)", keep.w, keep.h, SDL_GetError());
        return nullptr;
    }
    // The rows of the rectangle kept, read in place.
    const std::uint8_t* first =
        image.rgba.data() + (std::size_t(keep.y) * std::size_t(image.width) + std::size_t(keep.x)) * 4;
    if (format == SDL_PIXELFORMAT_RGBA32) {
        SDL_UpdateTexture(texture, nullptr, first, image.width * 4);
    } else {
        _converted.resize(std::size_t(keep.w) * std::size_t(keep.h) * 4);
        SDL_ConvertPixels(keep.w, keep.h, SDL_PIXELFORMAT_RGBA32, first, image.width * 4, format, _converted.data(),
                          keep.w * 4);
        SDL_UpdateTexture(texture, nullptr, _converted.data(), keep.w * 4);
        // Held only for the next upload's size; a large one is not kept around.
        if (_converted.size() > (std::size_t(1) << 20)) {
            std::vector<std::uint8_t>().swap(_converted);
        }
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

TextureId SdlRenderer::createTexture(const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
        logLine("renderer: texture of %dx%d with %zu bytes is not a picture; nothing drawn", image.width, image.height,
                image.rgba.size());
        return 0;
    }
    // Only where it shows is kept, with a ring of its clear pixels: filtering
    // reads one neighbour past the edge, which must be as clear as it was.
    SDL_Rect keep{0, 0, image.width, image.height};
    const ImagePart& shown = image.shown;
    if (shown.x0 >= 0 && shown.y0 >= 0 && shown.x1 <= image.width && shown.y1 <= image.height &&
        shown.x1 > shown.x0 && shown.y1 > shown.y0) {
        const int x0 = std::max(0, shown.x0 - 1);
        const int y0 = std::max(0, shown.y0 - 1);
        keep = SDL_Rect{x0, y0, std::min(image.width, shown.x1 + 1) - x0, std::min(image.height, shown.y1 + 1) - y0};
    }
    SDL_Texture* texture = createSdlTexture(image, keep);
    if (texture == nullptr) {
        return 0;
    }
    TextureId id = _nextTexture++;
    Texture entry{texture, image.opaque, true, keep.w, keep.h, {}, {}, keep.x, keep.y, image.width, image.height};
    // SDL's software renderer blits whole pictures on its own fast paths and
    // draws geometry by another rule; GL and our own drawing take the parts.
    for (const ImagePart& p : _software && !_ownDrawing ? std::vector<ImagePart>{} : image.parts) {
        // In the pixels kept; what is cut off of a part is clear.
        ImagePart kept{std::max(p.x0, keep.x) - keep.x, std::max(p.y0, keep.y) - keep.y,
                       std::min(p.x1, keep.x + keep.w) - keep.x, std::min(p.y1, keep.y + keep.h) - keep.y, p.opaque};
        if (kept.x1 > kept.x0 && kept.y1 > kept.y0) {
            entry.parts.push_back(kept);
        }
    }
    _textures.emplace(id, std::move(entry));
    _textureBytes += std::size_t(keep.w) * std::size_t(keep.h) * 4;
    _peakTextureBytes = std::max(_peakTextureBytes, _textureBytes);
    return id;
}

void SdlRenderer::destroyTexture(TextureId texture) {
    auto found = _textures.find(texture);
    if (found == _textures.end()) {
        return;
    }
    const std::size_t bytes = std::size_t(found->second.width) * std::size_t(found->second.height) * 4;
    _textureBytes -= bytes;
    if (found->second.texture != nullptr) {
        // In a window, freed once the frame is out: giving back a large
        // picture's pixels (a whole screen of the intro) takes about a
        // millisecond, which the frame being made would otherwise wait for.
        // A window that draws nothing for a while (paused, minimised) holds
        // on to no more than a few such pictures.
        _retired.push_back(found->second.texture);
        _retiredBytes += bytes;
        if (_surface != nullptr || _retiredBytes > MOST_RETIRED_BYTES) {
            destroyRetired();
        }
    }
    _textures.erase(found);
}

void SdlRenderer::destroyRetired() {
    for (SDL_Texture* texture : _retired) {
        SDL_DestroyTexture(texture);
    }
    _retired.clear();
    _retiredBytes = 0;
}

int SdlRenderer::outputWidth() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return w;
}

int SdlRenderer::outputHeight() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return h;
}

void SdlRenderer::beginFrame(Color bars, Color background, int viewX, int viewY, int viewW, int viewH) {
    _start = FrameStart{bars, background, SDL_Rect{viewX, viewY, std::max(viewW, 0), std::max(viewH, 0)}};
    _frame.clear();
    if (!_ownDrawing) {
        clear(_start);
    }
}

void SdlRenderer::clear(const FrameStart& start) {
    SDL_RenderSetClipRect(_renderer, nullptr);
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    const bool bars = start.view.x > 0 || start.view.y > 0 || start.view.x + start.view.w < w ||
                      start.view.y + start.view.h < h;
    if (bars) {
        setDrawColor(_renderer, start.bars);
        SDL_RenderClear(_renderer);
        setDrawColor(_renderer, start.background);
        SDL_RenderFillRect(_renderer, &start.view);
    } else {
        // No bars show: one clear to the background is the whole picture, and
        // a software GL spends no time on a second full-screen fill.
        setDrawColor(_renderer, start.background);
        SDL_RenderClear(_renderer);
    }
    SDL_RenderSetClipRect(_renderer, &start.view);
}

void SdlRenderer::drawQuad(const Quad& quad) {
    if (_surface == nullptr) {
        _frame.push_back(quad);
    }
    if (!_ownDrawing) {
        draw(quad);
    }
}

bool SdlRenderer::toKeptPixels(const Texture& entry, SDL_FRect& dst, SDL_Rect& src, bool flipX, bool flipY,
                               SDL_FPoint& pivot) {
    // The part of the source rectangle that is kept.
    const int x0 = std::max(src.x, entry.offsetX);
    const int y0 = std::max(src.y, entry.offsetY);
    const int x1 = std::min(src.x + src.w, entry.offsetX + entry.width);
    const int y1 = std::min(src.y + src.h, entry.offsetY + entry.height);
    if (x1 <= x0 || y1 <= y0) {
        return false;
    }
    const float kx = dst.w / float(src.w);
    const float ky = dst.h / float(src.h);
    // Where it lies in the whole, mirrored with the picture; the whole turns about its centre.
    const float left = float(flipX ? src.x + src.w - x1 : x0 - src.x) * kx;
    const float top = float(flipY ? src.y + src.h - y1 : y0 - src.y) * ky;
    pivot = SDL_FPoint{dst.w * 0.5f - left, dst.h * 0.5f - top};
    dst = SDL_FRect{dst.x + left, dst.y + top, float(x1 - x0) * kx, float(y1 - y0) * ky};
    src = SDL_Rect{x0 - entry.offsetX, y0 - entry.offsetY, x1 - x0, y1 - y0};
    return true;
}

void SdlRenderer::keepWhole(Texture& entry) {
    // Into a texture of the whole picture, clear where nothing was kept: what
    // the renderer reads there is as clear as the picture's own pixels were.
    SDL_Texture* whole =
        SDL_CreateTexture(_renderer, _format, SDL_TEXTUREACCESS_TARGET, entry.fullWidth, entry.fullHeight);
    if (whole == nullptr) {
        return;  // drawn from the pixels kept
    }
    SDL_Texture* target = SDL_GetRenderTarget(_renderer);
    SDL_Rect clip{0, 0, 0, 0};
    SDL_RenderGetClipRect(_renderer, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(_renderer) == SDL_TRUE;
    SDL_SetRenderTarget(_renderer, whole);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderClear(_renderer);
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(entry.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(entry.texture, 255);
    const SDL_Rect at{entry.offsetX, entry.offsetY, entry.width, entry.height};
    SDL_RenderCopy(_renderer, entry.texture, nullptr, &at);
    SDL_SetRenderTarget(_renderer, target);
    SDL_RenderSetClipRect(_renderer, clipped ? &clip : nullptr);
    SDL_DestroyTexture(entry.texture);
    SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(whole, SDL_ScaleModeLinear);
    _textureBytes += (std::size_t(entry.fullWidth) * std::size_t(entry.fullHeight) -
                      std::size_t(entry.width) * std::size_t(entry.height)) * 4;
    _peakTextureBytes = std::max(_peakTextureBytes, _textureBytes);
    entry.texture = whole;
    entry.blending = true;
    entry.width = entry.fullWidth;
    entry.height = entry.fullHeight;
    entry.offsetX = 0;
    entry.offsetY = 0;
}

void SdlRenderer::draw(const Quad& quad) {
    SDL_Texture* texture = _white;
    Texture* entry = nullptr;
    if (quad.texture != 0) {
        auto found = _textures.find(quad.texture);
        if (found == _textures.end()) {
            return;
        }
        entry = &found->second;
        texture = entry->texture;
    }
    if (texture == nullptr) {
        return;
    }
    if (entry != nullptr) {
        // An opaque picture at full opacity covers what is behind it: blending would change no pixel.
        const bool blend = !entry->opaque || channel(quad.tint.a) != 255;
        if (blend != entry->blending) {
            SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            entry->blending = blend;
        }
    }

    // A negative size is a mirror image: draw it as a flip.
    bool flipX = quad.flipX != (quad.width < 0);
    bool flipY = quad.flipY != (quad.height < 0);
    float w = std::fabs(quad.width);
    float h = std::fabs(quad.height);
    if (!(w > 0) || !(h > 0)) {
        return;
    }
    SDL_FRect dst{quad.centerX - w * 0.5f, quad.centerY - h * 0.5f, w, h};
    if (std::fmod(std::fabs(quad.angle), 360.0f) == 0.0f) {
        // Upright pictures snap their edges to whole pixels, so that tiles laid
        // side by side meet without a hairline of background between them.
        const float x0 = std::round(dst.x);
        const float y0 = std::round(dst.y);
        const float x1 = std::round(dst.x + dst.w);
        const float y1 = std::round(dst.y + dst.h);
        if (x1 > x0 && y1 > y0) {
            dst = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
        }
    }

    SDL_Rect src{0, 0, 0, 0};
    const SDL_Rect* srcRect = nullptr;
    if (texture != _white && quad.srcW > 0 && quad.srcH > 0) {
        src = SDL_Rect{int(std::lround(quad.srcX)), int(std::lround(quad.srcY)), int(std::lround(quad.srcW)),
                       int(std::lround(quad.srcH))};
        srcRect = &src;
    }
    // A picture whose clear margins were not kept draws the pixels kept, where they lie in the whole.
    SDL_FPoint pivot{0, 0};
    const SDL_FPoint* turnAbout = nullptr;
    Quad keptQuad = quad;
    if (entry != nullptr && (entry->width != entry->fullWidth || entry->height != entry->fullHeight)) {
        if (srcRect == nullptr) {
            src = SDL_Rect{0, 0, entry->fullWidth, entry->fullHeight};
            srcRect = &src;
        }
        // SDL's software renderer stretches a part of a picture by another
        // rule than the whole: a picture it has to stretch is kept whole from then on.
        if (_software && (dst.w != float(src.w) || dst.h != float(src.h))) {
            keepWhole(*entry);
            texture = entry->texture;
        }
    }
    if (entry != nullptr && (entry->width != entry->fullWidth || entry->height != entry->fullHeight)) {
        if (!toKeptPixels(*entry, dst, src, flipX, flipY, pivot)) {
            return;  // only its clear margin is asked for
        } else {
            turnAbout = &pivot;
            keptQuad.srcX = float(src.x);
            keptQuad.srcY = float(src.y);
            keptQuad.srcW = float(src.w);
            keptQuad.srcH = float(src.h);
        }
    }

    if (entry != nullptr && !entry->parts.empty() && drawParts(*entry, keptQuad, dst, flipX, flipY)) {
        return;
    }

    SDL_SetTextureColorMod(texture, channel(quad.tint.r), channel(quad.tint.g), channel(quad.tint.b));
    SDL_SetTextureAlphaMod(texture, channel(quad.tint.a));
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    double angle = std::isfinite(quad.angle) ? double(quad.angle) : 0.0;
    if (SDL_RenderCopyExF(_renderer, texture, srcRect, &dst, angle, turnAbout, SDL_RendererFlip(flip)) != 0 &&
        !_loggedDrawFailure) {
        _loggedDrawFailure = true;
        logLine("renderer: drawing failed (SDL: %s)", SDL_GetError());
    }
}

bool SdlRenderer::drawParts(Texture& entry, const Quad& quad, const SDL_FRect& dst, bool flipX, bool flipY) {
    // Only where every texel lands on one pixel: upright, at the texture's own
    // size, on whole pixels, all of it, at full opacity. Then each part draws
    // exactly the pixels it would have drawn as part of the whole, the
    // transparent rest would have left the screen as it was, and the opaque
    // parts would have covered it.
    if (std::fmod(std::fabs(quad.angle), 360.0f) != 0.0f || channel(quad.tint.a) != 255 ||
        dst.w != float(entry.width) || dst.h != float(entry.height) || dst.x != std::round(dst.x) ||
        dst.y != std::round(dst.y)) {
        return false;
    }
    if (quad.srcW > 0 && quad.srcH > 0 &&
        (std::lround(quad.srcX) != 0 || std::lround(quad.srcY) != 0 || std::lround(quad.srcW) != entry.width ||
         std::lround(quad.srcH) != entry.height)) {
        return false;
    }
    const SDL_Color color{channel(quad.tint.r), channel(quad.tint.g), channel(quad.tint.b), 255};
    const float w = float(entry.width);
    const float h = float(entry.height);
    // Opaque parts first (nothing of the picture overlaps), then the blended ones.
    for (const bool opaque : {true, false}) {
        _partVertices.clear();
        for (const ImagePart& p : entry.parts) {
            if (p.opaque != opaque) {
                continue;
            }
            const float left = dst.x + float(flipX ? entry.width - p.x1 : p.x0);
            const float top = dst.y + float(flipY ? entry.height - p.y1 : p.y0);
            const float right = left + float(p.x1 - p.x0);
            const float bottom = top + float(p.y1 - p.y0);
            const float u0 = float(flipX ? p.x1 : p.x0) / w;
            const float u1 = float(flipX ? p.x0 : p.x1) / w;
            const float v0 = float(flipY ? p.y1 : p.y0) / h;
            const float v1 = float(flipY ? p.y0 : p.y1) / h;
            const SDL_Vertex tl{{left, top}, color, {u0, v0}};
            const SDL_Vertex tr{{right, top}, color, {u1, v0}};
            const SDL_Vertex bl{{left, bottom}, color, {u0, v1}};
            const SDL_Vertex br{{right, bottom}, color, {u1, v1}};
            // Two triangles a rectangle: a software GL fills such pairs as rectangles.
            _partVertices.insert(_partVertices.end(), {tl, tr, bl, tr, br, bl});
        }
        if (_partVertices.empty()) {
            continue;
        }
        if (entry.blending == opaque) {
            SDL_SetTextureBlendMode(entry.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            entry.blending = !opaque;
        }
        if (SDL_RenderGeometry(_renderer, entry.texture, _partVertices.data(), int(_partVertices.size()), nullptr, 0) !=
                0 &&
            !_loggedDrawFailure) {
            _loggedDrawFailure = true;
            logLine("renderer: drawing failed (SDL: %s)", SDL_GetError());
        }
    }
    return true;
}

void SdlRenderer::endFrame() {
    if (_ownDrawing) {
        drawOwnFrame();
    }
    if (_surface == nullptr) {
        _lastStart = _start;
        _lastFrame.swap(_frame);
        _frame.clear();
        _hasLastFrame = true;
    }
    SDL_RenderPresent(_renderer);
    destroyRetired();
}

bool SdlRenderer::readPixels(Image& out) {
    if (_ownDrawing) {
        return readOwnFrame(out);
    }
    return _surface != nullptr ? readSurface(out) : readByReplay(out);
}

SDL_Surface* SdlRenderer::ownTarget() {
    SDL_Window* window = SDL_RenderGetWindow(_renderer);
    // The window's surface is made again after a resize; SDL hands back the current one.
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr || !ownFormat(surface->format->format)) {
        if (!_loggedTargetFailure) {
            _loggedTargetFailure = true;
            logLine("renderer: the window has no surface to draw into (SDL: %s)",
                    surface == nullptr ? SDL_GetError() : SDL_GetPixelFormatName(surface->format->format));
        }
        return nullptr;
    }
    return surface;
}

void SdlRenderer::drawOwnFrame() {
    SDL_Surface* surface = ownTarget();
    if (surface == nullptr) {
        return;
    }
    _ownQuads.clear();
    _locked.clear();
    for (const Quad& quad : _frame) {
        if (quad.texture == 0) {
            _ownQuads.push_back(SoftwareQuad{nullptr, quad});
            continue;
        }
        auto found = _textures.find(quad.texture);
        if (found == _textures.end() || found->second.texture == nullptr) {
            continue;
        }
        Texture& entry = found->second;
        if (entry.picture.pixels == nullptr) {
            void* pixels = nullptr;
            int pitch = 0;
            Uint32 format = 0;
            if (SDL_QueryTexture(entry.texture, &format, nullptr, nullptr, nullptr) != 0 || !ownFormat(format) ||
                SDL_LockTexture(entry.texture, nullptr, &pixels, &pitch) != 0) {
                if (!_loggedDrawFailure) {
                    _loggedDrawFailure = true;
                    logLine("renderer: drawing failed (SDL: %s)", SDL_GetError());
                }
                continue;
            }
            _locked.push_back(&entry);
            entry.picture = SoftwarePicture{static_cast<const std::uint32_t*>(pixels), pitch / 4, entry.width,
                                            entry.height, format == SDL_PIXELFORMAT_ARGB8888, entry.parts.data(),
                                            entry.parts.size(), entry.offsetX, entry.offsetY, entry.fullWidth,
                                            entry.fullHeight};
        }
        _ownQuads.push_back(SoftwareQuad{&entry.picture, quad});
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_LockSurface(surface);
    }
    const PixelRows target{static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4, surface->w, surface->h};
    _ownDrawing->draw(target, _start.bars, _start.background, _start.view.x, _start.view.y, _start.view.w,
                      _start.view.h, _ownQuads);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    for (Texture* entry : _locked) {
        SDL_UnlockTexture(entry->texture);
        entry->picture.pixels = nullptr;
    }
}

bool SdlRenderer::readOwnFrame(Image& out) {
    // Before the first frame the surface holds whatever the window came with.
    SDL_Surface* surface = _hasLastFrame ? ownTarget() : nullptr;
    if (surface == nullptr) {
        return false;
    }
    out.width = surface->w;
    out.height = surface->h;
    out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    if (SDL_MUSTLOCK(surface)) {
        SDL_LockSurface(surface);
    }
    const int result = SDL_ConvertPixels(out.width, out.height, surface->format->format, surface->pixels,
                                         surface->pitch, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    return result == 0;
}

bool SdlRenderer::readSurface(Image& out) {
    // Batched draws may still be waiting to reach the surface.
    SDL_RenderFlush(_renderer);
    out.width = _surface->w;
    out.height = _surface->h;
    out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    if (SDL_MUSTLOCK(_surface)) {
        SDL_LockSurface(_surface);
    }
    int result = SDL_ConvertPixels(out.width, out.height, _surface->format->format, _surface->pixels, _surface->pitch,
                                   SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4);
    if (SDL_MUSTLOCK(_surface)) {
        SDL_UnlockSurface(_surface);
    }
    return result == 0;
}

bool SdlRenderer::readByReplay(Image& out) {
    if (!_hasLastFrame || !SDL_RenderTargetSupported(_renderer)) {
        return false;
    }
    int w = outputWidth();
    int h = outputHeight();
    if (w <= 0 || h <= 0) {
        return false;
    }
    SDL_Texture* target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (target == nullptr) {
        logLine("renderer: could not read the screen back (SDL: %s)", SDL_GetError());
        return false;
    }
    bool ok = SDL_SetRenderTarget(_renderer, target) == 0;
    if (ok) {
        clear(_lastStart);
        for (const Quad& quad : _lastFrame) {
            draw(quad);
        }
        out.width = w;
        out.height = h;
        out.rgba.assign(size_t(w) * size_t(h) * 4, 0);
        ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
        SDL_SetRenderTarget(_renderer, nullptr);
        // A frame in progress goes on with its own clip rectangle.
        SDL_RenderSetClipRect(_renderer, &_start.view);
    }
    SDL_DestroyTexture(target);
    if (!ok) {
        logLine("renderer: could not read the screen back (SDL: %s)", SDL_GetError());
    }
    return ok;
}

}  // namespace engine::platform
