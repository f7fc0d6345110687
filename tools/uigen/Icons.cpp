#include "tools/uigen/Icons.h"

#include <cmath>

namespace uigen::icons {

namespace pal = artkit::palette;

namespace {

// Fills the current path with rounded corners: the fill is also stroked with a
// round join, so sharp polygons read as soft cartoon shapes.
void softShape(const IconPen& p, double round, Rgba colour) {
    cairo_t* cr = p.cr;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (p.pass == Pass::Outline) {
        artkit::setColour(cr, p.outline);
        // Half of a stroke lies outside the path, so this pass reaches round / 2 + outlineWidth
        // beyond it and the fill pass reaches round / 2. The visible rim is therefore exactly
        // outlineWidth, whatever the rounding.
        cairo_set_line_width(cr, round + 2 * p.outlineWidth);
        // The preserve variant keeps the path for the stroke, which then clears it for the next
        // part.
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    } else {
        artkit::setColour(cr, colour);
        cairo_set_line_width(cr, round);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    }
}

// Uses the pen's own fill colour; the three-argument form is for parts with a fixed colour, such
// as the medal's ribbons.
void softShape(const IconPen& p, double round) {
    softShape(p, round, p.fill);
}

// Only appends a closed sub-path and paints nothing, so the caller must follow it with a painting
// call. Points are joined in the order given.
void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
    bool first = true;
    cairo_new_sub_path(cr);
    for (const auto& [x, y] : pts) {
        if (first) {
            cairo_move_to(cr, x, y);
            first = false;
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double x, double y, double r) {
    // Without a new sub-path cairo_arc would draw a line from the current point to the circle's
    // start, which would link the discs that share() and cart() gather in one path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

}  // namespace

void play(const IconPen& p) {
    // The 0.22 rounding adds 0.11 on every side, so the tip at x 0.72 ends up at about 0.83, still
    // inside the unit box.
    polygon(p.cr, {{-0.42, -0.68}, {0.72, 0.0}, {-0.42, 0.68}});
    softShape(p, 0.22);
}

void retry(const IconPen& p) {
    cairo_t* cr = p.cr;
    const double r = 0.56;
    // Open at the top right; the head sits at the top, pointing clockwise.
    const double a0 = -M_PI / 2 + 1.05;
    // With y down, growing angles run clockwise. The arc goes from about -30 to 256 degrees, which
    // leaves a gap of 1.3 radians, or 74 degrees.
    const double a1 = -M_PI / 2 + 2 * M_PI - 0.25;
    cairo_arc(cr, 0, 0.05, r, a0, a1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    p.line(0.22);
    // The arrow head at the end of the arc, pointing along it (clockwise).
    const double ex = r * std::cos(a1);
    const double ey = 0.05 + r * std::sin(a1);
    // (tx, ty) is the unit tangent at the arc's end and (nx, ny) the unit radius. The tip lies
    // 0.42 along the tangent, and the two back corners lie 0.36 to either side along the radius,
    // so the head follows a1 if the gap is changed.
    const double tx = -std::sin(a1);
    const double ty = std::cos(a1);
    const double nx = std::cos(a1);
    const double ny = std::sin(a1);
    polygon(cr, {{ex + tx * 0.42, ey + ty * 0.42},
                 {ex + nx * 0.36 - tx * 0.04, ey + ny * 0.36 - ty * 0.04},
                 {ex - nx * 0.36 - tx * 0.04, ey - ny * 0.36 - ty * 0.04}});
    softShape(p, 0.1);
}

void replay(const IconPen& p) {
    cairo_t* cr = p.cr;
    // The retry arrow turned to run anticlockwise (back in time), a play triangle inside.
    cairo_save(cr);
    cairo_scale(cr, -1.1, 1.1);
    retry(p);
    cairo_restore(cr);
    polygon(cr, {{-0.17, -0.24}, {0.27, 0.05}, {-0.17, 0.34}});
    softShape(p, 0.1);
}

void home(const IconPen& p) {
    cairo_t* cr = p.cr;
    // The chimney goes first so that the roof covers its lower end; the walls then overlap the
    // roof, and in the fill pass the three merge into one shape.
    cairo_rectangle(cr, 0.28, -0.72, 0.2, 0.4);  // chimney
    softShape(p, 0.06);
    polygon(cr, {{-0.85, -0.02}, {0.0, -0.82}, {0.85, -0.02}});
    softShape(p, 0.16);
    artkit::roundedRectPath(cr, -0.58, -0.2, 1.16, 0.95, 0.1);
    softShape(p, 0.04);
    // The door, cut out in the outline colour.
    artkit::roundedRectPath(cr, -0.17, 0.22, 0.34, 0.53, 0.12);
    if (p.pass == Pass::Fill) {
        artkit::setColour(cr, p.outline);
        cairo_fill(cr);
    } else {
        // The door has no outline of its own. Its path is dropped here, or it would become part of
        // whatever is drawn next.
        cairo_new_path(cr);
    }
}

void share(const IconPen& p) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, 0.48, -0.5);
    cairo_line_to(cr, -0.45, 0.0);
    cairo_line_to(cr, 0.48, 0.5);
    // The links are painted before the discs, so the discs hide the line ends and the corner.
    p.line(0.16);
    circle(cr, 0.48, -0.5, 0.27);
    circle(cr, -0.45, 0.0, 0.27);
    circle(cr, 0.48, 0.5, 0.27);
    p.shape();
}

void trophy(const IconPen& p) {
    cairo_t* cr = p.cr;
    // Handles.
    cairo_arc(cr, -0.52, -0.38, 0.24, M_PI * 0.5, M_PI * 1.5);
    p.line(0.13);
    // The negative arc runs from 90 down to -90 degrees through 0, bulging right. Plain cairo_arc
    // would raise the end angle to 270 and bulge left, into the cup.
    cairo_arc_negative(cr, 0.52, -0.38, 0.24, M_PI * 0.5, -M_PI * 0.5);
    p.line(0.13);
    // Cup, stem and base.
    cairo_move_to(cr, -0.56, -0.72);
    cairo_line_to(cr, 0.56, -0.72);
    cairo_curve_to(cr, 0.56, -0.05, 0.3, 0.14, 0.1, 0.2);
    cairo_line_to(cr, -0.1, 0.2);
    cairo_curve_to(cr, -0.3, 0.14, -0.56, -0.05, -0.56, -0.72);
    cairo_close_path(cr);
    softShape(p, 0.08);
    // The stem spans y 0.15 to 0.47, overlapping the cup's bottom at 0.2 and the base's top at
    // 0.44, so no gap shows between them.
    cairo_rectangle(cr, -0.11, 0.15, 0.22, 0.32);
    p.shape();
    artkit::roundedRectPath(cr, -0.46, 0.44, 0.92, 0.28, 0.08);
    p.shape();
    starPath(cr, 0, -0.34, 0.24, 0.1);
    if (p.pass == Pass::Fill) {
        // The star is gold whatever the pen's fill colour, and is left out of the outline pass.
        artkit::setColour(cr, pal::GOLD);
        cairo_fill(cr);
    } else {
        cairo_new_path(cr);
    }
}

void medal(const IconPen& p) {
    cairo_t* cr = p.cr;
    polygon(cr, {{-0.55, -0.88}, {-0.2, -0.88}, {0.12, -0.15}, {-0.18, -0.05}});
    softShape(p, 0.06, pal::RED);
    polygon(cr, {{0.55, -0.88}, {0.2, -0.88}, {-0.12, -0.15}, {0.18, -0.05}});
    // The ribbons keep their own colours and ignore p.fill. Blue is painted second, so it crosses
    // over red.
    softShape(p, 0.06, pal::BLUE);
    // The disc comes after the ribbons because it has to hide their lower ends, which lie inside
    // its radius of 0.55.
    circle(cr, 0, 0.3, 0.55);
    p.shape();
    starPath(cr, 0, 0.33, 0.36, 0.15);
    if (p.pass == Pass::Fill) {
        artkit::setColour(cr, pal::GOLD);
        cairo_fill_preserve(cr);
        artkit::setColour(cr, artkit::shade(pal::GOLD, 0.7));
        cairo_set_line_width(cr, 0.05);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

void cart(const IconPen& p) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, -0.95, -0.72);
    cairo_line_to(cr, -0.72, -0.62);
    cairo_line_to(cr, -0.5, 0.22);
    cairo_line_to(cr, 0.62, 0.22);
    // This open line is the handle, back and lower rail; the basket is painted over it next.
    p.line(0.14);
    polygon(cr, {{-0.7, -0.48}, {0.85, -0.48}, {0.64, 0.12}, {-0.52, 0.12}});
    softShape(p, 0.1);
    if (p.pass == Pass::Fill) {
        artkit::setColour(cr, p.outline);
        cairo_set_line_width(cr, 0.07);
        // The basket's bars run from y -0.38 to 0.04, inside its -0.48 to 0.12, and lean by 0.03.
        // They are detail on top of the fill, so the outline pass skips them.
        for (double x : {-0.25, 0.05, 0.35}) {
            cairo_move_to(cr, x, -0.38);
            cairo_line_to(cr, x - 0.03, 0.04);
        }
        cairo_stroke(cr);
    }
    circle(cr, -0.36, 0.55, 0.17);
    circle(cr, 0.46, 0.55, 0.17);
    p.shape();
}

void grid(const IconPen& p) {
    for (double y : {-0.36, 0.36}) {
        for (double x : {-0.36, 0.36}) {
            // Tile centres are 0.72 apart and tiles 0.56 wide, which leaves a gap of 0.16 for the
            // outlines on both sides.
            artkit::roundedRectPath(p.cr, x - 0.28, y - 0.28, 0.56, 0.56, 0.14);
        }
    }
    p.shape();
}

void person(const IconPen& p) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, -0.72, 0.78);
    cairo_curve_to(cr, -0.72, 0.12, -0.32, 0.02, 0, 0.02);
    cairo_curve_to(cr, 0.32, 0.02, 0.72, 0.12, 0.72, 0.78);
    cairo_close_path(cr);
    softShape(p, 0.08);
    // The head's lower edge is at y -0.06 and the shoulders start at 0.02, so the outlines fill a
    // narrow neck gap.
    circle(cr, 0, -0.4, 0.34);
    p.shape();
}

namespace {
// Shared by both speaker glyphs; dx moves the whole body sideways.
void speakerBody(const IconPen& p, double dx) {
    cairo_t* cr = p.cr;
    polygon(cr, {{-0.82 + dx, -0.26}, {-0.45 + dx, -0.26}, {0.02 + dx, -0.66}, {0.02 + dx, 0.66},
                 {-0.45 + dx, 0.26}, {-0.82 + dx, 0.26}});
    softShape(p, 0.12);
}
}  // namespace

void speaker(const IconPen& p) {
    cairo_t* cr = p.cr;
    speakerBody(p, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, 0.05, 0, 0.36, -0.75, 0.75);
    p.line(0.13);
    // Both waves are centred at (0.05, 0). The outer one reaches x 0.73, close to the box edge, so
    // a larger radius or a thicker line may leave the box.
    cairo_arc(cr, 0.05, 0, 0.68, -0.8, 0.8);
    p.line(0.13);
}

void speakerMuted(const IconPen& p) {
    speakerBody(p, 0);
    // The slash has to come last, as it covers the glyph beneath it; here it takes the place of
    // the sound waves.
    mutedSlash(p);
}

namespace {
void noteShape(const IconPen& p) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, -0.26, 0.45);
    cairo_line_to(cr, -0.26, -0.5);
    p.line(0.14);
    cairo_move_to(cr, 0.62, 0.3);
    cairo_line_to(cr, 0.62, -0.66);
    p.line(0.14);
    polygon(cr, {{-0.26, -0.54}, {0.62, -0.72}, {0.62, -0.42}, {-0.26, -0.24}});
    softShape(p, 0.1);
    for (auto [x, y] : {std::pair{-0.48, 0.5}, std::pair{0.4, 0.34}}) {
        // Cairo stores path points already transformed, so each ellipse keeps its tilt after the
        // restore. Both heads can then be painted together by p.shape with the normal pen.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, -0.35);
        artkit::ellipsePath(cr, 0, 0, 0.27, 0.2);
        cairo_restore(cr);
    }
    p.shape();
}
}  // namespace

void note(const IconPen& p) {
    noteShape(p);
}

void noteMuted(const IconPen& p) {
    noteShape(p);
    mutedSlash(p);
}

void arrowRight(const IconPen& p) {
    polygon(p.cr, {{-0.72, -0.2}, {0.08, -0.2}, {0.08, -0.6}, {0.75, 0.0}, {0.08, 0.6}, {0.08, 0.2}, {-0.72, 0.2}});
    softShape(p, 0.14);
}

void arrowLeft(const IconPen& p) {
    cairo_save(p.cr);
    // Mirrors x, so the tip at 0.75 lands at -0.75. The save and restore keep the flip from
    // reaching later drawing.
    cairo_scale(p.cr, -1, 1);
    arrowRight(p);
    cairo_restore(p.cr);
}

void chevronRight(const IconPen& p) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, -0.22, -0.6);
    cairo_line_to(cr, 0.34, 0.0);
    cairo_line_to(cr, -0.22, 0.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    p.line(0.34);
}

void chevronLeft(const IconPen& p) {
    cairo_save(p.cr);
    cairo_scale(p.cr, -1, 1);
    chevronRight(p);
    cairo_restore(p.cr);
}

void gear(const IconPen& p) {
    cairo_t* cr = p.cr;
    const int teeth = 8;
    const double step = 2 * M_PI / teeth;
    const double r0 = 0.58;
    const double r1 = 0.9;
    cairo_new_sub_path(cr);
    for (int i = 0; i < teeth; ++i) {
        const double a = i * step;
        const double baseHalf = 0.22;
        const double topHalf = 0.15;
        // One tooth per turn: a root arc, then straight lines up to the tip and back down. The arc
        // must end after it starts, so step / 2 has to exceed baseHalf. Eight teeth give 0.39
        // against 0.22; fifteen would give 0.21, and cairo_arc would then wrap nearly a full
        // circle.
        cairo_arc(cr, 0, 0, r0, a - step / 2, a - baseHalf);
        cairo_line_to(cr, r1 * std::cos(a - topHalf), r1 * std::sin(a - topHalf));
        cairo_line_to(cr, r1 * std::cos(a + topHalf), r1 * std::sin(a + topHalf));
        cairo_line_to(cr, r0 * std::cos(a + baseHalf), r0 * std::sin(a + baseHalf));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 0, 0.27, 2 * M_PI, 0);
    cairo_close_path(cr);
    // Even-odd filling makes the inner circle a hole. The rule is put back afterwards because it
    // stays set on the context and would affect later shapes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    softShape(p, 0.03);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void menu(const IconPen& p) {
    cairo_t* cr = p.cr;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double y : {-0.55, 0.0, 0.55}) {
        cairo_move_to(cr, -0.6, y);
        cairo_line_to(cr, 0.6, y);
    }
    p.line(0.22);
}

void check(const IconPen& p) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, -0.62, 0.0);
    cairo_line_to(cr, -0.16, 0.46);
    cairo_line_to(cr, 0.66, -0.52);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    p.line(0.32);
}

void cross(const IconPen& p) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, -0.52, -0.52);
    cairo_line_to(cr, 0.52, 0.52);
    // The move starts a second sub-path, so the two diagonals are not joined at their ends.
    cairo_move_to(cr, 0.52, -0.52);
    cairo_line_to(cr, -0.52, 0.52);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    p.line(0.32);
}

void minus(const IconPen& p) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, -0.55, 0);
    cairo_line_to(cr, 0.55, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    p.line(0.34);
}

void plus(const IconPen& p) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, -0.55, 0);
    cairo_line_to(cr, 0.55, 0);
    cairo_move_to(cr, 0, -0.55);
    cairo_line_to(cr, 0, 0.55);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    p.line(0.34);
}

void lock(const IconPen& p) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, -0.36, 0.0);
    cairo_line_to(cr, -0.36, -0.3);
    // From pi to 2 pi the arc passes over the top, because y points down. It starts just where the
    // left leg ends and finishes above the right leg.
    cairo_arc(cr, 0, -0.3, 0.36, M_PI, 2 * M_PI);
    cairo_line_to(cr, 0.36, 0.0);
    p.line(0.18);
    // The body's top at y -0.12 lies above the leg ends at 0, so it covers them.
    artkit::roundedRectPath(cr, -0.62, -0.12, 1.24, 0.92, 0.16);
    p.shape();
    if (p.pass == Pass::Fill) {
        artkit::setColour(cr, p.outline);
        circle(cr, 0, 0.24, 0.12);
        cairo_fill(cr);
        cairo_move_to(cr, 0, 0.28);
        cairo_line_to(cr, 0, 0.52);
        cairo_set_line_width(cr, 0.12);
        cairo_stroke(cr);
    }
}

void exclamation(const IconPen& p) {
    cairo_t* cr = p.cr;
    polygon(cr, {{-0.18, -0.78}, {0.18, -0.78}, {0.09, 0.26}, {-0.09, 0.26}});
    softShape(p, 0.14);
    circle(cr, 0, 0.6, 0.18);
    p.shape();
}

void send(const IconPen& p) {
    cairo_t* cr = p.cr;
    polygon(cr, {{-0.82, -0.02}, {0.8, -0.66}, {0.28, 0.74}, {0.02, 0.22}});
    softShape(p, 0.1);
    if (p.pass == Pass::Fill) {
        artkit::setColour(cr, p.outline);
        // The fold runs between two corners of the plane, the notch and the nose, so these points
        // must change together with the polygon.
        cairo_move_to(cr, 0.02, 0.22);
        cairo_line_to(cr, 0.8, -0.66);
        cairo_set_line_width(cr, 0.07);
        cairo_stroke(cr);
    }
}

void mutedSlash(const IconPen& p) {
    cairo_t* cr = p.cr;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, -0.72, -0.72);
    cairo_line_to(cr, 0.72, 0.72);
    if (p.pass == Pass::Fill) {
        // A band in the outline colour, then a white one, then the red: the
        // slash stands off the glyph and off a button of any colour, the pink
        // music switch's too.
        artkit::setColour(cr, p.outline);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke_preserve(cr);
        artkit::setColour(cr, pal::WHITE);
        cairo_set_line_width(cr, 0.36);
        cairo_stroke_preserve(cr);
        artkit::setColour(cr, pal::RED);
        cairo_set_line_width(cr, 0.2);
        cairo_stroke(cr);
    } else {
        p.line(0.5);
    }
}

}  // namespace uigen::icons
