// The credits screen: a starry night tile for the background, the panel
// (with room for the logo on the left and the three buttons on the right at
// (1, 0.5), (1, 0) and (1.05, -0.5)) and the logo, which highlights when the
// pointer is over it.

#include "tools/uigen/Faces.h"
#include "tools/uigen/Sheets.h"

#include <cmath>

namespace uigen {

namespace {

namespace pal = artkit::palette;
using artkit::setColour;
using artkit::shade;

// The logo: a snowball with a little bear peeping over it, the game's name below.
void logo(cairo_t* cr, Look look) {
    cairo_save(cr);
    const bool over = look == Look::Over;
    if (over) {
        cairo_scale(cr, OVER_GROW, OVER_GROW);
        cairo_arc(cr, 0, -0.07, 0.27, 0, 2 * M_PI);
        cairo_pattern_t* glow = cairo_pattern_create_radial(0, -0.07, 0.18, 0, -0.07, 0.3);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.6, 0.8);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.6, 0.0);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
    }
    const Rgba fur = over ? shade(pal::FUR_BROWN, 1.12) : pal::FUR_BROWN;
    const Rgba furLight = over ? shade(pal::FUR_LIGHT, 1.1) : pal::FUR_LIGHT;
    // Bear head peeping over the ball.
    for (double side : {-1.0, 1.0}) {
        cairo_arc(cr, side * 0.085, -0.225, 0.04, 0, 2 * M_PI);
        artkit::fillOutlined(cr, fur, 0.012);
        cairo_arc(cr, side * 0.085, -0.225, 0.02, 0, 2 * M_PI);
        artkit::fillOutlined(cr, furLight, 0.0);
    }
    artkit::ellipsePath(cr, 0, -0.16, 0.115, 0.095);
    artkit::fillOutlined(cr, fur, 0.012);
    artkit::ellipsePath(cr, 0, -0.13, 0.05, 0.035);
    artkit::fillOutlined(cr, furLight, 0.008);
    artkit::ellipsePath(cr, 0, -0.145, 0.018, 0.012);
    setColour(cr, pal::INK);
    cairo_fill(cr);
    for (double side : {-1.0, 1.0}) {
        cairo_arc(cr, side * 0.045, -0.185, 0.013, 0, 2 * M_PI);
        setColour(cr, pal::INK);
        cairo_fill(cr);
    }
    // Paws on the ball's top.
    for (double side : {-1.0, 1.0}) {
        artkit::ellipsePath(cr, side * 0.1, -0.085, 0.04, 0.028);
        artkit::fillOutlined(cr, fur, 0.01);
    }
    // The snowball, in front of the bear's body.
    cairo_arc(cr, 0, 0.03, 0.16, 0, 2 * M_PI);
    cairo_pattern_t* ball = cairo_pattern_create_radial(-0.05, -0.02, 0.02, 0, 0.03, 0.17);
    cairo_pattern_add_color_stop_rgba(ball, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(ball, 1, pal::SNOW_SHADOW.r, pal::SNOW_SHADOW.g, pal::SNOW_SHADOW.b, 1);
    cairo_set_source(cr, ball);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(ball);
    setColour(cr, shade(pal::SNOW_SHADOW, 0.6));
    cairo_set_line_width(cr, 0.012);
    cairo_stroke(cr);
    for (double side : {-1.0, 1.0}) {
        artkit::ellipsePath(cr, side * 0.09, -0.105, 0.04, 0.026);
        artkit::fillOutlined(cr, fur, 0.01);
    }
    LetterStyle st = bigStyle(0.075);
    letters(cr, "SKELLOW", 0, 0.24, 0.075, st);
    st.top = artkit::hex("#ffd27a");
    st.bottom = artkit::hex("#e0702f");
    letters(cr, "BRUMB", 0, 0.33, 0.075, st);
    cairo_restore(cr);
}

}  // namespace

void drawCredits(Output& out) {
    const std::string c = "Sprites/UI/Credits/";
    out.save(paintUnits(0.5, 0.5,
                        [](cairo_t* cr) {
                            flakeTile(cr, 0.5, artkit::hex("#3a4f96"), artkit::withAlpha(pal::WHITE, 0.2), 47);
                        }),
             c + "tile");

    out.save(paintUnits(2.86, 1.66,
                        [](cairo_t* cr) {
                            CardStyle st;
                            st.seed = 37;
                            card(cr, 0, 0, 2.8, 1.6, st);
                            // The logo's corner and the lines under it.
                            well(cr, -0.7, -0.2, 1.1, 0.82, 0.08, artkit::hex("#eef7ff"));
                            letters(cr, "A ZENTAVO GAME", -0.7, 0.36, 0.07, labelStyle(0.07));
                            letters(cr, "Thanks for playing!", -0.7, 0.5, 0.055, labelStyle(0.055));
                            // Labels beside the three buttons (y up: 0.5, 0, -0.5).
                            letters(cr, "MUSIC", 0.5, -0.5, 0.075, labelStyle(0.075));
                            letters(cr, "SOUND", 0.5, 0.0, 0.075, labelStyle(0.075));
                            letters(cr, "BACK", 0.55, 0.5, 0.075, labelStyle(0.075));
                            cairo_move_to(cr, 0.08, -0.62);
                            cairo_line_to(cr, 0.08, 0.62);
                            cairo_set_source_rgba(cr, 0.31, 0.5, 0.72, 0.35);
                            cairo_set_line_width(cr, 0.008);
                            cairo_stroke(cr);
                        }),
             c + "panel");

    out.save(paintUnits(0.66, 0.8, [](cairo_t* cr) { logo(cr, Look::Up); }), c + "logo_up");
    out.save(paintUnits(0.66, 0.8, [](cairo_t* cr) { logo(cr, Look::Over); }), c + "logo_over");
}

}  // namespace uigen
