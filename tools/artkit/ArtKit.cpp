/*
 * Builds shapes and colours on Cairo image surfaces and writes the result out as PNG files. A
 * canvas owns one surface and the context drawing on it; callers borrow that context, lay down a
 * path with the path helpers, then hand it to a fill helper that paints and clears it. Colours
 * travel as plain values from 0 to 1, so shading a fill for its outline leaves the caller's colour
 * unchanged. Saving comes last and creates the target folder first.
 */
#include "tools/artkit/ArtKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace artkit {

// Null text or text without a leading '#' gives the default opaque black. Exactly eight digits
// carry alpha in the lowest byte; other lengths are read as six digits and stay opaque, so
// "#ff000080" is red at alpha 128/255.
Rgba hex(const char* text) {
    Rgba c;
    if (text == nullptr || text[0] != '#') {
        return c;
    }
    const unsigned long v = std::strtoul(text + 1, nullptr, 16);
    const size_t len = std::char_traits<char>::length(text + 1);
    if (len == 8) {
        c.r = double((v >> 24) & 0xff) / 255.0;
        c.g = double((v >> 16) & 0xff) / 255.0;
        c.b = double((v >> 8) & 0xff) / 255.0;
        c.a = double(v & 0xff) / 255.0;
    } else {
        c.r = double((v >> 16) & 0xff) / 255.0;
        c.g = double((v >> 8) & 0xff) / 255.0;
        c.b = double(v & 0xff) / 255.0;
    }
    return c;
}

// Below 1 each channel is multiplied; above 1 it moves towards white by the excess. A channel of
// 0.6 with factor 1.5 becomes 0.6 + 0.4 * 0.5 = 0.8.
Rgba shade(Rgba c, double factor) {
    auto f = [factor](double v) {
        return factor < 1.0 ? v * factor : std::min(1.0, v + (1.0 - v) * (factor - 1.0));
    };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

Rgba withAlpha(Rgba c, double a) {
    c.a = a;
    return c;
}

Canvas::Canvas(int widthPx, int heightPx)
    : _width(std::max(1, widthPx)), _height(std::max(1, heightPx)) {
    _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, _width, _height);
    _cr = cairo_create(_surface);
    cairo_set_antialias(_cr, CAIRO_ANTIALIAS_BEST);
    cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(_cr, CAIRO_LINE_CAP_ROUND);
}

Canvas Canvas::ofUnits(double widthUnits, double heightUnits) {
    return Canvas(int(std::ceil(widthUnits * PIXELS_PER_UNIT)), int(std::ceil(heightUnits * PIXELS_PER_UNIT)));
}

// The source's pointers are nulled so that its destructor releases nothing and the handles keep
// one owner.
Canvas::Canvas(Canvas&& other) noexcept
    : _width(other._width), _height(other._height), _surface(other._surface), _cr(other._cr) {
    other._surface = nullptr;
    other._cr = nullptr;
}

Canvas::~Canvas() {
    if (_cr != nullptr) {
        cairo_destroy(_cr);
    }
    if (_surface != nullptr) {
        cairo_surface_destroy(_surface);
    }
}

bool Canvas::save(const std::string& root, const std::string& relPath) const {
    const std::string file = root + "/" + relPath + ".png";
    const auto slash = file.find_last_of('/');
    if (slash != std::string::npos && !makeDirectories(file.substr(0, slash))) {
        std::fprintf(stderr, "artkit: cannot create the folder for %s\n", file.c_str());
        return false;
    }
    cairo_surface_flush(_surface);
    if (cairo_surface_write_to_png(_surface, file.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "artkit: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Restoring brings back the matrix but keeps the path, so a later stroke has even width
    // instead of being stretched with the ellipse.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A zero scale would put the context into an error state, so radii have a tiny floor.
    cairo_scale(cr, std::max(rx, 1e-6), std::max(ry, 1e-6));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Limiting the radius to half the shorter side stops corners overlapping: a 4 by 2 box with
    // radius 3 gets r = 1.
    const double r = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void setColour(cairo_t* cr, Rgba c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void fillOutlined(cairo_t* cr, Rgba fill, double outlineWidth) {
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    if (outlineWidth > 0) {
        setColour(cr, shade(fill, 0.55));
        cairo_set_line_width(cr, outlineWidth);
        cairo_stroke(cr);
    } else {
        // The preserved path must be dropped here, or the next shape would be added to it.
        cairo_new_path(cr);
    }
}

void fillGradientOutlined(cairo_t* cr, Rgba top, Rgba bottom, double y0, double y1, double outlineWidth) {
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(grad, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(grad, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, grad);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(grad);
    if (outlineWidth > 0) {
        setColour(cr, shade(top, 0.55));
        cairo_set_line_width(cr, outlineWidth);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

bool makeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The error code is tested because create_directories also returns false when the folder
    // already exists.
    return !ec;
}

}  // namespace artkit
