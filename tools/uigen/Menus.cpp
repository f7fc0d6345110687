// The panels and notices of the menus: the game-over panel with its divider,
// new-best star and pop-up and the bear-available badge; the pause panel; the
// warning sign; the attention animation; small icons; and the backgrounds of
// the platform overlays (leaderboard and achievement views, the exit question,
// the achievement-unlocked notice).

#include "tools/uigen/Faces.h"
#include "tools/uigen/Icons.h"
#include "tools/uigen/Sheets.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace uigen {

namespace {

namespace pal = artkit::palette;
using artkit::setColour;
using artkit::shade;

// Pads to two digits so that names sort in frame order: frame 3 of "new_best_" gives
// "new_best_03". Numbers above 99 simply get longer.
std::string frameName(const std::string& prefix, int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", i);
    return prefix + buf;
}

// Pictures are drawn y-down; the menus place things y-up. This turns a
// position given in the menu's own units into drawing coordinates.
constexpr double up(double worldY) {
    return -worldY;
}

// Built from back to front: a dark disc 0.12 r lower that shows as the coin's edge, the face, an
// inner ring, a star and a pale gloss at the upper left. Every measure is a fraction of r, so the
// coin looks the same at any size. The path must be empty on entry, or the first arc is joined to
// it.
void coin(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy + r * 0.12, r, 0, 2 * M_PI);
    setColour(cr, shade(pal::GOLD, 0.62));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    artkit::fillGradientOutlined(cr, shade(pal::GOLD, 1.25), shade(pal::GOLD, 0.92), cy - r, cy + r, r * 0.14);
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * M_PI);
    setColour(cr, shade(pal::GOLD, 0.78));
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    starPath(cr, cx, cy, r * 0.5, r * 0.22);
    artkit::fillOutlined(cr, shade(pal::GOLD, 1.35), r * 0.06);
    artkit::ellipsePath(cr, cx - r * 0.35, cy - r * 0.45, r * 0.28, r * 0.14);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
}

// A darker star 0.08 r lower gives the thickness, and a smaller translucent white one gives the
// shine. All three take the same rotation so that they stay lined up.
void goldStar(cairo_t* cr, double cx, double cy, double r, double rotation) {
    starPath(cr, cx, cy + r * 0.08, r, r * 0.5, rotation);
    setColour(cr, shade(pal::GOLD, 0.6));
    cairo_fill(cr);
    starPath(cr, cx, cy, r, r * 0.5, rotation);
    // This join stays set on the context after the function returns, as there is no save and
    // restore here.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    artkit::fillGradientOutlined(cr, shade(pal::GOLD, 1.3), artkit::hex("#f59a1a"), cy - r, cy + r, r * 0.1);
    starPath(cr, cx, cy, r * 0.55, r * 0.28, rotation);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_move_to(cr, 0, -r);
    // Both control points sit at 0.12 r, pulling each side in towards the centre. Its middle
    // passes (0.215 r, -0.215 r), where a straight side would pass (0.5 r, -0.5 r), and that makes
    // the thin points.
    cairo_curve_to(cr, r * 0.12, -r * 0.12, r * 0.12, -r * 0.12, r, 0);
    cairo_curve_to(cr, r * 0.12, r * 0.12, r * 0.12, r * 0.12, 0, r);
    cairo_curve_to(cr, -r * 0.12, r * 0.12, -r * 0.12, r * 0.12, -r, 0);
    cairo_curve_to(cr, -r * 0.12, -r * 0.12, -r * 0.12, -r * 0.12, 0, -r);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill_preserve(cr);
    // The warm rim fades with the same alpha, so at alpha 0 the whole sparkle vanishes.
    cairo_set_source_rgba(cr, 1.0, 0.85, 0.35, alpha * 0.8);
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawGameOver(Output& out) {
    const std::string g = "Sprites/UI/GameOver/";
    // Laid out round the menu's fixed places: score at (0, 0.47), best at
    // (0.9, 0.4), the button row at y 0.02, the star at (1.1, 0.8).
    out.save(paintUnits(2.76, 1.58,
                        [](cairo_t* cr) {
                            CardStyle st;
                            st.seed = 5;
                            card(cr, 0, 0, 2.7, 1.5, st);
                            const Rgba wellColour = artkit::hex("#cfe7fb");
                            // Wide enough for four digits (the menu shrinks a wider number to fit).
                            well(cr, 0, up(0.47), 0.9, 0.34, 0.1, wellColour);
                            well(cr, 0.9, up(0.4), 0.7, 0.22, 0.08, wellColour);
                            // The well's top is at 0.47 + 0.17 = 0.64, so the label's middle sits
                            // 0.035 above it.
                            letters(cr, "SCORE", 0, up(0.675), 0.065, labelStyle(0.065));
                            letters(cr, "BEST", 0.9, up(0.565), 0.055, labelStyle(0.055));
                        }),
             g + "panel");

    out.save(paintUnits(0.07, 0.26,
                        [](cairo_t* cr) {
                            artkit::roundedRectPath(cr, -0.018, -0.11, 0.036, 0.22, 0.018);
                            artkit::fillGradientOutlined(cr, pal::WHITE, pal::SNOW_SHADOW, -0.11, 0.11, 0.01);
                        }),
             g + "divider");

    // The new-best star: it pulses, rocks and twinkles in an 8-frame loop.
    for (int f = 0; f < 8; ++f) {
        // Frames are 45 degrees apart. A frame 8 would equal frame 0, so the loop closes without a
        // repeated picture.
        const double phase = f / 8.0 * 2 * M_PI;
        out.save(paintUnits(0.52, 0.52,
                            [&](cairo_t* cr) {
                                // Runs between 0.94 at frame 6 and 1.06 at frame 2.
                                const double pulse = 1.0 + 0.06 * std::sin(phase);
                                // The 0.8 offset makes the tilt peak at another moment than the
                                // pulse. The largest tilt is 0.12 radians, about 7 degrees.
                                const double rock = 0.12 * std::sin(phase + 0.8);
                                for (int k = 0; k < 12; ++k) {
                                    // The 12 rays are 30 degrees apart, and phase / 6 turns them
                                    // 60 degrees in a loop, exactly two spacings, so the last
                                    // frame leads into the first. A divisor such as 8 would give
                                    // 45 degrees and a visible jump.
                                    const double a = k * M_PI / 6 + phase / 6;
                                    cairo_move_to(cr, 0, 0);
                                    cairo_arc(cr, 0, 0, 0.24, a - 0.09, a + 0.09);
                                    cairo_close_path(cr);
                                }
                                cairo_set_source_rgba(cr, 1, 0.93, 0.55, 0.35);
                                cairo_fill(cr);
                                goldStar(cr, 0, -0.01, 0.17 * pulse, rock);
                                LetterStyle st = labelStyle(0.05);
                                st.outline = artkit::hex("#b0541a");
                                cairo_save(cr);
                                // goldStar takes the tilt as an argument, but the letters need the
                                // context turned. Using the same angle and pulse for both keeps
                                // the word fixed to the star.
                                cairo_rotate(cr, rock);
                                letters(cr, "NEW", 0, 0.0, 0.05 * pulse, st);
                                cairo_restore(cr);
                                for (int s = 0; s < 3; ++s) {
                                    const double a = s * 2.1 + 0.6;
                                    // Runs from 0 to 1 and sets both size and alpha. Doubling the
                                    // phase gives two twinkles per loop and still closes it, and
                                    // the s * 2.0 offset keeps the three from flashing together.
                                    // The largest radius is 0.045, so sparkles reach 0.245 at
                                    // most, within the picture's half-size of 0.26.
                                    const double tw = 0.5 + 0.5 * std::sin(phase * 2 + s * 2.0);
                                    sparkle(cr, 0.2 * std::cos(a), 0.2 * std::sin(a), 0.025 + 0.02 * tw, tw);
                                }
                            }),
                 frameName(g + "new_best_", f));
    }

    out.save(paintFitted(
                 [](cairo_t* cr) {
                     for (int k = 0; k < 16; ++k) {
                         const double a = k * M_PI / 8;
                         // Each ray starts again at the centre; the arc then adds the first
                         // straight edge and the close adds the second.
                         cairo_move_to(cr, 0, 0);
                         cairo_arc(cr, 0, 0, 0.3, a - 0.08, a + 0.08);
                         cairo_close_path(cr);
                     }
                     cairo_save(cr);
                     cairo_scale(cr, 2.0, 0.8);
                     cairo_set_source_rgba(cr, 1, 0.9, 0.45, 0.45);
                     cairo_fill(cr);
                     cairo_restore(cr);
                     // Starts from the large heading style and changes only its colours, on a
                     // local copy.
                     LetterStyle st = bigStyle(0.16);
                     st.top = artkit::hex("#fff3a8");
                     st.bottom = artkit::hex("#ffb020");
                     st.outline = artkit::hex("#8a3a12");
                     letters(cr, "NEW BEST!", 0, 0, 0.16, st);
                     // The stars are painted after the words and tilt in opposite directions.
                     goldStar(cr, -0.5, -0.1, 0.06, -0.3);
                     goldStar(cr, 0.52, 0.1, 0.05, 0.25);
                 },
                 0.01),
             g + "new_best_popup");

    out.save(paintUnits(0.17, 0.17,
                        [](cairo_t* cr) {
                            softShadow(cr, 0, 0.06, 0.06, 0.02, 0.3);
                            cairo_arc(cr, 0, 0, 0.07, 0, 2 * M_PI);
                            // Radius 0.07 plus the 0.012 outline is 0.082, just inside the
                            // picture's half-size of 0.085, so a larger disc needs a larger
                            // picture.
                            artkit::fillGradientOutlined(cr, shade(tint::RED, 1.25), tint::RED, -0.07, 0.07, 0.012);
                            drawIcon(cr, icons::exclamation, 0, 0, 0.05, pal::WHITE, shade(tint::RED, 0.5), 0.14);
                        }),
             g + "badge");
}

void drawPause(Output& out) {
    // Made at (0, -0.4); the retry, continue and home buttons sit on its middle
    // line at x 0, 0.5 and -0.5.
    out.save(paintUnits(1.62, 0.86,
                        [](cairo_t* cr) {
                            CardStyle st;
                            st.seed = 9;
                            card(cr, 0, 0, 1.56, 0.8, st);
                            // At y -0.28 the heading sits near the card's top edge at -0.4, clear
                            // of the buttons on the middle line.
                            letters(cr, "PAUSED", 0, -0.28, 0.09, labelStyle(0.09));
                        }),
             "Sprites/UI/Pause/panel");
}

void drawWarning(Output& out) {
    out.save(paintUnits(0.5, 0.46,
                        [](cairo_t* cr) {
                            // Replaces the current path with a triangle scaled by s about the
                            // origin and then moved down by dy. It only builds the path; each
                            // layer below sets its own colour and width. With s 0.78 and dy 0.015
                            // the top corner goes from y -0.19 to about -0.133.
                            auto triangle = [cr](double s, double dy) {
                                cairo_new_path(cr);
                                cairo_move_to(cr, 0, -0.19 * s + dy);
                                cairo_line_to(cr, 0.21 * s, 0.17 * s + dy);
                                cairo_line_to(cr, -0.21 * s, 0.17 * s + dy);
                                cairo_close_path(cr);
                            };
                            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                            // The shadow is the same triangle, 0.02 lower. Its rounded edge
                            // reaches y 0.17 + 0.02 + 0.03 = 0.22, inside the picture's 0.23.
                            triangle(1.0, 0.02);
                            setColour(cr, artkit::withAlpha(pal::INK, 0.3));
                            cairo_set_line_width(cr, 0.06);
                            cairo_fill_preserve(cr);
                            cairo_stroke(cr);
                            triangle(1.0, 0.0);
                            setColour(cr, shade(tint::RED, 0.9));
                            // The wide stroke with round joins softens the corners and adds 0.035
                            // all round, taking the sides to about 0.245 of the 0.25 available.
                            cairo_set_line_width(cr, 0.07);
                            cairo_fill_preserve(cr);
                            cairo_stroke(cr);
                            triangle(0.78, 0.015);
                            cairo_set_line_width(cr, 0.03);
                            artkit::fillGradientOutlined(cr, artkit::hex("#ffe066"), artkit::hex("#ffb21e"), -0.15,
                                                         0.15, 0.0);
                            triangle(0.78, 0.015);
                            setColour(cr, artkit::hex("#ffe066"));
                            cairo_stroke(cr);
                            drawIcon(cr, icons::exclamation, 0, 0.045, 0.1, artkit::hex("#2b2f45"),
                                     artkit::hex("#ffe066"), 0.05);
                        }),
             "Sprites/UI/Warning/sign");
}

void drawAttention(Output& out) {
    // A yellow "!" bubble that hops and squashes, looping over 8 frames.
    for (int f = 0; f < 8; ++f) {
        const double t = f / 8.0;
        out.save(paintUnits(0.34, 0.42,
                            [&](cairo_t* cr) {
                                // One half wave per loop: 0 at frame 0, 1 at frame 4, and back
                                // towards 0 as the loop restarts.
                                const double hop = std::fabs(std::sin(t * M_PI));
                                // With y down, subtracting lifts the bubble: from 0.06 on the
                                // ground to -0.04 at the top of the hop.
                                const double y = 0.06 - 0.1 * hop;
                                // Frame 0 is the landing, flattened to 0.86 of the height. In the
                                // other frames the bubble stretches slightly as it rises, up to
                                // 1.04.
                                const double squash = (f == 0) ? 0.86 : 1.0 + 0.04 * hop;
                                // Drawn before the transform, so it stays on the ground and is not
                                // squashed. It shrinks from 0.11 to 0.07 as the bubble rises.
                                softShadow(cr, 0, 0.16, 0.1 * (1.1 - hop * 0.4), 0.025, 0.3);
                                cairo_save(cr);
                                // Together the three transforms scale about a point 0.1 below the
                                // bubble's centre. That point stays at y + 0.1 whatever the
                                // squash, so the bubble flattens towards its base and not towards
                                // its middle.
                                cairo_translate(cr, 0, y + 0.1);
                                // The width grows as the height shrinks, which keeps the area
                                // constant: 0.86 high goes with about 1.16 wide.
                                cairo_scale(cr, 1.0 / squash, squash);
                                cairo_translate(cr, 0, -0.1);
                                // The tail's two upper corners are about 0.094 from the centre,
                                // inside the disc's 0.11, so only the tip at 0.15 sticks out.
                                cairo_move_to(cr, -0.03, 0.09);
                                cairo_line_to(cr, 0.0, 0.15);
                                cairo_line_to(cr, 0.04, 0.085);
                                cairo_close_path(cr);
                                cairo_arc(cr, 0, 0, 0.11, 0, 2 * M_PI);
                                artkit::fillGradientOutlined(cr, artkit::hex("#fff08a"), artkit::hex("#ffc22a"), -0.11,
                                                             0.11, 0.014);
                                drawIcon(cr, icons::exclamation, 0, 0, 0.075, pal::WHITE, artkit::hex("#b06a10"),
                                         0.16);
                                cairo_restore(cr);
                            }),
                 frameName("Sprites/UI/Attention/sf_", f));
    }
}

void drawIcons(Output& out) {
    // The coin is raised by 0.005 because its dark edge hangs below the face: the bottom reaches
    // about 0.062, within the half-height of 0.075.
    out.save(paintUnits(0.14, 0.15, [](cairo_t* cr) { coin(cr, 0, -0.005, 0.06); }), "Sprites/UI/Icons/coin");
    out.save(paintUnits(0.2, 0.2, [](cairo_t* cr) { goldStar(cr, 0, 0, 0.085, 0); }), "Sprites/UI/Icons/star");
    out.save(paintUnits(0.2, 0.2,
                        [](cairo_t* cr) {
                            cairo_arc(cr, 0, 0, 0.08, 0, 2 * M_PI);
                            artkit::fillGradientOutlined(cr, shade(tint::GOLD, 1.2), tint::GOLD, -0.08, 0.08, 0.012);
                            drawIcon(cr, icons::medal, 0, 0, 0.06, pal::WHITE, shade(tint::GOLD, 0.5), 0.12);
                        }),
             "Sprites/UI/Icons/medal_unlocked");
    // Same picture size and disc radius as medal_unlocked, so swapping one for the other does not
    // shift anything.
    out.save(paintUnits(0.2, 0.2,
                        [](cairo_t* cr) {
                            cairo_arc(cr, 0, 0, 0.08, 0, 2 * M_PI);
                            artkit::fillGradientOutlined(cr, shade(tint::GREY, 1.15), tint::GREY, -0.08, 0.08, 0.012);
                            drawIcon(cr, icons::lock, 0, 0, 0.05, pal::WHITE, shade(tint::GREY, 0.5), 0.14);
                        }),
             "Sprites/UI/Icons/medal_locked");
}

void drawOverlay(Output& out) {
    const std::string o = "Sprites/UI/Overlay/";
    // Built once by a lambda called on the spot, so it can be const. The notice below takes a copy
    // before changing its radius and rim.
    const CardStyle night = [] {
        CardStyle st;
        st.top = artkit::hex("#3f64ad");
        st.bottom = artkit::hex("#22386e");
        st.rim = artkit::hex("#162650");
        st.snow = false;
        return st;
    }();
    // The achievement-unlocked notice: a medal on the left, the heading along
    // the top; the achievement's name goes in the lower part (x -0.45 .. 0.72,
    // y -0.1 .. 0.02 from the centre, y up).
    out.save(paintUnits(1.64, 0.36,
                        [&](cairo_t* cr) {
                            CardStyle st = night;
                            // Half the card's height of 0.3, so the ends become full half circles.
                            st.radius = 0.15;
                            st.rim = artkit::hex("#f5b82a");
                            card(cr, 0, 0, 1.58, 0.3, st);
                            // The left end's half circle is centred at -0.79 + 0.15 = -0.64, so
                            // the disc shares that centre and keeps an even 0.04 from the card's
                            // edge. Its right side at -0.53 leaves room before the name area
                            // begins at -0.45.
                            cairo_arc(cr, -0.64, 0, 0.11, 0, 2 * M_PI);
                            artkit::fillGradientOutlined(cr, shade(tint::GOLD, 1.2), tint::GOLD, -0.11, 0.11, 0.012);
                            drawIcon(cr, icons::medal, -0.64, 0, 0.08, pal::WHITE, shade(tint::GOLD, 0.5), 0.12);
                            LetterStyle ls = labelStyle(0.05);
                            ls.top = artkit::hex("#fff1a8");
                            ls.bottom = artkit::hex("#ffc93c");
                            ls.outline = artkit::hex("#101c40");
                            // x 0.13 is about the middle of the name area, so heading and name
                            // line up.
                            letters(cr, "ACHIEVEMENT UNLOCKED", 0.13, -0.075, 0.05, ls);
                        }),
             o + "achievement_notice");
    // The big panel behind the leaderboard and achievement views and the exit
    // question: a heading strip along the top (its middle 0.66 above the centre).
    out.save(paintUnits(2.86, 1.76,
                        [&](cairo_t* cr) {
                            CardStyle st;
                            st.seed = 13;
                            card(cr, 0, 0, 2.8, 1.7, st);
                            // Spans y -0.76 to -0.56, which puts its middle at the -0.66 where the
                            // heading is placed. The gradient ends below repeat these limits and
                            // must follow if the strip moves.
                            artkit::roundedRectPath(cr, -1.3, -0.76, 2.6, 0.2, 0.08);
                            artkit::fillGradientOutlined(cr, artkit::hex("#5d93d6"), artkit::hex("#3f72b8"), -0.76,
                                                         -0.56, 0.01);
                        }),
             o + "panel");
    // A row of a list inside the overlay panel.
    out.save(paintUnits(2.5, 0.17,
                        [](cairo_t* cr) {
                            // At 2.44 wide the row is narrower than the panel's 2.6 heading strip,
                            // so it stays within the same margins.
                            artkit::roundedRectPath(cr, -1.22, -0.07, 2.44, 0.14, 0.05);
                            cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
                            // Keeps the path for the thin border. The fill is partly transparent,
                            // so the panel shows through.
                            cairo_fill_preserve(cr);
                            cairo_set_source_rgba(cr, 0.31, 0.5, 0.72, 0.8);
                            cairo_set_line_width(cr, 0.006);
                            cairo_stroke(cr);
                        }),
             o + "row");
    // A screen dimmer, stretched over the whole screen behind an overlay.
    out.save(paintUnits(0.1, 0.1,
                        [](cairo_t* cr) {
                            // Far larger than the 0.1 picture on purpose: every pixel is fully
                            // covered, so no soft edge appears when the picture is stretched.
                            cairo_rectangle(cr, -1, -1, 2, 2);
                            cairo_set_source_rgba(cr, 0.07, 0.1, 0.22, 0.55);
                            cairo_fill(cr);
                        }),
             o + "dim");
}

}  // namespace

// Writes every menu picture to out. Each helper uses its own path prefix under Sprites/UI, so
// their names do not collide.
void drawMenus(Output& out) {
    drawGameOver(out);
    drawPause(out);
    drawWarning(out);
    drawAttention(out);
    drawIcons(out);
    drawOverlay(out);
}

}  // namespace uigen
