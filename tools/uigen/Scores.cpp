// The online score table: its background tile, the board behind the ten rows,
// one row strip, the heading, the best-score label and the name-entry panel.
// Row and panel are laid out for the texts the screen puts on them: rank,
// name and score at x -0.65, -0.35 and 0.45 of a row; the typed name at
// x -0.38 of the panel and its submit button at x 0.65.

#include "tools/uigen/Faces.h"
#include "tools/uigen/Sheets.h"

namespace uigen {

namespace {
namespace pal = artkit::palette;
}

void drawScores(Output& out) {
    const std::string s = "Sprites/UI/Scores/";
    out.save(paintUnits(0.5, 0.5,
                        [](cairo_t* cr) {
                            flakeTile(cr, 0.5, artkit::hex("#5b93d6"), artkit::withAlpha(pal::WHITE, 0.28), 31);
                        }),
             s + "tile");

    // Behind the rows, which run from y 0.6 down to -0.48 (the board's middle
    // is at y 0.06 when placed).
    out.save(paintUnits(2.0, 1.36,
                        [](cairo_t* cr) {
                            CardStyle st;
                            st.seed = 21;
                            card(cr, 0, 0, 1.94, 1.3, st);
                        }),
             s + "board");

    out.save(paintUnits(1.74, 0.12,
                        [](cairo_t* cr) {
                            artkit::roundedRectPath(cr, -0.85, -0.05, 1.7, 0.1, 0.04);
                            cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
                            cairo_fill_preserve(cr);
                            cairo_set_source_rgba(cr, 0.31, 0.5, 0.72, 0.9);
                            cairo_set_line_width(cr, 0.005);
                            cairo_stroke(cr);
                            // A darker pad behind the rank.
                            artkit::roundedRectPath(cr, -0.82, -0.036, 0.22, 0.072, 0.03);
                            cairo_set_source_rgba(cr, 0.36, 0.58, 0.84, 0.3);
                            cairo_fill(cr);
                        }),
             s + "row");

    out.save(paintFitted([](cairo_t* cr) { letters(cr, "HIGH SCORES", 0, 0, 0.14, bigStyle(0.14)); }, 0.01),
             s + "title");
    out.save(paintFitted([](cairo_t* cr) { letters(cr, "BEST", 0, 0, 0.065, labelStyle(0.065)); }, 0.008),
             s + "best_label");

    out.save(paintUnits(1.9, 0.4,
                        [](cairo_t* cr) {
                            CardStyle st;
                            st.seed = 27;
                            st.radius = 0.1;
                            card(cr, 0, 0, 1.84, 0.34, st);
                            // The name field, left of the submit button.
                            well(cr, -0.22, 0.0, 1.28, 0.2, 0.07, pal::WHITE);
                        }),
             s + "name_panel");

    // Behind the on-screen keyboard: three rows of keys 0.165 apart.
    out.save(paintUnits(1.76, 0.6,
                        [](cairo_t* cr) {
                            CardStyle st;
                            st.seed = 33;
                            st.radius = 0.1;
                            st.snow = false;
                            card(cr, 0, 0, 1.7, 0.54, st);
                        }),
             s + "keyboard");
}

}  // namespace uigen
