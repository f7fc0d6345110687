#include "engine/platform/Backends.h"

#include "engine/ImageHeader.h"
#include "engine/Log.h"
#include "engine/platform/sdl/FontLookup.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace engine::platform {

namespace {

// The UI's face; fontconfig says where it is (fonts-dejavu-core on Debian).
constexpr const char* UI_FONT_FAMILY = "DejaVu Sans";
// Larger than any text the game shows; guards the font cache against nonsense sizes.
constexpr int MAX_PIXEL_SIZE = 1024;
// A picture file bigger than this is not one the game made (its largest is a few megabytes).
constexpr std::uintmax_t MAX_FILE_BYTES = std::uintmax_t(256) << 20;

// Copies any surface into tightly packed straight RGBA rows, top row first.
bool copySurface(SDL_Surface* surface, Image& out) {
    // Most art decodes straight to RGBA: converting it anyway would hold a third
    // full-size copy of the picture while it is copied out.
    const bool already = surface->format != nullptr && surface->format->format == SDL_PIXELFORMAT_RGBA32;
    SDL_Surface* rgba = already ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) {
        return false;
    }
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
    if (SDL_MUSTLOCK(rgba)) {
        SDL_LockSurface(rgba);
    }
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    size_t row = size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.rgba.data() + size_t(y) * row, pixels + size_t(y) * size_t(rgba->pitch), row);
    }
    if (SDL_MUSTLOCK(rgba)) {
        SDL_UnlockSurface(rgba);
    }
    if (!already) {
        SDL_FreeSurface(rgba);
    }
    out = std::move(image);
    return true;
}

// Pictures through SDL2_image, text through SDL2_ttf. Fonts are opened once
// per size and kept, since the game draws the same few sizes every frame.
class SdlDecoders final : public Decoders {
public:
    SdlDecoders() : _ttfReady(TTF_Init() == 0) {
        // Pictures are decoded on a worker thread too: the loaders are set up
        // here, once, rather than lazily by whichever thread decodes first.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        if (!_ttfReady) {
            logLine("text: SDL_ttf could not start (%s); no text is drawn", TTF_GetError());
        }
    }

    ~SdlDecoders() override {
        for (auto& [key, font] : _fonts) {
            if (font != nullptr) {
                TTF_CloseFont(font);
            }
        }
        if (_ttfReady) {
            TTF_Quit();
        }
    }

    SdlDecoders(const SdlDecoders&) = delete;
    SdlDecoders& operator=(const SdlDecoders&) = delete;

    bool decodeImage(const std::string& path, Image& out) override {
        // Only regular files (a folder "opens" but cannot be read), and none
        // larger than a compressed picture of the largest size allowed could be.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            return false;
        }
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (ec || size == 0 || size > MAX_FILE_BYTES) {
            if (!ec && size > MAX_FILE_BYTES) {
                logLine("picture %s refused: %ju bytes", path.c_str(), size);
            }
            return false;
        }
        std::ifstream in(path, std::ios::binary);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
            return false;
        }
        return decodeChecked(bytes, "picture " + path, out);
    }

    bool decodeImageMemory(const std::string& bytes, Image& out) override {
        return decodeChecked(bytes, "downloaded picture", out);
    }

    bool encodePng(const std::string& path, const Image& image) override {
        if (image.width <= 0 || image.height <= 0 ||
            image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
            logLine("png: %dx%d with %zu bytes is not a picture; %s not written", image.width, image.height,
                    image.rgba.size(), path.c_str());
            return false;
        }
        // SDL only reads from the pixels here, whatever the pointer's constness says.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()),
                                                                  image.width, image.height, 32, image.width * 4,
                                                                  SDL_PIXELFORMAT_RGBA32);
        if (surface == nullptr) {
            logLine("png: could not prepare %s (SDL: %s)", path.c_str(), SDL_GetError());
            return false;
        }
        bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
        if (!ok) {
            logLine("png: could not write %s (%s)", path.c_str(), IMG_GetError());
        }
        SDL_FreeSurface(surface);
        return ok;
    }

    bool renderText(const std::string& text, int pixelSize, bool bold, Image& out) override {
        TTF_Font* font = fontFor(std::clamp(pixelSize, 1, MAX_PIXEL_SIZE), bold);
        if (font == nullptr) {
            return false;
        }
        if (text.empty()) {
            // Nothing to draw, but the line still has its height (for layout).
            out = Image{};
            out.height = TTF_FontHeight(font);
            return true;
        }
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (surface == nullptr) {
            logLine("text: could not render \"%s\" (%s)", text.c_str(), TTF_GetError());
            return false;
        }
        bool ok = copySurface(surface, out);
        SDL_FreeSurface(surface);
        return ok;
    }

private:
    // The size in the header is checked before SDL_image allocates anything for it.
    static bool decodeChecked(const std::string& bytes, const std::string& name, Image& out) {
        if (bytes.empty() || bytes.size() > size_t(std::numeric_limits<int>::max())) {
            return false;
        }
        std::string why;
        if (!imageHeaderAcceptable(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), why)) {
            logLine("%s refused (%zu bytes): %s", name.c_str(), bytes.size(), why.c_str());
            return false;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        if (rw == nullptr) {
            return false;
        }
        SDL_Surface* surface = IMG_Load_RW(rw, 1);  // closes rw
        if (surface == nullptr) {
            return false;
        }
        bool ok = copySurface(surface, out);
        SDL_FreeSurface(surface);
        return ok;
    }

    TTF_Font* fontFor(int pixelSize, bool bold) {
        if (!_ttfReady) {
            return nullptr;
        }
        auto key = std::make_pair(bold, pixelSize);
        auto found = _fonts.find(key);
        if (found != _fonts.end()) {
            return found->second;
        }
        std::string& path = _fontFiles[bold ? 1 : 0];
        if (path.empty()) {
            path = findFontFile(UI_FONT_FAMILY, bold);
        }
        TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
        // A missing font would fail again every frame: say so once, remember the failure.
        if (font == nullptr && _reported.insert(path).second) {
            logLine("text: could not open a font for %s%s (%s); install fonts-dejavu-core", UI_FONT_FAMILY,
                    bold ? " Bold" : "", path.empty() ? "fontconfig found none" : path.c_str());
        }
        _fonts.emplace(key, font);
        return font;
    }

    bool _ttfReady = false;
    std::map<std::pair<bool, int>, TTF_Font*> _fonts;
    std::set<std::string> _reported;
    std::string _fontFiles[2];  // regular and bold, as fontconfig found them
};

}  // namespace

std::unique_ptr<Decoders> createSdlDecoders() {
    return std::make_unique<SdlDecoders>();
}

}  // namespace engine::platform
