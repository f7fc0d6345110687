#include "tools/artgen/Common.h"

#include <cstdio>

#include <algorithm>
#include <cmath>

namespace artgen {

// The state moves on by a fixed odd step, and the mixing is done on a copy that is never written
// back. Any seed works, zero included, because the step alone carries the sequence through all
// 64-bit states.
std::uint64_t Rng::next() {
    _state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = _state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double Rng::uniform(double a, double b) {
    // The top 53 bits fill a double exactly, so t runs from 0 up to just under 1. If only the
    // highest bit is set, t is 0.5 and uniform(2, 4) gives 3.
    const double t = double(next() >> 11) / double(1ULL << 53);
    return a + (b - a) * t;
}

int Rng::range(int a, int b) {
    // An empty or single-value range returns a without drawing a number, so the generator does not
    // move on.
    if (b <= a) {
        return a;
    }
    // Adding 1 makes b reachable: range(1, 6) has a span of 6, and a remainder of 5 gives 6. The
    // span is worked out as an int, so it has to fit in one.
    const auto span = std::uint64_t(b - a + 1);
    return a + int(next() % span);
}

std::uint64_t hashString(const std::string& text) {
    std::uint64_t h = 1469598103934665603ULL;
    // Reading the bytes as unsigned gives the same hash whether plain char is signed or not. Each
    // byte is mixed in before the multiply, so the order of letters matters; an empty text returns
    // the starting value.
    for (unsigned char c : text) {
        h = (h ^ c) * 1099511628211ULL;
    }
    return h;
}

void addUnits(std::vector<Job>& jobs, const std::string& path, double wUnits, double hUnits, DrawFn draw, bool night) {
    Job job;
    job.path = path;
    // Very thin pictures are raised to 2 pixels so that no surface has a zero side. pxPerUnit is
    // left at its default, PPU, to match the size worked out here.
    job.widthPx = std::max(2, int(std::lround(wUnits * PPU)));
    job.heightPx = std::max(2, int(std::lround(hUnits * PPU)));
    job.draw = std::move(draw);
    job.night = night;
    jobs.push_back(std::move(job));
}

void addDayNight(std::vector<Job>& jobs, const std::string& path, double wUnits, double hUnits, const DrawFn& draw,
                 double nightLift) {
    addUnits(jobs, path, wUnits, hUnits, draw, false);
    addUnits(jobs, path + "_night", wUnits, hUnits, draw, true);
    jobs.back().nightLift = nightLift;
}

namespace {
// Moonlight: half the colour kept, half turned into its brightness, then a
// cool lilac tint and less light overall.
void nightRgb(double& r, double& g, double& b) {
    // The brightness has to be taken before any channel is overwritten. White becomes (0.62, 0.62,
    // 0.93), and black becomes a very dark blue of 0.03, so nothing in the night is fully black.
    const double lum = 0.3 * r + 0.55 * g + 0.15 * b;
    r = (0.5 * r + 0.5 * lum) * 0.62;
    g = (0.5 * g + 0.5 * lum) * 0.62;
    b = (0.5 * b + 0.5 * lum) * 0.9 + 0.03;
}
}  // namespace

Rgba nightColour(Rgba c) {
    nightRgb(c.r, c.g, c.b);
    return c;
}

void nightify(cairo_surface_t* surface, double lift) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            if (a == 0) {
                continue;
            }
            // Premultiplied: work on the straight colour, then multiply back.
            double r = double((p >> 16) & 0xff) / double(a);
            double g = double((p >> 8) & 0xff) / double(a);
            double b = double(p & 0xff) / double(a);
            const double dayR = r, dayG = g, dayB = b;
            nightRgb(r, g, b);
            r += (dayR - r) * lift;
            g += (dayG - g) * lift;
            b += (dayB - b) * lift;
            auto q = [a](double v) {
                return std::uint32_t(std::clamp(v, 0.0, 1.0) * double(a) + 0.5);
            };
            row[x] = (a << 24) | (q(r) << 16) | (q(g) << 8) | q(b);
        }
    }
    cairo_surface_mark_dirty(surface);
}

void smoothClosed(cairo_t* cr, const std::vector<Pt>& pts) {
    const size_t n = pts.size();
    // Fewer than three points enclose nothing, so no path is added.
    if (n < 3) {
        return;
    }
    cairo_new_sub_path(cr);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 0; i < n; ++i) {
        // Adding n before taking 1 away keeps the unsigned index from wrapping below zero at the
        // first point.
        const Pt& p0 = pts[(i + n - 1) % n];
        const Pt& p1 = pts[i];
        const Pt& p2 = pts[(i + 1) % n];
        const Pt& p3 = pts[(i + 2) % n];
        // The curve passes through p1 and p2. Its handles are a sixth of the distance between the
        // neighbours on either side, so two pieces that meet share a direction and leave no
        // corner.
        cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                       p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
    }
    cairo_close_path(cr);
}

void smoothOpen(cairo_t* cr, const std::vector<Pt>& pts) {
    const size_t n = pts.size();
    if (n < 2) {
        return;
    }
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 0; i + 1 < n; ++i) {
        // The ends have no outer neighbour, so the end point stands in for it. Two points
        // therefore give a straight line.
        const Pt& p0 = pts[i == 0 ? 0 : i - 1];
        const Pt& p1 = pts[i];
        const Pt& p2 = pts[i + 1];
        const Pt& p3 = pts[std::min(n - 1, i + 2)];
        cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                       p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
    }
}

void blobPath(cairo_t* cr, double cx, double cy, double rx, double ry, Rng& rng, double amp, int points) {
    std::vector<Pt> pts;
    // Uses one random number for the starting angle and one for each point, even when there are
    // too few points for smoothClosed to draw anything.
    const double phase = rng.uniform(0, 2 * PI);
    for (int i = 0; i < points; ++i) {
        const double a = phase + 2 * PI * i / points;
        const double k = 1.0 + rng.uniform(-amp, amp);
        pts.push_back({cx + std::cos(a) * rx * k, cy + std::sin(a) * ry * k});
    }
    smoothClosed(cr, pts);
}

void starPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int spikes, double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < spikes * 2; ++i) {
        const double r = (i % 2 == 0) ? rOuter : rInner;
        // Tips and notches alternate, half a spike apart: 36 degrees for five spikes. The first
        // tip points straight up because y grows downwards.
        const double a = turn - PI / 2 + PI * i / spikes;
        const double x = cx + std::cos(a) * r;
        const double y = cy + std::sin(a) * r;
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

void circlePath(cairo_t* cr, double cx, double cy, double r) {
    // Without a new sub-path, Cairo would join the arc to the last point by a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
    cairo_close_path(cr);
}

void outlined(cairo_t* cr, Rgba fill, double line) {
    artkit::fillOutlined(cr, fill, line);
}

void fillPlain(cairo_t* cr, Rgba fill) {
    artkit::setColour(cr, fill);
    cairo_fill(cr);
}

void fillRadialOutlined(cairo_t* cr, Rgba light, Rgba dark, double hx, double hy, double r, double line) {
    cairo_pattern_t* pat = cairo_pattern_create_radial(hx, hy, 0, hx, hy, r);
    cairo_pattern_add_color_stop_rgba(pat, 0, light.r, light.g, light.b, light.a);
    cairo_pattern_add_color_stop_rgba(pat, 1, dark.r, dark.g, dark.b, dark.a);
    cairo_set_source(cr, pat);
    // The path is kept for the outline. Without an outline it is cleared below, so that it does
    // not become part of the next shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pat);
    if (line > 0) {
        artkit::setColour(cr, artkit::shade(dark, 0.62));
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

void fillLinear(cairo_t* cr, Rgba a, Rgba b, double x0, double y0, double x1, double y1) {
    cairo_pattern_t* pat = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(pat, 0, a.r, a.g, a.b, a.a);
    cairo_pattern_add_color_stop_rgba(pat, 1, b.r, b.g, b.b, b.a);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
}

void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha, Rgba colour) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A unit circle is stretched into the ellipse so that the fade follows its shape. Neither
    // radius may be zero, as Cairo cannot use such a scale. The shadow's strength is alpha; the
    // alpha of colour is not used.
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* pat = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(pat, 0, colour.r, colour.g, colour.b, alpha);
    cairo_pattern_add_color_stop_rgba(pat, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, pat);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    cairo_restore(cr);
}

void limb(cairo_t* cr, const std::vector<Pt>& pts, double radius, Rgba fill, double line) {
    if (pts.empty()) {
        return;
    }
    auto path = [&]() {
        cairo_move_to(cr, pts[0].x, pts[0].y);
        // A lone point gets a tiny segment so that the round caps paint a dot.
        if (pts.size() == 1) {
            cairo_line_to(cr, pts[0].x + 1e-4, pts[0].y);
        }
        for (size_t i = 1; i < pts.size(); ++i) {
            cairo_line_to(cr, pts[i].x, pts[i].y);
        }
    };
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    path();
    artkit::setColour(cr, artkit::shade(fill, 0.55));
    cairo_set_line_width(cr, 2 * radius + line);
    cairo_stroke(cr);
    path();
    artkit::setColour(cr, fill);
    cairo_set_line_width(cr, 2 * radius - line * 0.2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void shine(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha, double turn) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turn);
    artkit::ellipsePath(cr, 0, 0, rx, ry);
    artkit::setColour(cr, artkit::withAlpha(artkit::palette::WHITE, alpha));
    cairo_fill(cr);
    cairo_restore(cr);
}

void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgba fill, Rgba outline,
                  double outlineWidth) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the visible ink, not the pen advance: the bearings are the gap between the pen
    // position and the ink, so they are taken off too.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    cairo_text_path(cr, text.c_str());
    artkit::setColour(cr, outline);
    cairo_set_line_width(cr, outlineWidth);
    // The fill comes second and covers the inner half of the stroke, so about half of outlineWidth
    // shows round the letters.
    cairo_stroke_preserve(cr);
    artkit::setColour(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

Rgba mix(Rgba a, Rgba b, double t) {
    // Alpha is blended too. t is not clamped: 0 gives a, 1 gives b, and values outside go past
    // them.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::string numbered(const std::string& prefix, int i) {
    char buf[256];
    // The number has at least two digits, so 7 gives _07 and 100 gives _100. The whole name must
    // fit in 255 characters, as snprintf cuts off the rest.
    std::snprintf(buf, sizeof buf, "%s_%02d", prefix.c_str(), i);
    return buf;
}

}  // namespace artgen
