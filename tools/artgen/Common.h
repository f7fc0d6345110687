#pragma once
// Shared pieces of the world-art generator: the list of pictures to draw, a
// small seeded random source (so every build writes the same bytes) and the
// shape helpers that give the world its soft, rounded cartoon look.
//
// Drawing functions work in world units: the picture's centre is (0, 0), x
// grows to the right and y grows DOWNWARDS (Cairo's way), one unit is
// artkit::PIXELS_PER_UNIT pixels unless a picture says otherwise.

#include "tools/artkit/ArtKit.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace artgen {

using artkit::Rgba;

inline constexpr double PPU = artkit::PIXELS_PER_UNIT;
// Outline width of ordinary world pictures, in world units (about 4 px).
inline constexpr double LINE = 0.0075;
inline constexpr double PI = 3.14159265358979323846;

// A fixed-seed generator (splitmix64): the same seed gives the same pictures.
class Rng final {
public:
    explicit Rng(std::uint64_t seed) : _state(seed) {}
    std::uint64_t next();
    // Uniform in [a, b].
    double uniform(double a, double b);
    // Integer in [a, b], both ends included.
    int range(int a, int b);

private:
    std::uint64_t _state;
};

std::uint64_t hashString(const std::string& text);

using DrawFn = std::function<void(cairo_t*, Rng&)>;

// One picture to make: where it goes, its size in pixels, the scale it is
// drawn at, and how to draw it. `night` passes the finished picture through
// the moonlit colour filter.
// "prefix_07": the frame names of every animation.
std::string numbered(const std::string& prefix, int i);

struct Job {
    std::string path;
    int widthPx = 0;
    int heightPx = 0;
    double pxPerUnit = PPU;
    DrawFn draw;
    bool night = false;
    // How much of its daylight a night picture keeps through the filter: the
    // snow of the ball and what it throws up shines in the moonlight, paler
    // than the slope it rolls on.
    double nightLift = 0;
    // Drawn after the night filter (stars and the moon keep their own light).
    DrawFn after;
};

// Adds a job sized in world units (rounded to whole pixels, at least 2).
void addUnits(std::vector<Job>& jobs, const std::string& path, double wUnits, double hUnits, DrawFn draw,
              bool night = false);
// Adds a day picture and its moonlit twin at path + "_night".
void addDayNight(std::vector<Job>& jobs, const std::string& path, double wUnits, double hUnits, const DrawFn& draw,
                 double nightLift = 0);
// The share of daylight the ball's snow keeps at night (see Job::nightLift).
constexpr double MOONLIT_SNOW = 0.55;

// The moonlit colour filter for night pictures: cooler, darker, a little
// purple; `lift` keeps that share of the picture's daylight.
void nightify(cairo_surface_t* surface, double lift = 0);
Rgba nightColour(Rgba c);

// ---- shapes (each only builds the current path) ----
struct Pt {
    double x = 0, y = 0;
};
// A smooth closed curve through the points (Catmull-Rom turned into Béziers).
void smoothClosed(cairo_t* cr, const std::vector<Pt>& pts);
// An open smooth curve through the points.
void smoothOpen(cairo_t* cr, const std::vector<Pt>& pts);
// A lumpy round shape: a circle of radius (rx, ry) whose edge wobbles by `amp`.
void blobPath(cairo_t* cr, double cx, double cy, double rx, double ry, Rng& rng, double amp, int points);
void starPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int spikes, double turn = 0);
void circlePath(cairo_t* cr, double cx, double cy, double r);

// ---- painting ----
void outlined(cairo_t* cr, Rgba fill, double line = LINE);
void fillPlain(cairo_t* cr, Rgba fill);
// Radial shading: `light` at the highlight point (hx, hy), `dark` at radius r from it.
void fillRadialOutlined(cairo_t* cr, Rgba light, Rgba dark, double hx, double hy, double r, double line = LINE);
void fillLinear(cairo_t* cr, Rgba a, Rgba b, double x0, double y0, double x1, double y1);
// A soft round shadow (transparent at the rim).
void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha, Rgba colour);
// A limb: a thick rounded polyline with the house outline.
void limb(cairo_t* cr, const std::vector<Pt>& pts, double radius, Rgba fill, double line = LINE);
// A small white shine spot.
void shine(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.7, double turn = -0.5);
// Text centred at (cx, cy), bold rounded sans, filled with `fill` and a darker outline.
void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgba fill, Rgba outline,
                  double outlineWidth);

Rgba mix(Rgba a, Rgba b, double t);

// ---- the groups of pictures (one file each) ----
void addBearJobs(std::vector<Job>& jobs);
void addBallJobs(std::vector<Job>& jobs);
void addWorldJobs(std::vector<Job>& jobs);
void addObstacleJobs(std::vector<Job>& jobs);
void addCreatureJobs(std::vector<Job>& jobs);
void addSnowJobs(std::vector<Job>& jobs);
void addTitleJobs(std::vector<Job>& jobs);
void addIntroJobs(std::vector<Job>& jobs);
void addPromoJobs(std::vector<Job>& jobs);

}  // namespace artgen
