#pragma once
// The interface painter's own kit, on top of the shared art kit: where the
// pictures go (and the manifest that lists them), lettering with a thick
// cartoon outline, and the two-pass icon painting that gives every glyph one
// clean outline however many strokes and shapes it is made of.
//
// Drawing happens in world units: `unitSpace` puts the origin at the centre of
// the canvas and scales by PIXELS_PER_UNIT, y growing downwards as in Cairo.

#include "tools/artkit/ArtKit.h"

#include <cairo.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace uigen {

using artkit::Canvas;
using artkit::Rgba;

// Collects every picture written, so the manifest can be written at the end
// in a fixed order whatever order (or thread) the pictures were made in.
class Output final {
public:
    explicit Output(std::string root) : _root(std::move(root)) {}

    // Writes the picture and records it; a second picture at the same path is a
    // mistake in the generator and is reported.
    void save(const Canvas& canvas, const std::string& relPath);

    // Writes <root>/manifest/uigen.txt sorted by path. Returns false on failure.
    bool writeManifest() const;

    int failures() const;
    size_t count() const;
    const std::string& root() const { return _root; }

private:
    struct Entry {
        std::string path;
        int width = 0;
        int height = 0;
    };
    std::string _root;
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
    int _failures = 0;
};

// A picture drawer: draws in unit space around the origin.
using Painter = std::function<void(cairo_t*)>;

// Origin at the canvas centre, one unit = PIXELS_PER_UNIT pixels.
void unitSpace(Canvas& canvas);

// A canvas of the given size in world units with `paint` drawn around its centre.
Canvas paintUnits(double widthUnits, double heightUnits, const Painter& paint);

// A canvas just big enough for what `paint` draws (plus `marginUnits` on every
// side), centred on the middle of the drawing. `minWidth`/`minHeight` keep a
// fixed size where a set of pictures must line up.
Canvas paintFitted(const Painter& paint, double marginUnits, double minWidth = 0, double minHeight = 0);

// ---- lettering --------------------------------------------------------------

// Selects the bold lettering face (DejaVu Sans Bold, or the system's sans-serif
// when DejaVu cannot be found) at `size` units of em height.
void selectFont(cairo_t* cr, double size);
// True when DejaVu Sans Bold was found; checked once and logged if not.
bool haveDejaVu();

// Adds the text to the current path with its ink box centred on (cx, cy).
// `centreOn` names a reference string whose ink height decides the vertical
// placement (so a row of glyphs shares a baseline); empty means the text itself.
void textPath(cairo_t* cr, const std::string& text, double cx, double cy, double size,
              const std::string& centreOn = "");
// Ink width and height of `text` at `size`.
void textInk(cairo_t* cr, const std::string& text, double size, double& width, double& height);

struct LetterStyle {
    Rgba top = artkit::palette::WHITE;      // fill at the top of the glyphs
    Rgba bottom = artkit::palette::SNOW_SHADOW;  // fill at the bottom
    Rgba outline = artkit::palette::INK;     // outer soft outline
    double outlineWidth = 0.02;              // units, total stroke width of the outline
    Rgba rim = artkit::palette::WHITE;       // optional inner rim between outline and fill
    double rimWidth = 0;                     // 0: no rim
    double shadow = 0.012;                   // drop shadow offset (units), 0 for none
    bool gloss = true;                       // a soft highlight over the upper half
};

// Paints the current path (usually from textPath) as chunky cartoon lettering
// spanning [y0, y1] for the gradient. Consumes the path.
void paintLettering(cairo_t* cr, const LetterStyle& style, double y0, double y1);

// Appends to the current path the subpaths of a flattened glyph path that are
// outer contours (outer = true) or counters (outer = false). Outlines are
// stroked round the outer contours only, so the holes of 0, 8, A or e stay open.
void appendContours(cairo_t* cr, const cairo_path_t* flat, bool outer);

// Shorthand: one line of lettering centred on (cx, cy).
void letters(cairo_t* cr, const std::string& text, double cx, double cy, double size, const LetterStyle& style);

// ---- icons --------------------------------------------------------------------

// Icons are drawn twice: first everything in the outline colour, widened, then
// everything in the fill colour, so overlapping parts share one outline.
enum class Pass { Outline, Fill };

struct IconPen {
    cairo_t* cr = nullptr;
    Pass pass = Pass::Fill;
    Rgba fill = artkit::palette::WHITE;
    Rgba outline = artkit::palette::INK;
    double outlineWidth = 0.1;  // in the icon's own units (the icon box is [-1, 1])

    // Fills the current path (outlined on the outline pass). Consumes the path.
    void shape() const;
    // Strokes the current path with `width` (widened on the outline pass). Consumes the path.
    void line(double width) const;
    // Like shape() but in a given colour on the fill pass (details such as a red slash).
    void shapeIn(Rgba colour) const;
    void lineIn(Rgba colour, double width) const;
};

using Icon = std::function<void(const IconPen&)>;

// Draws `icon` centred on (cx, cy) with the icon box [-1, 1] scaled to `radius` units.
void drawIcon(cairo_t* cr, const Icon& icon, double cx, double cy, double radius, Rgba fill, Rgba outline,
              double outlineWidth = 0.12);

// ---- shared shapes --------------------------------------------------------------

// A five-pointed star path (points up).
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation = 0);
// A soft shadow blob under a shape.
void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha);
// A lumpy snow cap along the top edge of a box (x0..x1 at height y), drawn in snow colours.
void snowCap(cairo_t* cr, double x0, double x1, double y, double lumpHeight, unsigned seed);

// A tiny fixed-seed generator so that every run draws the same lumps and flakes.
class Rng final {
public:
    explicit Rng(unsigned seed) : _state(seed * 2654435761u + 12345u) {}
    // Uniform in [0, 1).
    double next();
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    unsigned _state;
};

}  // namespace uigen
