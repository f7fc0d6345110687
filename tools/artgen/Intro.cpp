// The maker's intro cartoon (31 full-screen pictures, 1920 x 1080: the whole
// 16:9 screen at the game's scale) and the house advert picture.
//
// The story follows the intro's timing and sound cues: the bear dozes in the
// snow, wakes with a gasp, a snowflake lands on its nose; it blows the flake
// away twice, the flake keeps coming back, and a huge sneeze knocks the bear
// flat on its back with a groan. The letters of "Zentavo" pop up one by one and
// the bear sits up and waves while the jingle plays.

#include "tools/artgen/Bear.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace artgen {

using artkit::hex;
using artkit::shade;
using artkit::withAlpha;
namespace pal = artkit::palette;

namespace {

// At 3.56 units for 1920 pixels, one unit is about 540 pixels, and 1080 / 540 gives the height of
// 2.0 below. The height is typed in as a number, so unlike the width it does not follow a change
// of PPU.
constexpr double SCREEN_W = 1920.0 / PPU;  // 3.56 units
constexpr double SCREEN_H = 2.0;
// Bear units times this give picture units. bear() and noseOf() both go through this scale and the
// position below, so the flake, cheeks and breath stay at the nose when either is changed.
constexpr double BEAR_SCALE = 3.2;
const double BEAR_X = -0.15, BEAR_Y = 0.1;  // picture coordinates (y down)

// Paints the whole picture from back to front, with the origin in the middle of the screen: sky,
// far hills, pines, then the near ground. It covers whatever was there, so drawIntro has to call
// it before drawing anything else.
void backdrop(cairo_t* cr) {
    const double hw = SCREEN_W / 2, hh = SCREEN_H / 2;
    cairo_rectangle(cr, -hw, -hh, SCREEN_W, SCREEN_H);
    fillLinear(cr, hex("#5fb6ee"), hex("#e3f5ff"), 0, -hh, 0, 0.4);
    // Far hills with pines.
    cairo_move_to(cr, -hw, 0.25);
    // 61 points run from the left edge (i = 0) to the right edge (i = 60). The two sines can move
    // the ridge by at most 0.13, so it stays between y = 0.05 and y = 0.31.
    for (int i = 0; i <= 60; ++i) {
        const double x = -hw + SCREEN_W * i / 60;
        cairo_line_to(cr, x, 0.18 - 0.08 * std::sin(x * 1.7 + 0.5) - 0.05 * std::sin(x * 4.1));
    }
    cairo_line_to(cr, hw, hh);
    cairo_line_to(cr, -hw, hh);
    cairo_close_path(cr);
    fillLinear(cr, hex("#dfe8f8"), hex("#c8d6ee"), 0, 0.0, 0, 0.6);
    // The generator is made anew with the same seed on each call, so the 31 pictures get identical
    // pines. A seed that varied would make the wood jump about from picture to picture.
    Rng rng(31);
    for (int i = 0; i < 22; ++i) {
        // Each pine has its own slot, 1/22 of the width or about 0.16 units, and stands between
        // 10% and 90% of it. Neighbours are therefore at least a fifth of a slot apart, about 0.03
        // units.
        const double x = -hw + SCREEN_W * (i + rng.uniform(0.1, 0.9)) / 22;
        // This is the ridge formula again with 0.2 in place of 0.18, which puts the foot 0.02
        // below the skyline. Change the two together, or the pines will float above the hills or
        // sink into them.
        const double base = 0.2 - 0.08 * std::sin(x * 1.7 + 0.5) - 0.05 * std::sin(x * 4.1);
        const double h = rng.uniform(0.22, 0.36);
        // Three overlapping triangles, wider towards the bottom: half widths 0.16h, 0.26h and
        // 0.36h. The lowest ends at 0.54h + 0.42h = 0.96h below the tip. With h at most 0.36 that
        // leaves a gap of 0.0144 above base, less than the 0.02 sunk into the hill, so no gap
        // shows under the middle of the tree.
        for (int t = 0; t < 3; ++t) {
            const double top = base - h + t * h * 0.27;
            const double half = h * (0.16 + 0.1 * t);
            cairo_move_to(cr, x, top);
            cairo_line_to(cr, x + half, top + h * 0.42);
            cairo_line_to(cr, x - half, top + h * 0.42);
            cairo_close_path(cr);
        }
        fillPlain(cr, hex("#5f9a90"));
        // The snowy tip is slightly wider than the tree under it: at 0.15h below the top the green
        // is about 0.057h to either side and the snow 0.07h, so no green rim shows.
        cairo_move_to(cr, x, base - h);
        cairo_line_to(cr, x + h * 0.07, base - h + h * 0.15);
        cairo_line_to(cr, x - h * 0.07, base - h + h * 0.15);
        cairo_close_path(cr);
        fillPlain(cr, pal::SNOW);
    }
    // The bear's snowy ground.
    cairo_move_to(cr, -hw, 0.8);
    cairo_curve_to(cr, -0.8, 0.7, 0.8, 0.74, hw, 0.66);
    cairo_line_to(cr, hw, hh);
    cairo_line_to(cr, -hw, hh);
    cairo_close_path(cr);
    fillLinear(cr, pal::WHITE, hex("#d3e0f3"), 0, 0.65, 0, hh);
    // The line belongs on the upper edge alone, so the same curve is laid again as an open path;
    // stroking the closed ground shape would also line its sides and bottom. The numbers must
    // match the curve above.
    cairo_move_to(cr, -hw, 0.8);
    cairo_curve_to(cr, -0.8, 0.7, 0.8, 0.74, hw, 0.66);
    artkit::setColour(cr, hex("#a9bfe0"));
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
}

// Where the tip of the bear's nose is in the picture, for a standing pose.
Pt noseOf(const BearPose& b) {
    // Offsets here are in bear units: the nose is first taken relative to the point the head turns
    // about, then rotated, then moved and scaled exactly as bear() does. Of the pose, x, y and
    // head are read; lean, spin, squash and pivotY have no effect on the result.
    const double nx = -0.105 * 1.12, ny = 0.004 * 1.12;
    const double t = -b.head;
    const double hx = 0.012 - 0.028 + nx * std::cos(t) - ny * std::sin(t);
    const double hy = 0.09 - 0.16 + nx * std::sin(t) + ny * std::cos(t);
    // With x, y and head all zero, hx = -0.1336 and hy = -0.0655, so the nose is at about (-0.58,
    // -0.11) in the picture, left of the bear's origin. Breath and sneeze therefore travel to the
    // left.
    return {BEAR_X + (b.x + hx) * BEAR_SCALE, BEAR_Y + (b.y + hy) * BEAR_SCALE};
}

// Draws six arms 60 degrees apart, each with two barbs that leave it at 0.55r and reach 0.3r at
// 0.8 radians to either side. Line widths are fractions of r too, so the flake keeps its look at
// any size.
void bigFlake(cairo_t* cr, double x, double y, double r, double turn) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, turn);
    // cairo_save does not put the current path aside, so anything the caller left in it would be
    // stroked along with the flake.
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i) {
        const double a = PI * i / 3;
        const double cx = std::cos(a), cy = std::sin(a);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, cx * r, cy * r);
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, cx * r * 0.55, cy * r * 0.55);
            cairo_line_to(cr, cx * r * 0.55 + std::cos(a + s * 0.8) * r * 0.3, cy * r * 0.55 + std::sin(a + s * 0.8) * r * 0.3);
        }
    }
    artkit::setColour(cr, hex("#8fb0dc"));
    cairo_set_line_width(cr, r * 0.3);
    // The path is kept for a second, narrower stroke in white. The blue one is 0.3r wide and the
    // white 0.16r, which leaves a blue rim of 0.07r on both sides; with a plain stroke here the
    // white pass would have nothing to draw.
    cairo_stroke_preserve(cr);
    artkit::setColour(cr, pal::WHITE);
    cairo_set_line_width(cr, r * 0.16);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void bear(cairo_t* cr, const BearPose& b, double extraX = 0, double extraY = 0) {
    cairo_save(cr);
    cairo_translate(cr, BEAR_X + extraX, BEAR_Y + extraY);
    cairo_scale(cr, BEAR_SCALE, BEAR_SCALE);
    drawBear(cr, bearLook("Bear"), b);
    cairo_restore(cr);
}

// Three lines leave a point just left of and below the nose and fan out: 0.035 apart at the start,
// 0.09 apart at the end. The middle one ends len to the left and up above the nose, since y grows
// downwards; len 0.5 and up 0.35 end at (-0.5, -0.35) from it.
void blowLines(cairo_t* cr, Pt from, double len, double up) {
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, from.x - 0.05, from.y + 0.03 + i * 0.035);
        cairo_curve_to(cr, from.x - len * 0.4, from.y + i * 0.05 - up * 0.3, from.x - len * 0.7, from.y + i * 0.07 - up * 0.6,
                       from.x - len, from.y + i * 0.09 - up);
    }
    artkit::setColour(cr, withAlpha(hex("#ffffff"), 0.9));
    cairo_set_line_width(cr, 0.018);
    cairo_stroke(cr);
}

// Places the puffed cheek by the nose, so it follows the tilt of the head. Call it after bear(),
// which would otherwise paint over it, and before the flake goes on.
void cheeks(cairo_t* cr, const BearPose& b, double r) {
    const Pt n = noseOf(b);
    circlePath(cr, n.x + 0.13, n.y + 0.11, r);
    outlined(cr, shade(pal::FUR_BROWN, 1.1), LINE);
    circlePath(cr, n.x + 0.13, n.y + 0.1, r * 0.35);
    fillPlain(cr, withAlpha(hex("#ff7a7a"), 0.5));
}

// Shows the first letters of the word, 0 for none and 7 for all. While finished is false, the last
// one shown is a quarter larger and 0.05 higher, so it seems to spring up; in the next picture it
// has settled.
void logo(cairo_t* cr, int letters, double cx, double cy, bool finished) {
    const std::string word = "Zentavo";
    const double size = 0.42;
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t whole;
    cairo_text_extents(cr, word.c_str(), &whole);
    // The start is worked out from the width of the whole word, even when few letters are shown.
    // Centring just the visible ones would shift the word sideways with each new letter.
    double x = cx - whole.x_advance / 2;
    for (int i = 0; i < int(word.size()); ++i) {
        const std::string ch = word.substr(size_t(i), 1);
        cairo_text_extents_t e;
        cairo_text_extents(cr, ch.c_str(), &e);
        if (i < letters) {
            const bool newest = !finished && i == letters - 1;
            const double pop = newest ? 1.25 : 1.0;
            const double hop = std::sin(i * 1.3) * 0.02;
            outlinedText(cr, ch, x + e.x_advance / 2, cy + hop - (newest ? 0.05 : 0), size * pop,
                         i == 0 ? hex("#ff6b3d") : hex("#ffa03a"), hex("#7a2f1a"), 0.03);
        }
        x += e.x_advance;
    }
    cairo_restore(cr);
    if (finished) {
        // Steps of 1.3 radians put the five stars at 0 to 5.2, leaving 1.08 to close the circle,
        // so they go nearly evenly round a flat oval, 0.85 wide and 0.28 high from its centre.
        for (int i = 0; i < 5; ++i) {
            const double a = i * 1.3;
            const double sx = cx + std::cos(a) * 0.85, sy = cy + std::sin(a) * 0.28 - 0.02;
            starPath(cr, sx, sy, 0.05, 0.012, 4);
            fillPlain(cr, hex("#fff6c0"));
        }
        outlinedText(cr, "games", cx + 0.55, cy + 0.27, 0.12, hex("#4f86d8"), pal::WHITE, 0.02);
    }
}

// Draws one picture, idx 0 to 30, from nothing: backdrop, then a neutral pose of which each case
// changes what it needs. Nothing is carried over between pictures, so a movement that lasts
// several of them is worked out from idx.
void drawIntro(cairo_t* cr, int idx) {
    backdrop(cr);
    BearPose b;
    b.armNear = 0.1;
    b.elbowNear = 0.3;
    b.armFar = -0.1;
    b.legNear = 0.08;
    b.legFar = -0.08;
    b.kneeNear = b.kneeFar = 0.05;
    b.mouth = Mouth::Smile;
    b.eyes = Eyes::Open;
    const double flakeR = 0.065;
    // The flake's centre is 0.07 above the nose with arms 0.065 long, so it just rests on the tip.
    // Pass the same pose that was given to bear(), and call this afterwards so that the flake lies
    // on top.
    auto flakeOnNose = [&](const BearPose& p) {
        const Pt n = noseOf(p);
        bigFlake(cr, n.x, n.y - 0.07, flakeR, 0.3);
    };
    switch (idx) {
        case 0: {  // dozing
            b.eyes = Eyes::Closed;
            b.head = -0.12;
            b.mouth = Mouth::Flat;
            bear(cr, b);
            outlinedText(cr, "z", 0.15, -0.45, 0.14, pal::WHITE, hex("#6f8fc4"), 0.012);
            outlinedText(cr, "Z", 0.3, -0.62, 0.2, pal::WHITE, hex("#6f8fc4"), 0.014);
            break;
        }
        case 1:  // a gasp: awake
            b.eyes = Eyes::Wide;
            b.mouth = Mouth::Oh;
            bear(cr, b);
            break;
        case 2:
        case 3: {  // looks up at a falling flake
            b.head = 0.35;
            b.eyes = Eyes::Open;
            bear(cr, b);
            const Pt n = noseOf(b);
            // From picture 2 to 3 the flake goes from (0.09, -0.75) to (0.01, -0.40) relative to
            // the nose, so it falls and drifts in towards the tip, where picture 4 has it land.
            bigFlake(cr, n.x + 0.25 - idx * 0.08, n.y - 0.75 + (idx - 2) * 0.35, flakeR, idx * 0.4);
            break;
        }
        case 4: {  // it lands on the nose
            b.head = 0.15;
            b.eyes = Eyes::Open;
            b.mouth = Mouth::Flat;
            bear(cr, b);
            flakeOnNose(b);
            break;
        }
        case 5:
        case 6: {  // a cold shock
            b.head = 0.15;
            b.eyes = idx == 5 ? Eyes::Squint : Eyes::Wide;
            b.mouth = Mouth::Oh;
            b.armNear = idx == 6 ? 1.6 : 0.4;
            b.elbowNear = 1.2;
            bear(cr, b);
            flakeOnNose(b);
            break;
        }
        case 7:
        case 8:
        case 9: {  // filling the cheeks
            // Over the three pictures head goes 0.20, 0.24, 0.28 while the cheek radius below goes
            // 0.05, 0.062, 0.074, so the breath seems to fill up steadily.
            b.head = 0.2 + 0.04 * (idx - 7);
            b.eyes = idx == 9 ? Eyes::Squint : Eyes::Open;
            b.mouth = Mouth::Flat;
            bear(cr, b);
            cheeks(cr, b, 0.05 + 0.012 * (idx - 7));
            flakeOnNose(b);
            break;
        }
        case 10:
        case 11:
        case 12: {  // blows it away; it floats up and drifts back
            b.head = 0.3;
            b.eyes = idx == 10 ? Eyes::Closed : Eyes::Open;
            b.mouth = Mouth::Oh;
            bear(cr, b);
            const Pt n = noseOf(b);
            if (idx == 10) {
                blowLines(cr, n, 0.5, 0.35);
            }
            // Heights above the nose for pictures 10, 11 and 12: up, higher, then down again,
            // while the flake moves from 0.35 to 0.11 left of the nose. The index is idx - 10, so
            // another case label here needs another entry.
            const double up[3] = {0.45, 0.8, 0.55};
            bigFlake(cr, n.x - 0.35 + (idx - 10) * 0.12, n.y - up[idx - 10], flakeR, idx * 0.7);
            break;
        }
        case 13:
        case 14: {  // back on the nose: annoyed
            b.head = 0.12;
            b.eyes = Eyes::Squint;
            b.mouth = idx == 13 ? Mouth::Flat : Mouth::Grimace;
            b.armNear = 0.6;
            b.elbowNear = 1.5;
            bear(cr, b);
            flakeOnNose(b);
            break;
        }
        case 15: {
            b.head = 0.22;
            b.eyes = Eyes::Squint;
            b.mouth = Mouth::Flat;
            bear(cr, b);
            cheeks(cr, b, 0.07);
            flakeOnNose(b);
            break;
        }
        case 16: {  // blows again
            b.head = 0.3;
            b.eyes = Eyes::Closed;
            b.mouth = Mouth::Oh;
            bear(cr, b);
            const Pt n = noseOf(b);
            blowLines(cr, n, 0.45, 0.3);
            bigFlake(cr, n.x - 0.3, n.y - 0.35, flakeR, 2.0);
            break;
        }
        case 17:
        case 18: {  // the flake comes back; the nose tickles
            b.head = idx == 17 ? 0.2 : 0.1;
            b.eyes = idx == 17 ? Eyes::Wide : Eyes::Squint;
            b.mouth = idx == 17 ? Mouth::Oh : Mouth::Grimace;
            bear(cr, b);
            if (idx == 17) {
                const Pt n = noseOf(b);
                // Takes up the drift of the earlier blow: 0.05 to the left and 0.2 above, the last
                // step before the flake settles on the nose in the next picture.
                bigFlake(cr, n.x - 0.05, n.y - 0.2, flakeR, 2.5);
            } else {
                flakeOnNose(b);
                const Pt n = noseOf(b);
                for (int i = 0; i < 3; ++i) {
                    cairo_move_to(cr, n.x - 0.07 - i * 0.02, n.y - 0.02 + i * 0.04);
                    cairo_line_to(cr, n.x - 0.12 - i * 0.03, n.y - 0.03 + i * 0.05);
                }
                artkit::setColour(cr, hex("#6f8fc4"));
                cairo_set_line_width(cr, 0.012);
                cairo_stroke(cr);
            }
            break;
        }
        case 19: {  // "ah..."
            b.head = 0.45;
            b.lean = -0.12;
            b.eyes = Eyes::Closed;
            b.mouth = Mouth::Open;
            b.armNear = 0.5;
            b.armFar = 0.4;
            bear(cr, b);
            flakeOnNose(b);
            outlinedText(cr, "Ah...", 0.6, -0.55, 0.16, pal::WHITE, hex("#6f8fc4"), 0.016);
            break;
        }
        case 20: {  // ...CHOO!
            b.head = -0.35;
            b.lean = 0.35;
            b.eyes = Eyes::Squint;
            b.mouth = Mouth::Open;
            b.armNear = -0.6;
            b.armFar = -0.8;
            bear(cr, b);
            const Pt n = noseOf(b);
            // A fixed seed gives the same spray on each run. The angle lies within 0.6 radians of
            // straight left, and the height is pressed to 0.6, which makes a flat cone pointing
            // away from the nose.
            Rng rng(2020);
            for (int i = 0; i < 14; ++i) {
                const double a = PI + rng.uniform(-0.6, 0.6);
                const double d = rng.uniform(0.1, 0.7);
                circlePath(cr, n.x + std::cos(a) * d, n.y + std::sin(a) * d * 0.6, rng.uniform(0.015, 0.04));
                outlined(cr, pal::SNOW, LINE);
            }
            outlinedText(cr, "ACHOO!", -1.0, -0.5, 0.3, pal::WHITE, hex("#e5483f"), 0.03);
            break;
        }
        case 21: {  // blown backwards by its own sneeze
            b.spin = 0.6;
            b.pivotY = -0.02;
            b.eyes = Eyes::Wide;
            b.mouth = Mouth::Open;
            b.armNear = 3.4;
            b.armFar = 2.5;
            b.legNear = 1.0;
            b.legFar = 0.7;
            bear(cr, b, 0.25, -0.08);
            // Speed lines in fixed picture coordinates, not tied to noseOf(), because this pose is
            // spun and shifted. Each is 0.12 lower and 0.05 further left than the one before.
            for (int i = 0; i < 4; ++i) {
                cairo_move_to(cr, -0.75 - i * 0.05, -0.2 + i * 0.12);
                cairo_line_to(cr, -0.4 - i * 0.05, -0.22 + i * 0.12);
            }
            artkit::setColour(cr, withAlpha(pal::WHITE, 0.9));
            cairo_set_line_width(cr, 0.02);
            cairo_stroke(cr);
            break;
        }
        default: {  // flat on its back; the logo pops up letter by letter
            const bool finished = idx == 30;
            if (!finished) {
                b.spin = 1.45;
                b.pivotY = 0.02;
                b.y = 0.03;
                b.squash = 0.95;
                b.eyes = Eyes::Dizzy;
                b.mouth = idx == 22 ? Mouth::Open : Mouth::Grimace;
                b.armNear = 2.7;
                b.armFar = 2.2;
                b.legNear = 1.3;
                b.kneeNear = 0.4;
                b.legFar = 1.0;
                // Pictures 22 to 29 pass 6, 7, 0, 1, 2, 3, 4, 5, so no two of them get the same
                // value.
                b.stars = idx % 8;
                cairo_save(cr);
                cairo_translate(cr, -0.95, 0.42);
                cairo_scale(cr, 0.62, 0.62);
                // Cancels the move that bear() makes itself, so the bear's origin lands exactly on
                // (-0.95, 0.42), at 0.62 x 3.2 = 1.98 times its own size. Without this it would be
                // off by 0.62 times BEAR_X and BEAR_Y.
                cairo_translate(cr, -BEAR_X, -BEAR_Y);
                bear(cr, b);
                cairo_restore(cr);
            } else {
                // Sitting up, waving.
                b.legNear = 1.5;
                b.kneeNear = -0.1;
                b.legFar = 1.3;
                b.kneeFar = -0.1;
                b.armNear = 0.5;
                b.elbowNear = 0.8;
                b.armFar = 3.5;
                b.elbowFar = -0.6;
                b.eyes = Eyes::Happy;
                b.mouth = Mouth::Grin;
                b.y = 0.04;
                cairo_save(cr);
                cairo_translate(cr, -1.3, 0.38);
                cairo_scale(cr, 0.62, 0.62);
                cairo_translate(cr, -BEAR_X, -BEAR_Y);
                bear(cr, b);
                cairo_restore(cr);
            }
            // Picture 22 has no letters yet, 23 has one, and 29 has all seven with the last still
            // popped up. Picture 30 shows the same seven at rest, with the stars and the small
            // second word.
            logo(cr, finished ? 7 : std::max(0, idx - 22), 0.4, -0.3, finished);
            break;
        }
    }
}

// Draws in a 2 x 1 unit area around the origin, the size that addPromoJobs asks for; change hw and
// hh together with it. It calls drawBear directly because bear() would bring in the intro's
// position and scale.
void houseAd(cairo_t* cr) {
    const double hw = 1.0, hh = 0.5;
    cairo_rectangle(cr, -hw, -hh, 2 * hw, 2 * hh);
    fillLinear(cr, hex("#5fb6ee"), hex("#e3f5ff"), 0, -hh, 0, hh);
    cairo_move_to(cr, -hw, 0.3);
    cairo_curve_to(cr, -0.4, 0.2, 0.3, 0.34, hw, 0.1);
    cairo_line_to(cr, hw, hh);
    cairo_line_to(cr, -hw, hh);
    cairo_close_path(cr);
    fillLinear(cr, pal::WHITE, hex("#d3e0f3"), 0, 0.1, 0, hh);
    // The bear on its ball.
    circlePath(cr, -0.5, 0.12, 0.3);
    fillRadialOutlined(cr, pal::WHITE, hex("#b9cbe6"), -0.6, 0.0, 0.45);
    BearPose b;
    b.lean = 0.2;
    b.legNear = 0.6;
    b.kneeNear = 0.3;
    b.legFar = -0.6;
    b.kneeFar = 0.9;
    b.armNear = -0.6;
    b.elbowNear = 1.0;
    b.armFar = 0.6;
    b.mouth = Mouth::Grin;
    cairo_save(cr);
    cairo_translate(cr, -0.5, -0.28);
    cairo_scale(cr, 1.05, 1.05);
    drawBear(cr, bearLook("Bear"), b);
    cairo_restore(cr);
    outlinedText(cr, "Skellow", 0.38, -0.28, 0.2, hex("#ffffff"), hex("#2f5fa8"), 0.03);
    outlinedText(cr, "Brumb", 0.38, -0.08, 0.2, hex("#ffffff"), hex("#2f5fa8"), 0.03);
    // The button runs from x 0.1 to 0.66 and y 0.1 to 0.26, so its middle is (0.38, 0.18), where
    // the words are put. The corner radius is half the height, which makes the ends fully round.
    artkit::roundedRectPath(cr, 0.1, 0.1, 0.56, 0.16, 0.08);
    fillLinear(cr, hex("#7be07a"), hex("#3fae4a"), 0, 0.1, 0, 0.26);
    artkit::roundedRectPath(cr, 0.1, 0.1, 0.56, 0.16, 0.08);
    artkit::setColour(cr, hex("#2a7a34"));
    cairo_set_line_width(cr, 0.01);
    cairo_stroke(cr);
    outlinedText(cr, "PLAY FREE!", 0.38, 0.18, 0.085, pal::WHITE, hex("#2a7a34"), 0.014);
}

}  // namespace

// Queues the pictures with sizes in pixels, so they fill the screen exactly with no rounding from
// units. File names count from 1 and drawIntro from 0: bear_intro1 is idx 0 and bear_intro31 is
// idx 30.
void addIntroJobs(std::vector<Job>& jobs) {
    for (int i = 0; i < 31; ++i) {
        Job job;
        char path[64];
        std::snprintf(path, sizeof path, "ZentavoIntro/bear_intro%d", i + 1);
        job.path = path;
        job.widthPx = 1920;
        job.heightPx = 1080;
        // i is captured by value, since the job keeps the function after the loop has moved on.
        // The generator handed in is ignored; the scenes that scatter things seed their own.
        job.draw = [i](cairo_t* cr, Rng&) { drawIntro(cr, i); };
        jobs.push_back(std::move(job));
    }
}

void addPromoJobs(std::vector<Job>& jobs) {
    addUnits(jobs, "Sprites/Ads/house_ad", 2.0, 1.0, [](cairo_t* cr, Rng&) { houseAd(cr); });
}

}  // namespace artgen
