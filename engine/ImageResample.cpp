#include "engine/ImageResample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace engine {

namespace {

// For one output pixel of one axis: the first source pixel it covers and the
// weight of each covered source pixel (summing to 1).
struct Span {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(static_cast<std::size_t>(to));
    const double step = double(from) / double(to);
    for (int i = 0; i < to; ++i) {
        double lo = double(i) * step;
        double hi = std::min(double(from), lo + step);
        if (step < 1.0) {
            // Enlarging: the nearest source pixel, so every output pixel has one.
            lo = std::min(double(from - 1), std::floor(lo));
            hi = lo + 1.0;
        }
        Span& span = out[static_cast<std::size_t>(i)];
        span.first = static_cast<int>(std::floor(lo));
        const int last = std::min(from - 1, static_cast<int>(std::ceil(hi)) - 1);
        double total = 0;
        for (int s = span.first; s <= last; ++s) {
            const double w = std::min(hi, double(s + 1)) - std::max(lo, double(s));
            span.weights.push_back(float(std::max(0.0, w)));
            total += std::max(0.0, w);
        }
        for (float& w : span.weights) {
            w = total > 0 ? float(w / total) : 0.0f;
        }
    }
    return out;
}

}  // namespace

platform::Image resampleImage(const platform::Image& in, int width, int height, const std::atomic<bool>* cancel) {
    platform::Image out;
    if (in.width <= 0 || in.height <= 0 || width <= 0 || height <= 0 ||
        in.rgba.size() < std::size_t(in.width) * std::size_t(in.height) * 4) {
        return out;
    }
    const std::vector<Span> xs = spans(in.width, width);
    const std::vector<Span> ys = spans(in.height, height);

    // One output row at a time: each source row it covers is filtered across
    // (premultiplied) and added in with its weight, so only two rows of floats
    // are ever held, whatever the picture's size.
    out.width = width;
    out.height = height;
    out.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    std::vector<float> across(std::size_t(width) * 4);
    std::vector<float> sum(std::size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            return platform::Image{};
        }
        const Span& rows = ys[static_cast<std::size_t>(y)];
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (std::size_t k = 0; k < rows.weights.size(); ++k) {
            const std::uint8_t* row = in.rgba.data() + (std::size_t(rows.first) + k) * std::size_t(in.width) * 4;
            for (int x = 0; x < width; ++x) {
                const Span& span = xs[static_cast<std::size_t>(x)];
                float r = 0, g = 0, b = 0, a = 0;
                for (std::size_t j = 0; j < span.weights.size(); ++j) {
                    const std::uint8_t* p = row + (std::size_t(span.first) + j) * 4;
                    const float wa = span.weights[j] * float(p[3]);
                    r += wa * float(p[0]);
                    g += wa * float(p[1]);
                    b += wa * float(p[2]);
                    a += wa;
                }
                float* d = across.data() + std::size_t(x) * 4;
                d[0] = r;
                d[1] = g;
                d[2] = b;
                d[3] = a;
            }
            const float w = rows.weights[k];
            for (std::size_t i = 0; i < sum.size(); ++i) {
                sum[i] += w * across[i];
            }
        }
        std::uint8_t* dst = out.rgba.data() + std::size_t(y) * std::size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            const float* s = sum.data() + std::size_t(x) * 4;
            std::uint8_t* d = dst + std::size_t(x) * 4;
            const float a = s[3];
            if (a <= 0.0f) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            // Both are at least 0: adding a half and truncating rounds them.
            const float inv = 1.0f / a;
            for (int c = 0; c < 3; ++c) {
                d[c] = static_cast<std::uint8_t>(std::min(255.0f, s[c] * inv) + 0.5f);
            }
            d[3] = static_cast<std::uint8_t>(std::min(255.0f, a) + 0.5f);
        }
    }
    return out;
}

bool imageIsOpaque(const platform::Image& image) {
    const std::size_t n = std::size_t(image.width) * std::size_t(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < n) {
        return false;
    }
    for (std::size_t i = 3; i < n; i += 4) {
        if (image.rgba[i] != 255) {
            return false;
        }
    }
    return true;
}

namespace {

// Rows in a band of parts; bands with the same columns are merged.
constexpr int BAND = 16;
// Pixels kept around what shows, and taken off what is opaque: filtering
// reads a neighbour on each side.
constexpr int MARGIN = 2;
// Shorter opaque runs are blended with their band rather than drawn apart.
constexpr int MIN_OPAQUE_RUN = 32;
// Pictures smaller than this are drawn whole.
constexpr long MIN_AREA = 256L * 256L;

}  // namespace

std::vector<platform::ImagePart> imageParts(const platform::Image& image) {
    const int w = image.width;
    const int h = image.height;
    std::vector<platform::ImagePart> parts;
    if (image.opaque || w <= 0 || h <= 0 || long(w) * long(h) < MIN_AREA ||
        image.rgba.size() < std::size_t(w) * std::size_t(h) * 4) {
        return parts;
    }
    std::vector<std::uint8_t> shows(static_cast<std::size_t>(w));
    std::vector<std::uint8_t> full(static_cast<std::size_t>(w));
    std::vector<platform::ImagePart> band;
    std::size_t bandStart = 0;  // first part of the previous band in `parts`
    long blended = 0;
    for (int y0 = 0; y0 < h; y0 += BAND) {
        const int y1 = std::min(h, y0 + BAND);
        std::fill(shows.begin(), shows.end(), 0);
        std::fill(full.begin(), full.end(), 1);
        for (int y = std::max(0, y0 - MARGIN); y < std::min(h, y1 + MARGIN); ++y) {
            const std::uint8_t* row = image.rgba.data() + std::size_t(y) * std::size_t(w) * 4;
            for (int x = 0; x < w; ++x) {
                const std::uint8_t a = row[std::size_t(x) * 4 + 3];
                shows[std::size_t(x)] |= std::uint8_t(a != 0);
                full[std::size_t(x)] &= std::uint8_t(a == 255);
            }
        }
        int first = 0;
        while (first < w && !shows[std::size_t(first)]) {
            ++first;
        }
        if (first == w) {
            bandStart = parts.size();
            continue;  // nothing shows in these rows
        }
        int last = w - 1;
        while (!shows[std::size_t(last)]) {
            --last;
        }
        const int t0 = std::max(0, first - MARGIN);
        const int t1 = std::min(w, last + 1 + MARGIN);
        // The longest opaque run, less the margin on each side.
        int c0 = 0;
        int c1 = 0;
        for (int x = t0; x < t1;) {
            if (!full[std::size_t(x)]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < t1 && full[std::size_t(end)]) {
                ++end;
            }
            const int a = x == 0 ? 0 : x + MARGIN;
            const int b = end == w ? w : end - MARGIN;
            if (b - a > c1 - c0) {
                c0 = a;
                c1 = b;
            }
            x = end;
        }
        band.clear();
        if (c1 - c0 >= MIN_OPAQUE_RUN) {
            if (c0 > t0) {
                band.push_back({t0, y0, c0, y1, false});
            }
            band.push_back({c0, y0, c1, y1, true});
            if (t1 > c1) {
                band.push_back({c1, y0, t1, y1, false});
            }
        } else {
            band.push_back({t0, y0, t1, y1, false});
        }
        // The band above with the same columns grows down instead.
        bool same = parts.size() - bandStart == band.size() && parts.size() > bandStart &&
                    parts[bandStart].y1 == y0;
        for (std::size_t i = 0; same && i < band.size(); ++i) {
            const platform::ImagePart& p = parts[bandStart + i];
            same = p.x0 == band[i].x0 && p.x1 == band[i].x1 && p.opaque == band[i].opaque;
        }
        if (same) {
            for (std::size_t i = 0; i < band.size(); ++i) {
                parts[bandStart + i].y1 = y1;
            }
        } else {
            bandStart = parts.size();
            parts.insert(parts.end(), band.begin(), band.end());
        }
        for (const platform::ImagePart& p : band) {
            if (!p.opaque) {
                blended += long(p.x1 - p.x0) * long(p.y1 - p.y0);
            }
        }
    }
    // Worth it only when a good share of the picture is skipped or drawn without blending.
    if (blended * 10 > long(w) * long(h) * 8) {
        parts.clear();
    }
    return parts;
}

platform::ImagePart imageShown(const platform::Image& image) {
    const int w = image.width;
    const int h = image.height;
    if (image.opaque || w <= 0 || h <= 0 || image.rgba.size() < std::size_t(w) * std::size_t(h) * 4) {
        return {};
    }
    platform::ImagePart box{w, h, 0, 0, false};
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = image.rgba.data() + std::size_t(y) * std::size_t(w) * 4;
        int first = 0;
        while (first < w && row[std::size_t(first) * 4 + 3] == 0) {
            ++first;
        }
        if (first == w) {
            continue;
        }
        int last = w - 1;
        while (row[std::size_t(last) * 4 + 3] == 0) {
            --last;
        }
        box.x0 = std::min(box.x0, first);
        box.x1 = std::max(box.x1, last + 1);
        box.y0 = std::min(box.y0, y);
        box.y1 = y + 1;
    }
    if (box.x1 <= box.x0 || (box.x0 == 0 && box.y0 == 0 && box.x1 == w && box.y1 == h)) {
        return {};
    }
    return box;
}

}  // namespace engine
