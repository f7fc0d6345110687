// Pictures and text in the browser: PNG files from the packed assets through
// stb_image, screenshots through stb_image_write, and text drawn by the page's
// own 2D canvas (the desktop uses SDL2_image and SDL2_ttf for the same jobs).

#include "engine/Log.h"
#include "engine/platform/web/WebBackends.h"

#include <emscripten.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma clang diagnostic pop

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

// Draws one line of text in white on a transparent canvas and hands back its
// pixels (malloc'd, RGBA, width * height * 4 bytes); null for an empty picture.
// The font is the desktop's DejaVu Sans when the system has it; the line is as
// tall as DejaVu's (ascent 0.928 em, descent 0.236 em), so layouts match.
// clang-format off
EM_JS(unsigned char*, sb_render_text, (const char* text, int pixelSize, int bold, int* width, int* height), {
    var canvas = Module.sbTextCanvas || (Module.sbTextCanvas = document.createElement('canvas'));
    var ctx = canvas.getContext('2d', {willReadFrequently: true});
    var font = (bold ? "bold " : "") + pixelSize + "px DejaVu Sans, Verdana, sans-serif";
    var line = UTF8ToString(text);
    ctx.font = font;
    var w = Math.ceil(ctx.measureText(line).width);
    var h = Math.ceil(pixelSize * 1.164);
    HEAP32[width >> 2] = w;
    HEAP32[height >> 2] = h;
    if (w <= 0 || h <= 0) return 0;
    canvas.width = w;
    canvas.height = h;
    ctx.font = font;
    ctx.clearRect(0, 0, w, h);
    ctx.fillStyle = '#ffffff';
    ctx.textBaseline = 'alphabetic';
    ctx.fillText(line, 0, Math.round(pixelSize * 0.928));
    var pixels = ctx.getImageData(0, 0, w, h).data;
    var out = _malloc(pixels.length);
    if (!out) return 0;
    HEAPU8.set(pixels, out);
    return out;
});
// clang-format on

namespace engine::platform {

namespace {

constexpr int MAX_PIXEL_SIZE = 512;

bool decodeBytes(const unsigned char* bytes, std::size_t size, Image& out) {
    if (size == 0 || size > std::size_t(std::numeric_limits<int>::max())) {
        return false;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes, int(size), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(pixels);
    return true;
}

void appendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::string*>(context);
    bytes->append(static_cast<const char*>(data), std::size_t(size));
}

class WebDecoders final : public Decoders {
public:
    bool decodeImage(const std::string& path, Image& out) override {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            return false;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return decodeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out);
    }

    bool decodeImageMemory(const std::string& bytes, Image& out) override {
        Image decoded;
        if (!decodeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), decoded)) {
            return false;
        }
        out = std::move(decoded);
        return true;
    }

    bool encodePng(const std::string& path, const Image& image) override {
        if (image.width <= 0 || image.height <= 0 ||
            image.rgba.size() < std::size_t(image.width) * std::size_t(image.height) * 4) {
            logLine("png: %dx%d with %zu bytes is not a picture; %s not written", image.width, image.height,
                    image.rgba.size(), path.c_str());
            return false;
        }
        std::string bytes;
        if (stbi_write_png_to_func(&appendBytes, &bytes, image.width, image.height, 4, image.rgba.data(),
                                   image.width * 4) == 0) {
            logLine("png: could not encode %s", path.c_str());
            return false;
        }
        std::ofstream file(path, std::ios::binary);
        if (!file.write(bytes.data(), std::streamsize(bytes.size()))) {
            logLine("png: could not write %s", path.c_str());
            return false;
        }
        return true;
    }

    bool renderText(const std::string& text, int pixelSize, bool bold, Image& out) override {
        const int size = std::clamp(pixelSize, 1, MAX_PIXEL_SIZE);
        int w = 0;
        int h = 0;
        unsigned char* pixels = sb_render_text(text.c_str(), size, bold ? 1 : 0, &w, &h);
        out = Image{};
        out.height = h;
        if (pixels == nullptr) {
            // Empty text has no width but still its line's height (for layout).
            return true;
        }
        out.width = w;
        out.rgba.assign(pixels, pixels + std::size_t(w) * std::size_t(h) * 4);
        std::free(pixels);
        return true;
    }
};

}  // namespace

std::unique_ptr<Decoders> createWebDecoders() {
    return std::make_unique<WebDecoders>();
}

}  // namespace engine::platform
