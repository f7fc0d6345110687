#pragma once
// Button faces and panel cards: the two shapes most interface pictures are
// made of. A face is a bright rounded button with a glossy top and a darker
// base under it, in an up or a hover look; a card is a snow-capped panel.

#include "tools/uigen/UiKit.h"

#include <string>

namespace uigen {

// Button colours, one per kind of command, so the same command looks the same
// on every screen.
namespace tint {
inline const Rgba GO = artkit::hex("#4cc24a");       // play, continue, select
inline const Rgba ORANGE = artkit::hex("#ff9a2e");   // retry, browse arrows
inline const Rgba BLUE = artkit::hex("#3f8de5");     // home, sound
inline const Rgba PURPLE = artkit::hex("#8f5ad8");   // share, achievements
inline const Rgba GOLD = artkit::hex("#f5b82a");     // scores, selected
inline const Rgba RED = artkit::hex("#e5483f");      // shop, warnings
inline const Rgba TEAL = artkit::hex("#22b3a6");     // more games, submit, paging
inline const Rgba PINK = artkit::hex("#e8568f");     // music
inline const Rgba ICE = artkit::hex("#bfe3fa");      // cog, drop-down
inline const Rgba GREY = artkit::hex("#9aa3b5");     // cannot buy
inline const Rgba SIGNIN = artkit::hex("#3fb06d");   // sign-in
}  // namespace tint

enum class Look { Up, Over };

// How much bigger the hover look is drawn; canvases leave room for it.
inline constexpr double OVER_GROW = 1.06;

// A round button of `radius` units centred on the origin.
void roundFace(cairo_t* cr, double radius, Rgba colour, Look look, const Icon& icon, double iconScale = 0.55,
               Rgba iconFill = artkit::palette::WHITE);
// The canvas for a round button (room for the hover growth and the shadow).
Canvas roundButton(double radius, Rgba colour, Look look, const Icon& icon, double iconScale = 0.55,
                   Rgba iconFill = artkit::palette::WHITE);

// A pill button w x h units with an optional icon on the left and a label.
void pillFace(cairo_t* cr, double w, double h, Rgba colour, Look look, const std::string& label, const Icon& icon);
Canvas pillButton(double w, double h, Rgba colour, Look look, const std::string& label, const Icon& icon);

struct CardStyle {
    Rgba top = artkit::hex("#eaf6ff");
    Rgba bottom = artkit::hex("#a9d3f3");
    Rgba rim = artkit::hex("#4f7fb8");
    double radius = 0.09;
    bool snow = true;       // a snow cap along the top edge
    bool shadow = true;
    unsigned seed = 1;      // varies the snow lumps between panels
};

// A panel card w x h units centred on (cx, cy).
void card(cairo_t* cr, double cx, double cy, double w, double h, const CardStyle& style);

// A sunken well inside a card (where digits, names or rows go).
void well(cairo_t* cr, double cx, double cy, double w, double h, double radius, Rgba colour);

// Small label lettering used on panels (white with a soft dark-blue outline).
LetterStyle labelStyle(double size);
// Lettering for big words: white-to-ice with a thick dark outline.
LetterStyle bigStyle(double size);

}  // namespace uigen

namespace uigen {

// A six-armed snowflake of radius r, stroked in the current source colour.
void snowflake(cairo_t* cr, double cx, double cy, double r, double rotation, double lineWidth);

// A seamless square background tile `side` units across: a soft vertical wash
// of `base` with scattered snowflakes that wrap round the edges, so tiles laid
// edge to edge show no seams.
void flakeTile(cairo_t* cr, double side, Rgba base, Rgba flake, unsigned seed);

}  // namespace uigen
