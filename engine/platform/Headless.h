#pragma once
// The platform with nothing attached: a renderer that only counts and a
// window that reports nothing. Headless runs (--headless, tests, benchmarks)
// play the whole game through these as fast as the machine allows.

#include "engine/platform/Platform.h"

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace engine::platform {

// Draws nothing, but remembers enough for a test to see what the engine asked
// for: how many quads and frames, which textures are alive, and the quads of
// the last finished frame in the order they were drawn.
class NullRenderer final : public Renderer {
public:
    NullRenderer(int width, int height);

    TextureId createTexture(const Image& image) override;
    void destroyTexture(TextureId texture) override;
    int outputWidth() const override { return _width; }
    int outputHeight() const override { return _height; }
    void beginFrame(Color bars, Color background, int viewX, int viewY, int viewW, int viewH) override;
    void drawQuad(const Quad& quad) override;
    void endFrame() override;
    bool readPixels(Image& out) override;
    bool drawsPixels() const override { return false; }

    // Quads drawn since creation, over all frames.
    std::size_t quadsDrawn() const { return _quadsDrawn; }
    // Frames finished (endFrame calls) since creation.
    std::size_t framesDrawn() const { return _framesDrawn; }
    std::size_t texturesAlive() const { return _alive.size(); }
    const std::vector<Quad>& lastFrame() const { return _lastFrame; }
    // Lets a test pretend the window was resized.
    void setOutputSize(int width, int height);

private:
    int _width;
    int _height;
    TextureId _nextTexture = 1;
    std::unordered_set<TextureId> _alive;
    std::size_t _quadsDrawn = 0;
    std::size_t _framesDrawn = 0;
    std::vector<Quad> _frame;
    std::vector<Quad> _lastFrame;
};

// A window with no screen behind it. It reports no events of its own; a test
// may post some, and they come out of the next pollEvents in order.
class HeadlessWindow final : public Window {
public:
    HeadlessWindow(int width, int height);

    void pollEvents(std::vector<InputEvent>& out) override;
    Renderer& renderer() override { return _renderer; }
    bool paced() const override { return false; }

    void post(const InputEvent& event) { _posted.push_back(event); }
    NullRenderer& nullRenderer() { return _renderer; }

private:
    NullRenderer _renderer;
    std::vector<InputEvent> _posted;
};

}  // namespace engine::platform
