/*
 * Draws a cartoon bear with cairo, side on and facing left (-x, with y growing downwards), in a
 * choice of looks and in whatever pose it is given. A look supplies colours, sizes and flags for
 * extra details, while a pose supplies joint angles, expressions and effects. The looks are built
 * once and found by name; drawBear then sets the overall transform and hands over to helpers that
 * paint from the far side to the near side. Later paint covers earlier paint, so the order of
 * calls decides what is in front. Angles are in radians.
 */
#include "tools/artgen/Bear.h"

#include <cmath>

namespace artgen {

using artkit::hex;
using artkit::shade;
using artkit::withAlpha;

namespace {

constexpr double BL = 0.0065;  // bear outline

// Limbs and ears start out in the fur colour, so a look with other colours there has to set them
// after this call, as the panda does. The same goes for the flags and scales.
BearLook makeLook(const std::string& name, const char* fur, const char* muzzle, const char* belly, const char* earIn,
                  const char* nose) {
    BearLook l;
    l.name = name;
    l.fur = hex(fur);
    l.muzzle = hex(muzzle);
    l.belly = hex(belly);
    l.earInner = hex(earIn);
    l.nose = hex(nose);
    l.limbs = l.fur;
    l.ears = l.fur;
    return l;
}

// The order matters at one place: bearLook falls back to the first entry, so "Bear" has to stay at
// the front.
std::vector<BearLook> buildLooks() {
    std::vector<BearLook> v;
    v.push_back(makeLook("Bear", "#9a6337", "#e2b27a", "#d9a66f", "#e9a98a", "#3a2a24"));
    {
        BearLook k = makeLook("KualaBear", "#9aa1ab", "#c9ced6", "#ebe7df", "#f4f1ec", "#34323c");
        k.earScale = 1.85;
        k.koala = true;
        v.push_back(k);
    }
    const char* gummies[3][4] = {{"GummyGreenBear", "#46cc5e", "#8be89a", "#7ee08e"},
                                 {"GummyOrangeBear", "#ff9526", "#ffc275", "#ffb458"},
                                 {"GummyRedBear", "#f23d3d", "#ff8a84", "#ff7a74"}};
    for (auto& g : gummies) {
        // The three gummies share one recipe. For the green one the fur is #46cc5e, and #8be89a
        // serves as both muzzle and inner ear. The fur colour passed for the nose is a placeholder
        // that the next line replaces with a darker shade of it.
        BearLook b = makeLook(g[0], g[1], g[2], g[3], g[2], g[1]);
        b.nose = shade(hex(g[1]), 0.6);
        b.gummy = true;
        v.push_back(b);
    }
    {
        BearLook t = makeLook("TeddyBear", "#c98b52", "#f2d6a8", "#efcf9c", "#f2d6a8", "#3b2418");
        t.teddy = true;
        v.push_back(t);
    }
    {
        BearLook p = makeLook("PandaBear", "#f7f7f4", "#ffffff", "#ffffff", "#3a3a44", "#25252d");
        p.limbs = hex("#2e2e38");
        p.ears = hex("#2e2e38");
        p.panda = true;
        v.push_back(p);
    }
    {
        BearLook g = makeLook("GrizzlyBear", "#6a4529", "#b08257", "#8a5e3a", "#c58d73", "#2a1c16");
        g.grizzly = true;
        g.size = 1.0;
        v.push_back(g);
    }
    {
        BearLook b = makeLook("BareBear", "#f3b2a0", "#fbd2c6", "#f9c6b8", "#e58b80", "#b85a55");
        b.bare = true;
        v.push_back(b);
    }
    return v;
}

struct V2 {
    double x, y;
};
// With a = 0 this gives (0, 1), straight down; a = PI / 2 gives (-1, 0), straight ahead; a = PI
// gives (0, -1), straight up. The result has length 1, so callers can multiply it by a bone
// length.
V2 dirOf(double a) {  // angle from straight down, positive forward (to -x)
    return {-std::sin(a), std::cos(a)};
}

// Cairo does not keep the current path in its saved state, so the ellipse survives cairo_restore
// while the turn and shift are dropped. The caller can then stroke or fill it under its own
// transform.
void ellipseAt(cairo_t* cr, double x, double y, double rx, double ry, double turn = 0) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, turn);
    artkit::ellipsePath(cr, 0, 0, rx, ry);
    cairo_restore(cr);
}

// Stroke-then-fill: several shapes read as one outlined silhouette.
template <typename F>
void fillUnion(cairo_t* cr, Rgba fill, F build, double line = BL) {
    build();
    artkit::setColour(cr, shade(fill, 0.55));
    cairo_set_line_width(cr, 2 * line);
    cairo_stroke(cr);
    build();
    artkit::setColour(cr, fill);
    cairo_fill(cr);
}

void dashedLine(cairo_t* cr, const std::vector<Pt>& pts, Rgba c, double w) {
    // Dash and gap grow with the line: a width of 0.0025 gives dashes of 0.0055 and gaps of 0.004.
    // The save and restore keep the dash pattern from reaching later strokes.
    const double dash[] = {w * 2.2, w * 1.6};
    cairo_save(cr);
    cairo_set_dash(cr, dash, 2, 0);
    smoothOpen(cr, pts);
    artkit::setColour(cr, c);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Works forward from the hip: thigh of 0.052 to the knee, then shin of 0.048 to the ankle, each
// placed from the joint before it. The far leg is darker so that it reads as being behind the
// body.
void drawLeg(cairo_t* cr, const BearLook& look, V2 hip, double a, double knee, bool far) {
    const Rgba c = far ? shade(look.limbs, 0.82) : look.limbs;
    const V2 d1 = dirOf(a);
    const V2 k{hip.x + d1.x * 0.052, hip.y + d1.y * 0.052};
    // The knee angle is subtracted, so a positive value bends the shin backwards. With a = 0.5 and
    // knee = 0.3 the shin hangs at 0.2, while drawArm adds its elbow angle and so bends the
    // forearm forwards.
    const double a2 = a - knee;
    const V2 d2 = dirOf(a2);
    const V2 f{k.x + d2.x * 0.048, k.y + d2.y * 0.048};
    limb(cr, {{hip.x, hip.y}, {k.x, k.y}, {f.x, f.y}}, 0.023, c, BL);
    // The foot points forward, at right angles to the shin.
    cairo_save(cr);
    cairo_translate(cr, f.x, f.y);
    cairo_rotate(cr, -a2);
    artkit::ellipsePath(cr, -0.012, 0.006, 0.029, 0.017);
    outlined(cr, c, BL);
    if (look.panda || look.teddy) {
        artkit::ellipsePath(cr, -0.014, 0.01, 0.015, 0.008);
        fillPlain(cr, look.panda ? hex("#55555f") : look.muzzle);
    }
    if (look.grizzly) {
        for (int i = 0; i < 3; ++i) {
            // The foot ellipse ends at x = -0.041, so the claws sit right at its tip, stacked at y
            // = 0, 0.007 and 0.014.
            artkit::ellipsePath(cr, -0.04, 0.0 + i * 0.007, 0.005, 0.0025);
            fillPlain(cr, hex("#efe2c8"));
        }
    }
    cairo_restore(cr);
}

// Same chain as the leg, with 0.046 for the upper arm and 0.04 for the forearm. The paw circle
// goes on after the limb so that it covers the wrist end.
void drawArm(cairo_t* cr, const BearLook& look, V2 sh, double a, double elbow, bool far) {
    const Rgba c = far ? shade(look.limbs, 0.82) : look.limbs;
    const V2 d1 = dirOf(a);
    const V2 e{sh.x + d1.x * 0.046, sh.y + d1.y * 0.046};
    const V2 d2 = dirOf(a + elbow);
    const V2 p{e.x + d2.x * 0.04, e.y + d2.y * 0.04};
    limb(cr, {{sh.x, sh.y}, {e.x, e.y}, {p.x, p.y}}, 0.019, c, BL);
    circlePath(cr, p.x, p.y, 0.022);
    outlined(cr, c, BL);
    if (look.grizzly) {
        const V2 t = dirOf(a + elbow);
        for (int i = -1; i <= 1; ++i) {
            // The claws lie 0.02 beyond the paw centre along the forearm direction t, and are
            // spread by 0.006 along (t.y, -t.x), which is at right angles to it. The atan2 turn
            // points their long axis along the arm, so they follow it at any angle.
            ellipseAt(cr, p.x + t.x * 0.02 + i * 0.006 * t.y, p.y + t.y * 0.02 - i * 0.006 * t.x, 0.004, 0.0025,
                      std::atan2(t.y, t.x));
            fillPlain(cr, hex("#efe2c8"));
        }
    }
}

// The sizes are multiples of r, so the expressions scale together. There is no default case: a new
// Eyes value would draw nothing until it gets a case here.
void drawEye(cairo_t* cr, const BearLook& look, double x, double y, double r, Eyes eyes, bool far) {
    const Rgba ink = hex("#2a2230");
    if (far) {
        // The far eye is a little smaller for depth: 0.0095 becomes 0.00855.
        r *= 0.9;
    }
    cairo_save(cr);
    switch (eyes) {
        case Eyes::Open: {
            if (look.teddy) {
                circlePath(cr, x, y, r * 1.15);
                outlined(cr, hex("#1e1a20"), BL * 0.6);
            } else {
                ellipseAt(cr, x, y, r * 0.85, r * 1.1);
                fillPlain(cr, ink);
            }
            circlePath(cr, x - r * 0.3, y - r * 0.4, r * 0.35);
            fillPlain(cr, withAlpha(hex("#ffffff"), 0.95));
            break;
        }
        case Eyes::Wide: {
            circlePath(cr, x, y, r * 1.55);
            outlined(cr, hex("#ffffff"), BL * 0.7);
            circlePath(cr, x - r * 0.3, y, r * 0.6);
            fillPlain(cr, ink);
            break;
        }
        case Eyes::Closed:
        case Eyes::Happy: {
            // cairo_arc joins on from the current point if there is one, so the path is emptied
            // first to avoid a stray line into the eye.
            cairo_new_path(cr);
            if (eyes == Eyes::Happy) {
                // With y downwards, going up from 1.1 PI to 1.9 PI passes over the top and gives
                // an arch. The closed eye below runs backwards from 0.9 PI to 0.1 PI through the
                // bottom and gives a hanging curve. Each centre is shifted the other way to keep
                // the line near the eye's middle.
                cairo_arc(cr, x, y + r * 0.5, r * 1.1, PI * 1.1, PI * 1.9);
            } else {
                cairo_arc_negative(cr, x, y - r * 0.6, r * 1.1, PI * 0.9, PI * 0.1);
            }
            artkit::setColour(cr, ink);
            cairo_set_line_width(cr, r * 0.55);
            cairo_stroke(cr);
            break;
        }
        case Eyes::Squint: {
            cairo_move_to(cr, x - r * 1.1, y - r * 0.7);
            cairo_line_to(cr, x + r * 0.6, y);
            cairo_line_to(cr, x - r * 1.1, y + r * 0.7);
            artkit::setColour(cr, ink);
            cairo_set_line_width(cr, r * 0.5);
            cairo_stroke(cr);
            break;
        }
        case Eyes::Dizzy: {
            cairo_new_path(cr);
            // A spiral of two full turns in 40 straight steps, 18 degrees apiece. The radius grows
            // with t from 0 to 1.3 r, so the line starts exactly at the eye's centre.
            for (int i = 0; i <= 40; ++i) {
                const double t = i / 40.0;
                const double a = t * 4 * PI;
                const double rr = r * 1.3 * t;
                if (i == 0) {
                    cairo_move_to(cr, x, y);
                } else {
                    cairo_line_to(cr, x + std::cos(a) * rr, y + std::sin(a) * rr);
                }
            }
            artkit::setColour(cr, ink);
            cairo_set_line_width(cr, r * 0.4);
            cairo_stroke(cr);
            break;
        }
    }
    cairo_restore(cr);
}

// The point (x, y) is an anchor near the lip line, not the centre of the shape: most mouths reach
// further to the right of it, towards the cheek.
void drawMouth(cairo_t* cr, double x, double y, Mouth m) {
    const Rgba ink = hex("#4a2a2a");
    cairo_save(cr);
    switch (m) {
        case Mouth::Smile:
            cairo_new_path(cr);
            cairo_arc_negative(cr, x + 0.008, y - 0.012, 0.014, PI * 0.85, PI * 0.25);
            artkit::setColour(cr, ink);
            cairo_set_line_width(cr, 0.0042);
            cairo_stroke(cr);
            break;
        case Mouth::Flat:
            cairo_move_to(cr, x - 0.008, y);
            cairo_line_to(cr, x + 0.014, y - 0.002);
            artkit::setColour(cr, ink);
            cairo_set_line_width(cr, 0.004);
            cairo_stroke(cr);
            break;
        case Mouth::Open:
        case Mouth::Grin: {
            const double ry = m == Mouth::Open ? 0.017 : 0.011;
            cairo_new_path(cr);
            cairo_move_to(cr, x - 0.012, y - 0.004);
            // The control points lie 1.6 ry below the anchor, but the curve does not reach them.
            // At its middle it is about 1.2 ry - 0.001 down, so Open (0.017) drops about 0.019 and
            // Grin (0.011) about 0.012.
            cairo_curve_to(cr, x - 0.008, y + ry * 1.6, x + 0.016, y + ry * 1.6, x + 0.018, y - 0.006);
            cairo_close_path(cr);
            outlined(cr, hex("#7a2f36"), 0.003);
            ellipseAt(cr, x + 0.004, y + ry * 0.8, 0.008, 0.0045);
            fillPlain(cr, hex("#f07a86"));
            if (m == Mouth::Grin) {
                cairo_rectangle(cr, x - 0.008, y - 0.004, 0.02, 0.005);
                fillPlain(cr, hex("#ffffff"));
            }
            break;
        }
        case Mouth::Oh:
            ellipseAt(cr, x + 0.002, y + 0.003, 0.008, 0.011);
            outlined(cr, hex("#7a2f36"), 0.003);
            break;
        case Mouth::Grimace:
            artkit::roundedRectPath(cr, x - 0.012, y - 0.006, 0.03, 0.013, 0.005);
            outlined(cr, hex("#ffffff"), 0.003);
            cairo_move_to(cr, x - 0.011, y);
            cairo_line_to(cr, x + 0.017, y);
            // Three uprights and the level line split the box into four columns and two rows,
            // eight teeth in all.
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, x - 0.004 + i * 0.007, y - 0.006);
                cairo_line_to(cr, x - 0.004 + i * 0.007, y + 0.007);
            }
            artkit::setColour(cr, hex("#8a6a6a"));
            cairo_set_line_width(cr, 0.0015);
            cairo_stroke(cr);
            break;
    }
    cairo_restore(cr);
}

void drawEar(cairo_t* cr, const BearLook& look, double x, double y, double r, bool far) {
    const Rgba c = far ? shade(look.ears, 0.86) : look.ears;
    if (look.koala) {
        // Fixed seeds give the ragged edge the same starting state on each call, so the ears do
        // not shimmer from one picture to the next. The two sides use different seeds so that they
        // are not copies of each other.
        Rng rng(far ? 11 : 12);
        blobPath(cr, x, y, r, r * 0.92, rng, 0.08, 11);
        outlined(cr, c, BL);
        Rng rng2(far ? 13 : 14);
        blobPath(cr, x - r * 0.12, y + r * 0.05, r * 0.62, r * 0.58, rng2, 0.18, 9);
        fillPlain(cr, look.earInner);
        return;
    }
    circlePath(cr, x, y, r);
    outlined(cr, c, BL);
    circlePath(cr, x - r * 0.1, y + r * 0.1, r * 0.55);
    fillPlain(cr, far ? shade(look.earInner, 0.9) : look.earInner);
    if (look.teddy) {
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r * 0.8, PI * 0.6, PI * 1.4);
        const double dash[] = {0.004, 0.003};
        cairo_set_dash(cr, dash, 2, 0);
        artkit::setColour(cr, shade(look.fur, 0.55));
        cairo_set_line_width(cr, 0.0022);
        cairo_stroke(cr);
        // There is no save and restore in this function, so the dashes have to be switched off by
        // hand, or later strokes would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

// The origin is the centre of the skull, with the face towards -x. Ears come first so that the
// skull covers their roots; markings, snout, eyes, nose and mouth are layered on top in that
// order.
void drawHead(cairo_t* cr, const BearLook& look, const BearPose& pose) {
    const double R = look.koala ? 0.076 : 0.072;
    // The koala's scale of 1.85 turns the usual 0.025 into about 0.046, well over half its head
    // radius.
    const double er = 0.025 * look.earScale;
    // Ears behind the head.
    if (look.koala) {
        drawEar(cr, look, 0.05, -0.048, er, true);
        drawEar(cr, look, -0.045, -0.058, er, false);
    } else {
        drawEar(cr, look, -0.032, -0.062, er, true);
        drawEar(cr, look, 0.034, -0.058, er * 1.05, false);
    }
    // Head with a soft shading towards the back of the skull.
    circlePath(cr, 0, 0, R);
    if (look.gummy) {
        fillRadialOutlined(cr, shade(look.fur, 1.35), look.fur, -0.03, -0.03, R * 1.4, BL);
    } else {
        fillRadialOutlined(cr, shade(look.fur, 1.08), shade(look.fur, 0.88), -0.03, -0.025, R * 1.5, BL);
    }
    if (look.bare) {
        // A proud last tuft of hair.
        cairo_new_path(cr);
        for (int i = 0; i < 3; ++i) {
            const double bx = -0.012 + i * 0.012;
            // The hairs start 0.004 inside the skull's edge so that no gap shows at the root. Each
            // move_to begins a new piece of the path, and a single stroke paints all three.
            cairo_move_to(cr, bx, -R + 0.004);
            cairo_curve_to(cr, bx - 0.02, -R - 0.02, bx + 0.012, -R - 0.034, bx + 0.004, -R - 0.018);
        }
        artkit::setColour(cr, hex("#7a4a2a"));
        cairo_set_line_width(cr, 0.0055);
        cairo_stroke(cr);
        ellipseAt(cr, -0.012, 0.018, 0.014, 0.009);
        fillPlain(cr, withAlpha(hex("#ff6f7a"), 0.45));
    }
    if (look.grizzly) {
        cairo_new_path(cr);
        for (int i = 0; i < 5; ++i) {
            // The angles run from -2.2 to -0.8 in five steps. Straight up is about -1.57 here, so
            // the short hairs fan out across the crown, pointing at the skull's centre.
            const double a = -2.2 + i * 0.35;
            cairo_move_to(cr, std::cos(a) * R * 0.92, std::sin(a) * R * 0.92);
            cairo_line_to(cr, std::cos(a) * R * 0.72, std::sin(a) * R * 0.72);
        }
        artkit::setColour(cr, withAlpha(hex("#c9a27a"), 0.7));
        cairo_set_line_width(cr, 0.003);
        cairo_stroke(cr);
    }
    if (look.teddy) {
        dashedLine(cr, {{0.01, -R + 0.004}, {0.022, -0.03}, {0.03, 0.0}, {0.028, 0.04}}, shade(look.fur, 0.55), 0.0024);
    }
    // Panda eye patches, under the eyes.
    if (look.panda) {
        ellipseAt(cr, -0.019, -0.008, 0.017, 0.022, 0.45);
        fillPlain(cr, hex("#2e2e38"));
        ellipseAt(cr, -0.06, -0.011, 0.013, 0.019, -0.3);
        fillPlain(cr, hex("#2e2e38"));
    }
    // Snout.
    if (look.koala) {
        ellipseAt(cr, -0.045, 0.03, 0.03, 0.02);
        fillPlain(cr, look.muzzle);
    } else {
        ellipseAt(cr, -0.056, 0.022, 0.04, 0.03, -0.1);
        outlined(cr, look.muzzle, BL * 0.8);
    }
    // Eyes.
    if (look.panda && (pose.eyes == Eyes::Open)) {
        circlePath(cr, -0.021, -0.012, 0.0085);
        fillPlain(cr, hex("#ffffff"));
        circlePath(cr, -0.061, -0.015, 0.0075);
        fillPlain(cr, hex("#ffffff"));
        circlePath(cr, -0.023, -0.012, 0.0055);
        fillPlain(cr, hex("#15151b"));
        circlePath(cr, -0.063, -0.015, 0.005);
        fillPlain(cr, hex("#15151b"));
        circlePath(cr, -0.025, -0.015, 0.002);
        fillPlain(cr, hex("#ffffff"));
    } else {
        const double er2 = look.gummy ? 0.0105 : 0.0095;
        drawEye(cr, look, -0.062, -0.016, er2, pose.eyes, true);
        drawEye(cr, look, -0.02, -0.012, er2, pose.eyes, false);
    }
    // Nose.
    if (look.koala) {
        ellipseAt(cr, -0.07, 0.006, 0.02, 0.027, 0.1);
        outlined(cr, look.nose, BL * 0.7);
        shine(cr, -0.076, -0.008, 0.007, 0.004, 0.6);
    } else {
        ellipseAt(cr, -0.091, 0.006, 0.017, 0.012, -0.2);
        outlined(cr, look.nose, BL * 0.6);
        shine(cr, -0.095, 0.001, 0.006, 0.003, 0.6);
    }
    drawMouth(cr, look.koala ? -0.06 : -0.068, look.koala ? 0.045 : 0.04, pose.mouth);
    // Panda eyes that are not open are drawn light on the patches.
    if (look.panda && pose.eyes != Eyes::Open && pose.eyes != Eyes::Wide) {
        cairo_save(cr);
        cairo_push_group(cr);
        BearLook light = look;
        drawEye(cr, light, -0.062, -0.016, 0.0095, pose.eyes, true);
        drawEye(cr, light, -0.02, -0.012, 0.0095, pose.eyes, false);
        cairo_pattern_t* g = cairo_pop_group(cr);
        artkit::setColour(cr, hex("#e8e8f0"));
        // cairo_mask uses just the opacity of the group, so the ink colour drawn by drawEye is
        // dropped and its shape is painted in the light colour. The pattern from cairo_pop_group
        // belongs to this function and has to be destroyed.
        cairo_mask(cr, g);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    }
}

void drawBody(cairo_t* cr, const BearLook& look) {
    const double cx = 0.0, cy = -0.048;
    const double rx = look.grizzly ? 0.084 : 0.077;
    const double ry = 0.088;
    // One builder supplies the outline, the clip and the shading, so the shapes cannot drift
    // apart. The grizzly's second ellipse is its shoulder hump.
    auto build = [&]() {
        artkit::ellipsePath(cr, cx, cy, rx, ry);
        if (look.grizzly) {
            ellipseAt(cr, 0.045, -0.11, 0.05, 0.04, 0.5);
        }
    };
    fillUnion(cr, look.fur, build);
    cairo_save(cr);
    build();
    // From here to the matching restore, paint stays inside the body. That lets the band, shorts
    // and fur strokes be drawn roughly and run past the edge. Clipping also uses up the path,
    // which is why build is called again straight after.
    cairo_clip(cr);
    // Shade the back, light the front.
    build();
    cairo_pattern_t* pat = cairo_pattern_create_linear(-0.08, 0, 0.09, 0);
    const Rgba hi = shade(look.fur, look.gummy ? 1.3 : 1.06);
    const Rgba lo = shade(look.fur, look.gummy ? 0.8 : 0.86);
    cairo_pattern_add_color_stop_rgba(pat, 0, hi.r, hi.g, hi.b, 1);
    cairo_pattern_add_color_stop_rgba(pat, 1, lo.r, lo.g, lo.b, 1);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    if (look.panda) {
        // The black band over the shoulders.
        cairo_move_to(cr, -0.1, -0.13);
        cairo_curve_to(cr, -0.04, -0.1, 0.04, -0.12, 0.12, -0.16);
        cairo_line_to(cr, 0.12, -0.07);
        cairo_curve_to(cr, 0.04, -0.05, -0.04, -0.07, -0.1, -0.09);
        cairo_close_path(cr);
        fillPlain(cr, hex("#2e2e38"));
    }
    // Belly.
    if (!look.panda) {
        ellipseAt(cr, -0.03, -0.02, 0.05, 0.066, 0.15);
        fillPlain(cr, look.gummy ? withAlpha(shade(look.fur, 1.35), 0.8) : look.belly);
    }
    if (look.grizzly) {
        cairo_new_path(cr);
        // The fixed seed puts the 14 hairs in the same places on each call. The ranges keep their
        // starting points to the upper back, from the middle of the body rearwards.
        Rng rng(7);
        for (int i = 0; i < 14; ++i) {
            const double x = rng.uniform(0.0, 0.09);
            const double y = rng.uniform(-0.15, -0.06);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 0.008, y - 0.01);
        }
        artkit::setColour(cr, withAlpha(hex("#c9a27a"), 0.75));
        cairo_set_line_width(cr, 0.003);
        cairo_stroke(cr);
    }
    if (look.teddy) {
        dashedLine(cr, {{-0.035, -0.12}, {-0.04, -0.05}, {-0.035, 0.04}}, shade(look.fur, 0.55), 0.0025);
        // A sewn-on patch.
        cairo_save(cr);
        cairo_translate(cr, 0.035, -0.035);
        cairo_rotate(cr, 0.3);
        artkit::roundedRectPath(cr, -0.024, -0.022, 0.048, 0.044, 0.008);
        fillPlain(cr, hex("#6fa8d6"));
        cairo_new_path(cr);
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, -0.02, i * 0.013);
            cairo_line_to(cr, 0.02, i * 0.013);
            cairo_move_to(cr, i * 0.013, -0.018);
            cairo_line_to(cr, i * 0.013, 0.018);
        }
        artkit::setColour(cr, withAlpha(hex("#3f78a8"), 0.7));
        cairo_set_line_width(cr, 0.002);
        cairo_stroke(cr);
        artkit::roundedRectPath(cr, -0.024, -0.022, 0.048, 0.044, 0.008);
        const double dash[] = {0.004, 0.003};
        cairo_set_dash(cr, dash, 2, 0);
        artkit::setColour(cr, hex("#f4ead2"));
        cairo_set_line_width(cr, 0.0025);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    if (look.bare) {
        // Polka-dot shorts and a belly button.
        cairo_move_to(cr, -0.12, -0.005);
        cairo_curve_to(cr, -0.04, 0.01, 0.04, 0.0, 0.12, -0.02);
        cairo_line_to(cr, 0.12, 0.1);
        cairo_line_to(cr, -0.12, 0.1);
        cairo_close_path(cr);
        fillPlain(cr, hex("#4f86d8"));
        for (int i = 0; i < 6; ++i) {
            // Column is i % 3 and row is i / 3 in whole numbers, with the second row shifted by
            // 0.02. For i = 4 that is column 1, row 1, giving x = 0.005 and y = 0.042.
            circlePath(cr, -0.06 + (i % 3) * 0.045 + (i / 3) * 0.02, 0.02 + (i / 3) * 0.022, 0.006);
        }
        fillPlain(cr, hex("#ffffff"));
        circlePath(cr, -0.035, -0.03, 0.004);
        fillPlain(cr, hex("#c9776c"));
    }
    cairo_restore(cr);
    // Redraw the outline over the clipped details.
    build();
    artkit::setColour(cr, shade(look.fur, 0.55));
    cairo_set_line_width(cr, BL);
    cairo_stroke(cr);
}

// Three stars, a third of a turn apart, circle on a flat ellipse that looks like a ring seen from
// the side. Eight phases make one full turn, so phase 8 looks like phase 0 and an eight-step loop
// has no jump.
void drawStars(cairo_t* cr, int phase, double cx, double cy) {
    for (int i = 0; i < 3; ++i) {
        const double a = (phase / 8.0 + i / 3.0) * 2 * PI;
        const double x = cx + std::cos(a) * 0.075;
        const double y = cy + std::sin(a) * 0.022;
        // The lower half of the ring counts as nearer and gets bigger stars. At phase 2 the first
        // star has a = PI / 2, so it sits at the front with s = 1.1; at the back s falls to 0.5.
        const double s = 0.8 + 0.3 * std::sin(a);
        starPath(cr, x, y, 0.016 * s, 0.007 * s, 5, a);
        outlined(cr, hex("#ffd84a"), 0.003);
    }
}

void drawFeathers(cairo_t* cr, int phase, double cx, double cy) {
    for (int i = 0; i < 4; ++i) {
        // Unlike the stars, feathers do not repeat: each phase turns them by 0.5 and moves them
        // 0.012 further out, so they spiral away. The first one is 0.05 from the centre at phase 0
        // and 0.11 at phase 5.
        const double a = 0.7 * i + phase * 0.5;
        const double d = 0.05 + phase * 0.012 + i * 0.01;
        const double x = cx + std::cos(a) * d;
        const double y = cy + std::sin(a) * d * 0.8;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a * 2 + phase);
        artkit::ellipsePath(cr, 0, 0, 0.016, 0.006);
        outlined(cr, i % 2 == 0 ? hex("#4a4f6a") : hex("#f2f2f6"), 0.0025);
        cairo_move_to(cr, -0.018, 0);
        cairo_line_to(cr, 0.014, 0);
        artkit::setColour(cr, hex("#2b2f45"));
        cairo_set_line_width(cr, 0.0015);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// Everything here hangs from the hip, so lean carries limbs and head along with the body. The head
// then has its own frame at the neck, where a positive angle tips the face down.
void drawBearParts(cairo_t* cr, const BearLook& look, const BearPose& pose) {
    // Body frame: pivot at the hip, leaning forward turns the top to the left.
    const V2 hip{0.012, 0.09};
    cairo_save(cr);
    cairo_translate(cr, hip.x, hip.y);
    cairo_rotate(cr, -pose.lean);
    // Far limbs first.
    drawLeg(cr, look, {0.022, -0.008}, pose.legFar, pose.kneeFar, true);
    drawArm(cr, look, {0.016, -0.105}, pose.armFar, pose.elbowFar, true);
    // Tail.
    circlePath(cr, 0.078, -0.02, 0.02);
    outlined(cr, look.bare ? look.fur : shade(look.fur, 0.9), BL);
    drawBody(cr, look);
    drawLeg(cr, look, {-0.014, -0.002}, pose.legNear, pose.kneeNear, false);
    // A near arm raised over the shoulder goes behind the head, not across the face.
    const bool armBehindHead = pose.armNear > 2.6 && pose.armNear < 3.95;
    if (armBehindHead) {
        drawArm(cr, look, {-0.012, -0.1}, pose.armNear, pose.elbowNear, false);
    }
    // Head on the neck.
    cairo_save(cr);
    cairo_translate(cr, -0.028, -0.16);
    cairo_rotate(cr, -pose.head);
    // The scale enlarges line widths as well as shapes, so a 0.0065 outline comes out at about
    // 0.0073 on the head.
    cairo_scale(cr, 1.12, 1.12);
    drawHead(cr, look, pose);
    if (pose.sweat) {
        const double t = pose.sweatPhase;
        // The drop drifts backwards while it rises a little and then falls: its height is -0.07 at
        // t = 0, about -0.072 at t = 0.2 and -0.04 at t = 1. Being in the head's frame, it follows
        // each nod.
        const double sx = 0.06 + t * 0.04, sy = -0.07 - t * 0.02 + t * t * 0.05;
        cairo_move_to(cr, sx, sy - 0.016);
        cairo_curve_to(cr, sx + 0.014, sy, sx + 0.01, sy + 0.01, sx, sy + 0.01);
        cairo_curve_to(cr, sx - 0.01, sy + 0.01, sx - 0.014, sy, sx, sy - 0.016);
        cairo_close_path(cr);
        outlined(cr, hex("#aee3ff"), 0.003);
    }
    cairo_restore(cr);
    if (!armBehindHead) {
        drawArm(cr, look, {-0.012, -0.1}, pose.armNear, pose.elbowNear, false);
    }
    cairo_restore(cr);
}

}  // namespace

const std::vector<BearLook>& bearLooks() {
    // Built on the first call and not changed afterwards, so references handed out by bearLook
    // stay good for the rest of the run.
    static const std::vector<BearLook> looks = buildLooks();
    return looks;
}

// The match is exact, including case. An unknown name gives the first look with no sign of
// failure.
const BearLook& bearLook(const std::string& name) {
    for (const auto& l : bearLooks()) {
        if (l.name == name) {
            return l;
        }
    }
    return bearLooks().front();
}

void drawBear(cairo_t* cr, const BearLook& look, const BearPose& pose) {
    cairo_save(cr);
    cairo_translate(cr, pose.x, pose.y);
    // Squash and size about the feet, spin about the middle.
    cairo_translate(cr, 0, 0.205);
    cairo_scale(cr, look.size, look.size * pose.squash);
    cairo_translate(cr, 0, -0.205);
    cairo_translate(cr, 0, pose.pivotY);
    cairo_rotate(cr, pose.spin);
    cairo_translate(cr, 0, -pose.pivotY);
    if (look.gummy) {
        // A sweet you can see into: draw it whole, then lay it down see-through.
        cairo_push_group(cr);
        drawBearParts(cr, look, pose);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.84);
        // The glossy shine, on the head and the tummy.
        cairo_save(cr);
        // Repeats the hip, lean, neck, nod and scale steps of drawBearParts so that the shine
        // lands on the same spots. A change to those numbers there has to be made here too. The
        // shine comes after the fade, so it keeps its own strength.
        cairo_translate(cr, 0.012, 0.09);
        cairo_rotate(cr, -pose.lean);
        cairo_save(cr);
        cairo_translate(cr, -0.028, -0.16);
        cairo_rotate(cr, -pose.head);
        cairo_scale(cr, 1.12, 1.12);
        shine(cr, -0.02, -0.045, 0.026, 0.011, 0.75, -0.5);
        shine(cr, 0.015, -0.055, 0.006, 0.004, 0.8, 0);
        cairo_restore(cr);
        shine(cr, -0.045, -0.08, 0.012, 0.03, 0.55, 0.3);
        cairo_restore(cr);
    } else {
        drawBearParts(cr, look, pose);
    }
    // Dizzy stars and feathers float over the head in picture space.
    if (pose.stars >= 0 || pose.feathers >= 0) {
        // The hip frame is gone by now, so the head's place is worked out by turning the neck
        // offset by the lean. With lean 0 it is (-0.016, -0.075), which puts the ring of stars at
        // y = -0.15. The effects do not tilt with lean or nod, but the move, scale and spin set
        // above still apply to them.
        const double hx = 0.012 - 0.028 * std::cos(pose.lean) - 0.165 * std::sin(pose.lean);
        const double hy = 0.09 + 0.028 * std::sin(pose.lean) - 0.165 * std::cos(pose.lean);
        if (pose.stars >= 0) {
            drawStars(cr, pose.stars, hx, hy - 0.075);
        }
        if (pose.feathers >= 0) {
            drawFeathers(cr, pose.feathers, hx - 0.02, hy);
        }
    }
    cairo_restore(cr);
}

}  // namespace artgen
