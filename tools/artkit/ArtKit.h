#pragma once
// The small drawing kit shared by the picture generators: one scale, one
// palette and one outline style, so that every picture in the game looks like
// it came from the same hand.
//
// Every sprite is drawn with its pivot at the centre of the picture, at
// PIXELS_PER_UNIT pixels per world unit. The camera shows two world units of
// height, so 540 pixels per unit is one screen pixel per picture pixel at 1080p.

#include <cairo.h>

#include <string>

namespace artkit {

inline constexpr double PIXELS_PER_UNIT = 540.0;

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// Parses "#rrggbb" or "#rrggbbaa".
Rgba hex(const char* text);
// The same colour made darker (factor < 1) or lighter (factor > 1), alpha kept.
Rgba shade(Rgba c, double factor);
Rgba withAlpha(Rgba c, double a);

// The house palette: a snowy, cartoon set of colours.
namespace palette {
inline const Rgba SNOW = hex("#f4f8ff");
inline const Rgba SNOW_SHADOW = hex("#c9d8ee");
inline const Rgba ICE = hex("#9fd3f2");
inline const Rgba SKY_DAY = hex("#8fd0f5");
inline const Rgba SKY_NIGHT = hex("#1d2550");
inline const Rgba FUR_BROWN = hex("#9a6337");
inline const Rgba FUR_LIGHT = hex("#d9a66f");
inline const Rgba ROCK = hex("#8a8f9c");
inline const Rgba PINE = hex("#2f8a57");
inline const Rgba BARK = hex("#6b4426");
inline const Rgba GOLD = hex("#ffc93c");
inline const Rgba RED = hex("#e5483f");
inline const Rgba GREEN = hex("#5cc45a");
inline const Rgba BLUE = hex("#3f8de5");
inline const Rgba INK = hex("#2b2f45");
inline const Rgba WHITE = hex("#ffffff");
}  // namespace palette

// A picture being drawn: a Cairo ARGB surface of a given size in pixels.
// The context's origin is the top-left corner, y grows downwards.
class Canvas final {
public:
    Canvas(int widthPx, int heightPx);
    // A canvas sized in world units at PIXELS_PER_UNIT (rounded up, at least 1 px).
    static Canvas ofUnits(double widthUnits, double heightUnits);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&&) = delete;

    cairo_t* cr() const { return _cr; }
    cairo_surface_t* surface() const { return _surface; }
    int width() const { return _width; }
    int height() const { return _height; }

    // Writes root/relPath.png, creating folders as needed. relPath has no
    // extension ("Sprites/Bear/run_00"). Returns false (and logs) on failure.
    bool save(const std::string& root, const std::string& relPath) const;

private:
    int _width = 0;
    int _height = 0;
    cairo_surface_t* _surface = nullptr;
    cairo_t* _cr = nullptr;
};

// Path helpers: they only build the current path; fill or stroke afterwards.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);

void setColour(cairo_t* cr, Rgba c);

// The house style for a shape: fill with `fill`, then a soft outline in a
// darker shade of the same colour (never pure black). Consumes the path.
void fillOutlined(cairo_t* cr, Rgba fill, double outlineWidth);
// Fill with a vertical gradient from `top` to `bottom` over [y0, y1], then the soft outline of `top`.
void fillGradientOutlined(cairo_t* cr, Rgba top, Rgba bottom, double y0, double y1, double outlineWidth);

// Creates every folder of `path` that does not yet exist.
bool makeDirectories(const std::string& path);

}  // namespace artkit
