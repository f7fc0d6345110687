// The bear shop as a little theatre: the panel with its stage and name
// ribbon, the stage curtain in 18 frames (0 open, 9 shut, 10-17 opening again)
// and the name of every bear as a lettered picture.

#include "tools/uigen/Faces.h"
#include "tools/uigen/Sheets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace uigen {

namespace {

namespace pal = artkit::palette;
using artkit::setColour;
using artkit::shade;

// The stage opening, in the shop's own units (y up): centred on (0, 0.17),
// 1.4 wide and 0.85 high. The curtain picture covers it exactly.
constexpr double STAGE_Y = 0.17;
constexpr double STAGE_W = 1.4;
constexpr double STAGE_H = 0.85;
constexpr double NAME_Y = 0.78;

constexpr int CURTAIN_FRAMES = 18;
constexpr int CURTAIN_SHUT = 9;

const Rgba VELVET = artkit::hex("#c8283a");
const Rgba VELVET_DARK = artkit::hex("#6e0d1e");
const Rgba TRIM = artkit::hex("#f5c344");

// How open the curtain is on each frame: 1 open, 0 shut.
double openness(int frame) {
    if (frame <= CURTAIN_SHUT) {
        return 1.0 - double(frame) / CURTAIN_SHUT;
    }
    return double(frame - CURTAIN_SHUT) / CURTAIN_SHUT;
}

// One curtain drape hanging from the left edge of the stage; the right one is
// the same drawing mirrored. `o` is how open the curtain is.
void drape(cairo_t* cr, double o) {
    const double left = -STAGE_W / 2 - 0.02;
    const double top = -STAGE_H / 2;
    const double bottom = STAGE_H / 2 + 0.02;
    const double shutEdge = 0.03;  // past the middle, so the two drapes overlap
    const double openWidth = 0.16;
    const double eased = o * o * (3 - 2 * o);
    const double inner = left + (shutEdge - left) * (1 - eased) + openWidth * eased;
    // Once mostly open the drape is tied back: pinched at two-thirds height.
    const double tie = std::clamp((eased - 0.55) / 0.45, 0.0, 1.0);
    const double tieY = top + (bottom - top) * 0.62;
    const double pinch = inner - (inner - left) * 0.45 * tie;
    const double flare = inner + 0.03 * tie;

    cairo_new_path(cr);
    cairo_move_to(cr, left, top);
    cairo_line_to(cr, inner, top);
    cairo_curve_to(cr, inner + 0.01, top + 0.2, pinch, tieY - 0.15, pinch, tieY);
    cairo_curve_to(cr, pinch, tieY + 0.1, flare, bottom - 0.1, flare, bottom);
    cairo_line_to(cr, left, bottom);
    cairo_close_path(cr);

    cairo_pattern_t* folds = cairo_pattern_create_linear(left, 0, inner, 0);
    const int n = 9;
    for (int k = 0; k <= 2 * n; ++k) {
        const double t = double(k) / (2 * n);
        const Rgba c = (k % 2 == 0) ? VELVET_DARK : VELVET;
        cairo_pattern_add_color_stop_rgba(folds, t, c.r, c.g, c.b, 1);
    }
    cairo_set_source(cr, folds);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(folds);
    // A light fall from the top and a darker hem.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_pattern_t* light = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgba(light, 0, 0, 0, 0, 0.25);
    cairo_pattern_add_color_stop_rgba(light, 0.25, 1, 0.8, 0.8, 0.08);
    cairo_pattern_add_color_stop_rgba(light, 0.85, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(light, 1, 0, 0, 0, 0.3);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    cairo_restore(cr);
    setColour(cr, shade(VELVET_DARK, 0.7));
    cairo_set_line_width(cr, 0.01);
    cairo_stroke(cr);
    // The tie-back: a gold cord round the pinch.
    const double cord = std::clamp((tie - 0.5) * 2.0, 0.0, 1.0);
    if (cord > 0.01) {
        cairo_save(cr);
        cairo_translate(cr, (left + pinch) / 2 + 0.01, tieY);
        cairo_rotate(cr, -0.2);
        artkit::roundedRectPath(cr, -(pinch - left) / 2 - 0.02, -0.018, (pinch - left) + 0.04, 0.036, 0.018);
        cairo_restore(cr);
        artkit::fillOutlined(cr, withAlpha(TRIM, cord), 0.006);
        cairo_arc(cr, pinch + 0.005, tieY + 0.01, 0.02, 0, 2 * M_PI);
        artkit::fillOutlined(cr, withAlpha(TRIM, cord), 0.005);
    }
}

// The valance along the top of the stage, in front of both drapes.
void valance(cairo_t* cr) {
    const double w = STAGE_W + 0.04;
    const double top = -STAGE_H / 2 - 0.02;
    const double depth = 0.1;
    const int scallops = 7;
    const double step = w / scallops;
    cairo_new_path(cr);
    cairo_move_to(cr, -w / 2, top);
    cairo_line_to(cr, w / 2, top);
    cairo_line_to(cr, w / 2, top + depth);
    for (int k = scallops - 1; k >= 0; --k) {
        const double a = -w / 2 + (k + 1) * step;
        const double b = a - step;
        cairo_curve_to(cr, a - step * 0.1, top + depth + 0.05, b + step * 0.1, top + depth + 0.05, b, top + depth);
    }
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, top + depth + 0.05);
    cairo_pattern_add_color_stop_rgba(g, 0, VELVET.r, VELVET.g, VELVET.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, VELVET_DARK.r, VELVET_DARK.g, VELVET_DARK.b, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, shade(VELVET_DARK, 0.7));
    cairo_set_line_width(cr, 0.01);
    cairo_stroke(cr);
    // A gold fringe following the scallops.
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2, top + depth - 0.012);
    for (int k = scallops - 1; k >= 0; --k) {
        const double a = -w / 2 + (k + 1) * step;
        const double b = a - step;
        cairo_curve_to(cr, a - step * 0.1, top + depth + 0.038, b + step * 0.1, top + depth + 0.038, b,
                       top + depth - 0.012);
    }
    setColour(cr, TRIM);
    cairo_set_line_width(cr, 0.016);
    cairo_stroke(cr);
    cairo_move_to(cr, -w / 2, top + 0.025);
    cairo_line_to(cr, w / 2, top + 0.025);
    cairo_set_line_width(cr, 0.01);
    cairo_stroke(cr);
}

void curtainFrame(cairo_t* cr, int frame) {
    const double o = openness(frame);
    cairo_save(cr);
    drape(cr, o);
    cairo_scale(cr, -1, 1);
    drape(cr, o);
    cairo_restore(cr);
    valance(cr);
}

void panel(cairo_t* cr) {
    CardStyle st;
    st.seed = 17;
    card(cr, 0, 0, 2.6, 1.84, st);
    const double cy = -STAGE_Y;
    // The proscenium: a wooden frame round the stage.
    const double fw = STAGE_W + 0.12;
    const double fh = STAGE_H + 0.1;
    artkit::roundedRectPath(cr, -fw / 2, cy - fh / 2, fw, fh, 0.05);
    artkit::fillGradientOutlined(cr, artkit::hex("#c98a4b"), artkit::hex("#8a5526"), cy - fh / 2, cy + fh / 2, 0.012);
    artkit::roundedRectPath(cr, -fw / 2 + 0.02, cy - fh / 2 + 0.02, fw - 0.04, fh - 0.04, 0.04);
    setColour(cr, TRIM);
    cairo_set_line_width(cr, 0.008);
    cairo_stroke(cr);
    // The backdrop: a pale spotlit wall, light enough for a dark silhouette.
    cairo_rectangle(cr, -STAGE_W / 2, cy - STAGE_H / 2, STAGE_W, STAGE_H);
    cairo_pattern_t* spot = cairo_pattern_create_radial(0, cy + 0.05, 0.05, 0, cy + 0.05, 0.8);
    cairo_pattern_add_color_stop_rgba(spot, 0, 1.0, 0.98, 0.9, 1);
    cairo_pattern_add_color_stop_rgba(spot, 0.6, 0.82, 0.9, 0.98, 1);
    cairo_pattern_add_color_stop_rgba(spot, 1, 0.55, 0.68, 0.86, 1);
    cairo_set_source(cr, spot);
    cairo_fill(cr);
    // The stage floor: planks.
    const double floorTop = cy + STAGE_H / 2 - 0.13;
    cairo_rectangle(cr, -STAGE_W / 2, floorTop, STAGE_W, 0.13);
    artkit::fillGradientOutlined(cr, artkit::hex("#d9a066"), artkit::hex("#a8693a"), floorTop, floorTop + 0.13, 0.0);
    setColour(cr, artkit::withAlpha(artkit::hex("#7a4a24"), 0.6));
    cairo_set_line_width(cr, 0.005);
    for (double y : {floorTop + 0.045, floorTop + 0.09}) {
        cairo_move_to(cr, -STAGE_W / 2, y);
        cairo_line_to(cr, STAGE_W / 2, y);
    }
    cairo_stroke(cr);
    softShadow(cr, 0, floorTop + 0.05, 0.28, 0.035, 0.25);

    // The name ribbon.
    const double ry = -NAME_Y;
    for (double side : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, side * 0.45, ry - 0.06);
        cairo_line_to(cr, side * 0.66, ry - 0.04);
        cairo_line_to(cr, side * 0.6, ry + 0.03);
        cairo_line_to(cr, side * 0.67, ry + 0.1);
        cairo_line_to(cr, side * 0.45, ry + 0.09);
        cairo_close_path(cr);
        artkit::fillOutlined(cr, shade(VELVET, 0.75), 0.01);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, -0.52, ry - 0.09);
    cairo_curve_to(cr, -0.2, ry - 0.11, 0.2, ry - 0.11, 0.52, ry - 0.09);
    cairo_line_to(cr, 0.52, ry + 0.07);
    cairo_curve_to(cr, 0.2, ry + 0.05, -0.2, ry + 0.05, -0.52, ry + 0.07);
    cairo_close_path(cr);
    artkit::fillGradientOutlined(cr, shade(VELVET, 1.15), VELVET_DARK, ry - 0.1, ry + 0.07, 0.012);
    cairo_move_to(cr, -0.5, ry - 0.07);
    cairo_curve_to(cr, -0.2, ry - 0.09, 0.2, ry - 0.09, 0.5, ry - 0.07);
    setColour(cr, TRIM);
    cairo_set_line_width(cr, 0.007);
    cairo_stroke(cr);
}

}  // namespace

void drawShop(Output& out) {
    for (int f = 0; f < CURTAIN_FRAMES; ++f) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "Sprites/UI/Shop/curtain_%02d", f);
        out.save(paintUnits(STAGE_W + 0.04, STAGE_H + 0.06, [f](cairo_t* cr) { curtainFrame(cr, f); }), buf);
    }
    out.save(paintUnits(2.66, 1.9, panel), "Sprites/UI/Shop/panel");

    // In bear-type order 0 ... 6.
    const std::array<std::pair<const char*, const char*>, 7> names = {{
        {"bear", "Bear"},
        {"koala", "Koala"},
        {"gummy", "Gummy"},
        {"teddy", "Teddy"},
        {"panda", "Panda"},
        {"grizzly", "Grizzly"},
        {"bare", "Bare"},
    }};
    for (const auto& [file, word] : names) {
        const std::string text = word;
        // Every name shares one baseline (centred on the capitals), so names
        // with descenders sit on the ribbon like the others.
        const double size = 0.13;
        double w = 0, h = 0, capW = 0, capH = 0;
        cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* pcr = cairo_create(probe);
        textInk(pcr, text, size, w, h);
        textInk(pcr, "H", size, capW, capH);
        cairo_destroy(pcr);
        cairo_surface_destroy(probe);
        out.save(paintUnits(w + 0.08, 0.24,
                            [&](cairo_t* cr) {
                                textPath(cr, text, 0, -0.005, size, "H");
                                paintLettering(cr, bigStyle(size), -capH / 2, capH / 2);
                            }),
                 std::string("Sprites/UI/Shop/Names/") + file);
    }
}

}  // namespace uigen
