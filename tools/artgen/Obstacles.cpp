// Everything that comes up the slope and is not alive: rocks, trees (standing,
// carried round the ball upside down by their broken trunk, and thrown off),
// the stump a tree leaves behind, the snowman, coins with their pick-up flash
// and the sparkle. Night twins are made by the moonlit filter.

#include "tools/artgen/Common.h"

#include <cmath>
#include <cstdio>

namespace artgen {

using artkit::hex;
using artkit::shade;
using artkit::withAlpha;
namespace pal = artkit::palette;

namespace {

// Two humps with a dip between them, w wide, with the ends at cy + 0.4h. The crests reach only
// about 0.57h above cy, because the curves stay inside their control points. It is drawn last on
// its object, to hide where that meets the ground.
void snowDrift(cairo_t* cr, double cx, double cy, double w, double h) {
    cairo_move_to(cr, cx - w / 2, cy + h * 0.4);
    cairo_curve_to(cr, cx - w * 0.35, cy - h * 0.6, cx - w * 0.1, cy - h * 0.7, cx + w * 0.05, cy - h * 0.4);
    cairo_curve_to(cr, cx + w * 0.2, cy - h * 0.8, cx + w * 0.42, cy - h * 0.5, cx + w / 2, cy + h * 0.4);
    cairo_close_path(cr);
    fillLinear(cr, pal::WHITE, hex("#d6e2f4"), 0, cy - h, 0, cy + h * 0.4);
    // The outline is laid again without closing it, so the flat underside gets no line and the
    // drift runs into the snow below. Keep both copies of the curve the same.
    cairo_move_to(cr, cx - w / 2, cy + h * 0.4);
    cairo_curve_to(cr, cx - w * 0.35, cy - h * 0.6, cx - w * 0.1, cy - h * 0.7, cx + w * 0.05, cy - h * 0.4);
    cairo_curve_to(cr, cx + w * 0.2, cy - h * 0.8, cx + w * 0.42, cy - h * 0.5, cx + w / 2, cy + h * 0.4);
    artkit::setColour(cr, hex("#a9bfe0"));
    cairo_set_line_width(cr, LINE * 0.8);
    cairo_stroke(cr);
}

// Fits a rock into w x h around the origin. The outline is made once with random bumps, then used
// for the fill, the clip and the last line, with facets and snow painted in between.
void drawRock(cairo_t* cr, Rng& rng, double w, double h, Rgba colour) {
    const double rx = w * 0.46, ry = h * 0.44;
    std::vector<Pt> pts;
    const int n = 10;
    for (int i = 0; i < n; ++i) {
        // With y downwards, angles from PI to 2 PI go over the top from left to right. The three
        // fixed points added afterwards go on round from right to left, and this order keeps the
        // closed curve from crossing itself.
        const double a = PI + PI * i / (n - 1);  // the top half, left to right
        // Each point is pulled in by up to 12% or pushed out by up to 10%. Even at the full 10%,
        // the highest point is 1.1 ry, or about 0.486h above the middle, which is inside the half
        // height of the picture.
        const double k = 1 + rng.uniform(-0.12, 0.1);
        pts.push_back({std::cos(a) * rx * k, std::sin(a) * ry * k * 1.25 + ry * 0.25});
    }
    pts.push_back({rx * 0.95, ry * 0.75});
    pts.push_back({0, ry * 0.9});
    pts.push_back({-rx * 0.95, ry * 0.75});
    // Filling and clipping use the path up, so it is built anew for each of its three uses. The
    // random numbers are already fixed in pts; drawing them in here would give three different
    // outlines.
    auto build = [&]() { smoothClosed(cr, pts); };
    build();
    fillRadialOutlined(cr, shade(colour, 1.25), shade(colour, 0.8), -rx * 0.4, -ry * 0.5, rx * 2.0, LINE);
    // Facets and a crack.
    cairo_save(cr);
    build();
    // Up to the restore, painting is held inside the rock. The shaded side and the snow cap are
    // drawn well past its edge on purpose, and the clip gives them the exact outline.
    cairo_clip(cr);
    cairo_move_to(cr, rx * 0.2, -ry * 0.9);
    cairo_line_to(cr, rx * 0.05, -ry * 0.2);
    cairo_line_to(cr, rx * 0.25, ry * 0.3);
    artkit::setColour(cr, shade(colour, 0.6));
    cairo_set_line_width(cr, LINE * 0.7);
    cairo_stroke(cr);
    cairo_move_to(cr, rx * 0.3, -ry);
    cairo_curve_to(cr, rx * 0.7, -ry * 0.3, rx * 0.9, ry * 0.3, rx, ry);
    cairo_line_to(cr, rx * 1.2, ry);
    cairo_line_to(cr, rx * 1.2, -ry);
    cairo_close_path(cr);
    fillPlain(cr, withAlpha(shade(colour, 0.7), 0.45));
    // A snow cap on top.
    cairo_move_to(cr, -rx * 1.2, -ry * 0.35);
    cairo_curve_to(cr, -rx * 0.6, -ry * 0.1, -rx * 0.3, -ry * 0.5, 0, -ry * 0.35);
    cairo_curve_to(cr, rx * 0.3, -ry * 0.2, rx * 0.6, -ry * 0.55, rx * 1.2, -ry * 0.4);
    cairo_line_to(cr, rx * 1.2, -ry * 2);
    cairo_line_to(cr, -rx * 1.2, -ry * 2);
    cairo_close_path(cr);
    fillLinear(cr, pal::WHITE, hex("#dce7f6"), 0, -ry * 1.2, 0, -ry * 0.2);
    cairo_restore(cr);
    // The shading and the cap were painted right up to the edge, over the inner half of the line
    // there, so the outline goes on again at full width once the clip is gone.
    build();
    artkit::setColour(cr, shade(colour, 0.5));
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
    shine(cr, -rx * 0.45, -ry * 0.05, rx * 0.12, ry * 0.06, 0.5);
    // The drift's lower edge is at 0.418h + 0.08h = 0.498h, just within the picture, and it hides
    // the rock's flat base.
    snowDrift(cr, 0, ry * 0.95, w * 0.95, h * 0.2);
}

// A snowy pine (style 0) or a round blue spruce (style 1). Broken: the trunk
// ends in a splintered break instead of standing in the snow.
void drawTree(cairo_t* cr, double h, int style, bool broken) {
    // A little room is left at both ends. Below base it holds the drift, which reaches 0.025
    // further down, or the splinters, which reach 0.016; both stay inside h / 2.
    const double top = -h / 2 + 0.01, base = h / 2 - 0.03;
    const Rgba green = style == 0 ? pal::PINE : hex("#2f7f78");
    const double trunkW = 0.045;
    // Trunk.
    cairo_rectangle(cr, -trunkW / 2, base - h * 0.3, trunkW, h * 0.3 - (broken ? 0.0 : 0.01));
    if (broken) {
        // Drops the plain trunk rectangle laid just before, so the splintered shape replaces it
        // instead of being added to it. The outlined call below then works on whichever of the two
        // is current.
        cairo_new_path(cr);
        cairo_move_to(cr, -trunkW / 2, base - h * 0.3);
        cairo_line_to(cr, trunkW / 2, base - h * 0.3);
        cairo_line_to(cr, trunkW / 2, base - 0.01);
        cairo_line_to(cr, trunkW * 0.25, base + 0.012);
        cairo_line_to(cr, 0.0, base - 0.008);
        cairo_line_to(cr, -trunkW * 0.2, base + 0.016);
        cairo_line_to(cr, -trunkW / 2, base - 0.004);
        cairo_close_path(cr);
    }
    outlined(cr, pal::BARK, LINE);
    if (broken) {
        // Pale splinters at the break.
        cairo_move_to(cr, -trunkW * 0.4, base - 0.006);
        cairo_line_to(cr, -trunkW * 0.2, base + 0.012);
        cairo_line_to(cr, 0.0, base - 0.006);
        cairo_line_to(cr, trunkW * 0.25, base + 0.008);
        cairo_line_to(cr, trunkW * 0.4, base - 0.01);
        artkit::setColour(cr, hex("#e8c89a"));
        cairo_set_line_width(cr, 0.006);
        cairo_stroke(cr);
    }
    // Tiers are painted from the top down, so the point of each lower one lies over the skirt of
    // the one above. The trunk is already there, and the crown covers its upper part.
    const int tiers = style == 0 ? 4 : 3;
    const double crownH = h * 0.8;
    for (int t = 0; t < tiers; ++t) {
        // Runs from 0 at the top tier to 1 at the bottom one; with 4 or 3 tiers the divisor cannot
        // be zero. For style 0 at h = 0.62, half grows from about 0.073 to 0.184, which fits the
        // picture's width of 0.42.
        const double f = double(t) / (tiers - 1);
        const double ty = top + crownH * (style == 0 ? 0.22 : 0.28) * t;
        const double by = ty + crownH * (style == 0 ? 0.36 : 0.46);
        const double half = h * (style == 0 ? (0.13 + 0.2 * f) : (0.15 + 0.17 * f)) * 0.9;
        cairo_new_path(cr);
        if (style == 0) {
            cairo_move_to(cr, 0, ty);
            cairo_curve_to(cr, half * 0.3, ty + (by - ty) * 0.4, half * 0.8, by - 0.03, half, by);
            cairo_curve_to(cr, half * 0.5, by + 0.015, -half * 0.5, by + 0.015, -half, by);
            cairo_curve_to(cr, -half * 0.8, by - 0.03, -half * 0.3, ty + (by - ty) * 0.4, 0, ty);
        } else {
            cairo_move_to(cr, 0, ty);
            cairo_curve_to(cr, half * 0.9, ty + (by - ty) * 0.3, half * 1.1, by - 0.02, half * 0.8, by);
            cairo_curve_to(cr, half * 0.3, by + 0.02, -half * 0.3, by + 0.02, -half * 0.8, by);
            cairo_curve_to(cr, -half * 1.1, by - 0.02, -half * 0.9, ty + (by - ty) * 0.3, 0, ty);
        }
        cairo_close_path(cr);
        // Keeps the tier's shape for the clip and the outline, as filling uses the path up. The
        // copy belongs to this code and has to be destroyed at the end of each turn of the loop.
        cairo_path_t* tierPath = cairo_copy_path(cr);
        fillLinear(cr, shade(green, 1.15), shade(green, 0.8), -half, ty, half, by);
        // Snow lying on the tier.
        cairo_save(cr);
        cairo_append_path(cr, tierPath);
        cairo_clip(cr);
        // Snow covers the tier from its tip down to 45% of its height, or 30% on the rounder
        // style. The shape drawn is a wide block with a wavy lower edge, and the clip trims it to
        // the tree.
        const double sy = ty + (by - ty) * (style == 0 ? 0.45 : 0.3);
        cairo_move_to(cr, -half * 1.2, sy + 0.02);
        cairo_curve_to(cr, -half * 0.6, sy - 0.02, -half * 0.2, sy + 0.03, 0, sy);
        cairo_curve_to(cr, half * 0.3, sy + 0.03, half * 0.7, sy - 0.01, half * 1.2, sy + 0.025);
        cairo_line_to(cr, half * 1.2, ty - 0.1);
        cairo_line_to(cr, -half * 1.2, ty - 0.1);
        cairo_close_path(cr);
        fillLinear(cr, pal::WHITE, hex("#d9e5f6"), 0, ty, 0, sy + 0.02);
        cairo_restore(cr);
        // The outline comes after the snow, which would otherwise cover the inner half of the
        // line.
        cairo_append_path(cr, tierPath);
        artkit::setColour(cr, shade(green, 0.5));
        cairo_set_line_width(cr, LINE);
        cairo_stroke(cr);
        cairo_path_destroy(tierPath);
    }
    if (!broken) {
        snowDrift(cr, 0, base + 0.005, h * 0.45, 0.05);
    }
}

// Uses fixed sizes for a picture of 0.18 x 0.14, with a jagged top edge to match a trunk that was
// snapped off. The drift at the end is 0.17 wide and hides the foot.
void drawStump(cairo_t* cr) {
    const double w = 0.11, top = -0.03, base = 0.045;
    cairo_move_to(cr, -w / 2, base);
    cairo_line_to(cr, -w / 2, top + 0.005);
    cairo_line_to(cr, -w * 0.25, top - 0.012);
    cairo_line_to(cr, -w * 0.05, top + 0.004);
    cairo_line_to(cr, w * 0.15, top - 0.018);
    cairo_line_to(cr, w * 0.35, top);
    cairo_line_to(cr, w / 2, top - 0.008);
    cairo_line_to(cr, w / 2, base);
    cairo_close_path(cr);
    outlined(cr, pal::BARK, LINE);
    artkit::ellipsePath(cr, 0, top + 0.004, w * 0.42, 0.012);
    fillPlain(cr, hex("#e2bf8c"));
    // cairo_arc draws a straight line from the current point if there is one, so the path is
    // emptied first to keep the growth ring a clean circle.
    cairo_new_path(cr);
    cairo_arc(cr, 0, top + 0.004, 0.018, 0, 2 * PI);
    artkit::setColour(cr, hex("#b58a57"));
    cairo_set_line_width(cr, 0.003);
    cairo_stroke(cr);
    cairo_move_to(cr, -w * 0.25, top + 0.03);
    cairo_line_to(cr, -w * 0.25, base - 0.01);
    cairo_move_to(cr, w * 0.2, top + 0.02);
    cairo_line_to(cr, w * 0.2, base - 0.015);
    artkit::setColour(cr, shade(pal::BARK, 0.65));
    cairo_set_line_width(cr, 0.004);
    cairo_stroke(cr);
    snowDrift(cr, 0, base + 0.01, 0.17, 0.04);
}

// Draws both snowmen from one set of shapes. When surprised is set, the right arm goes up, the
// eyes grow, the smile becomes a round mouth and the hat lifts and tilts; the rest is the same.
void drawSnowman(cairo_t* cr, bool surprised) {
    const Rgba snow = pal::SNOW;
    const Rgba shadow = hex("#c6d5ec");
    auto ball = [&](double y, double r) {
        circlePath(cr, 0, y, r);
        fillRadialOutlined(cr, pal::WHITE, shadow, -r * 0.4, y - r * 0.4, r * 1.9, LINE);
    };
    (void)snow;
    // Stick arms behind the middle ball.
    cairo_move_to(cr, -0.07, -0.02);
    cairo_line_to(cr, -0.17, -0.1);
    cairo_move_to(cr, -0.14, -0.075);
    cairo_line_to(cr, -0.16, -0.12);
    cairo_move_to(cr, 0.07, -0.03);
    cairo_line_to(cr, 0.17, surprised ? -0.13 : -0.06);
    artkit::setColour(cr, shade(pal::BARK, 0.55));
    cairo_set_line_width(cr, 0.016);
    cairo_stroke_preserve(cr);
    artkit::setColour(cr, pal::BARK);
    cairo_set_line_width(cr, 0.009);
    cairo_stroke(cr);
    // Painted from the ground up, so each ball overlaps the one below: the middle one by 0.03 and
    // the head by 0.02. The buttons go on between the two, after the ball they sit on, and the
    // scarf then covers the joint at the neck.
    ball(0.17, 0.12);
    ball(-0.01, 0.09);
    // Coal buttons.
    for (int i = 0; i < 3; ++i) {
        circlePath(cr, -0.02, -0.05 + i * 0.035, 0.009);
        fillPlain(cr, hex("#3b3a48"));
    }
    ball(-0.15, 0.07);
    // Scarf.
    cairo_move_to(cr, -0.07, -0.095);
    cairo_curve_to(cr, -0.02, -0.07, 0.03, -0.07, 0.07, -0.095);
    cairo_line_to(cr, 0.07, -0.075);
    cairo_curve_to(cr, 0.03, -0.05, -0.03, -0.05, -0.07, -0.075);
    cairo_close_path(cr);
    outlined(cr, pal::RED, LINE * 0.8);
    artkit::roundedRectPath(cr, 0.035, -0.085, 0.03, 0.08, 0.01);
    outlined(cr, pal::RED, LINE * 0.8);
    // Face: coal eyes, carrot nose pointing up the slope at the bear.
    const double hy = -0.15;
    // The eyes are left of the middle and the nose ends at x = -0.1, beyond the head's radius of
    // 0.07, so the face looks to the left.
    for (double ex : {-0.035, 0.0}) {
        circlePath(cr, ex, hy - 0.018, surprised ? 0.011 : 0.008);
        fillPlain(cr, hex("#3b3a48"));
    }
    cairo_move_to(cr, -0.025, hy - 0.002);
    cairo_line_to(cr, -0.1, hy + 0.01);
    cairo_line_to(cr, -0.025, hy + 0.018);
    cairo_close_path(cr);
    outlined(cr, hex("#ff8a2a"), LINE * 0.7);
    if (surprised) {
        circlePath(cr, -0.015, hy + 0.038, 0.01);
        fillPlain(cr, hex("#3b3a48"));
    } else {
        for (int i = 0; i < 5; ++i) {
            // Angles from 0.2 PI to 0.8 PI have a positive sine, which is downwards here, so the
            // five dots hang in an arc with raised ends: a smile.
            const double a = PI * (0.2 + 0.6 * i / 4.0);
            circlePath(cr, -0.012 + std::cos(a) * 0.03, hy + 0.005 + std::sin(a) * 0.03, 0.0045);
        }
        fillPlain(cr, hex("#3b3a48"));
    }
    // Top hat (lifted off when the snowman is surprised).
    const double lift = surprised ? -0.035 : 0.0;
    cairo_save(cr);
    // The origin moves to the brim before the turn, so the hat tilts about the place where it sits
    // and not about the snowman's middle. At rest the brim is 0.015 below the top of the head.
    cairo_translate(cr, 0.01, hy - 0.055 + lift);
    cairo_rotate(cr, surprised ? 0.35 : -0.12);
    artkit::roundedRectPath(cr, -0.075, -0.008, 0.15, 0.018, 0.008);
    outlined(cr, hex("#3a3552"), LINE * 0.8);
    artkit::roundedRectPath(cr, -0.048, -0.1, 0.096, 0.095, 0.008);
    outlined(cr, hex("#3a3552"), LINE * 0.8);
    cairo_rectangle(cr, -0.048, -0.03, 0.096, 0.018);
    fillPlain(cr, pal::RED);
    shine(cr, -0.03, -0.07, 0.008, 0.022, 0.35, 0);
    cairo_restore(cr);
}

// Squeezing x makes the coin look turned on its upright axis. It narrows the lines as well as the
// shapes, because strokes follow the scale. squeeze must not be zero: cairo rejects such a scale,
// and drawing on that context stops.
void drawCoin(cairo_t* cr, double r, double squeeze) {
    cairo_save(cr);
    cairo_scale(cr, squeeze, 1);
    circlePath(cr, 0, 0, r);
    fillRadialOutlined(cr, hex("#fff1a8"), hex("#f0a818"), -r * 0.3, -r * 0.35, r * 1.6, LINE * 0.9);
    circlePath(cr, 0, 0, r * 0.74);
    artkit::setColour(cr, hex("#d98e10"));
    cairo_set_line_width(cr, LINE * 0.6);
    cairo_stroke(cr);
    // A paw print stamped in the middle.
    artkit::ellipsePath(cr, 0, r * 0.16, r * 0.26, r * 0.2);
    fillPlain(cr, hex("#d98e10"));
    for (int i = 0; i < 4; ++i) {
        // The toes lie at 1.15, 1.383, 1.616 and 1.849 PI, evenly about 1.5 PI, which is straight
        // up, so they form an arc over the pad.
        const double a = PI * (1.15 + 0.233 * i);
        circlePath(cr, std::cos(a) * r * 0.4, r * 0.1 + std::sin(a) * r * 0.4, r * 0.09);
    }
    fillPlain(cr, hex("#d98e10"));
    shine(cr, -r * 0.38, -r * 0.45, r * 0.22, r * 0.1, 0.8, -0.7);
    cairo_restore(cr);
}

// Layers a soft glow, a four-pointed star and a half-size white star turned by 45 degrees between
// its rays. Shapes scale with s but the line stays 0.004 wide, so small sparkles look relatively
// bolder.
void drawSparkle(cairo_t* cr, double s, double alpha) {
    softShadow(cr, 0, 0, s * 0.8, s * 0.8, 0.6 * alpha, hex("#fff6c0"));
    starPath(cr, 0, 0, s, s * 0.18, 4);
    artkit::setColour(cr, withAlpha(hex("#fffbe8"), alpha));
    // The path is kept so that the golden line follows the same star.
    cairo_fill_preserve(cr);
    artkit::setColour(cr, withAlpha(hex("#ffcf3a"), alpha));
    cairo_set_line_width(cr, 0.004);
    cairo_stroke(cr);
    starPath(cr, 0, 0, s * 0.5, s * 0.12, 4, PI / 4);
    fillPlain(cr, withAlpha(pal::WHITE, alpha));
}

}  // namespace

// Queues the jobs with sizes in units, which must suit the numbers inside the drawing functions.
// Things that stand on the slope go through addDayNight; the coin, its flash and the sparkles go
// through addUnits.
void addObstacleJobs(std::vector<Job>& jobs) {
    const std::string dir = "Sprites/Obstacles/";
    struct RockSize {
        double w, h;
        const char* colour;
    };
    const RockSize rocks[3] = {{0.3, 0.22, "#8a8f9c"}, {0.24, 0.19, "#9a8f86"}, {0.36, 0.26, "#7f8797"}};
    for (int i = 0; i < 3; ++i) {
        const RockSize r = rocks[i];
        char name[32];
        std::snprintf(name, sizeof name, "rock%d", i + 1);
        addDayNight(jobs, dir + name, r.w, r.h, [r](cairo_t* cr, Rng& rng) {
            // The shape is seeded from the colour text, not from the generator passed in, so each
            // drawing of a rock gives the same outline and a night picture matches its day one.
            // Editing a colour therefore changes that rock's shape too.
            Rng same(hashString(r.colour));
            (void)rng;
            drawRock(cr, same, r.w, r.h, hex(r.colour));
        });
    }
    struct TreeSize {
        double w, h;
        int style;
    };
    const TreeSize trees[2] = {{0.42, 0.62, 0}, {0.4, 0.56, 1}};
    for (int i = 0; i < 2; ++i) {
        const TreeSize t = trees[i];
        char name[32];
        std::snprintf(name, sizeof name, "tree%d", i + 1);
        addDayNight(jobs, dir + name, t.w, t.h, [t](cairo_t* cr, Rng&) { drawTree(cr, t.h, t.style, false); });
        // Carried round the ball: drawn upside down, since the game turns it
        // half a turn more than the ball's angle.
        addDayNight(jobs, dir + name + "_around", t.w, t.h, [t](cairo_t* cr, Rng&) {
            // The turn is about the centre of the picture, so the tree stays in its frame, with
            // the break now at the top edge and the tip at the bottom.
            cairo_rotate(cr, PI);
            drawTree(cr, t.h, t.style, true);
        });
        addDayNight(jobs, dir + name + "_exit", t.w, t.h, [t](cairo_t* cr, Rng&) { drawTree(cr, t.h, t.style, true); });
    }
    addDayNight(jobs, dir + "stump", 0.18, 0.14, [](cairo_t* cr, Rng&) { drawStump(cr); });
    addDayNight(jobs, dir + "snowman", 0.4, 0.62, [](cairo_t* cr, Rng&) { drawSnowman(cr, false); });
    addDayNight(jobs, dir + "snowman_exit", 0.4, 0.62, [](cairo_t* cr, Rng&) {
        // Calls nearest to the drawing act first: shrink, tilt, then move down. Leaving the tilts
        // aside, the lifted hat reaches y = -0.34, beyond the edge at -0.31; shrinking and moving
        // bring it to -0.34 x 0.94 + 0.015 = -0.305.
        cairo_translate(cr, 0.0, 0.015);
        cairo_rotate(cr, 0.2);
        cairo_scale(cr, 0.94, 0.94);
        drawSnowman(cr, true);
    });

    addUnits(jobs, dir + "coin", 0.17, 0.17, [](cairo_t* cr, Rng&) { drawCoin(cr, 0.078, 1.0); });
    for (int f = 0; f < 6; ++f) {
        addUnits(jobs, numbered(dir + "CoinFlash/sf", f), 0.45, 0.45, [f](cairo_t* cr, Rng&) {
            // Goes from 0 to 1 over the six pictures and drives the whole flash. The ring widens
            // from 0.06 to 0.21, still inside the half size of 0.225, while it thins and fades out
            // completely in the last picture.
            const double t = f / 5.0;
            // A ring that widens, rays and a coin that shrinks away.
            circlePath(cr, 0, 0, 0.06 + 0.15 * t);
            artkit::setColour(cr, withAlpha(hex("#ffe066"), 1.0 - t));
            cairo_set_line_width(cr, 0.02 * (1 - t) + 0.003);
            cairo_stroke(cr);
            for (int i = 0; i < 8; ++i) {
                const double a = 2 * PI * i / 8 + 0.2;
                // The rays start further out as t grows, from 0.05 to 0.17, and shorten from 0.06
                // to 0.01, so they seem to fly off and burn down.
                const double d0 = 0.05 + 0.12 * t, d1 = d0 + 0.05 * (1 - t) + 0.01;
                cairo_move_to(cr, std::cos(a) * d0, std::sin(a) * d0);
                cairo_line_to(cr, std::cos(a) * d1, std::sin(a) * d1);
            }
            artkit::setColour(cr, withAlpha(hex("#fff4b0"), 1.0 - t * 0.8));
            cairo_set_line_width(cr, 0.012);
            cairo_stroke(cr);
            // Four pictures show the coin, at 100%, 78%, 56% and 34% of its size, and the cosine
            // narrows it to 1, 0.88, 0.54 and 0.07 as if it were turning edge on. At f = 4 the
            // cosine would be negative and mirror the coin.
            if (f < 4) {
                drawCoin(cr, 0.078 * (1 - 0.22 * f), std::cos(f * 0.5));
            }
            for (int i = 0; i < 3; ++i) {
                // Three sparkles a third of a circle apart turn by 2 radians over the flash, while
                // moving outwards, rising, shrinking and fading.
                const double a = 2 * PI * i / 3 + t * 2;
                cairo_save(cr);
                cairo_translate(cr, std::cos(a) * (0.09 + 0.08 * t), std::sin(a) * (0.09 + 0.08 * t) - 0.03 * t);
                drawSparkle(cr, 0.03 * (1 - 0.6 * t), 1 - 0.7 * t);
                cairo_restore(cr);
            }
        });
    }
    addUnits(jobs, dir + "sparkle", 0.2, 0.2, [](cairo_t* cr, Rng&) { drawSparkle(cr, 0.09, 1.0); });
    // One value sets both size and strength: 1.0 gives a full star of 0.09, and 0.25 one of 0.0225
    // at an alpha of 0.55. The swell to the third picture and the slower fall afterwards make the
    // twinkle.
    const double twinkle[6] = {0.35, 0.7, 1.0, 0.8, 0.55, 0.25};
    for (int f = 0; f < 6; ++f) {
        const double s = twinkle[f];
        addUnits(jobs, numbered(dir + "Sparkle/sf", f), 0.2, 0.2, [s, f](cairo_t* cr, Rng&) {
            cairo_rotate(cr, f * 0.12);
            drawSparkle(cr, 0.09 * s, 0.4 + 0.6 * s);
        });
    }
}

}  // namespace artgen
