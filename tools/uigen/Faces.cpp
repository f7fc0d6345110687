/*
 * Paints the shared interface shapes with cairo, in units with y running down. The two button
 * functions wrap a face painter in a canvas sized for the hover look, while the card, well and
 * snowflake painters draw straight into a context the caller supplies. Faces and cards are layered
 * back to front: shadow, dark base or rim, gradient, highlight, then icon, lettering or snow.
 * Because cairo's fill and stroke consume the current path, each layer either preserves the path
 * for the next call or builds it again.
 */
#include "tools/uigen/Faces.h"

#include <algorithm>
#include <cmath>

namespace uigen {

namespace pal = artkit::palette;
using artkit::setColour;
using artkit::shade;

namespace {

// With preserve set, the filled path stays current so the caller can stroke a rim along the same
// outline, as the card and the well do. Beyond y0 and y1 the end colours simply continue.
void gradientFill(cairo_t* cr, Rgba top, Rgba bottom, double y0, double y1, bool preserve) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    if (preserve) {
        cairo_fill_preserve(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_pattern_destroy(g);
}

// The white fades from alpha at the ellipse's top to 0.02 at its bottom, so the lower edge melts
// into the face. The save and restore keep the gradient from staying on as the caller's source.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    artkit::ellipsePath(cr, cx, cy, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - ry, 0, cy + ry);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.02);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

}  // namespace

// Centred on the origin, because the hover look scales about that point. Every size is a fraction
// of the radius, so one recipe serves all button sizes.
void roundFace(cairo_t* cr, double radius, Rgba colour, Look look, const Icon& icon, double iconScale,
               Rgba iconFill) {
    cairo_save(cr);
    const bool over = look == Look::Over;
    if (over) {
        cairo_scale(cr, OVER_GROW, OVER_GROW);
        // Brightened before anything is painted, so the base, rim, face and icon outline all
        // derive from the lighter colour.
        colour = shade(colour, 1.14);
    }
    const double r = radius;
    softShadow(cr, 0, r * 0.86, r * 0.92, r * 0.22, 0.35);
    // The base: a darker disc peeking out below the face gives the button depth.
    cairo_arc(cr, 0, r * 0.06, r * 0.97, 0, 2 * M_PI);
    setColour(cr, shade(colour, 0.62));
    cairo_fill_preserve(cr);
    setColour(cr, shade(colour, 0.42));
    cairo_set_line_width(cr, r * 0.06);
    cairo_stroke(cr);
    // The face.
    cairo_arc(cr, 0, -r * 0.03, r * 0.86, 0, 2 * M_PI);
    gradientFill(cr, shade(colour, 1.3), colour, -r * 0.9, r * 0.8, false);
    if (over) {
        // The gradient fill above consumed the path, so the circle is built again for the white
        // hover ring.
        cairo_arc(cr, 0, -r * 0.03, r * 0.86, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_set_line_width(cr, r * 0.07);
        cairo_stroke(cr);
    }
    gloss(cr, 0, -r * 0.48, r * 0.58, r * 0.28, 0.5);
    // Dark glyphs on pale faces get a white outline, white glyphs a dark one.
    const bool darkGlyph = iconFill.r + iconFill.g + iconFill.b < 1.8;
    // A slate icon of #4d6a96 sums to about 1.31 and counts as dark; plain white sums to 3.
    drawIcon(cr, icon, 0, -r * 0.03, r * iconScale, iconFill, darkGlyph ? artkit::palette::WHITE : shade(colour, 0.45),
             darkGlyph ? 0.09 : 0.13);
    cairo_restore(cr);
}

Canvas roundButton(double radius, Rgba colour, Look look, const Icon& icon, double iconScale, Rgba iconFill) {
    // Sized for the hover look whichever look is asked for, so both pictures match and swapping
    // them does not shift the button. A radius of 0.17 gives 0.34 * 1.06 + 0.02 = 0.3804 units.
    const double side = 2 * radius * OVER_GROW + 0.02;
    return paintUnits(side, side, [&](cairo_t* cr) { roundFace(cr, radius, colour, look, icon, iconScale, iconFill); });
}

void pillFace(cairo_t* cr, double w, double h, Rgba colour, Look look, const std::string& label, const Icon& icon) {
    cairo_save(cr);
    const bool over = look == Look::Over;
    if (over) {
        cairo_scale(cr, OVER_GROW, OVER_GROW);
        colour = shade(colour, 1.14);
    }
    const double r = h / 2;
    softShadow(cr, 0, h * 0.45, w * 0.5, h * 0.16, 0.3);
    artkit::roundedRectPath(cr, -w / 2, -h / 2 + h * 0.06, w, h * 0.98, r);
    setColour(cr, shade(colour, 0.62));
    cairo_fill_preserve(cr);
    setColour(cr, shade(colour, 0.42));
    cairo_set_line_width(cr, h * 0.05);
    cairo_stroke(cr);
    const double fw = w - h * 0.12;
    // The face is shorter than the pill, which leaves the dark base showing below it.
    const double fh = h * 0.84;
    artkit::roundedRectPath(cr, -fw / 2, -h / 2 + h * 0.04, fw, fh, fh / 2);
    gradientFill(cr, shade(colour, 1.3), colour, -h / 2, h * 0.4, false);
    if (over) {
        artkit::roundedRectPath(cr, -fw / 2, -h / 2 + h * 0.04, fw, fh, fh / 2);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_set_line_width(cr, h * 0.06);
        cairo_stroke(cr);
    }
    gloss(cr, 0, -h * 0.24, fw * 0.42, h * 0.16, 0.45);
    const double cy = -h / 2 + h * 0.04 + fh / 2;
    double textX = 0;
    if (icon) {
        const double iconR = fh * 0.32;
        // Without a label the icon sits in the middle; with one it moves to the left end.
        const double ix = label.empty() ? 0.0 : -fw / 2 + fh * 0.55;
        drawIcon(cr, icon, ix, cy, iconR, pal::WHITE, shade(colour, 0.45), 0.14);
        // Centres the label between the icon's right edge and the face's right end. For a 0.62 x
        // 0.24 pill, fw is 0.5912, the icon's edge is at about -0.120 and the label's centre at
        // about 0.088.
        textX = (ix + iconR + fw / 2) / 2;
    }
    if (!label.empty()) {
        double size = fh * 0.52;
        double tw = 0, th = 0;
        const double room = icon ? (fw / 2 - textX) * 2 - fh * 0.3 : fw - fh * 0.6;
        textInk(cr, label, size, tw, th);
        // Long labels shrink in proportion to fit the room; short ones keep the standard size. In
        // the 0.62 x 0.24 pill with an icon, the room is about 0.355 units.
        if (tw > room) {
            size *= room / tw;
        }
        LetterStyle st;
        st.top = pal::WHITE;
        st.bottom = shade(pal::WHITE, 0.92);
        st.outline = shade(colour, 0.42);
        st.outlineWidth = size * 0.2;
        st.shadow = 0;
        st.gloss = false;
        // Measured again because the size may have changed, and th sets the span of the
        // lettering's gradient.
        textInk(cr, label, size, tw, th);
        textPath(cr, label, textX, cy, size, "H");
        paintLettering(cr, st, cy - th / 2, cy + th / 2);
    }
    cairo_restore(cr);
}

Canvas pillButton(double w, double h, Rgba colour, Look look, const std::string& label, const Icon& icon) {
    // The hover growth plus a small margin, the same for both looks. A 0.125 key becomes 0.1525
    // wide and 0.1625 high, just inside the keyboard's 0.155 and 0.165 spacing.
    return paintUnits(w * OVER_GROW + 0.02, h * OVER_GROW + 0.03,
                      [&](cairo_t* cr) { pillFace(cr, w, h, colour, look, label, icon); });
}

// The shadow and half the rim fall outside w x h, so the caller's canvas needs a margin: the
// shadow reaches 0.025 below the card.
void card(cairo_t* cr, double cx, double cy, double w, double h, const CardStyle& style) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    const double x0 = -w / 2;
    const double y0 = -h / 2;
    if (style.shadow) {
        artkit::roundedRectPath(cr, x0 + 0.01, y0 + 0.025, w, h, style.radius);
        setColour(cr, artkit::withAlpha(pal::INK, 0.28));
        cairo_fill(cr);
    }
    artkit::roundedRectPath(cr, x0, y0, w, h, style.radius);
    gradientFill(cr, style.top, style.bottom, y0, y0 + h, true);
    setColour(cr, style.rim);
    cairo_set_line_width(cr, 0.016);
    cairo_stroke(cr);
    // A light inner line just inside the rim, the one highlight of the card.
    const double inset = 0.022;
    artkit::roundedRectPath(cr, x0 + inset, y0 + inset, w - 2 * inset, h - 2 * inset,
                            std::max(0.01, style.radius - inset));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_set_line_width(cr, 0.008);
    cairo_stroke(cr);
    if (style.snow) {
        // Painted last so the snow covers the rim, and pulled in by 0.4 of the corner radius at
        // each end to keep off the rounded corners.
        snowCap(cr, x0 + style.radius * 0.4, x0 + w - style.radius * 0.4, y0 + 0.01, 0.04, style.seed);
    }
    cairo_restore(cr);
}

// Shaded darker at the top and lighter at the bottom, the reverse of a button face, which makes it
// look sunken. There is no save or restore here, so the rim's colour and line width stay set
// afterwards.
void well(cairo_t* cr, double cx, double cy, double w, double h, double radius, Rgba colour) {
    artkit::roundedRectPath(cr, cx - w / 2, cy - h / 2, w, h, radius);
    gradientFill(cr, shade(colour, 0.94), shade(colour, 1.06), cy - h / 2, cy + h / 2, true);
    setColour(cr, artkit::withAlpha(artkit::hex("#5f8cc4"), 0.85));
    cairo_set_line_width(cr, 0.008);
    cairo_stroke(cr);
}

// Outline and shadow scale with size, so pass the same size the text is drawn at.
LetterStyle labelStyle(double size) {
    LetterStyle st;
    st.top = pal::WHITE;
    st.bottom = artkit::hex("#dcecfb");
    st.outline = artkit::hex("#2f4f86");
    st.outlineWidth = size * 0.18;
    st.shadow = size * 0.06;
    st.gloss = false;
    return st;
}

LetterStyle bigStyle(double size) {
    LetterStyle st;
    st.top = pal::WHITE;
    st.bottom = artkit::hex("#bfe0fa");
    st.outline = artkit::hex("#24386a");
    st.outlineWidth = size * 0.19;
    st.shadow = size * 0.07;
    st.gloss = true;
    return st;
}

}  // namespace uigen

namespace uigen {

void snowflake(cairo_t* cr, double cx, double cy, double r, double rotation, double lineWidth) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rotation);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 6; ++k) {
        cairo_save(cr);
        // Points are transformed as they are added and the path survives cairo_restore, so the six
        // arms, 60 degrees apart, gather into one path. A single stroke then keeps a translucent
        // colour even where the arms meet.
        cairo_rotate(cr, k * M_PI / 3);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -r);
        cairo_move_to(cr, 0, -r * 0.55);
        cairo_line_to(cr, r * 0.25, -r * 0.78);
        cairo_move_to(cr, 0, -r * 0.55);
        cairo_line_to(cr, -r * 0.25, -r * 0.78);
        cairo_restore(cr);
    }
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void flakeTile(cairo_t* cr, double side, Rgba base, Rgba flake, unsigned seed) {
    const double h = side / 2;
    cairo_rectangle(cr, -h, -h, side, side);
    artkit::setColour(cr, base);
    cairo_fill(cr);
    // The seed fixes the whole pattern. Adding, removing or reordering a draw changes everything
    // drawn after it.
    Rng rng(seed);
    cairo_save(cr);
    cairo_rectangle(cr, -h, -h, side, side);
    cairo_clip(cr);
    artkit::setColour(cr, flake);
    const int flakes = 7;
    for (int i = 0; i < flakes; ++i) {
        const double x = rng.range(-h, h);
        const double y = rng.range(-h, h);
        const double r = rng.range(0.025, 0.06) * side / 0.5;
        // A sixth of a turn covers every distinct angle, since the flake repeats each 60 degrees.
        const double rot = rng.range(0, M_PI / 3);
        // Drawn nine times, shifted by a tile each way, so flakes cut by an
        // edge continue on the neighbouring tile.
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                // On a 0.5 tile, a flake at x = 0.24 with radius 0.05 runs 0.04 past the right
                // edge; its copy at -0.26 shows that same part inside the left edge. The clip
                // trims the rest.
                snowflake(cr, x + dx * side, y + dy * side, r, rot, r * 0.18);
            }
        }
    }
    for (int i = 0; i < 10; ++i) {
        const double x = rng.range(-h, h);
        const double y = rng.range(-h, h);
        const double r = rng.range(0.004, 0.009) * side / 0.5;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                // Without a new sub-path, cairo_arc would join each dot to the previous one with a
                // line.
                cairo_new_sub_path(cr);
                cairo_arc(cr, x + dx * side, y + dy * side, r, 0, 2 * M_PI);
            }
        }
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace uigen
