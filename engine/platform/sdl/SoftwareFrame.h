#pragma once
// Draws a whole frame of quads into 32-bit pixels on the CPU, for the window
// that SDL's software renderer would otherwise draw. SDL's renderer rotates,
// flips and stretches each picture into temporary surfaces of its own on every
// call: at 1920x1080 the turning ball alone took half a frame's time. Here
// every pixel is worked out once, straight from the picture, the way the
// OpenGL renderer draws it: sampled between texels at the pixel's centre
// (texels beyond the picture's edge repeat its edge), multiplied by the tint,
// and blended over what is there by the picture's alpha.
//
// The frame is cut into bands of rows drawn by a few threads. A pixel's value
// depends only on the quads over it, never on the band it falls in, so any
// number of threads draws the same picture.

#include "engine/platform/Platform.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::platform {

// Pixels as 32-bit words 0xAARRGGBB, a row every `pitch` words (SDL's
// ARGB8888; XRGB8888 too, whose top byte is ignored).
struct PixelRows {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
};

// A picture to draw from, in the same layout. Without alpha every texel is
// opaque. Parts (see Image::parts), when it has them, hold every texel that
// shows; drawn at its own size, only they are drawn.
struct SoftwarePicture {
    const std::uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    bool hasAlpha = true;
    const ImagePart* parts = nullptr;
    std::size_t partCount = 0;
    // Where these pixels lie in the whole picture, and its size, when its
    // clear margins were not kept (fullWidth 0: they are the whole picture).
    // Quads name the whole picture; what lies outside is clear.
    int offsetX = 0;
    int offsetY = 0;
    int fullWidth = 0;
    int fullHeight = 0;
};

// One quad of the frame; no picture draws a rectangle in the tint.
struct SoftwareQuad {
    const SoftwarePicture* picture = nullptr;
    Quad quad;
};

class SoftwareFrame final {
public:
    // Draws on the calling thread and up to threads - 1 more.
    explicit SoftwareFrame(int threads);
    ~SoftwareFrame();
    SoftwareFrame(const SoftwareFrame&) = delete;
    SoftwareFrame& operator=(const SoftwareFrame&) = delete;

    // The whole target in `bars`, the view in `background`, then the quads in
    // order, clipped to the view. Quad coordinates are target pixels.
    void draw(const PixelRows& target, Color bars, Color background, int viewX, int viewY, int viewW, int viewH,
              const std::vector<SoftwareQuad>& quads);

    // How many threads draw (the caller's included): as many cores as this
    // process may run on, at most four.
    static int threadsForThisMachine();

private:
    struct Prepared;
    // Where an upright quad's pixel column reads: between two texels, by weight/256.
    struct Column {
        int left = 0;
        int right = 0;
        std::uint32_t weight = 0;
    };
    void prepare(const SoftwareQuad& quad);
    void drawBands();
    void drawBand(int y0, int y1) const;
    void work();

    // The pixels of row y that the quad covers, [from, to); false if none.
    static bool span(const Prepared& p, int y, int& from, int& to);
    static int texelRow(const Prepared& p, int y);
    static int texelColumn(const Prepared& p, int y, int x);
    template <bool SHADED>
    static std::uint32_t shade(const Prepared& p, std::uint32_t texel);
    std::uint32_t* row(int y) const;
    // Calls draw(y, from, to, row) for each row of [y0, y1) that the quad covers.
    template <class Draw>
    void eachRow(const Prepared& p, int y0, int y1, Draw&& draw) const {
        for (int y = y0; y < y1; ++y) {
            int from = 0;
            int to = 0;
            if (span(p, y, from, to)) {
                draw(y, from, to, row(y));
            }
        }
    }
    void drawRect(const Prepared& p, int y0, int y1) const;
    template <bool SHADED>
    void drawExact(const Prepared& p, int y0, int y1) const;
    template <bool SHADED>
    void drawParts(const Prepared& p, int y0, int y1) const;
    template <bool SHADED>
    void drawUpright(const Prepared& p, int y0, int y1, std::vector<Column>& columns) const;
    template <bool SHADED>
    void drawTurned(const Prepared& p, int y0, int y1) const;

    // This frame's target and what goes on it, read by every band.
    PixelRows _target;
    std::uint32_t _bars = 0;
    std::uint32_t _background = 0;
    int _viewX0 = 0, _viewY0 = 0, _viewX1 = 0, _viewY1 = 0;
    bool _barsShow = false;
    bool _backgroundShows = true;  // false when an opaque quad covers the whole view
    std::vector<Prepared> _prepared;

    // Bands are handed out one at a time to whichever thread is free.
    int _bandRows = 64;
    int _bandCount = 0;
    std::atomic<int> _nextBand = 0;
    int _workersBusy = 0;
    long _generation = 0;
    bool _stopping = false;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    std::vector<std::thread> _workers;
};

}  // namespace engine::platform
