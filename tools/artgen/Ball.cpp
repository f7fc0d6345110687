// The player's giant snowball in its three layers (the body, the spinning
// lumps and the shading overlay), the rolling snowball obstacle with its burst
// and chunks, and the title screen's rolling ball.

#include "tools/artgen/Common.h"

#include <cmath>
#include <cstdio>

namespace artgen {

using artkit::hex;
using artkit::shade;
using artkit::withAlpha;
namespace pal = artkit::palette;

namespace {

const Rgba BALL_LIGHT = hex("#ffffff");
const Rgba BALL_MID = hex("#eef4fd");
const Rgba BALL_DARK = hex("#b9cbe6");

// The ball's body: an opaque snowy disc lit from the top left.
void drawBallBody(cairo_t* cr, double r) {
    // A stroke straddles its path, so pulling the circle in by half the line width puts the
    // outline's outer edge exactly at r.
    circlePath(cr, 0, 0, r - LINE / 2);
    // The outer circle reaches beyond the ball: the farthest rim point, at the lower right, is
    // about 1.14 r from its centre against a radius of 1.25 r. The rim therefore darkens towards
    // BALL_DARK without quite reaching it.
    cairo_pattern_t* pat = cairo_pattern_create_radial(-0.35 * r, -0.4 * r, 0.05 * r, -0.1 * r, -0.1 * r, 1.25 * r);
    cairo_pattern_add_color_stop_rgba(pat, 0, BALL_LIGHT.r, BALL_LIGHT.g, BALL_LIGHT.b, 1);
    cairo_pattern_add_color_stop_rgba(pat, 0.55, BALL_MID.r, BALL_MID.g, BALL_MID.b, 1);
    cairo_pattern_add_color_stop_rgba(pat, 1, BALL_DARK.r, BALL_DARK.g, BALL_DARK.b, 1);
    cairo_set_source(cr, pat);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pat);
    artkit::setColour(cr, hex("#8fa6cc"));
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
}

// Lumps, seams, pebbles and twigs packed into the snow. Nothing here is lit
// from one side, because the whole layer turns.
void drawBallLumps(cairo_t* cr, double r, Rng& rng, int symmetry) {
    cairo_save(cr);
    // Lumps may sit at 0.92 r and stretch past the rim, so the clip cuts them off just inside the
    // body's edge.
    circlePath(cr, 0, 0, r * 0.985);
    cairo_clip(cr);
    // With symmetry 0, 16 lumps are scattered over the whole turn. Otherwise the turn is split
    // into that many equal sectors, each repeating the same 4 lumps: 3 gives 12 lumps, 5 gives 20.
    const int groups = symmetry > 0 ? symmetry : 1;
    const int perGroup = symmetry > 0 ? 4 : 16;
    struct Lump {
        double a, d, s;
    };
    std::vector<Lump> lumps;
    for (int i = 0; i < perGroup; ++i) {
        // The angle stays within one sector, 72 degrees for a symmetry of 5. Angle, distance and
        // size are drawn in this order, so reordering them changes the picture for a given seed.
        lumps.push_back({rng.uniform(0, 2 * PI / groups), rng.uniform(0.15, 0.92) * r, rng.uniform(0.07, 0.16) * r});
    }
    for (int g = 0; g < groups; ++g) {
        const double base = 2 * PI * g / groups;
        for (const auto& l : lumps) {
            const double x = std::cos(base + l.a) * l.d;
            const double y = std::sin(base + l.a) * l.d;
            // Seeded from the lump's own angle, which does not depend on the sector, so each copy
            // of a lump gets the same random draws.
            Rng local(std::uint64_t(l.a * 1e6) + 17);
            blobPath(cr, x, y, l.s * 1.3, l.s, local, 0.2, 7);
            artkit::setColour(cr, withAlpha(hex("#d3e0f3"), 0.85));
            cairo_fill_preserve(cr);
            artkit::setColour(cr, withAlpha(hex("#a9bddc"), 0.9));
            cairo_set_line_width(cr, LINE * 0.7);
            cairo_stroke(cr);
            blobPath(cr, x - l.s * 0.15, y - l.s * 0.15, l.s * 0.6, l.s * 0.45, local, 0.2, 6);
            artkit::setColour(cr, withAlpha(hex("#ffffff"), 0.8));
            cairo_fill(cr);
        }
        // Packing seams: curved arcs of pressed snow.
        for (int k = 0; k < 2; ++k) {
            // The inner seam lies at 0.45 r and the outer one at 0.7 r, starting 0.9 radians
            // further round, so the two arcs are staggered.
            const double a0 = base + 0.4 + k * 0.9;
            const double d = (0.45 + 0.25 * k) * r;
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, d, a0, a0 + 0.7);
            artkit::setColour(cr, withAlpha(hex("#a3b8da"), 0.9));
            cairo_set_line_width(cr, LINE * 1.1);
            cairo_stroke(cr);
        }
        // A pebble and a twig caught in the snow: dark marks that show the turning.
        const double pa = base + 1.0;
        const double px = std::cos(pa) * 0.62 * r, py = std::sin(pa) * 0.62 * r;
        // Seeded by the sector number, so the pebble takes nothing from the caller's generator.
        Rng pr(std::uint64_t(g) * 31 + 5);
        blobPath(cr, px, py, 0.06 * r, 0.045 * r, pr, 0.15, 7);
        outlined(cr, hex("#8a8f9c"), LINE * 0.8);
        shine(cr, px - 0.015 * r, py - 0.012 * r, 0.018 * r, 0.01 * r, 0.6);
        // A single twig with symmetry 0; otherwise even sectors only, which makes two for a
        // symmetry of 3 and three for 5.
        if (symmetry == 0 || g % 2 == 0) {
            const double ta = base + 2.2;
            const double tx = std::cos(ta) * 0.35 * r, ty = std::sin(ta) * 0.35 * r;
            cairo_save(cr);
            cairo_translate(cr, tx, ty);
            cairo_rotate(cr, ta + 0.9);
            cairo_move_to(cr, -0.11 * r, 0);
            cairo_line_to(cr, 0.11 * r, 0);
            cairo_move_to(cr, 0.02 * r, 0);
            cairo_line_to(cr, 0.07 * r, -0.05 * r);
            cairo_move_to(cr, -0.04 * r, 0);
            cairo_line_to(cr, -0.08 * r, 0.045 * r);
            artkit::setColour(cr, shade(pal::BARK, 0.55));
            // The wide dark stroke goes first and keeps the path; the narrower bark stroke on top
            // leaves a rim of half a LINE on each side.
            cairo_set_line_width(cr, 0.028 * r + LINE);
            cairo_stroke_preserve(cr);
            artkit::setColour(cr, pal::BARK);
            cairo_set_line_width(cr, 0.028 * r);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
    }
    if (symmetry == 0) {
        // A pine sprig, so the player's ball has one mark unlike any other.
        cairo_save(cr);
        cairo_translate(cr, 0.1 * r, 0.55 * r);
        cairo_rotate(cr, -0.5);
        cairo_move_to(cr, -0.12 * r, 0);
        cairo_line_to(cr, 0.12 * r, 0);
        // Five pairs of needles, from -0.09 r to 0.09 r along the stem, all leaning the same way.
        for (int i = -2; i <= 2; ++i) {
            cairo_move_to(cr, i * 0.045 * r, 0);
            cairo_line_to(cr, i * 0.045 * r + 0.03 * r, -0.05 * r);
            cairo_move_to(cr, i * 0.045 * r, 0);
            cairo_line_to(cr, i * 0.045 * r + 0.03 * r, 0.05 * r);
        }
        artkit::setColour(cr, pal::PINE);
        cairo_set_line_width(cr, 0.018 * r);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// The shading overlay, drawn half see-through in front: a bright cap on the
// top left, a blue shadow on the bottom right and a rough rim.
void drawBallOverlay(cairo_t* cr, double r, Rng& rng) {
    std::vector<Pt> rim;
    for (int i = 0; i < 48; ++i) {
        const double a = 2 * PI * i / 48;
        // Each of the 48 rim points lands between 0.965 r and 0.985 r, which roughens the edge but
        // keeps it inside the body's outline.
        const double k = 0.985 - rng.uniform(0, 0.02);
        rim.push_back({std::cos(a) * r * k, std::sin(a) * r * k});
    }
    smoothClosed(cr, rim);
    // Nearly opaque at both ends and only 0.35 in the middle, so the lumps beneath show best
    // across the centre of the ball.
    cairo_pattern_t* pat = cairo_pattern_create_linear(-0.6 * r, -0.7 * r, 0.6 * r, 0.7 * r);
    cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(pat, 0.35, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(pat, 0.62, 0.85, 0.9, 0.98, 0.35);
    cairo_pattern_add_color_stop_rgba(pat, 1, 0.55, 0.65, 0.85, 0.95);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    // Crescent of shadow along the lower right rim.
    cairo_save(cr);
    circlePath(cr, 0, 0, r * 0.98);
    cairo_clip(cr);
    // Under the even-odd rule the overlap of the two circles stays empty. The smaller one is
    // shifted 0.128 r to the upper left, so the crescent starts at about 0.80 r on the lower
    // right. On the opposite side it pokes out to about 1.06 r, and that sliver would be filled
    // too without the clip at 0.98 r.
    circlePath(cr, 0, 0, r);
    circlePath(cr, -0.08 * r, -0.1 * r, r * 0.93);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    artkit::setColour(cr, withAlpha(hex("#7f95c2"), 0.8));
    cairo_fill(cr);
    cairo_restore(cr);
    // Sparkles of ice on the lit side.
    for (int i = 0; i < 7; ++i) {
        // In cairo's downward y axis, 3.5 to 4.6 radians is the upper left quarter, about 201 to
        // 264 degrees.
        const double a = rng.uniform(3.5, 4.6);
        const double d = rng.uniform(0.5, 0.85) * r;
        starPath(cr, std::cos(a) * d, std::sin(a) * d, 0.03 * r, 0.008 * r, 4);
        fillPlain(cr, withAlpha(pal::WHITE, 0.9));
    }
    shine(cr, -0.42 * r, -0.5 * r, 0.16 * r, 0.07 * r, 0.8, -0.75);
}

void drawPuffCloud(cairo_t* cr, double cx, double cy, double r, Rng& rng, int n, double alpha) {
    // The puff is painted opaque into a group and faded once at the end, so its overlapping
    // circles do not show through each other.
    cairo_push_group(cr);
    std::vector<Pt> centres;
    std::vector<double> radii;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * PI * i / n + rng.uniform(-0.2, 0.2);
        centres.push_back({cx + std::cos(a) * r * 0.6, cy + std::sin(a) * r * 0.6});
        radii.push_back(r * rng.uniform(0.38, 0.55));
    }
    auto build = [&]() {
        for (size_t i = 0; i < centres.size(); ++i) {
            circlePath(cr, centres[i].x, centres[i].y, radii[i]);
        }
        circlePath(cr, cx, cy, r * 0.7);
    };
    // The path is built twice because the stroke consumes it. The fill then covers the inner half
    // of the double-width stroke and every line inside the cloud, leaving one outline of about
    // LINE around the whole shape.
    build();
    artkit::setColour(cr, hex("#a8bddf"));
    cairo_set_line_width(cr, 2 * LINE);
    cairo_stroke(cr);
    build();
    artkit::setColour(cr, pal::SNOW);
    cairo_fill(cr);
    // Soft shadow on the underside of the puff.
    for (size_t i = 0; i < centres.size(); ++i) {
        // y grows downwards, so these are the circles in the lower half.
        if (centres[i].y > cy) {
            circlePath(cr, centres[i].x + radii[i] * 0.15, centres[i].y + radii[i] * 0.2, radii[i] * 0.7);
            fillPlain(cr, withAlpha(hex("#dbe6f6"), 0.8));
        }
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

void drawChunk(cairo_t* cr, double cx, double cy, double s, Rng& rng) {
    blobPath(cr, cx, cy, s, s * 0.82, rng, 0.22, 8);
    fillRadialOutlined(cr, pal::WHITE, hex("#c7d6ee"), cx - s * 0.35, cy - s * 0.35, s * 1.6, LINE * 0.9);
}

}  // namespace

void addBallJobs(std::vector<Job>& jobs) {
    const double R = 0.5;
    // By night the ball shines in the moonlight, paler than the slope.
    addDayNight(jobs, "Sprites/Ball/ball", 1.0, 1.0, [R](cairo_t* cr, Rng&) { drawBallBody(cr, R); }, MOONLIT_SNOW);
    addDayNight(jobs, "Sprites/Ball/ballRotLayer", 1.0, 1.0, [R](cairo_t* cr, Rng&) {
        Rng same(hashString("Sprites/Ball/ballRotLayer"));
        drawBallLumps(cr, R, same, 0);
    }, MOONLIT_SNOW);
    addDayNight(jobs, "Sprites/Ball/ballOverlay", 1.0, 1.0, [R](cairo_t* cr, Rng&) {
        Rng same(hashString("Sprites/Ball/ballOverlay"));
        drawBallOverlay(cr, R, same);
    }, MOONLIT_SNOW);
    addUnits(jobs, "Sprites/Ball/ballShadow", 1.1, 0.2, [](cairo_t* cr, Rng&) {
        softShadow(cr, 0, 0, 0.54, 0.09, 0.45, hex("#6a7fae"));
    });

    // The incoming snowball: the same three layers, its own lumps.
    addDayNight(jobs, "Sprites/Obstacles/SnowBall/ball", 1.0, 1.0, [R](cairo_t* cr, Rng&) { drawBallBody(cr, R); },
                MOONLIT_SNOW);
    addDayNight(jobs, "Sprites/Obstacles/SnowBall/rotLayer", 1.0, 1.0, [R](cairo_t* cr, Rng&) {
        Rng same(hashString("Sprites/Obstacles/SnowBall/rotLayer"));
        drawBallLumps(cr, R, same, 3);
    }, MOONLIT_SNOW);
    addDayNight(jobs, "Sprites/Obstacles/SnowBall/overlay", 1.0, 1.0, [R](cairo_t* cr, Rng&) {
        Rng same(hashString("Sprites/Obstacles/SnowBall/overlay"));
        drawBallOverlay(cr, R, same);
    }, MOONLIT_SNOW);

    // The burst where the old ball was: cracks, a puff, chunks flying, wisps.
    for (int f = 0; f < 5; ++f) {
        const std::string burst = numbered("Sprites/Obstacles/SnowBallBurst/sf", f);
        addDayNight(jobs, burst, 1.5, 1.5, [f, burst](cairo_t* cr, Rng&) {
            Rng rng(hashString(burst));
            const double t = f / 4.0;
            if (f == 0) {
                drawBallBody(cr, 0.5);
                cairo_new_path(cr);
                for (int i = 0; i < 6; ++i) {
                    const double a = i * 1.05 + 0.3;
                    cairo_move_to(cr, std::cos(a) * 0.08, std::sin(a) * 0.08);
                    cairo_line_to(cr, std::cos(a + 0.15) * 0.28, std::sin(a + 0.15) * 0.28);
                    cairo_line_to(cr, std::cos(a - 0.05) * 0.47, std::sin(a - 0.05) * 0.47);
                }
                artkit::setColour(cr, hex("#8fa6cc"));
                cairo_set_line_width(cr, LINE * 1.3);
                cairo_stroke(cr);
                drawPuffCloud(cr, 0, 0.42, 0.18, rng, 7, 0.95);
                return;
            }
            drawPuffCloud(cr, 0, 0, 0.3 + 0.35 * t, rng, 9, 1.0 - 0.55 * t * t);
            Rng chunkRng(99);
            for (int i = 0; i < 9; ++i) {
                const double a = 2 * PI * i / 9 + chunkRng.uniform(-0.2, 0.2);
                const double d = 0.3 + 0.4 * t * chunkRng.uniform(0.8, 1.1);
                const double s = 0.07 * (1.1 - 0.5 * t) * chunkRng.uniform(0.7, 1.3);
                if (d + s < 0.74) {
                    drawChunk(cr, std::cos(a) * d, std::sin(a) * d + 0.1 * t * t, s, chunkRng);
                }
            }
        }, MOONLIT_SNOW);
    }
    const double chunkSizes[5] = {0.11, 0.085, 0.07, 0.095, 0.06};
    for (int i = 0; i < 5; ++i) {
        const double s = chunkSizes[i];
        char path[64];
        std::snprintf(path, sizeof path, "Sprites/Obstacles/SnowBallChunks/chunk%d", i + 1);
        const std::string chunk = path;
        addDayNight(jobs, chunk, s * 2.3, s * 2.1, [s, chunk](cairo_t* cr, Rng&) {
            Rng rng(hashString(chunk));
            drawChunk(cr, 0, 0, s, rng);
        }, MOONLIT_SNOW);
    }

    // Title ball: ten frames of one turn of a five-fold pattern, rolling left.
    for (int f = 0; f < 10; ++f) {
        addUnits(jobs, numbered("Sprites/Title/Ball/sf", f), 0.9, 0.9, [f](cairo_t* cr, Rng&) {
            const double r = 0.45;
            drawBallBody(cr, r);
            cairo_save(cr);
            cairo_rotate(cr, -2 * PI / 5 * f / 10.0);
            Rng fixed(1234);
            drawBallLumps(cr, r, fixed, 5);
            cairo_restore(cr);
            Rng over(77);
            cairo_push_group(cr);
            drawBallOverlay(cr, r, over);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.55);
        });
    }
}

}  // namespace artgen
