#pragma once
// Stands between the frame loop and a window's renderer, so that a picture
// that has not changed is not drawn again: a paused run, a menu at rest or a
// window nobody is looking at then costs the CPU (or the GPU) nothing but the
// frame's own update. Each frame's quads are held until the frame ends and
// handed on only when they differ from the frame on the screen; textures and
// everything else go straight through.

#include "engine/platform/Platform.h"

#include <vector>

namespace engine {

class UnchangedFrameFilter final : public platform::Renderer {
public:
    explicit UnchangedFrameFilter(platform::Renderer& screen) : _screen(screen) {}

    // The picture on the screen was lost or uncovered: the next frame is drawn whatever it holds.
    void invalidate() { _shownValid = false; }
    // Whether the last endFrame put a frame on the screen (false: it was the one already there).
    bool presented() const { return _presented; }

    platform::TextureId createTexture(const platform::Image& image) override { return _screen.createTexture(image); }
    void destroyTexture(platform::TextureId texture) override;
    int outputWidth() const override { return _screen.outputWidth(); }
    int outputHeight() const override { return _screen.outputHeight(); }
    void beginFrame(Color bars, Color background, int viewX, int viewY, int viewW, int viewH) override;
    void drawQuad(const platform::Quad& quad) override { _frame.push_back(quad); }
    void endFrame() override;
    bool readPixels(platform::Image& out) override { return _screen.readPixels(out); }
    bool drawsPixels() const override { return _screen.drawsPixels(); }
    std::size_t textureBytes() const override { return _screen.textureBytes(); }
    std::size_t peakTextureBytes() const override { return _screen.peakTextureBytes(); }

private:
    struct Start {
        Color bars;
        Color background;
        int viewX = 0, viewY = 0, viewW = 0, viewH = 0;
        bool operator==(const Start&) const = default;
    };

    platform::Renderer& _screen;
    Start _start;
    std::vector<platform::Quad> _frame;
    Start _shownStart;
    std::vector<platform::Quad> _shown;
    bool _shownValid = false;
    bool _presented = false;
};

}  // namespace engine
