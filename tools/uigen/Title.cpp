// The title screen's words: "Skellow" and "Brumb" as snow-capped logo
// lettering (each letter tipped and bounced a little, the word tilted), the
// blinking start prompt and the copyright notice along the bottom.

#include "tools/uigen/Faces.h"
#include "tools/uigen/Sheets.h"

#include <cmath>
#include <string>
#include <vector>

namespace uigen {

namespace {

namespace pal = artkit::palette;

struct LogoStyle {
    Rgba top;
    Rgba bottom;
    Rgba outline = artkit::hex("#1f3466");
    double width = 2.0;     // target width of the word in units
    double tilt = 0;        // radians, the whole word
    double wobble = 0.07;   // radians, each letter tips by up to this
    double bounce = 0.03;   // em, each letter bobs by up to this
    unsigned seed = 1;
};

struct Letter {
    std::string glyph;
    double x = 0;       // baseline origin in em, before the word tilt
    double y = 0;
    double angle = 0;
    cairo_text_extents_t ext{};
};

class Logo final {
public:
    Logo(const std::string& word, const LogoStyle& style) : _style(style) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(s);
        selectFont(cr, 1.0);
        Rng rng(style.seed);
        double pen = 0;
        for (size_t i = 0; i < word.size(); ++i) {
            Letter l;
            l.glyph = word.substr(i, 1);
            cairo_text_extents(cr, l.glyph.c_str(), &l.ext);
            l.x = pen;
            const double sign = (i % 2 == 0) ? -1.0 : 1.0;
            l.angle = sign * style.wobble * rng.range(0.5, 1.0);
            l.y = style.bounce * std::sin(double(i) * 1.9 + 0.6) * rng.range(0.6, 1.0);
            // Letters huddle a little closer than the font's spacing.
            pen += l.ext.x_advance * 0.93;
            _letters.push_back(l);
        }
        _em = style.width / pen;
        _span = pen;
        cairo_text_extents_t cap;
        cairo_text_extents(cr, "H", &cap);
        _capHeight = cap.height;
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }

    void paint(cairo_t* cr) const {
        cairo_save(cr);
        cairo_rotate(cr, _style.tilt);
        cairo_scale(cr, _em, _em);
        // Centre the word: half the span left, half the cap height down.
        cairo_translate(cr, -_span / 2, _capHeight / 2);
        const double outline = 0.075;
        const double rim = 0.085;
        // Shadow, outline and snowy rim go round the outer edges of every
        // letter before any fill, so neighbouring letters share one outline
        // and the holes of e, o and b stay open (they show the snow).
        allLetters(cr);
        cairo_path_t* flat = cairo_copy_path_flat(cr);
        auto outer = [&] {
            cairo_new_path(cr);
            appendContours(cr, flat, true);
        };
        cairo_save(cr);
        cairo_translate(cr, 0.03, 0.06);
        outer();
        artkit::setColour(cr, artkit::withAlpha(_style.outline, 0.35));
        cairo_set_line_width(cr, outline * 2 + rim * 2);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        cairo_restore(cr);

        outer();
        artkit::setColour(cr, _style.outline);
        cairo_set_line_width(cr, outline * 2 + rim * 2);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);

        outer();
        cairo_pattern_t* snow = cairo_pattern_create_linear(0, -_capHeight, 0, 0.1);
        cairo_pattern_add_color_stop_rgba(snow, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(snow, 1, pal::SNOW_SHADOW.r, pal::SNOW_SHADOW.g, pal::SNOW_SHADOW.b, 1);
        cairo_set_source(cr, snow);
        cairo_set_line_width(cr, rim * 2);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        cairo_pattern_destroy(snow);

        Rng rng(_style.seed * 7 + 3);
        for (const Letter& l : _letters) {
            paintLetter(cr, l, rng);
        }
        cairo_new_path(cr);
        appendContours(cr, flat, false);
        artkit::setColour(cr, _style.outline);
        cairo_set_line_width(cr, 0.035);
        cairo_stroke(cr);
        cairo_path_destroy(flat);
        cairo_restore(cr);
    }

private:
    void letterFrame(cairo_t* cr, const Letter& l) const {
        // Tip each letter about its own middle.
        const double cx = l.x + l.ext.x_bearing + l.ext.width / 2;
        const double cy = l.y - _capHeight / 2;
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, l.angle);
        cairo_translate(cr, -cx, -cy);
    }

    void letterPath(cairo_t* cr, const Letter& l) const {
        cairo_save(cr);
        letterFrame(cr, l);
        selectFont(cr, 1.0);
        cairo_move_to(cr, l.x, l.y);
        cairo_text_path(cr, l.glyph.c_str());
        cairo_restore(cr);
    }

    void allLetters(cairo_t* cr) const {
        cairo_new_path(cr);
        for (const Letter& l : _letters) {
            letterPath(cr, l);
        }
    }

    void paintLetter(cairo_t* cr, const Letter& l, Rng& rng) const {
        cairo_save(cr);
        letterFrame(cr, l);
        cairo_new_path(cr);
        selectFont(cr, 1.0);
        cairo_move_to(cr, l.x, l.y);
        cairo_text_path(cr, l.glyph.c_str());
        const double top = l.y + l.ext.y_bearing;
        const double bottom = top + l.ext.height;
        cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
        cairo_pattern_add_color_stop_rgba(g, 0, _style.top.r, _style.top.g, _style.top.b, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, _style.bottom.r, _style.bottom.g, _style.bottom.b, 1);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        cairo_clip(cr);

        // A soft shine down the left side of the letter.
        cairo_pattern_t* shine = cairo_pattern_create_linear(l.x + l.ext.x_bearing, 0,
                                                             l.x + l.ext.x_bearing + l.ext.width, 0);
        cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, 0.28);
        cairo_pattern_add_color_stop_rgba(shine, 0.45, 1, 1, 1, 0.0);
        cairo_set_source(cr, shine);
        cairo_paint(cr);
        cairo_pattern_destroy(shine);

        // Snow lying on the letter: a cap with a dripping lower edge.
        const double x0 = l.x + l.ext.x_bearing - 0.1;
        const double x1 = l.x + l.ext.x_bearing + l.ext.width + 0.1;
        const double capDepth = 0.17 * _capHeight;
        const int steps = 6;
        std::vector<std::pair<double, double>> edge;
        for (int k = 0; k <= steps; ++k) {
            const double x = x1 - (x1 - x0) * k / steps;
            const double drip = (k % 2 == 0) ? rng.range(0.0, 0.35) : rng.range(0.55, 1.0);
            edge.push_back({x, top + capDepth * (0.75 + 0.6 * drip)});
        }
        cairo_new_path(cr);
        cairo_move_to(cr, x0, top - 1);
        cairo_line_to(cr, x1, top - 1);
        cairo_line_to(cr, edge[0].first, edge[0].second);
        for (size_t k = 1; k < edge.size(); ++k) {
            const double mx = (edge[k - 1].first + edge[k].first) / 2;
            cairo_curve_to(cr, mx, edge[k - 1].second, mx, edge[k].second, edge[k].first, edge[k].second);
        }
        cairo_close_path(cr);
        cairo_pattern_t* snow = cairo_pattern_create_linear(0, top, 0, top + capDepth * 1.6);
        cairo_pattern_add_color_stop_rgba(snow, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(snow, 1, pal::SNOW.r, pal::SNOW.g, pal::SNOW.b, 1);
        cairo_set_source(cr, snow);
        cairo_fill(cr);
        cairo_pattern_destroy(snow);
        // The cap's shaded lower edge.
        cairo_new_path(cr);
        cairo_move_to(cr, edge[0].first, edge[0].second);
        for (size_t k = 1; k < edge.size(); ++k) {
            const double mx = (edge[k - 1].first + edge[k].first) / 2;
            cairo_curve_to(cr, mx, edge[k - 1].second, mx, edge[k].second, edge[k].first, edge[k].second);
        }
        artkit::setColour(cr, artkit::withAlpha(artkit::shade(pal::SNOW_SHADOW, 0.85), 0.9));
        cairo_set_line_width(cr, 0.025);
        cairo_stroke(cr);
        // A fine ice-blue line just inside the letter's edge (the clip keeps
        // the inner half) parts the snow on the letter from the snowy rim.
        cairo_new_path(cr);
        cairo_move_to(cr, l.x, l.y);
        cairo_text_path(cr, l.glyph.c_str());
        artkit::setColour(cr, artkit::shade(pal::SNOW_SHADOW, 0.8));
        cairo_set_line_width(cr, 0.05);
        cairo_stroke(cr);
        cairo_restore(cr);
    }

    LogoStyle _style;
    std::vector<Letter> _letters;
    double _em = 1;
    double _span = 1;
    double _capHeight = 0.73;
};

void logoWord(Output& out, const std::string& word, const LogoStyle& style, const std::string& path) {
    const Logo logo(word, style);
    out.save(paintFitted([&](cairo_t* cr) { logo.paint(cr); }, 0.015), path);
}

}  // namespace

void drawTitle(Output& out) {
    LogoStyle skellow;
    skellow.top = artkit::hex("#8edcff");
    skellow.bottom = artkit::hex("#2a6fd6");
    skellow.width = 2.1;
    skellow.tilt = -0.07;
    skellow.seed = 11;
    logoWord(out, "Skellow", skellow, "Sprites/UI/Title/skellow");

    LogoStyle brumb;
    brumb.top = artkit::hex("#ffc86a");
    brumb.bottom = artkit::hex("#c4562a");
    brumb.width = 1.6;
    brumb.tilt = 0.05;
    brumb.seed = 23;
    logoWord(out, "Brumb", brumb, "Sprites/UI/Title/brumb");

    out.save(paintFitted([](cairo_t* cr) { letters(cr, "Tap to start", 0, 0, 0.11, bigStyle(0.11)); }, 0.01),
             "Sprites/UI/Title/start_prompt");
    // Where there is no touch screen: a mouse and a keyboard. Two lines, so
    // that it takes the room beside Brumb that "Tap to start" takes.
    out.save(paintFitted(
                 [](cairo_t* cr) {
                     letters(cr, "Click or", 0, -0.055, 0.1, bigStyle(0.1));
                     letters(cr, "press space", 0, 0.055, 0.1, bigStyle(0.1));
                 },
                 0.01),
             "Sprites/UI/Title/start_prompt_click");
    out.save(paintFitted(
                 [](cairo_t* cr) {
                     LetterStyle st = labelStyle(0.05);
                     st.outline = artkit::hex("#36507f");
                     letters(cr, "\xC2\xA9 Zentavo. All rights reserved.", 0, 0, 0.05, st);
                 },
                 0.008),
             "Sprites/UI/Title/copyright");
}

}  // namespace uigen
