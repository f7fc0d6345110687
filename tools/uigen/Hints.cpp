// The tutorial hints: a hand taps the screen once (jump) or twice (double
// jump), a ring spreading from the fingertip at each touch. The last frame of
// each set is the hand at rest, because the hint holds it for a second. Each
// set comes twice: with "TAP" for a touch screen and with "CLICK OR SPACE"
// for a mouse and a keyboard.

#include "tools/uigen/Faces.h"
#include "tools/uigen/Sheets.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace uigen {

namespace {

namespace pal = artkit::palette;
using artkit::setColour;
using artkit::shade;

const Rgba SKIN = artkit::hex("#f7cfa6");
const Rgba SKIN_LINE = artkit::hex("#8a4f2e");

// Where the fingertip touches, relative to the picture's centre (y down).
constexpr double TIP_X = -0.02;
constexpr double TIP_Y = -0.085;

struct HandPose {
    double lift = 0;   // how far the hand is raised off the touch point (units)
    double press = 0;  // 0..1, squash while pressing
};

// A pointing hand, its index fingertip at (0, 0), the hand below and to the right.
void handPath(cairo_t* cr) {
    // Index finger.
    artkit::roundedRectPath(cr, -0.03, -0.005, 0.06, 0.2, 0.03);
    // Palm.
    artkit::roundedRectPath(cr, -0.045, 0.12, 0.17, 0.17, 0.06);
    // Curled fingers, as knuckles along the palm's top.
    for (int k = 0; k < 3; ++k) {
        artkit::roundedRectPath(cr, 0.025 + k * 0.036, 0.105 + k * 0.006, 0.05, 0.09, 0.025);
    }
    // Thumb.
    cairo_save(cr);
    cairo_translate(cr, -0.05, 0.19);
    cairo_rotate(cr, -0.7);
    artkit::ellipsePath(cr, 0, 0, 0.028, 0.06);
    cairo_restore(cr);
}

void hand(cairo_t* cr, const HandPose& pose) {
    cairo_save(cr);
    cairo_translate(cr, TIP_X, TIP_Y - pose.lift);
    cairo_rotate(cr, -0.32);
    const double s = 1.0 - 0.05 * pose.press;
    cairo_scale(cr, s, s);
    // Soft shadow cast on the screen, further off the higher the hand.
    cairo_save(cr);
    cairo_translate(cr, 0.02 + pose.lift * 0.4, 0.03 + pose.lift * 0.9);
    handPath(cr);
    cairo_set_source_rgba(cr, 0.17, 0.18, 0.27, 0.18);
    cairo_fill(cr);
    cairo_restore(cr);
    // The outline round the whole hand, then the fill, so the parts merge.
    handPath(cr);
    setColour(cr, SKIN_LINE);
    cairo_set_line_width(cr, 0.022);
    cairo_stroke(cr);
    handPath(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(-0.05, 0, 0.14, 0.28);
    cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.9, 0.8, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, SKIN.r * 0.93, SKIN.g * 0.88, SKIN.b * 0.85, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Creases between the curled fingers and a fingernail.
    setColour(cr, artkit::withAlpha(SKIN_LINE, 0.6));
    cairo_set_line_width(cr, 0.008);
    for (int k = 1; k < 3; ++k) {
        const double x = 0.025 + k * 0.036;
        cairo_move_to(cr, x, 0.115 + k * 0.006);
        cairo_line_to(cr, x, 0.165 + k * 0.006);
    }
    cairo_stroke(cr);
    artkit::roundedRectPath(cr, -0.017, 0.012, 0.034, 0.04, 0.015);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
    cairo_restore(cr);
}

void ring(cairo_t* cr, double r, double alpha) {
    if (alpha <= 0) {
        return;
    }
    cairo_arc(cr, TIP_X, TIP_Y, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.18, 0.3, 0.6, alpha * 0.8);
    cairo_set_line_width(cr, 0.026);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_set_line_width(cr, 0.014);
    cairo_stroke(cr);
}

struct Touch {
    int frame;  // the frame on which the finger meets the screen
};

// The hand's height over a tap timeline: down over three frames, touch, up.
HandPose poseAt(int f, const std::vector<Touch>& touches) {
    static const double approach[] = {0.07, 0.045, 0.02};
    HandPose pose{0.07, 0};
    for (const Touch& t : touches) {
        const int d = f - t.frame;
        if (d >= -3 && d < 0) {
            pose.lift = std::min(pose.lift, approach[d + 3]);
        } else if (d == 0) {
            pose = {0.0, 1.0};
        } else if (d == 1) {
            pose.lift = std::min(pose.lift, 0.02);
        } else if (d == 2) {
            pose.lift = std::min(pose.lift, 0.045);
        }
    }
    return pose;
}

// `caption` is one line, or two with a line break between them.
void drawSet(Output& out, const std::string& name, int frames, const std::vector<Touch>& touches,
             const std::string& caption) {
    const std::size_t cut = caption.find('\n');
    const bool twoLines = cut != std::string::npos;
    for (int f = 0; f < frames; ++f) {
        const HandPose pose = poseAt(f, touches);
        Canvas c = paintUnits(0.62, 0.64, [&](cairo_t* cr) {
            for (const Touch& t : touches) {
                const int d = f - t.frame;
                if (d >= 0 && d < 5) {
                    ring(cr, 0.035 + 0.035 * d, 1.0 - d * 0.22);
                }
            }
            // The finger's touch mark.
            if (pose.lift == 0) {
                artkit::ellipsePath(cr, TIP_X, TIP_Y, 0.035, 0.035);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
                cairo_fill(cr);
            }
            hand(cr, pose);
            if (twoLines) {
                letters(cr, caption.substr(0, cut), 0, 0.225, 0.06, labelStyle(0.06));
                letters(cr, caption.substr(cut + 1), 0, 0.29, 0.06, labelStyle(0.06));
            } else {
                letters(cr, caption, 0, 0.25, 0.07, labelStyle(0.07));
            }
        });
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s_%02d", name.c_str(), f);
        out.save(c, std::string("Sprites/UI/Hints/") + buf);
    }
}

}  // namespace

void drawHints(Output& out) {
    drawSet(out, "touch_single", 9, {{3}}, "TAP TO JUMP");
    drawSet(out, "touch_double", 14, {{3}, {7}}, "TAP TWICE");
    drawSet(out, "click_single", 9, {{3}}, "CLICK OR SPACE\nTO JUMP");
    drawSet(out, "click_double", 14, {{3}, {7}}, "CLICK OR SPACE\nTWICE");
}

}  // namespace uigen
