// The options panel: the card with its title and row labels, the slider's
// track and knob, the small minus and plus buttons, the choice pills (plain and
// chosen) that carry their words as text on top, the reset and credits pills,
// the dimmed backdrop, the pause panel's options button, and the badge that
// shows a sound as a picture.

#include "tools/uigen/Faces.h"
#include "tools/uigen/Icons.h"
#include "tools/uigen/Sheets.h"

#include <cmath>
#include <string>

namespace uigen {

namespace {

namespace pal = artkit::palette;

// Where the rows sit on the panel (y up, as the game places them); Cairo's y
// grows downwards, so the labels are drawn at -y.
constexpr double ROW_MUSIC = 0.56;
constexpr double ROW_EFFECTS = 0.37;
constexpr double ROW_SPEED = 0.18;
constexpr double ROW_MOTION = -0.01;
constexpr double ROW_HEADS = -0.19;
constexpr double ROW_JUMP = -0.35;
constexpr double ROW_PAUSE = -0.54;
constexpr double LABEL_LEFT = -1.2;
constexpr double LABEL_SIZE = 0.07;
// The panel on a touch screen: fewer rows, further apart, for a finger (the
// keys' rows are left out: there is no keyboard to give keys of).
constexpr double TOUCH_MUSIC = 0.52;
constexpr double TOUCH_EFFECTS = 0.24;
constexpr double TOUCH_SPEED = -0.04;
constexpr double TOUCH_MOTION = -0.32;
constexpr double TOUCH_LABEL_SIZE = 0.065;

void label(cairo_t* cr, const std::string& text, double leftX, double rowY, double size = LABEL_SIZE) {
    double w = 0;
    double h = 0;
    selectFont(cr, size);
    textInk(cr, text, size, w, h);
    letters(cr, text, leftX + w / 2, -rowY, size, labelStyle(size));
}

void slider(cairo_t* cr) {
    // A sunken groove with a light rim.
    const double w = 0.8;
    const double h = 0.07;
    well(cr, 0, 0, w, h, h / 2, artkit::hex("#c9def0"));
    for (int i = 0; i <= 10; ++i) {
        const double x = -w / 2 + 0.04 + (w - 0.08) * i / 10.0;
        cairo_move_to(cr, x, -0.012);
        cairo_line_to(cr, x, 0.012);
    }
    cairo_set_source_rgba(cr, 0.31, 0.5, 0.72, 0.6);
    cairo_set_line_width(cr, 0.006);
    cairo_stroke(cr);
}

void knob(cairo_t* cr, Look look) {
    const double r = look == Look::Over ? 0.058 : 0.052;
    softShadow(cr, 0, 0.02, r, r * 0.5, 0.25);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(-0.015, -0.02, 0.005, 0, 0, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, tint::GOLD.r, tint::GOLD.g, tint::GOLD.b, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    artkit::setColour(cr, pal::INK);
    cairo_set_line_width(cr, 0.012);
    cairo_stroke(cr);
}

// The badge of a sound cue: a round bubble with sound waves, the word goes on it as text.
void cueBadge(cairo_t* cr) {
    artkit::ellipsePath(cr, 0, 0, 0.2, 0.09);
    artkit::fillOutlined(cr, artkit::withAlpha(pal::WHITE, 0.92), 0.012);
    for (int i = 0; i < 3; ++i) {
        const double r = 0.03 + 0.025 * i;
        cairo_arc(cr, -0.15, 0, r, -0.7, 0.7);
        cairo_set_source_rgba(cr, 0.2, 0.3, 0.5, 0.8);
        cairo_set_line_width(cr, 0.01);
        cairo_stroke(cr);
    }
}

}  // namespace

void drawOptions(Output& out) {
    const std::string o = "Sprites/UI/Options/";
    out.save(paintUnits(2.66, 1.96,
                        [](cairo_t* cr) {
                            CardStyle st;
                            st.seed = 53;
                            card(cr, 0, 0, 2.6, 1.9, st);
                            letters(cr, "OPTIONS", 0, -0.8, 0.1, bigStyle(0.1));
                            label(cr, "MUSIC", LABEL_LEFT, ROW_MUSIC);
                            label(cr, "EFFECTS", LABEL_LEFT, ROW_EFFECTS);
                            label(cr, "GAME SPEED", LABEL_LEFT, ROW_SPEED);
                            label(cr, "LESS MOTION", LABEL_LEFT, ROW_MOTION);
                            label(cr, "SOUND CUES", 0.12, ROW_MOTION, 0.06);
                            letters(cr, "KEYBOARD", -0.25, -ROW_HEADS, 0.05, labelStyle(0.05));
                            letters(cr, "GAMEPAD", 0.45, -ROW_HEADS, 0.05, labelStyle(0.05));
                            label(cr, "JUMP", LABEL_LEFT, ROW_JUMP);
                            label(cr, "PAUSE", LABEL_LEFT, ROW_PAUSE);
                            cairo_move_to(cr, -1.2, 0.655);
                            cairo_line_to(cr, 0.75, 0.655);
                            cairo_set_source_rgba(cr, 0.31, 0.5, 0.72, 0.35);
                            cairo_set_line_width(cr, 0.008);
                            cairo_stroke(cr);
                        }),
             o + "panel");
    out.save(paintUnits(2.66, 1.96,
                        [](cairo_t* cr) {
                            CardStyle st;
                            st.seed = 53;
                            card(cr, 0, 0, 2.6, 1.9, st);
                            letters(cr, "OPTIONS", 0, -0.8, 0.1, bigStyle(0.1));
                            label(cr, "MUSIC", LABEL_LEFT, TOUCH_MUSIC, TOUCH_LABEL_SIZE);
                            label(cr, "EFFECTS", LABEL_LEFT, TOUCH_EFFECTS, TOUCH_LABEL_SIZE);
                            label(cr, "GAME SPEED", LABEL_LEFT, TOUCH_SPEED, TOUCH_LABEL_SIZE);
                            label(cr, "LESS MOTION", LABEL_LEFT, TOUCH_MOTION, TOUCH_LABEL_SIZE);
                            label(cr, "SOUND CUES", 0.1, TOUCH_MOTION, 0.055);
                        }),
             o + "panel_touch");
    out.save(paintUnits(0.5, 0.5, [](cairo_t* cr) {
                 cairo_rectangle(cr, -0.25, -0.25, 0.5, 0.5);
                 cairo_set_source_rgba(cr, 0.05, 0.08, 0.2, 0.55);
                 cairo_fill(cr);
             }),
             o + "dim");
    out.save(paintUnits(0.84, 0.1, [](cairo_t* cr) { slider(cr); }), o + "track");
    out.save(paintUnits(0.14, 0.14, [](cairo_t* cr) { knob(cr, Look::Up); }), o + "knob");
    for (Look look : {Look::Up, Look::Over}) {
        const std::string l = look == Look::Up ? "_up" : "_over";
        out.save(roundButton(0.065, tint::BLUE, look, icons::minus, 0.5), o + "minus" + l);
        out.save(roundButton(0.065, tint::BLUE, look, icons::plus, 0.5), o + "plus" + l);
        // Choice pills carry no word: the panel writes it on them.
        out.save(pillButton(0.34, 0.14, tint::GREY, look, "", nullptr), o + "choice" + l);
        out.save(pillButton(0.34, 0.14, tint::GO, look, "", nullptr), o + "chosen" + l);
        out.save(pillButton(0.5, 0.14, tint::BLUE, look, "", nullptr), o + "key" + l);
        out.save(pillButton(0.5, 0.14, tint::ORANGE, look, "", nullptr), o + "key_wait" + l);
        out.save(pillButton(0.5, 0.15, tint::ORANGE, look, "RESET KEYS", nullptr), o + "reset" + l);
        out.save(pillButton(0.46, 0.15, tint::PURPLE, look, "CREDITS", nullptr), o + "credits" + l);
        out.save(roundButton(0.17, tint::ICE, look, icons::gear, 0.62, artkit::hex("#4d6a96")),
                 "Sprites/UI/Buttons/options" + l);
    }
    out.save(paintUnits(0.44, 0.22, [](cairo_t* cr) { cueBadge(cr); }), "Sprites/UI/Cues/badge");
}

}  // namespace uigen
