// Snow in the air: the three drifting flakes, the spray thrown up behind the
// ball, the tiny puffs the animals kick up, two soft puffs, and the little
// looping trail of paw prints that scrolls with the slope.

#include "tools/artgen/Common.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace artgen {

using artkit::hex;
using artkit::withAlpha;
namespace pal = artkit::palette;

namespace {

// Puts six arms, 60 degrees apart, into one path and strokes it twice. The blue stroke is 0.22 r
// wide and the white 0.12 r, so a blue rim of 0.05 r shows on each side.
void crystal(cairo_t* cr, double r) {
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i) {
        const double a = PI / 2 + PI * i / 3;
        const double cx = std::cos(a), cy = std::sin(a);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, cx * r, cy * r);
        for (double t : {0.45, 0.7}) {
            const double bx = cx * r * t, by = cy * r * t;
            for (int s = -1; s <= 1; s += 2) {
                const double b = a + s * 0.75;
                // Barbs lean 0.75 radians off the arm; the outer pair ends about 0.905 r along it,
                // short of the tip.
                cairo_move_to(cr, bx, by);
                cairo_line_to(cr, bx + std::cos(b) * r * 0.28, by + std::sin(b) * r * 0.28);
            }
        }
    }
    artkit::setColour(cr, hex("#b9cfee"));
    cairo_set_line_width(cr, r * 0.22);
    // Preserving the path matters: a plain stroke would clear it and leave nothing for the white
    // pass.
    cairo_stroke_preserve(cr);
    artkit::setColour(cr, pal::WHITE);
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
    circlePath(cr, 0, 0, r * 0.14);
    fillPlain(cr, pal::WHITE);
}

void softFlake(cairo_t* cr, double r) {
    softShadow(cr, 0, 0, r, r, 0.5, pal::WHITE);
    circlePath(cr, 0, 0, r * 0.55);
    artkit::setColour(cr, pal::WHITE);
    cairo_fill_preserve(cr);
    artkit::setColour(cr, withAlpha(hex("#c3d5ef"), 0.9));
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
}

void clump(cairo_t* cr, double r, Rng& rng) {
    blobPath(cr, 0, 0, r, r * 0.85, rng, 0.2, 7);
    // The cap of a fifth of r keeps the outline thin on small clumps: at r = 0.018 it is at most
    // 0.0036.
    fillRadialOutlined(cr, pal::WHITE, hex("#cfddf2"), -r * 0.3, -r * 0.3, r * 1.7, std::min(LINE, r * 0.2));
}

// Draws n lobes of random size round a central disc as one shape. The outline is stroked first and
// the fill then hides its inner half and the lines where lobes cross, leaving only the outer
// contour. Each call takes n values from rng.
void puff(cairo_t* cr, double r, Rng& rng, int n) {
    cairo_push_group(cr);
    std::vector<Pt> c;
    std::vector<double> rr;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * PI * i / n;
        c.push_back({std::cos(a) * r * 0.45, std::sin(a) * r * 0.35});
        rr.push_back(r * rng.uniform(0.4, 0.55));
    }
    auto build = [&]() {
        for (size_t i = 0; i < c.size(); ++i) {
            circlePath(cr, c[i].x, c[i].y, rr[i]);
        }
        circlePath(cr, 0, 0, r * 0.55);
    };
    build();
    artkit::setColour(cr, hex("#b3c6e4"));
    cairo_set_line_width(cr, LINE * 1.6);
    cairo_stroke(cr);
    build();
    artkit::setColour(cr, pal::SNOW);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    // Fading the finished group once keeps the hidden lines from showing through, as they would if
    // each pass were translucent.
    cairo_paint_with_alpha(cr, 0.9);
}

void pawPrint(cairo_t* cr, double x, double y, double s, double alpha) {
    const Rgba c = withAlpha(hex("#a8bcdc"), alpha);
    artkit::ellipsePath(cr, x, y, 0.022 * s, 0.012 * s);
    fillPlain(cr, c);
    const double toes[4][2] = {{-0.024, -0.016}, {-0.032, -0.006}, {-0.032, 0.006}, {-0.024, 0.016}};
    for (const auto& t : toes) {
        circlePath(cr, x + t[0] * s, y + t[1] * s, 0.0065 * s);
    }
    // The two middle toes overlap slightly (centres 0.012 apart, radius 0.0065), so one fill for
    // all four avoids a darker patch at low alpha.
    fillPlain(cr, c);
}

}  // namespace

void addSnowJobs(std::vector<Job>& jobs) {
    const std::string dir = "Sprites/Snow/";
    addUnits(jobs, dir + "flake1", 0.08, 0.08, [](cairo_t* cr, Rng&) { crystal(cr, 0.036); });
    addUnits(jobs, dir + "flake2", 0.06, 0.06, [](cairo_t* cr, Rng&) {
        cairo_rotate(cr, PI / 6);
        crystal(cr, 0.026);
    });
    addUnits(jobs, dir + "flake3", 0.04, 0.04, [](cairo_t* cr, Rng&) { softFlake(cr, 0.019); });
    // The spray: by night in the ball's moonlit white, each
    // twin the same shape as its day picture.
    const auto spray = [&jobs](const std::string& path, double w, double h, std::function<void(cairo_t*, Rng&)> draw) {
        addDayNight(jobs, path, w, h, [path, draw](cairo_t* cr, Rng&) {
            Rng rng(hashString(path));
            draw(cr, rng);
        }, MOONLIT_SNOW);
    };
    spray(dir + "snowPart1", 0.12, 0.11, [](cairo_t* cr, Rng& rng) { clump(cr, 0.045, rng); });
    spray(dir + "snowPart2", 0.09, 0.08, [](cairo_t* cr, Rng& rng) { clump(cr, 0.032, rng); });
    spray(dir + "tinySnowPart1", 0.05, 0.05, [](cairo_t* cr, Rng& rng) { clump(cr, 0.018, rng); });
    spray(dir + "tinySnowPart2", 0.04, 0.04, [](cairo_t* cr, Rng&) { softFlake(cr, 0.018); });
    addUnits(jobs, dir + "puff1", 0.22, 0.18, [](cairo_t* cr, Rng& rng) { puff(cr, 0.09, rng, 6); });
    addUnits(jobs, dir + "puff2", 0.16, 0.13, [](cairo_t* cr, Rng& rng) { puff(cr, 0.065, rng, 5); });

    // Paw prints: a trail drawn in, one print each frame, the oldest fading.
    for (int f = 0; f < 6; ++f) {
        addUnits(jobs, numbered("Sprites/Feet/sf", f), 0.6, 0.16, [f](cairo_t* cr, Rng& rng) {
            for (int i = 0; i < 6; ++i) {
                const int age = (f - i + 6) % 6;
                const double x = 0.24 - i * 0.09;
                const double y = (i % 2 == 0 ? -0.02 : 0.02) + 0.009 * i;
                pawPrint(cr, x, y, 1.2, 1.0 - age / 6.5);
                if (age == 0) {
                    cairo_save(cr);
                    cairo_translate(cr, x + 0.01, y - 0.035);
                    puff(cr, 0.035, rng, 5);
                    cairo_restore(cr);
                }
            }
        });
    }
}

}  // namespace artgen
