#include "engine/platform/Headless.h"

#include "engine/platform/Backends.h"

#include <algorithm>

namespace engine::platform {

NullRenderer::NullRenderer(int width, int height) : _width(std::max(width, 1)), _height(std::max(height, 1)) {}

TextureId NullRenderer::createTexture(const Image& image) {
    if (image.width <= 0 || image.height <= 0) {
        return 0;
    }
    TextureId id = _nextTexture++;
    _alive.insert(id);
    return id;
}

void NullRenderer::destroyTexture(TextureId texture) {
    _alive.erase(texture);
}

void NullRenderer::beginFrame(Color, Color, int, int, int, int) {
    _frame.clear();
}

void NullRenderer::drawQuad(const Quad& quad) {
    ++_quadsDrawn;
    _frame.push_back(quad);
}

void NullRenderer::endFrame() {
    ++_framesDrawn;
    // Swap rather than copy so that a long headless run reuses both buffers.
    _lastFrame.swap(_frame);
    _frame.clear();
}

bool NullRenderer::readPixels(Image&) {
    return false;
}

void NullRenderer::setOutputSize(int width, int height) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
}

HeadlessWindow::HeadlessWindow(int width, int height) : _renderer(width, height) {}

void HeadlessWindow::pollEvents(std::vector<InputEvent>& out) {
    out.insert(out.end(), _posted.begin(), _posted.end());
    _posted.clear();
}

std::unique_ptr<Window> createHeadlessWindow(int width, int height) {
    return std::make_unique<HeadlessWindow>(width, height);
}

namespace {

// Takes every call and hands out ids as a real device would, so the engine's
// bookkeeping runs the same with or without a sound card.
class SilentAudioDevice final : public AudioDevice {
public:
    ClipId createClip(const Pcm&) override { return _nextClip++; }
    void destroyClip(ClipId) override {}
    VoiceId play(ClipId clip, float, float, bool, float) override { return clip != 0 ? _nextVoice++ : 0; }
    void setVolume(VoiceId, float) override {}
    void setPitch(VoiceId, float) override {}
    void stop(VoiceId) override {}
    void setMuted(bool) override {}

private:
    ClipId _nextClip = 1;
    VoiceId _nextVoice = 1;
};

}  // namespace

std::unique_ptr<AudioDevice> makeSilentAudioDevice() {
    return std::make_unique<SilentAudioDevice>();
}

}  // namespace engine::platform
