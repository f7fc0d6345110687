// Digit and letter glyphs for the sprite-drawn numbers and messages: chunky
// white figures with a thick dark-blue outline and a drop shadow, readable on
// white snow and on the snowball alike. Every glyph of a set shares one height
// and one baseline; digits are as wide as their figure (the displays space them
// by glyph width), letters sit in equal slots (messages space them evenly).

#include "tools/uigen/Sheets.h"

#include <algorithm>
#include <string>

namespace uigen {

namespace {

struct GlyphSet {
    const char* folder;
    double size;        // em size in units
    double height;      // canvas height in units
    double fixedWidth;  // 0: as wide as the glyph
};

LetterStyle glyphStyle(double size) {
    LetterStyle st;
    st.top = artkit::palette::WHITE;
    st.bottom = artkit::hex("#cfe6fb");
    st.outline = artkit::hex("#1f3466");
    st.outlineWidth = size * 0.24;
    st.shadow = size * 0.06;
    st.gloss = true;
    return st;
}

void drawGlyph(Output& out, const GlyphSet& set, const std::string& text, const std::string& name) {
    const LetterStyle st = glyphStyle(set.size);
    double tw = 0, th = 0;
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* pcr = cairo_create(probe);
    textInk(pcr, text, set.size, tw, th);
    double refW = 0, refH = 0;
    textInk(pcr, "8", set.size, refW, refH);
    cairo_destroy(pcr);
    cairo_surface_destroy(probe);

    // Just room for the outline and the shadow's sideways shift: the displays
    // space digits by their pictures' widths, so any blank edge reads as a gap
    // ("7 7") between figures.
    const double pad = st.outlineWidth / 2 + st.shadow * 0.25 + 0.004;
    const double width = set.fixedWidth > 0 ? set.fixedWidth : tw + 2 * pad;
    // Letters wider than their slot (M, W) are squeezed a little to fit.
    const double squeeze = std::min(1.0, (width - 2 * pad) / std::max(tw, 1e-6));
    Canvas canvas = paintUnits(width, set.height, [&](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, -st.shadow * 0.25, -st.shadow * 0.5);
        cairo_scale(cr, squeeze, 1.0);
        textPath(cr, text, 0, 0, set.size, "8");
        cairo_restore(cr);
        paintLettering(cr, st, -refH / 2 - st.shadow * 0.5, refH / 2 - st.shadow * 0.5);
    });
    out.save(canvas, std::string(set.folder) + "/" + name);
}

}  // namespace

void drawDigits(Output& out) {
    const GlyphSet small{"Sprites/UI/Digits/Small", 0.16, 0.17, 0};
    const GlyphSet large{"Sprites/UI/Digits/Large", 0.28, 0.29, 0};
    const GlyphSet letters{"Sprites/UI/Letters", 0.16, 0.17, 0.18};
    for (int d = 0; d < 10; ++d) {
        const std::string s(1, char('0' + d));
        drawGlyph(out, small, s, s);
        drawGlyph(out, large, s, s);
    }
    for (char c = 'a'; c <= 'z'; ++c) {
        drawGlyph(out, letters, std::string(1, char(c - 'a' + 'A')), std::string(1, c));
    }
}

}  // namespace uigen
