#include "engine/UnchangedFrameFilter.h"

namespace engine {

void UnchangedFrameFilter::destroyTexture(platform::TextureId texture) {
    // A picture going away may leave a hole the same quads would no longer fill.
    _shownValid = false;
    _screen.destroyTexture(texture);
}

void UnchangedFrameFilter::beginFrame(Color bars, Color background, int viewX, int viewY, int viewW, int viewH) {
    _start = Start{bars, background, viewX, viewY, viewW, viewH};
    _frame.clear();
}

void UnchangedFrameFilter::endFrame() {
    _presented = !_shownValid || !(_start == _shownStart) || _frame != _shown;
    if (!_presented) {
        return;
    }
    _screen.beginFrame(_start.bars, _start.background, _start.viewX, _start.viewY, _start.viewW, _start.viewH);
    for (const platform::Quad& quad : _frame) {
        _screen.drawQuad(quad);
    }
    _screen.endFrame();
    _shownStart = _start;
    _shown.swap(_frame);
    _shownValid = true;
}

}  // namespace engine
