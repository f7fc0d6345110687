// The scenery: the slope tile that scrolls along the incline, the "Hill" body
// the slope is measured on, the far background of mountains and pines (day and
// night), the sky fills and the snow wave churned up behind the player's ball.
//
// The slope rises 1 in 10 to the right: every slope picture rises half its
// height over its width, its surface running from the middle of its left edge
// to its top right corner.

#include "tools/artgen/Common.h"

#include <cmath>
#include <cstdio>

namespace artgen {

using artkit::hex;
using artkit::shade;
using artkit::withAlpha;
namespace pal = artkit::palette;

namespace {

constexpr double SLOPE = 0.1;
const Rgba SNOW_DEEP = hex("#cfdcf0");

// Surface height (y down) of a slope picture w wide: the middle of the left
// edge to the top right corner, with a gentle wobble that repeats every w.
double surfaceY(double x, double w, double h) {
    const double base = -(h / 2) * (x + w / 2) / w;
    const double t = 2 * PI * (x + w / 2) / w;
    return base + 0.006 * std::sin(3 * t) + 0.004 * std::sin(7 * t + 1.0) + 0.003 * std::sin(13 * t + 2.0);
}

void slopeBody(cairo_t* cr, double w, double h, bool decorate, Rng& rng) {
    const double x0 = -w / 2 - 0.01, x1 = w / 2 + 0.01;
    auto surfacePath = [&](double depth) {
        const int n = 200;
        for (int i = 0; i <= n; ++i) {
            const double x = x0 + (x1 - x0) * i / n;
            const double y = surfaceY(x, w, h) + depth;
            if (i == 0) {
                cairo_move_to(cr, x, y);
            } else {
                cairo_line_to(cr, x, y);
            }
        }
    };
    surfacePath(0);
    cairo_line_to(cr, x1, h / 2 + 0.01);
    cairo_line_to(cr, x0, h / 2 + 0.01);
    cairo_close_path(cr);
    // Shading that follows the incline: bright at the surface, deep blue lower
    // down, along the surface's own normal, so every point the same depth under
    // the surface has the same shade and the tile meets its copy without a seam.
    const double nx = SLOPE / std::sqrt(1 + SLOPE * SLOPE), ny = 1 / std::sqrt(1 + SLOPE * SLOPE);
    const double sx = 0, sy = surfaceY(0, w, h);
    cairo_pattern_t* pat = cairo_pattern_create_linear(sx, sy, sx + nx * 0.45, sy + ny * 0.45);
    cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(pat, 0.08, pal::SNOW.r, pal::SNOW.g, pal::SNOW.b, 1);
    cairo_pattern_add_color_stop_rgba(pat, 0.5, 0.9, 0.935, 0.98, 1);
    cairo_pattern_add_color_stop_rgba(pat, 1, SNOW_DEEP.r, SNOW_DEEP.g, SNOW_DEEP.b, 1);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    // The soft blue edge line of the surface.
    surfacePath(0.004);
    artkit::setColour(cr, hex("#a9bfe0"));
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
    if (!decorate) {
        return;
    }
    // Ploughed lines along the slope.
    for (int k = 0; k < 3; ++k) {
        surfacePath(0.05 + 0.045 * k);
        artkit::setColour(cr, withAlpha(hex("#b8cbe6"), 0.55 - 0.12 * k));
        cairo_set_line_width(cr, 0.006);
        cairo_stroke(cr);
    }
    // Dimples, sparkles and little drifts, each drawn with its copies one
    // tile width away so that the tile joins itself without a seam.
    struct Deco {
        int kind;
        double x, depth, s;
    };
    std::vector<Deco> decos;
    for (int i = 0; i < 26; ++i) {
        decos.push_back({rng.range(0, 2), rng.uniform(-w / 2, w / 2), rng.uniform(0.03, 0.35), rng.uniform(0.6, 1.3)});
    }
    for (const auto& d : decos) {
        for (int c = -1; c <= 1; ++c) {
            const double x = d.x + c * w;
            const double y = -(h / 2) * (x + w / 2) / w + d.depth;
            if (d.kind == 0) {
                artkit::ellipsePath(cr, x, y, 0.05 * d.s, 0.012 * d.s);
                fillPlain(cr, withAlpha(hex("#bccde8"), 0.6));
                artkit::ellipsePath(cr, x - 0.006, y - 0.004, 0.04 * d.s, 0.007 * d.s);
                fillPlain(cr, withAlpha(pal::WHITE, 0.9));
            } else if (d.kind == 1) {
                starPath(cr, x, y, 0.014 * d.s, 0.004 * d.s, 4);
                fillPlain(cr, withAlpha(pal::WHITE, 0.95));
            } else {
                cairo_new_path(cr);
                cairo_arc(cr, x, y, 0.03 * d.s, PI * 1.1, PI * 1.9);
                artkit::setColour(cr, withAlpha(hex("#b4c7e4"), 0.7));
                cairo_set_line_width(cr, 0.005);
                cairo_stroke(cr);
            }
        }
    }
}

// A ridge line that repeats every w: sums of whole numbers of waves.
double ridge(double x, double w, double base, const double* amps, int n, double phase) {
    double y = base;
    for (int k = 0; k < n; ++k) {
        y += amps[k] * std::sin(2 * PI * (k + 1) * (x + w / 2) / w + phase * (k + 1) * 1.7);
    }
    return y;
}

void ridgePath(cairo_t* cr, double w, double bottom, const std::function<double(double)>& f) {
    const int n = 400;
    for (int i = 0; i <= n; ++i) {
        const double x = -w / 2 + w * i / n;
        if (i == 0) {
            cairo_move_to(cr, x, f(x));
        } else {
            cairo_line_to(cr, x, f(x));
        }
    }
    cairo_line_to(cr, w / 2, bottom);
    cairo_line_to(cr, -w / 2, bottom);
    cairo_close_path(cr);
}

void pine(cairo_t* cr, double x, double y, double h, Rgba c, bool snowy) {
    const double wd = h * 0.42;
    cairo_new_path(cr);
    for (int tier = 0; tier < 3; ++tier) {
        const double top = y - h + tier * h * 0.28;
        const double bot = top + h * 0.45;
        const double half = wd * (0.45 + tier * 0.28);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + half, bot);
        cairo_line_to(cr, x - half, bot);
        cairo_close_path(cr);
    }
    artkit::setColour(cr, c);
    cairo_fill(cr);
    if (snowy) {
        cairo_move_to(cr, x, y - h);
        cairo_line_to(cr, x + wd * 0.2, y - h + h * 0.2);
        cairo_line_to(cr, x - wd * 0.2, y - h + h * 0.2);
        cairo_close_path(cr);
        fillPlain(cr, withAlpha(pal::SNOW, 0.85));
    }
}

// Far background: snowy mountains, a band of pine forest and white hills.
// Transparent above the mountains so the sky fill shows through.
void farBackground(cairo_t* cr, double w, Rng& rng) {
    const double mAmps[] = {0.06, 0.1, 0.05, 0.07, 0.03};
    auto mountains = [&](double x) {
        const double r = ridge(x, w, -0.12, mAmps, 5, 0.3);
        // Sharpen the tops into peaks.
        return r - 0.12 * std::pow(std::fabs(std::sin(2 * PI * 3 * (x + w / 2) / w + 0.5)), 6.0);
    };
    ridgePath(cr, w, 1.0, mountains);
    fillLinear(cr, hex("#a9b7e0"), hex("#d7e1f5"), 0, -0.4, 0, 0.3);
    // Snowcaps: the part of the mountains above a wavy line.
    cairo_save(cr);
    ridgePath(cr, w, 1.0, mountains);
    cairo_clip(cr);
    const double cAmps[] = {0.01, 0.015, 0.008};
    ridgePath(cr, w, -1.0, [&](double x) {
        const double u = 2 * PI * (x + w / 2) / w;
        return ridge(x, w, -0.13, cAmps, 3, 1.1) + 0.018 * std::sin(17 * u) + 0.012 * std::sin(29 * u + 1.3) +
               0.008 * std::sin(43 * u + 0.4);
    });
    fillPlain(cr, withAlpha(hex("#f4f7ff"), 0.95));
    cairo_restore(cr);
    // Mountain shadows: darker flanks facing right.
    cairo_save(cr);
    ridgePath(cr, w, 1.0, mountains);
    cairo_clip(cr);
    for (int i = 0; i < 6; ++i) {
        const double px = -w / 2 + (i + 0.5) * w / 6 + 0.18;
        cairo_move_to(cr, px, -0.4);
        cairo_line_to(cr, px + 0.35, 0.3);
        cairo_line_to(cr, px + 0.05, 0.3);
        cairo_close_path(cr);
    }
    fillPlain(cr, withAlpha(hex("#7f8fc4"), 0.18));
    cairo_restore(cr);
    // Far pine band.
    const double hAmps[] = {0.025, 0.03, 0.015, 0.01};
    auto hills = [&](double x) { return ridge(x, w, 0.12, hAmps, 4, 2.0); };
    for (int i = 0; i < 70; ++i) {
        const double x = -w / 2 + w * (i + rng.uniform(0.1, 0.9)) / 70.0;
        const double hgt = rng.uniform(0.09, 0.16);
        pine(cr, x, hills(x) + 0.02, hgt, hex("#5f8f9a"), true);
        if (x < -w / 2 + 0.1) {
            pine(cr, x + w, hills(x) + 0.02, hgt, hex("#5f8f9a"), true);
        }
        if (x > w / 2 - 0.1) {
            pine(cr, x - w, hills(x) + 0.02, hgt, hex("#5f8f9a"), true);
        }
    }
    ridgePath(cr, w, 1.0, hills);
    fillLinear(cr, hex("#e9f0fb"), hex("#d2ddf1"), 0, 0.05, 0, 0.6);
    // Nearer pines on the white hills.
    const double nAmps[] = {0.04, 0.02, 0.02};
    auto near = [&](double x) { return ridge(x, w, 0.36, nAmps, 3, 0.7); };
    for (int i = 0; i < 28; ++i) {
        const double x = -w / 2 + w * (i + rng.uniform(0.1, 0.9)) / 28.0;
        const double hgt = rng.uniform(0.16, 0.26);
        for (int c = -1; c <= 1; ++c) {
            pine(cr, x + c * w, near(x) + 0.03, hgt, hex("#3f7d6e"), true);
        }
    }
    ridgePath(cr, w, 1.0, near);
    fillLinear(cr, hex("#f6f9ff"), hex("#d9e4f4"), 0, 0.3, 0, 1.0);
    ridgePath(cr, w, 1.0, near);
    cairo_new_path(cr);
    for (int i = 0; i <= 400; ++i) {
        const double x = -w / 2 + w * i / 400;
        if (i == 0) {
            cairo_move_to(cr, x, near(x));
        } else {
            cairo_line_to(cr, x, near(x));
        }
    }
    artkit::setColour(cr, withAlpha(hex("#b7c8e4"), 0.9));
    cairo_set_line_width(cr, 0.004);
    cairo_stroke(cr);
}

void nightSkyDetails(cairo_t* cr, double w, Rng& rng) {
    // Stars in the empty sky above the mountains, and a moon.
    for (int i = 0; i < 90; ++i) {
        const double x = rng.uniform(-w / 2, w / 2);
        const double y = rng.uniform(-1.0, -0.32);
        const double s = rng.uniform(0.003, 0.009);
        if (rng.range(0, 5) == 0) {
            starPath(cr, x, y, s * 2.2, s * 0.5, 4);
        } else {
            circlePath(cr, x, y, s * 0.6);
        }
        fillPlain(cr, withAlpha(hex("#fff8dc"), rng.uniform(0.5, 0.95)));
    }
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    softShadow(cr, 0.9, -0.7, 0.22, 0.22, 0.35, hex("#fff3c4"));
    cairo_restore(cr);
    circlePath(cr, 0.9, -0.7, 0.09);
    outlined(cr, hex("#fff4c8"), LINE);
    circlePath(cr, 0.87, -0.72, 0.018);
    fillPlain(cr, hex("#eadfae"));
    circlePath(cr, 0.93, -0.66, 0.012);
    fillPlain(cr, hex("#eadfae"));
}

void skyFill(cairo_t* cr, Rgba top, Rgba bottom) {
    cairo_rectangle(cr, -1, -1.01, 2, 2.02);
    fillLinear(cr, top, bottom, 0, -1, 0, 1);
}

// The wave of churned snow at the back of the ball. `grow` scales it (1 for
// the running wave), `phase` in [0, 1) animates the churn.
void snowWave(cairo_t* cr, double grow, double phase, Rng& rng) {
    const double bx = -0.32, by = -0.34, br = 0.5;  // the ball, relative to the wave
    auto ground = [](double x) { return 0.158 - 0.1 * x; };
    std::vector<Pt> centres;
    std::vector<double> radii;
    const int n = 7;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / (n - 1);
        const double ang = PI * (0.5 - 0.42 * t * std::min(grow, 1.6));
        const double wob = 0.012 * std::sin(2 * PI * (phase + t * 0.7));
        const double d = br + 0.02 + wob;
        const double r = (0.085 - 0.035 * t) * (0.7 + 0.3 * grow) * (1 + 0.1 * std::sin(2 * PI * (phase * 2 + t)));
        centres.push_back({bx + std::cos(ang) * d, by + std::sin(ang) * d});
        radii.push_back(r);
    }
    for (int i = 0; i < 4; ++i) {
        const double x = -0.2 + i * 0.13 * (0.8 + 0.2 * grow);
        const double r = (0.07 - 0.012 * i) * (0.8 + 0.2 * grow) * (1 + 0.08 * std::sin(2 * PI * (phase + i * 0.3)));
        centres.push_back({x, ground(x) - r * 0.3});
        radii.push_back(r);
    }
    auto build = [&]() {
        for (size_t i = 0; i < centres.size(); ++i) {
            circlePath(cr, centres[i].x, centres[i].y, radii[i]);
        }
        // A thin bank of snow along the ground so the wave sits in the slope.
        cairo_move_to(cr, -0.36, ground(-0.36) - 0.03);
        cairo_curve_to(cr, -0.1, ground(-0.1) - 0.05, 0.25, ground(0.25) - 0.03, 0.44, ground(0.44) + 0.01);
        cairo_curve_to(cr, 0.3, ground(0.3) + 0.04, -0.1, ground(-0.1) + 0.05, -0.36, ground(-0.36) + 0.05);
        cairo_close_path(cr);
    };
    build();
    artkit::setColour(cr, hex("#a9bfe0"));
    cairo_set_line_width(cr, 2 * LINE);
    cairo_stroke(cr);
    build();
    artkit::setColour(cr, pal::SNOW);
    cairo_fill(cr);
    for (size_t i = 0; i < centres.size(); ++i) {
        circlePath(cr, centres[i].x + radii[i] * 0.2, centres[i].y + radii[i] * 0.25, radii[i] * 0.62);
        fillPlain(cr, withAlpha(hex("#dbe6f6"), 0.9));
        circlePath(cr, centres[i].x - radii[i] * 0.3, centres[i].y - radii[i] * 0.35, radii[i] * 0.3);
        fillPlain(cr, withAlpha(pal::WHITE, 0.95));
    }
    // Clumps thrown off the crest, drifting right and up as the churn turns.
    Rng clumps(4242);
    for (int i = 0; i < 6; ++i) {
        const double life = std::fmod(phase + i / 6.0, 1.0);
        const double sx = centres[n - 1].x + 0.02, sy = centres[n - 1].y;
        const double vx = clumps.uniform(0.15, 0.35) * (0.7 + 0.3 * grow);
        const double vy = clumps.uniform(0.2, 0.35) * (0.7 + 0.3 * grow);
        const double x = sx + vx * life;
        const double y = sy - vy * life + 0.45 * life * life;
        const double s = 0.022 * (1 - 0.5 * life) * (0.8 + 0.2 * grow);
        if (x + s < 0.5 && y - s > -0.5 && y + s < 0.5) {
            blobPath(cr, x, y, s, s * 0.85, rng, 0.2, 6);
            outlined(cr, pal::SNOW, LINE * 0.7);
        }
    }
}

}  // namespace

void addWorldJobs(std::vector<Job>& jobs) {
    // Slope tile: 5 x 1 units (2700 x 540 px), wider than any screen.
    addDayNight(jobs, "Sprites/World/slopeTile", 5.0, 1.0, [](cairo_t* cr, Rng& rng) { slopeBody(cr, 5.0, 1.0, true, rng); });
    // The "Hill": the slope's body, 6 x 1.2 units, the same 1-in-10 rise.
    addDayNight(jobs, "Sprites/World/Hill", 6.0, 1.2, [](cairo_t* cr, Rng& rng) { slopeBody(cr, 6.0, 1.2, false, rng); });
    // Far background, 4.5 x 2 units, repeating every 4.5 units.
    addUnits(jobs, "Sprites/World/bgFar", 4.5, 2.0, [](cairo_t* cr, Rng& rng) { farBackground(cr, 4.5, rng); });
    {
        Job night;
        night.path = "Sprites/World/bgFar_night";
        night.widthPx = 2430;
        night.heightPx = 1080;
        night.night = true;
        night.draw = [](cairo_t* cr, Rng&) {
            Rng same(hashString("Sprites/World/bgFar"));
            farBackground(cr, 4.5, same);
        };
        night.after = [](cairo_t* cr, Rng& rng) { nightSkyDetails(cr, 4.5, rng); };
        jobs.push_back(std::move(night));
    }
    addUnits(jobs, "Sprites/World/sky_day", 0.25, 2.0,
             [](cairo_t* cr, Rng&) { skyFill(cr, hex("#5fb6ee"), hex("#dff3ff")); });
    addUnits(jobs, "Sprites/World/sky_night", 0.25, 2.0,
             [](cairo_t* cr, Rng&) { skyFill(cr, hex("#161a44"), hex("#5a3fae")); });

    // Snow wave: 10 running frames and 9 rising ones, 1 x 1 unit; by night
    // in the ball's moonlit white.
    for (int f = 0; f < 10; ++f) {
        const std::string path = numbered("Sprites/World/SnowWave/sf", f);
        addDayNight(jobs, path, 1.0, 1.0, [f, path](cairo_t* cr, Rng&) {
            Rng rng(hashString(path));
            snowWave(cr, 1.0, f / 10.0, rng);
        }, MOONLIT_SNOW);
    }
    const double rise[9] = {1.25, 1.6, 1.95, 2.2, 2.3, 2.1, 1.75, 1.4, 1.12};
    for (int f = 0; f < 9; ++f) {
        const double g = rise[f];
        const std::string path = numbered("Sprites/World/SnowWave/sf_rise", f);
        addDayNight(jobs, path, 1.0, 1.0, [f, g, path](cairo_t* cr, Rng&) {
            Rng rng(hashString(path));
            snowWave(cr, g, f / 9.0, rng);
        }, MOONLIT_SNOW);
    }
}

}  // namespace artgen
