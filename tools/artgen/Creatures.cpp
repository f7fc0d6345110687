// The animals: the moose (with its cow bell) and the penguin running down the
// slope, the beaver popping out of the snow, and the crow flying up to the
// ball. Each also has the pictures the game shows while it is carried round
// the ball and when it is thrown off, with night twins.

#include "tools/artgen/Common.h"

#include <cmath>
#include <cstdio>

namespace artgen {

using artkit::hex;
using artkit::shade;
using artkit::withAlpha;
namespace pal = artkit::palette;

namespace {

// A dizzy eye is just a cross, and it returns early, so wide has no effect with it. Otherwise wide
// enlarges the white from 1.15 to 1.5 times r and shrinks the pupil from 0.7 to 0.55, which looks
// startled. The pupil sits a little left of the middle.
void eye(cairo_t* cr, double x, double y, double r, bool wide, bool dizzy = false) {
    if (dizzy) {
        cairo_move_to(cr, x - r, y - r);
        cairo_line_to(cr, x + r, y + r);
        cairo_move_to(cr, x + r, y - r);
        cairo_line_to(cr, x - r, y + r);
        artkit::setColour(cr, hex("#2a2230"));
        cairo_set_line_width(cr, r * 0.55);
        cairo_stroke(cr);
        return;
    }
    circlePath(cr, x, y, r * (wide ? 1.5 : 1.15));
    outlined(cr, pal::WHITE, r * 0.35);
    circlePath(cr, x - r * 0.25, y, r * (wide ? 0.55 : 0.7));
    fillPlain(cr, hex("#2a2230"));
    circlePath(cr, x - r * 0.45, y - r * 0.3, r * 0.22);
    fillPlain(cr, pal::WHITE);
}

struct P2 {
    double x, y;
};
// A unit vector for a limb angle: 0 points straight down, and a positive angle swings to the left,
// the way the moose faces.
P2 legDir(double a) {
    return {-std::sin(a), std::cos(a)};
}

// ---- moose ----
enum class Mode { Run, Around, Exit };

// The thigh and shin are each 0.1 long. The knee angle is taken off the thigh's angle, so the
// lower leg folds backwards: a thigh at 0.5 with a knee of 0.5 has its shin hanging straight down.
// The hoof goes on last to cover the round end of the limb.
void mooseLeg(cairo_t* cr, double hx, double hy, double a, double knee, Rgba c) {
    const P2 d1 = legDir(a);
    const double kx = hx + d1.x * 0.1, ky = hy + d1.y * 0.1;
    const P2 d2 = legDir(a - knee);
    const double fx = kx + d2.x * 0.1, fy = ky + d2.y * 0.1;
    limb(cr, {{hx, hy}, {kx, ky}, {fx, fy}}, 0.018, c);
    artkit::ellipsePath(cr, fx - 0.006, fy + 0.006, 0.02, 0.012);
    outlined(cr, hex("#3a2c28"), LINE * 0.8);
}

// Paints from back to front: far legs, tail, body, near legs, neck, bell, antlers, ear, head.
// Later parts hide the joints of earlier ones, so moving a step shows its seams. phase runs from 0
// to 1 over one gait cycle; outside Run the legs, bell and bob are fixed.
void drawMoose(cairo_t* cr, double phase, Mode mode) {
    const Rgba fur = hex("#7b4f2f");
    const Rgba dark = shade(fur, 0.8);
    // The absolute sine lifts the moose twice per cycle.
    const double bob = mode == Mode::Run ? -0.008 * std::fabs(std::sin(2 * PI * phase)) : 0;
    cairo_save(cr);
    cairo_translate(cr, 0, bob);
    const double s = std::sin(2 * PI * phase), c = std::cos(2 * PI * phase);
    double fa = 0.5 * s, ba = -0.5 * s;  // front and back near legs
    // Each knee bends only while its own leg swings forward. The front angle grows while the
    // cosine is positive and the back one while it is negative; at phase 0 the front knee is at
    // 0.5 and the back one is straight.
    double fk = 0.5 * std::max(0.0, c), bk = 0.5 * std::max(0.0, -c);
    // Thrown off, the near legs are flung far apart, the front one forward and the back one
    // behind, with nearly straight knees.
    if (mode == Mode::Exit) {
        fa = 1.1;
        ba = -1.0;
        fk = 0.2;
        bk = 0.2;
    }
    // While carried, the legs are less spread and the knees well bent.
    if (mode == Mode::Around) {
        fa = 0.35;
        ba = -0.35;
        fk = bk = 0.7;
    }
    // Far legs.
    mooseLeg(cr, -0.06, 0.02, -fa * 0.9 + 0.1, mode == Mode::Run ? 0.5 * std::max(0.0, -c) : fk, dark);
    // Far legs swing against the near ones, at nine tenths of the size and slightly offset so that
    // they stay visible. Their knees swap the sign of the cosine for the same reason. In Exit the
    // far back leg comes out at 1.0 * 0.9 - 0.1 = 0.8, forward where the near one goes back.
    mooseLeg(cr, 0.14, 0.02, -ba * 0.9 - 0.1, mode == Mode::Run ? 0.5 * std::max(0.0, c) : bk, dark);
    // Tail and body with the shoulder hump.
    circlePath(cr, 0.19, -0.05, 0.02);
    outlined(cr, dark);
    // The trunk and the shoulder hump are two overlapping ellipses. Both are stroked first and
    // then both are filled, so the fill hides the lines where they cross and only the outer
    // outline is left. Stroking after the fill would draw a seam across the shoulder.
    auto body = [&]() {
        artkit::ellipsePath(cr, 0.04, -0.02, 0.16, 0.08);
        artkit::ellipsePath(cr, -0.06, -0.06, 0.08, 0.06);
    };
    body();
    artkit::setColour(cr, shade(fur, 0.55));
    // Only the outer half of this stroke survives the fill, so it is twice the usual width.
    cairo_set_line_width(cr, 2 * LINE);
    cairo_stroke(cr);
    body();
    fillLinear(cr, shade(fur, 1.1), shade(fur, 0.85), 0, -0.12, 0, 0.06);
    artkit::ellipsePath(cr, 0.03, 0.02, 0.12, 0.035);
    fillPlain(cr, withAlpha(hex("#a9764c"), 0.6));
    // Near legs.
    mooseLeg(cr, -0.08, 0.03, fa, fk, fur);
    // Drawn after the body, so the tops of these legs lie over it, while those of the far legs are
    // hidden.
    mooseLeg(cr, 0.12, 0.03, ba, bk, fur);
    // Neck, bell, head.
    cairo_move_to(cr, -0.1, -0.09);
    cairo_curve_to(cr, -0.14, -0.1, -0.17, -0.09, -0.19, -0.07);
    cairo_line_to(cr, -0.16, -0.01);
    cairo_curve_to(cr, -0.13, -0.02, -0.11, -0.01, -0.08, 0.0);
    cairo_close_path(cr);
    outlined(cr, fur);
    // The cow bell on a red strap.
    cairo_move_to(cr, -0.17, -0.03);
    cairo_curve_to(cr, -0.15, 0.0, -0.12, 0.0, -0.11, -0.02);
    artkit::setColour(cr, pal::RED);
    cairo_set_line_width(cr, 0.009);
    cairo_stroke(cr);
    // The bell swings by up to 0.25 in time with the legs, and hangs at a fixed slant in the other
    // two modes.
    const double sway = mode == Mode::Run ? 0.25 * s : 0.6;
    cairo_save(cr);
    // The origin moves to the strap before turning, so the bell swings from its top and not from
    // its middle.
    cairo_translate(cr, -0.14, 0.0);
    cairo_rotate(cr, sway);
    cairo_move_to(cr, -0.018, 0.04);
    cairo_curve_to(cr, -0.02, 0.01, -0.012, 0.0, 0, 0.0);
    cairo_curve_to(cr, 0.012, 0.0, 0.02, 0.01, 0.018, 0.04);
    cairo_close_path(cr);
    outlined(cr, pal::GOLD, LINE * 0.8);
    circlePath(cr, 0, 0.043, 0.006);
    fillPlain(cr, hex("#8a6a1a"));
    cairo_restore(cr);
    // Head: a long droopy nose, ears and wide antlers.
    const double hx = -0.2, hy = -0.1;
    // The first pass is the far antler: shifted right, smaller and darker. The near one is then
    // drawn over it.
    for (int side = 0; side < 2; ++side) {
        const double ox = side == 0 ? 0.03 : -0.0, oy = side == 0 ? -0.005 : 0.0;
        cairo_save(cr);
        cairo_translate(cr, hx + 0.02 + ox, hy - 0.05 + oy);
        cairo_scale(cr, side == 0 ? 0.9 : 1.0, side == 0 ? 0.9 : 1.0);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, -0.02, -0.05, -0.07, -0.06, -0.09, -0.1);
        cairo_line_to(cr, -0.07, -0.09);
        cairo_line_to(cr, -0.06, -0.12);
        cairo_line_to(cr, -0.04, -0.08);
        cairo_line_to(cr, -0.02, -0.12);
        cairo_line_to(cr, 0.0, -0.08);
        cairo_line_to(cr, 0.03, -0.12);
        cairo_line_to(cr, 0.035, -0.07);
        cairo_line_to(cr, 0.07, -0.1);
        cairo_curve_to(cr, 0.06, -0.04, 0.03, -0.02, 0.01, 0.0);
        cairo_close_path(cr);
        outlined(cr, side == 0 ? hex("#c9a57a") : hex("#e3c596"), LINE * 0.9);
        cairo_restore(cr);
    }
    artkit::ellipsePath(cr, hx + 0.06, hy - 0.045, 0.022, 0.012);
    outlined(cr, fur);
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    // The turn is about the head's own origin. As the nose points left, the positive angle lifts
    // it slightly and the negative one drops it. The antlers and ear are already painted and do
    // not turn with the head, so a much larger angle would pull them apart.
    cairo_rotate(cr, mode == Mode::Exit ? -0.3 : 0.15);
    cairo_move_to(cr, 0.04, -0.04);
    cairo_curve_to(cr, 0.0, -0.05, -0.07, -0.04, -0.09, 0.0);
    cairo_curve_to(cr, -0.1, 0.035, -0.07, 0.05, -0.04, 0.04);
    cairo_curve_to(cr, -0.01, 0.035, 0.03, 0.04, 0.05, 0.02);
    cairo_close_path(cr);
    fillRadialOutlined(cr, shade(fur, 1.15), shade(fur, 0.85), -0.02, -0.03, 0.12);
    artkit::ellipsePath(cr, -0.06, 0.02, 0.035, 0.025);
    fillPlain(cr, hex("#9c6a44"));
    circlePath(cr, -0.075, 0.012, 0.006);
    fillPlain(cr, hex("#3a2522"));
    // Wide eyes when thrown off, crosses while carried.
    eye(cr, -0.005, -0.015, 0.011, mode == Mode::Exit, mode == Mode::Around);
    // The first restore ends the head's turn and the second ends the bob set at the start.
    cairo_restore(cr);
    cairo_restore(cr);
}

// ---- penguin ----
void drawPenguin(cairo_t* cr, double phase, Mode mode) {
    // Like the moose, the penguin faces left and is painted from back to front; only Run makes use
    // of the phase.
    const double s = std::sin(2 * PI * phase);
    const double rock = mode == Mode::Run ? 0.12 * s : 0.0;
    const double lift = mode == Mode::Run ? 0.012 : 0.0;
    const Rgba ink = hex("#2d3552");
    cairo_save(cr);
    // Moving to (0, 0.11), turning and moving back makes the penguin waddle about its feet.
    // Turning about the picture's centre would slide the feet sideways.
    cairo_translate(cr, 0, 0.11);
    // The constant -0.12 tips it forward, so while running the turn goes from upright to -0.24 and
    // never leans back.
    cairo_rotate(cr, rock - (mode == Mode::Run ? 0.12 : 0.0));
    cairo_translate(cr, 0, -0.11);
    // Feet.
    for (int f = 0; f < 2; ++f) {
        // One foot rises while the sine is positive, the other while it is negative, by up to
        // 0.024. Outside Run lift is 0 and both stay down.
        const double up = f == 0 ? std::max(0.0, s) : std::max(0.0, -s);
        artkit::ellipsePath(cr, -0.02 + f * 0.04 - 0.012, 0.115 - up * lift * 2, 0.026, 0.012);
        outlined(cr, hex("#ff9a2a"), LINE * 0.8);
    }
    // Far flipper, body, belly, near flipper.
    const double flap = mode == Mode::Run ? 0.5 + 0.4 * s : (mode == Mode::Exit ? 1.6 : 1.2);
    // The flippers hang from the shoulder, and the negative turn swings them backwards. While
    // running, flap goes from 0.1 to 0.9; in Exit, 1.6 holds the near one about level. The far
    // flipper moves by only 0.7 of that, and the body painted next covers its root.
    cairo_save(cr);
    cairo_translate(cr, 0.03, -0.03);
    cairo_rotate(cr, -flap * 0.7);
    artkit::ellipsePath(cr, 0.0, 0.04, 0.018, 0.05);
    outlined(cr, shade(ink, 0.85));
    cairo_restore(cr);
    artkit::ellipsePath(cr, 0, 0.0, 0.075, 0.11);
    fillRadialOutlined(cr, shade(ink, 1.35), ink, -0.02, -0.05, 0.14);
    artkit::ellipsePath(cr, -0.028, 0.022, 0.045, 0.08);
    fillLinear(cr, pal::WHITE, hex("#dfe7f5"), 0, -0.05, 0, 0.1);
    // Face.
    artkit::ellipsePath(cr, -0.03, -0.06, 0.035, 0.03);
    fillPlain(cr, pal::WHITE);
    eye(cr, -0.035, -0.063, 0.009, mode != Mode::Run, mode == Mode::Around);
    cairo_move_to(cr, -0.05, -0.05);
    cairo_line_to(cr, -0.1, -0.04);
    cairo_line_to(cr, -0.05, -0.03);
    cairo_close_path(cr);
    outlined(cr, hex("#ff9a2a"), LINE * 0.7);
    // The near flipper is painted last so that it lies over the belly.
    cairo_save(cr);
    cairo_translate(cr, 0.005, -0.02);
    cairo_rotate(cr, -flap);
    artkit::ellipsePath(cr, 0.0, 0.045, 0.02, 0.055);
    outlined(cr, ink);
    cairo_restore(cr);
    cairo_restore(cr);
}

// ---- beaver ----
void drawBeaverBody(cairo_t* cr, bool alarmed, Mode mode) {
    // alarmed raises the tail and paws and widens the eyes. mode is read only for the eyes, which
    // turn to crosses in Around.
    const Rgba fur = hex("#8c5a30");
    // Paddle tail behind.
    cairo_save(cr);
    cairo_translate(cr, 0.07, 0.07);
    // The tail sticks out to the right of its root, so a more negative turn lifts it higher.
    cairo_rotate(cr, alarmed ? -0.9 : -0.4);
    artkit::ellipsePath(cr, 0.05, 0, 0.055, 0.024);
    outlined(cr, hex("#5d4a4a"));
    // Starts an empty path so that the thin stroke below holds only the five slanted marks.
    cairo_new_path(cr);
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, 0.02 + i * 0.012, -0.02);
        cairo_line_to(cr, 0.03 + i * 0.012, 0.02);
    }
    artkit::setColour(cr, hex("#7a6464"));
    cairo_set_line_width(cr, 0.003);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Body and belly.
    artkit::ellipsePath(cr, 0.01, 0.03, 0.07, 0.085);
    fillRadialOutlined(cr, shade(fur, 1.15), shade(fur, 0.85), -0.02, 0.0, 0.12);
    artkit::ellipsePath(cr, -0.02, 0.045, 0.04, 0.06);
    fillPlain(cr, hex("#c4935e"));
    // Head.
    const double hx = -0.015, hy = -0.07;
    // The ear goes before the head, which covers its lower part.
    circlePath(cr, hx + 0.035, hy - 0.045, 0.015);
    outlined(cr, fur);
    circlePath(cr, hx, hy, 0.058);
    fillRadialOutlined(cr, shade(fur, 1.15), shade(fur, 0.85), hx - 0.02, hy - 0.02, 0.09);
    artkit::ellipsePath(cr, hx - 0.04, hy + 0.018, 0.03, 0.024);
    outlined(cr, hex("#c4935e"), LINE * 0.8);
    artkit::ellipsePath(cr, hx - 0.066, hy + 0.006, 0.012, 0.009);
    fillPlain(cr, hex("#3a2522"));
    // Big orange teeth.
    artkit::roundedRectPath(cr, hx - 0.05, hy + 0.035, 0.022, 0.024, 0.004);
    outlined(cr, hex("#ffb24a"), LINE * 0.6);
    // The gap runs down the middle of the single tooth shape: its left edge is at hx - 0.05 and
    // half its 0.022 width is 0.011, which gives hx - 0.039.
    cairo_move_to(cr, hx - 0.039, hy + 0.036);
    cairo_line_to(cr, hx - 0.039, hy + 0.058);
    artkit::setColour(cr, hex("#c97a1a"));
    cairo_set_line_width(cr, 0.002);
    cairo_stroke(cr);
    eye(cr, hx - 0.018, hy - 0.018, 0.01, alarmed, mode == Mode::Around);
    // Little paws.
    const double pawUp = alarmed ? -0.04 : 0.0;
    // pawUp is negative when alarmed, which raises both paws, as y grows downwards.
    circlePath(cr, -0.045, 0.02 + pawUp, 0.016);
    outlined(cr, shade(fur, 0.9));
    circlePath(cr, -0.005, 0.025 + pawUp, 0.016);
    outlined(cr, fur);
    artkit::ellipsePath(cr, -0.03, 0.11, 0.028, 0.012);
    outlined(cr, hex("#5d4a4a"), LINE * 0.7);
}

void drawMound(cairo_t* cr, double w, double h, double crack) {
    // The base stays at y = 0.115 whatever the size. h is the height of the curve's handles, and
    // the curve itself rises to three quarters of that: for h = 0.05 the top is at 0.115 - 0.0375
    // = 0.0775.
    cairo_move_to(cr, -w / 2, 0.115);
    cairo_curve_to(cr, -w * 0.35, 0.115 - h, w * 0.35, 0.115 - h, w / 2, 0.115);
    cairo_close_path(cr);
    fillRadialOutlined(cr, pal::WHITE, hex("#cddbf0"), -0.02, 0.115 - h, w * 0.7);
    // A crack of 0 draws no lines; larger values spread the ends of the crack further sideways.
    if (crack > 0) {
        cairo_move_to(cr, -0.02 * crack, 0.115 - h * 0.9);
        cairo_line_to(cr, 0.005, 0.115 - h * 0.55);
        cairo_line_to(cr, -0.012, 0.115 - h * 0.3);
        cairo_move_to(cr, 0.005, 0.115 - h * 0.55);
        cairo_line_to(cr, 0.03 * crack, 0.115 - h * 0.45);
        artkit::setColour(cr, hex("#9fb4d6"));
        cairo_set_line_width(cr, 0.004);
        cairo_stroke(cr);
    }
}

// f must be from 0 to 8, since it indexes the nine-entry table.
void drawBeaverPop(cairo_t* cr, int f) {
    // 0-1: the snow heaves; 2-7: the beaver rises out of it; 8: on alert.
    const double emerge[9] = {0, 0, 0.15, 0.32, 0.5, 0.66, 0.8, 0.92, 1.0};
    const double e = emerge[f];
    const double moundH = f == 0 ? 0.035 : 0.05;
    if (e > 0) {
        cairo_save(cr);
        // Cuts the beaver off just below the top of the snow; the bottom edge works out at 0.115 -
        // moundH * 0.35, or 0.0975 for the larger mound. The clip is set before the shift, so it
        // stays in place while the beaver moves up through it.
        cairo_rectangle(cr, -0.2, -0.2, 0.4, 0.115 - moundH * 0.35 + 0.2);
        cairo_clip(cr);
        // At e = 0.5 the beaver is 0.1 units below its final place, and at e = 1 it stands at full
        // height.
        cairo_translate(cr, 0, (1 - e) * 0.2);
        drawBeaverBody(cr, f == 8, Mode::Run);
        cairo_restore(cr);
    }
    // Painted after the beaver so that the snow lies in front of it. The mound starts small,
    // swells and cracks in frame 1, then drops to 0.7 of its height once the beaver shows.
    drawMound(cr, f == 0 ? 0.16 : 0.2, moundH * (e > 0 ? 0.7 : 1.0), f == 1 ? 1.0 : 0.0);
    if (f >= 1 && f <= 4) {
        // Snow bits thrown up as it breaks out.
        for (int i = 0; i < 4; ++i) {
            // Four lumps fan out evenly about straight up, at 0.25 and 0.75 radians to each side.
            // Their distance grows from 0.06 in frame 1 to 0.12 in frame 4, so they seem to fly
            // outwards.
            const double a = -PI / 2 + (i - 1.5) * 0.5;
            const double d = 0.04 + 0.02 * f;
            circlePath(cr, std::cos(a) * d * 1.3, 0.08 + std::sin(a) * d, 0.01);
            outlined(cr, pal::SNOW, LINE * 0.6);
        }
    }
}

// ---- bird (a crow; faces right, the way it flies) ----
void drawBird(cairo_t* cr, double wing, bool startled, int featherPhase) {
    // The wing shape is used twice, before and after the body, so that one wing is behind and one
    // in front. startled adds the crest, the open beak and the wide eye; a featherPhase below zero
    // draws no loose feathers.
    const Rgba ink = hex("#3b4060");
    // Far wing.
    auto wingPath = [&](double ang, double scale) {
        cairo_save(cr);
        cairo_translate(cr, 0.0, -0.01);
        // The wing stretches to the left of its root. Callers pass the negated wing value, so a
        // positive wing brings the tip down and a negative one lifts it.
        cairo_rotate(cr, ang);
        cairo_scale(cr, scale, scale);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, -0.03, -0.03, -0.07, -0.05, -0.085, -0.02);
        cairo_line_to(cr, -0.07, -0.012);
        cairo_line_to(cr, -0.078, 0.0);
        cairo_line_to(cr, -0.06, 0.005);
        cairo_curve_to(cr, -0.04, 0.02, -0.02, 0.015, 0, 0);
        cairo_close_path(cr);
        // Restoring the turn and scale does not drop the path, which Cairo keeps apart from the
        // saved state. The caller can then outline it with an unscaled line width.
        cairo_restore(cr);
    };
    // The far wing is turned 0.2 further and drawn at 0.9 size, so that it shows beside the near
    // one.
    wingPath(-wing - 0.2, 0.9);
    outlined(cr, shade(ink, 0.8));
    // Tail.
    cairo_move_to(cr, -0.04, 0.0);
    cairo_line_to(cr, -0.085, 0.01);
    cairo_line_to(cr, -0.08, 0.03);
    cairo_line_to(cr, -0.035, 0.02);
    cairo_close_path(cr);
    outlined(cr, ink);
    // Body and head.
    artkit::ellipsePath(cr, 0.0, 0.005, 0.05, 0.035);
    fillRadialOutlined(cr, shade(ink, 1.5), ink, 0.01, -0.01, 0.07);
    circlePath(cr, 0.04, -0.02, 0.03);
    fillRadialOutlined(cr, shade(ink, 1.5), ink, 0.045, -0.03, 0.05);
    if (startled) {
        // Ruffled crest.
        cairo_move_to(cr, 0.03, -0.045);
        cairo_line_to(cr, 0.02, -0.075);
        cairo_line_to(cr, 0.038, -0.05);
        cairo_line_to(cr, 0.045, -0.08);
        cairo_line_to(cr, 0.05, -0.048);
        cairo_close_path(cr);
        outlined(cr, ink, LINE * 0.7);
    }
    // Beak.
    cairo_move_to(cr, 0.064, -0.028);
    // When startled the upper half of the beak tilts up, leaving room for the lower half drawn
    // below.
    cairo_line_to(cr, startled ? 0.1 : 0.098, startled ? -0.03 : -0.016);
    cairo_line_to(cr, 0.064, -0.01);
    cairo_close_path(cr);
    outlined(cr, hex("#ffbf3a"), LINE * 0.7);
    if (startled) {
        cairo_move_to(cr, 0.064, -0.012);
        cairo_line_to(cr, 0.092, 0.0);
        cairo_line_to(cr, 0.064, -0.004);
        cairo_close_path(cr);
        outlined(cr, hex("#ffbf3a"), LINE * 0.6);
    }
    eye(cr, 0.048, -0.028, 0.008, startled);
    // Near wing.
    wingPath(-wing, 1.0);
    // Lighter than the body, so that the near wing stands out against it.
    outlined(cr, shade(ink, 1.15));
    // Feet tucked.
    cairo_move_to(cr, -0.005, 0.038);
    cairo_line_to(cr, -0.01, 0.05);
    cairo_move_to(cr, 0.01, 0.038);
    cairo_line_to(cr, 0.006, 0.05);
    artkit::setColour(cr, hex("#e39a2a"));
    cairo_set_line_width(cr, 0.004);
    cairo_stroke(cr);
    if (featherPhase >= 0) {
        for (int i = 0; i < 3; ++i) {
            // The feathers start 1.1 radians apart, and each phase turns them by 0.4 and moves
            // them 0.012 further out: from 0.05 at phase 0 to 0.086 at phase 3.
            const double a = -1.2 + i * 1.1 + featherPhase * 0.4;
            const double d = 0.05 + 0.012 * featherPhase;
            cairo_save(cr);
            cairo_translate(cr, std::cos(a) * d, std::sin(a) * d * 0.9);
            // The extra featherPhase turns each feather faster than it moves round, so it tumbles.
            cairo_rotate(cr, a + featherPhase);
            artkit::ellipsePath(cr, 0, 0, 0.012, 0.004);
            outlined(cr, shade(ink, 1.3), 0.002);
            cairo_restore(cr);
        }
    }
}

}  // namespace

// Each call to addDayNight adds two jobs, 70 in all. The drawing functions run after this method
// has returned, so they hold copies of the frame number or wing angle, never references to the
// loop's variables.
void addCreatureJobs(std::vector<Job>& jobs) {
    const std::string dir = "Sprites/Creatures/";
    // Run and pop-up frames have moonlit twins too: at night the creatures run
    // down the slope in the same light as everything else.
    for (int f = 0; f < 6; ++f) {
        // The phase f / 6.0 stops at 5/6, because phase 1 would repeat the first frame and make
        // the run hesitate.
        addDayNight(jobs, numbered(dir + "Moose/sf", f), 0.62, 0.56, [f](cairo_t* cr, Rng&) {
            cairo_translate(cr, 0.0, 0.02);
            drawMoose(cr, f / 6.0, Mode::Run);
        });
        addDayNight(jobs, numbered(dir + "Penguin/sf", f), 0.26, 0.3, [f](cairo_t* cr, Rng&) {
            cairo_translate(cr, 0.005, 0.02);
            drawPenguin(cr, f / 6.0, Mode::Run);
        });
    }
    // Carried: the moose rides deep in the ball on its back, legs kicking out.
    addDayNight(jobs, dir + "Moose/around", 0.7, 0.7, [](cairo_t* cr, Rng&) {
        cairo_rotate(cr, PI);
        // This shift comes after the half turn, so its direction is turned as well: a positive y
        // moves the moose up in the picture.
        cairo_translate(cr, 0, 0.1);
        drawMoose(cr, 0, Mode::Around);
    });
    addDayNight(jobs, dir + "Moose/exit", 0.7, 0.7, [](cairo_t* cr, Rng&) {
        // Tilts the moose anticlockwise, which lowers its head on the left. The beaver's exit
        // picture turns the same way, the penguin's the other way.
        cairo_rotate(cr, -0.35);
        drawMoose(cr, 0, Mode::Exit);
    });
    // Penguin and beaver are turned half round by the game while carried,
    // so their carried pictures are upside down.
    addDayNight(jobs, dir + "Penguin/around", 0.26, 0.3, [](cairo_t* cr, Rng&) {
        cairo_rotate(cr, PI);
        drawPenguin(cr, 0, Mode::Around);
    });
    addDayNight(jobs, dir + "Penguin/exit", 0.3, 0.3, [](cairo_t* cr, Rng&) {
        cairo_rotate(cr, 0.6);
        drawPenguin(cr, 0, Mode::Exit);
    });
    for (int f = 0; f < 9; ++f) {
        // The nine frames match the nine steps that drawBeaverPop has in its table.
        addDayNight(jobs, numbered(dir + "Beaver/sf", f), 0.26, 0.26, [f](cairo_t* cr, Rng&) { drawBeaverPop(cr, f); });
    }
    addDayNight(jobs, dir + "Beaver/around", 0.3, 0.3, [](cairo_t* cr, Rng&) {
        cairo_rotate(cr, PI);
        drawBeaverBody(cr, true, Mode::Around);
    });
    addDayNight(jobs, dir + "Beaver/exit", 0.3, 0.3, [](cairo_t* cr, Rng&) {
        cairo_rotate(cr, -0.7);
        drawBeaverBody(cr, true, Mode::Exit);
    });
    // One wing beat: well down, slightly down, up, slightly down. The last value leads back into
    // the first, so the flight loops.
    const double flap[4] = {0.9, 0.3, -0.5, 0.2};
    for (int f = 0; f < 4; ++f) {
        const double w = flap[f];
        addDayNight(jobs, numbered(dir + "Bird/fly", f), 0.22, 0.2, [w](cairo_t* cr, Rng&) { drawBird(cr, w, false, -1); });
        // The startled crow flaps between two extremes, down at 1.3 and slightly up at -0.2. The
        // frame number also serves as the feather phase, so the feathers drift outwards over the
        // four frames.
        const double sw = f % 2 == 0 ? 1.3 : -0.2;
        addDayNight(jobs, numbered(dir + "Bird/startle", f), 0.22, 0.2,
                    [sw, f](cairo_t* cr, Rng&) { drawBird(cr, sw, true, f); });
    }
}

}  // namespace artgen
