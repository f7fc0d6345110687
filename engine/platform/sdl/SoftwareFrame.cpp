#include "engine/platform/sdl/SoftwareFrame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <sched.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::platform {

namespace {

// Texel positions are fixed point with 16 bits of fraction; blending weights have 8.
constexpr int FRACTION_BITS = 16;
constexpr std::int64_t ONE = std::int64_t(1) << FRACTION_BITS;
constexpr std::int64_t HALF = ONE / 2;
constexpr std::uint32_t OPAQUE = 0xFF000000u;
// Positions beyond this many texels are not a picture anyone draws (and would not fit the arithmetic).
constexpr double LARGEST_POSITION = double(std::int64_t(1) << 40);

int channel(float value) {
    return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

std::uint32_t packed(Color color) {
    return (std::uint32_t(channel(color.a)) << 24) | (std::uint32_t(channel(color.r)) << 16) |
           (std::uint32_t(channel(color.g)) << 8) | std::uint32_t(channel(color.b));
}

// a * b / 255, rounded, for a and b in 0..255.
std::uint32_t times(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}

// Between two texels by w/256 of the way, two channels at a time.
std::uint32_t between(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    const std::uint32_t rb = ((p & 0x00FF00FFu) * (256 - w) + (q & 0x00FF00FFu) * w + 0x00800080u) >> 8;
    const std::uint32_t ag = (((p >> 8) & 0x00FF00FFu) * (256 - w) + ((q >> 8) & 0x00FF00FFu) * w + 0x00800080u) >> 8;
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
}

// Between four texels: first down by wy/256 in each column, then across by
// wx/256. With SSE2 all four channels of both columns go at once, to the same bits.
std::uint32_t bilinear(std::uint32_t topLeft, std::uint32_t topRight, std::uint32_t bottomLeft,
                       std::uint32_t bottomRight, std::uint32_t wx, std::uint32_t wy) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i top = _mm_unpacklo_epi8(_mm_cvtsi64_si128(std::int64_t(topLeft) | std::int64_t(topRight) << 32), zero);
    const __m128i bottom =
        _mm_unpacklo_epi8(_mm_cvtsi64_si128(std::int64_t(bottomLeft) | std::int64_t(bottomRight) << 32), zero);
    __m128i down = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - wy))),
                                 _mm_mullo_epi16(bottom, _mm_set1_epi16(short(wy))));
    down = _mm_srli_epi16(_mm_add_epi16(down, half), 8);
    __m128i across = _mm_add_epi16(_mm_mullo_epi16(down, _mm_set1_epi16(short(256 - wx))),
                                   _mm_mullo_epi16(_mm_srli_si128(down, 8), _mm_set1_epi16(short(wx))));
    across = _mm_srli_epi16(_mm_add_epi16(across, half), 8);
    return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(across, zero)));
#else
    return between(between(topLeft, bottomLeft, wy), between(topRight, bottomRight, wy), wx);
#endif
}

// c over d by c's alpha a (1..254): c * a + d * (1 - a), each channel rounded.
std::uint32_t over(std::uint32_t c, std::uint32_t d, std::uint32_t a) {
    const std::uint32_t na = 255 - a;
    std::uint32_t rb = (c & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * na + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t g = (c & 0x0000FF00u) * a + (d & 0x0000FF00u) * na + 0x00008000u;
    g = ((g + ((g >> 8) & 0x00FF0000u)) >> 8) & 0x0000FF00u;
    // Every frame starts opaque, and blending over opaque stays opaque.
    return OPAQUE | rb | g;
}

void put(std::uint32_t& d, std::uint32_t c) {
    const std::uint32_t a = c >> 24;
    if (a == 255) {
        d = c;
    } else if (a != 0) {
        d = over(c, d, a);
    }
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The pixels x of a row where lo <= base + x * step < hi, narrowed into [from, to).
void narrow(std::int64_t base, std::int64_t step, std::int64_t lo, std::int64_t hi, int& from, int& to) {
    if (step == 0) {
        if (base < lo || base >= hi) {
            to = from;
        }
        return;
    }
    std::int64_t first = 0;
    std::int64_t end = 0;
    if (step > 0) {
        // x >= (lo - base) / step, x < (hi - base) / step
        first = -floorDiv(base - lo, step);
        end = -floorDiv(base - hi, step);
    } else {
        // x <= (lo - base) / step, x > (hi - base) / step
        end = floorDiv(lo - base, step) + 1;
        first = floorDiv(hi - base, step) + 1;
    }
    from = int(std::clamp<std::int64_t>(first, from, to));
    to = int(std::clamp<std::int64_t>(end, from, to));
}

}  // namespace

struct SoftwareFrame::Prepared {
    enum class Kind {
        Exact,    // upright at the picture's own size on whole pixels: each pixel one texel
        Upright,  // upright, stretched: one texel row pair per pixel row
        Turned,   // at an angle
    };
    const SoftwarePicture* picture = nullptr;  // none: a rectangle in the tint
    Kind kind = Kind::Turned;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the pixels it may cover, inside the view
    // The texel position at pixel (0, 0)'s centre, and its steps a pixel right and a pixel down.
    std::int64_t u = 0, ux = 0, uy = 0, v = 0, vx = 0, vy = 0;
    // The positions that show: [u0, u1) x [v0, v1).
    std::int64_t u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    std::uint32_t red = 255, green = 255, blue = 255, alpha = 255;
    std::uint32_t forced = 0;  // OPAQUE for a picture without alpha
    bool coversView = false;   // opaque all over and over the whole view
    bool tinted = false;  // red, green or blue below 255
    std::uint32_t colour = 0;  // a rectangle's
};

SoftwareFrame::SoftwareFrame(int threads) {
    for (int i = 1; i < threads; ++i) {
        _workers.emplace_back([this] { work(); });
    }
}

SoftwareFrame::~SoftwareFrame() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& worker : _workers) {
        worker.join();
    }
}

int SoftwareFrame::threadsForThisMachine() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int cores = 1;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        cores = CPU_COUNT(&set);
    } else {
        cores = int(std::thread::hardware_concurrency());
    }
    return std::clamp(cores, 1, 4);
}

void SoftwareFrame::draw(const PixelRows& target, Color bars, Color background, int viewX, int viewY, int viewW,
                         int viewH, const std::vector<SoftwareQuad>& quads) {
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0 || target.pitch < target.width) {
        return;
    }
    _target = target;
    _bars = OPAQUE | packed(bars);
    _background = OPAQUE | packed(background);
    _viewX0 = std::clamp(viewX, 0, target.width);
    _viewY0 = std::clamp(viewY, 0, target.height);
    _viewX1 = std::clamp(viewX + std::max(viewW, 0), _viewX0, target.width);
    _viewY1 = std::clamp(viewY + std::max(viewH, 0), _viewY0, target.height);
    _barsShow = _viewX0 > 0 || _viewY0 > 0 || _viewX1 < target.width || _viewY1 < target.height;
    _prepared.clear();
    for (const SoftwareQuad& quad : quads) {
        prepare(quad);
    }
    // Whatever lies under an opaque quad over the whole view (the sky) never shows.
    _backgroundShows = true;
    for (std::size_t i = _prepared.size(); i-- > 0;) {
        if (_prepared[i].coversView) {
            _prepared.erase(_prepared.begin(), _prepared.begin() + std::ptrdiff_t(i));
            _backgroundShows = false;
            break;
        }
    }
    drawBands();
}

void SoftwareFrame::prepare(const SoftwareQuad& in) {
    const Quad& quad = in.quad;
    const SoftwarePicture* picture = in.picture;
    if (picture != nullptr && (picture->pixels == nullptr || picture->width <= 0 || picture->height <= 0)) {
        return;
    }
    // A negative size is a mirror image.
    const bool flipX = quad.flipX != (quad.width < 0);
    const bool flipY = quad.flipY != (quad.height < 0);
    double w = std::fabs(double(quad.width));
    double h = std::fabs(double(quad.height));
    double x = double(quad.centerX) - w * 0.5;
    double y = double(quad.centerY) - h * 0.5;
    if (!(w > 0) || !(h > 0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) {
        return;
    }
    const double angle = std::isfinite(quad.angle) ? double(quad.angle) : 0.0;
    const bool upright = std::fmod(std::fabs(angle), 360.0) == 0.0;
    if (upright) {
        // Upright pictures snap their edges to whole pixels, so that tiles laid
        // side by side meet without a hairline of background between them.
        const double left = std::round(x);
        const double top = std::round(y);
        const double right = std::round(x + w);
        const double bottom = std::round(y + h);
        if (right > left && bottom > top) {
            x = left;
            y = top;
            w = right - left;
            h = bottom - top;
        }
    }

    // The part of the picture drawn: what the quad names, within the picture.
    int sx = 0;
    int sy = 0;
    int sw = 1;
    int sh = 1;
    // The pixels held start this many texels into the picture the quad names.
    int heldX = 0;
    int heldY = 0;
    bool part = false;
    if (picture != nullptr) {
        part = picture->fullWidth > 0 && picture->offsetX >= 0 && picture->offsetY >= 0 &&
                          picture->offsetX + picture->width <= picture->fullWidth &&
                          picture->offsetY + picture->height <= picture->fullHeight;
        const int wholeW = part ? picture->fullWidth : picture->width;
        const int wholeH = part ? picture->fullHeight : picture->height;
        heldX = part ? picture->offsetX : 0;
        heldY = part ? picture->offsetY : 0;
        sw = wholeW;
        sh = wholeH;
        if (quad.srcW > 0 && quad.srcH > 0) {
            const long left = std::clamp(std::lround(quad.srcX), 0L, long(wholeW));
            const long top = std::clamp(std::lround(quad.srcY), 0L, long(wholeH));
            const long right = std::clamp(std::lround(quad.srcX) + std::lround(quad.srcW), left, long(wholeW));
            const long bottom = std::clamp(std::lround(quad.srcY) + std::lround(quad.srcH), top, long(wholeH));
            sx = int(left);
            sy = int(top);
            sw = int(right - left);
            sh = int(bottom - top);
        }
        if (sw <= 0 || sh <= 0) {
            return;
        }
    }

    const double radians = angle * std::numbers::pi / 180.0;
    const double c = upright ? 1.0 : std::cos(radians);
    const double s = upright ? 0.0 : std::sin(radians);
    const double cx = x + w * 0.5;
    const double cy = y + h * 0.5;
    // The pixels it may cover: its corners turned about the centre.
    const double halfW = std::fabs(c) * w * 0.5 + std::fabs(s) * h * 0.5;
    const double halfH = std::fabs(s) * w * 0.5 + std::fabs(c) * h * 0.5;
    const double left = std::clamp(std::floor(cx - halfW), double(_viewX0), double(_viewX1));
    const double right = std::clamp(std::ceil(cx + halfW) + 1.0, double(_viewX0), double(_viewX1));
    const double top = std::clamp(std::floor(cy - halfH), double(_viewY0), double(_viewY1));
    const double bottom = std::clamp(std::ceil(cy + halfH) + 1.0, double(_viewY0), double(_viewY1));
    if (!(right > left) || !(bottom > top)) {
        return;
    }

    // From a pixel centre back into the picture: turned back by the angle,
    // then scaled from the quad's size to the picture part's.
    const double scaleU = double(sw) / w * (flipX ? -1.0 : 1.0);
    const double scaleV = double(sh) / h * (flipY ? -1.0 : 1.0);
    const double ux = scaleU * c;
    const double uy = scaleU * s;
    const double vx = -scaleV * s;
    const double vy = scaleV * c;
    const double u = double(sx) + double(sw) * 0.5 + ux * (0.5 - cx) + uy * (0.5 - cy);
    const double v = double(sy) + double(sh) * 0.5 + vx * (0.5 - cx) + vy * (0.5 - cy);
    for (const double value : {ux, uy, vx, vy, u, v}) {
        if (!(std::fabs(value) < LARGEST_POSITION / 65536.0)) {
            return;
        }
    }

    Prepared p;
    p.picture = picture;
    p.x0 = int(left);
    p.x1 = int(right);
    p.y0 = int(top);
    p.y1 = int(bottom);
    p.ux = std::llround(ux * double(ONE));
    p.uy = std::llround(uy * double(ONE));
    p.vx = std::llround(vx * double(ONE));
    p.vy = std::llround(vy * double(ONE));
    p.u = std::llround(u * double(ONE));
    p.v = std::llround(v * double(ONE));
    p.u0 = std::int64_t(sx) * ONE;
    p.u1 = std::int64_t(sx + sw) * ONE;
    p.v0 = std::int64_t(sy) * ONE;
    p.v1 = std::int64_t(sy + sh) * ONE;
    if (part) {
        // Into the pixels held, by whole texels, so that every pixel reads
        // what it read in the whole; the clear rest draws nothing, and a
        // read past the held edge repeats their ring of clear texels.
        p.u -= std::int64_t(heldX) * ONE;
        p.v -= std::int64_t(heldY) * ONE;
        p.u0 = std::max<std::int64_t>(p.u0 - std::int64_t(heldX) * ONE, 0);
        p.u1 = std::min<std::int64_t>(p.u1 - std::int64_t(heldX) * ONE, std::int64_t(picture->width) * ONE);
        p.v0 = std::max<std::int64_t>(p.v0 - std::int64_t(heldY) * ONE, 0);
        p.v1 = std::min<std::int64_t>(p.v1 - std::int64_t(heldY) * ONE, std::int64_t(picture->height) * ONE);
        if (p.u1 <= p.u0 || p.v1 <= p.v0) {
            return;
        }
    }
    p.red = std::uint32_t(channel(quad.tint.r));
    p.green = std::uint32_t(channel(quad.tint.g));
    p.blue = std::uint32_t(channel(quad.tint.b));
    p.alpha = std::uint32_t(channel(quad.tint.a));
    p.tinted = p.red != 255 || p.green != 255 || p.blue != 255;
    p.colour = (p.alpha << 24) | (p.red << 16) | (p.green << 8) | p.blue;
    if (p.alpha == 0) {
        return;
    }
    p.forced = picture != nullptr && !picture->hasAlpha ? OPAQUE : 0;
    if (p.uy == 0 && p.vx == 0) {
        // Upright: it covers its whole rectangle, which may hide all that is under it.
        const bool opaque = p.alpha == 255 && (picture == nullptr || !picture->hasAlpha);
        if (opaque && _viewX1 > _viewX0 && _viewY1 > _viewY0) {
            // Rows differ only in v, columns only in u: the first and last rows tell.
            int from = 0;
            int to = 0;
            p.coversView = span(p, _viewY0, from, to) && from == _viewX0 && to == _viewX1 &&
                           span(p, _viewY1 - 1, from, to) && from == _viewX0 && to == _viewX1;
        }
        const bool wholeTexels = ((p.u - HALF) & (ONE - 1)) == 0 && ((p.v - HALF) & (ONE - 1)) == 0;
        p.kind = wholeTexels && (p.ux == ONE || p.ux == -ONE) && (p.vy == ONE || p.vy == -ONE) ? Prepared::Kind::Exact
                                                                                              : Prepared::Kind::Upright;
    }
    _prepared.push_back(p);
}

void SoftwareFrame::drawBands() {
    _bandCount = (_target.height + _bandRows - 1) / _bandRows;
    if (_workers.empty() || _bandCount <= 1) {
        drawBand(0, _target.height);
        return;
    }
    _nextBand.store(0);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _workersBusy = int(_workers.size());
        ++_generation;
    }
    _wake.notify_all();
    for (int band = _nextBand.fetch_add(1); band < _bandCount;
         band = _nextBand.fetch_add(1)) {
        drawBand(band * _bandRows, std::min(_target.height, (band + 1) * _bandRows));
    }
    std::unique_lock<std::mutex> lock(_mutex);
    _done.wait(lock, [this] { return _workersBusy == 0; });
}

void SoftwareFrame::work() {
    long seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this, seen] { return _stopping || _generation != seen; });
            if (_stopping) {
                return;
            }
            seen = _generation;
        }
        for (int band = _nextBand.fetch_add(1); band < _bandCount;
             band = _nextBand.fetch_add(1)) {
            drawBand(band * _bandRows, std::min(_target.height, (band + 1) * _bandRows));
        }
        std::lock_guard<std::mutex> lock(_mutex);
        if (--_workersBusy == 0) {
            _done.notify_one();
        }
    }
}

void SoftwareFrame::drawBand(int bandY0, int bandY1) const {
    for (int y = bandY0; y < bandY1; ++y) {
        std::uint32_t* row = _target.pixels + std::ptrdiff_t(y) * _target.pitch;
        if (y < _viewY0 || y >= _viewY1) {
            std::fill(row, row + _target.width, _bars);
            continue;
        }
        if (_barsShow) {
            std::fill(row, row + _viewX0, _bars);
            std::fill(row + _viewX1, row + _target.width, _bars);
        }
        if (_backgroundShows) {
            std::fill(row + _viewX0, row + _viewX1, _background);
        }
    }
    std::vector<Column> columns;
    for (const Prepared& p : _prepared) {
        const int y0 = std::max(p.y0, bandY0);
        const int y1 = std::min(p.y1, bandY1);
        if (y0 >= y1) {
            continue;
        }
        if (p.picture == nullptr) {
            drawRect(p, y0, y1);
            continue;
        }
        const bool shaded = p.tinted || p.alpha != 255;
        switch (p.kind) {
        case Prepared::Kind::Exact:
            if (p.picture->partCount > 0 && p.alpha == 255) {
                shaded ? drawParts<true>(p, y0, y1) : drawParts<false>(p, y0, y1);
            } else {
                shaded ? drawExact<true>(p, y0, y1) : drawExact<false>(p, y0, y1);
            }
            break;
        case Prepared::Kind::Upright:
            shaded ? drawUpright<true>(p, y0, y1, columns) : drawUpright<false>(p, y0, y1, columns);
            break;
        case Prepared::Kind::Turned:
            shaded ? drawTurned<true>(p, y0, y1) : drawTurned<false>(p, y0, y1);
            break;
        }
    }
}

bool SoftwareFrame::span(const Prepared& p, int y, int& from, int& to) {
    from = p.x0;
    to = p.x1;
    narrow(p.u + std::int64_t(y) * p.uy, p.ux, p.u0, p.u1, from, to);
    narrow(p.v + std::int64_t(y) * p.vy, p.vx, p.v0, p.v1, from, to);
    return from < to;
}

std::uint32_t* SoftwareFrame::row(int y) const {
    return _target.pixels + std::ptrdiff_t(y) * _target.pitch;
}

void SoftwareFrame::drawRect(const Prepared& p, int y0, int y1) const {
    eachRow(p, y0, y1, [&]([[maybe_unused]] int y, int from, int to, std::uint32_t* out) {
        if ((p.colour >> 24) == 255) {
            std::fill(out + from, out + to, p.colour);
            return;
        }
        for (int x = from; x < to; ++x) {
            put(out[x], p.colour);
        }
    });
}

// The tint and the alpha on a texel (a picture without alpha made opaque first).
template <bool SHADED>
std::uint32_t SoftwareFrame::shade(const Prepared& p, std::uint32_t texel) {
    texel |= p.forced;
    if constexpr (SHADED) {
        if (p.tinted) {
            texel = (texel & OPAQUE) | (times((texel >> 16) & 0xFF, p.red) << 16) |
                    (times((texel >> 8) & 0xFF, p.green) << 8) | times(texel & 0xFF, p.blue);
        }
        if (p.alpha != 255) {
            texel = (times(texel >> 24, p.alpha) << 24) | (texel & 0x00FFFFFFu);
        }
    }
    return texel;
}

template <bool SHADED>
void SoftwareFrame::drawExact(const Prepared& p, int y0, int y1) const {
    const SoftwarePicture& picture = *p.picture;
    const int step = p.ux > 0 ? 1 : -1;
    eachRow(p, y0, y1, [&]([[maybe_unused]] int y, int from, int to, std::uint32_t* out) {
        const std::uint32_t* in = picture.pixels + std::ptrdiff_t(texelRow(p, y)) * picture.pitch;
        int tx = texelColumn(p, y, from);
        if (!SHADED && !picture.hasAlpha && step == 1) {
            std::copy(in + tx, in + tx + (to - from), out + from);
            return;
        }
        for (int x = from; x < to; ++x, tx += step) {
            put(out[x], shade<SHADED>(p, in[tx]));
        }
    });
}

template <bool SHADED>
void SoftwareFrame::drawParts(const Prepared& p, int y0, int y1) const {
    // Only the picture's parts that show: the opaque ones cover what is
    // behind them, the rest of the picture is clear and leaves it as it was.
    const SoftwarePicture& picture = *p.picture;
    const int step = p.ux > 0 ? 1 : -1;
    eachRow(p, y0, y1, [&]([[maybe_unused]] int y, int from, int to, std::uint32_t* out) {
        const int ty = texelRow(p, y);
        const std::uint32_t* in = picture.pixels + std::ptrdiff_t(ty) * picture.pitch;
        const int tx = texelColumn(p, y, from);
        for (std::size_t i = 0; i < picture.partCount; ++i) {
            const ImagePart& part = picture.parts[i];
            if (ty < part.y0 || ty >= part.y1) {
                continue;
            }
            // The part's texel columns as pixels of this row.
            int left = step > 0 ? from + part.x0 - tx : from + tx - part.x1 + 1;
            int right = step > 0 ? from + part.x1 - tx : from + tx - part.x0 + 1;
            left = std::max(left, from);
            right = std::min(right, to);
            int t = tx + (left - from) * step;
            if (part.opaque && !SHADED && step == 1) {
                std::copy(in + t, in + t + std::max(right - left, 0), out + left);
                continue;
            }
            for (int x = left; x < right; ++x, t += step) {
                if (part.opaque) {
                    out[x] = shade<SHADED>(p, in[t]);
                } else {
                    put(out[x], shade<SHADED>(p, in[t]));
                }
            }
        }
    });
}

template <bool SHADED>
void SoftwareFrame::drawUpright(const Prepared& p, int y0, int y1, std::vector<Column>& columns) const {
    const SoftwarePicture& picture = *p.picture;
    const int lastX = picture.width - 1;
    const int lastY = picture.height - 1;
    // Every row of an upright quad reads the same texel columns: worked out once.
    columns.resize(std::size_t(std::max(p.x1 - p.x0, 0)));
    std::int64_t pu = p.u + std::int64_t(p.x0) * p.ux - HALF;
    for (Column& column : columns) {
        const std::int64_t tx = pu >> FRACTION_BITS;
        column.left = int(std::clamp<std::int64_t>(tx, 0, lastX));
        column.right = int(std::clamp<std::int64_t>(tx + 1, 0, lastX));
        column.weight = std::uint32_t((pu >> 8) & 0xFF);
        pu += p.ux;
    }
    eachRow(p, y0, y1, [&]([[maybe_unused]] int y, int from, int to, std::uint32_t* out) {
        const std::int64_t pv = p.v + std::int64_t(y) * p.vy - HALF;
        const std::int64_t ty = pv >> FRACTION_BITS;
        const std::uint32_t wy = std::uint32_t((pv >> 8) & 0xFF);
        const std::uint32_t* top =
            picture.pixels + std::ptrdiff_t(std::clamp<std::int64_t>(ty, 0, lastY)) * picture.pitch;
        const std::uint32_t* bottom =
            picture.pixels + std::ptrdiff_t(std::clamp<std::int64_t>(ty + 1, 0, lastY)) * picture.pitch;
        const Column* column = columns.data() + (from - p.x0);
        // A row of one colour (a sky's gradient runs top to bottom) is that
        // colour all along: filled, as the filtering would give it to the bit.
        const int lo = std::min(column->left, column[to - from - 1].left);
        const int hi = std::max(column->right, column[to - from - 1].right);
        if (std::all_of(top + lo, top + hi + 1, [&top, lo](std::uint32_t t) { return t == top[lo]; }) &&
            (wy == 0 ||
             std::all_of(bottom + lo, bottom + hi + 1, [&bottom, lo](std::uint32_t t) { return t == bottom[lo]; }))) {
            const std::uint32_t colour = shade<SHADED>(p, wy == 0 ? top[lo] : between(top[lo], bottom[lo], wy));
            if ((colour >> 24) == 255) {
                std::fill(out + from, out + to, colour);
            } else {
                for (int x = from; x < to; ++x) {
                    put(out[x], colour);
                }
            }
            return;
        }
        if (wy == 0) {
            for (int x = from; x < to; ++x, ++column) {
                put(out[x], shade<SHADED>(p, between(top[column->left], top[column->right], column->weight)));
            }
            return;
        }
        for (int x = from; x < to; ++x, ++column) {
            put(out[x], shade<SHADED>(p, bilinear(top[column->left], top[column->right], bottom[column->left],
                                                  bottom[column->right], column->weight, wy)));
        }
    });
}

template <bool SHADED>
void SoftwareFrame::drawTurned(const Prepared& p, int y0, int y1) const {
    const SoftwarePicture& picture = *p.picture;
    const bool alpha = picture.hasAlpha;
    const int lastX = picture.width - 1;
    const int lastY = picture.height - 1;
    eachRow(p, y0, y1, [&]([[maybe_unused]] int y, int from, int to, std::uint32_t* out) {
        std::int64_t pu = p.u + std::int64_t(y) * p.uy + std::int64_t(from) * p.ux - HALF;
        std::int64_t pv = p.v + std::int64_t(y) * p.vy + std::int64_t(from) * p.vx - HALF;
        for (int x = from; x < to; ++x, pu += p.ux, pv += p.vx) {
            // Inside the covered part a texel position is at most half a texel
            // beyond the picture, so these fit an int.
            const int tx = int(pu >> FRACTION_BITS);
            const int ty = int(pv >> FRACTION_BITS);
            const std::uint32_t wx = std::uint32_t(pu >> 8) & 0xFF;
            const std::uint32_t wy = std::uint32_t(pv >> 8) & 0xFF;
            const int a = std::clamp(tx, 0, lastX);
            const int b = std::min(tx + 1, lastX);
            const std::uint32_t* top = picture.pixels + std::ptrdiff_t(std::clamp(ty, 0, lastY)) * picture.pitch;
            const std::uint32_t* bottom = picture.pixels + std::ptrdiff_t(std::min(ty + 1, lastY)) * picture.pitch;
            // Four clear texels make a clear pixel, which changes nothing (the ball's corners).
            if (alpha && ((top[a] | top[b] | bottom[a] | bottom[b]) >> 24) == 0) {
                continue;
            }
            put(out[x], shade<SHADED>(p, bilinear(top[a], top[b], bottom[a], bottom[b], wx, wy)));
        }
    });
}

int SoftwareFrame::texelRow(const Prepared& p, int y) {
    return int((p.v + std::int64_t(y) * p.vy - HALF) >> FRACTION_BITS);
}

int SoftwareFrame::texelColumn(const Prepared& p, int y, int x) {
    return int((p.u + std::int64_t(y) * p.uy + std::int64_t(x) * p.ux - HALF) >> FRACTION_BITS);
}

}  // namespace engine::platform
