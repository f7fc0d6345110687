/*
 * Turns drawing callbacks into finished pictures and records each saved one for a manifest. A
 * callback is handed a cairo context scaled to units, either on a canvas of given size or on one
 * fitted to its measured ink, and the resulting canvas then goes to Output. The lettering measures
 * and traces text into a path, then paints that path in layers from the back forwards. Icons
 * follow the same idea with a full outline pass before the fill pass. Only the Output's entries
 * and failure count are shared between threads, and one mutex guards them.
 */
#include "tools/uigen/UiKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace uigen {

namespace pal = artkit::palette;
using artkit::setColour;
using artkit::shade;

void Output::save(const Canvas& canvas, const std::string& relPath) {
    // The picture is written before the lock is taken, so threads don't wait for each other's
    // files. The lock covers just the list and the counter.
    const bool ok = canvas.save(_root, relPath);
    std::lock_guard<std::mutex> lock(_mutex);
    for (const Entry& e : _entries) {
        if (e.path == relPath) {
            std::fprintf(stderr, "uigen: %s is drawn twice\n", relPath.c_str());
            // A repeated path counts as a failure and the first entry stays, so the manifest holds
            // one line per path.
            ++_failures;
            return;
        }
    }
    // A picture that could not be written gets no entry, which keeps it out of the manifest and
    // out of count().
    if (!ok) {
        ++_failures;
        return;
    }
    _entries.push_back({relPath, canvas.width(), canvas.height()});
}

bool Output::writeManifest() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<Entry> sorted = _entries;
    // Threads finish in no fixed order, so sorting by path makes the manifest come out the same on
    // every run.
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    if (!artkit::makeDirectories(_root + "/manifest")) {
        std::fprintf(stderr, "uigen: cannot create %s/manifest\n", _root.c_str());
        return false;
    }
    const std::string file = _root + "/manifest/uigen.txt";
    // Binary mode keeps line ends as a bare '\n' on every platform.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const Entry& e : sorted) {
        out << e.path << ' ' << e.width << ' ' << e.height << '\n';
    }
    // Closing flushes the buffer, so the check below also catches a write that fails at the last
    // moment, such as on a full disk.
    out.close();
    if (!out) {
        std::fprintf(stderr, "uigen: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

int Output::failures() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _failures;
}

size_t Output::count() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _entries.size();
}

// Puts the origin in the middle of the canvas with one unit spanning PIXELS_PER_UNIT pixels. Y
// still grows downwards as usual in cairo, so drawing code negates heights that are given with y
// up. The matrix is reset first, so a second call does not stack on the first.
void unitSpace(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    cairo_identity_matrix(cr);
    cairo_translate(cr, canvas.width() / 2.0, canvas.height() / 2.0);
    cairo_scale(cr, artkit::PIXELS_PER_UNIT, artkit::PIXELS_PER_UNIT);
}

Canvas paintUnits(double widthUnits, double heightUnits, const Painter& paint) {
    Canvas canvas = Canvas::ofUnits(widthUnits, heightUnits);
    unitSpace(canvas);
    // The save and restore pair keeps the painter's clips, colours and transforms from leaking
    // into the returned canvas, which stays in unit space.
    cairo_save(canvas.cr());
    paint(canvas.cr());
    cairo_restore(canvas.cr());
    return canvas;
}

// Calls the painter twice, so it must draw the same thing each time; any random numbers have to
// start from a fixed seed inside it. A minimum size adds empty room evenly round the ink.
Canvas paintFitted(const Painter& paint, double marginUnits, double minWidth, double minHeight) {
    // Record once in pixel scale to learn the ink box, then paint for real
    // centred on that box so the sprite's pivot sits in the middle of the drawing.
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* rcr = cairo_create(rec);
    cairo_scale(rcr, artkit::PIXELS_PER_UNIT, artkit::PIXELS_PER_UNIT);
    paint(rcr);
    cairo_destroy(rcr);
    double x0 = 0, y0 = 0, w = 0, h = 0;
    // The recording was scaled already, so this box is in pixels, relative to the painter's
    // origin.
    cairo_recording_surface_ink_extents(rec, &x0, &y0, &w, &h);
    cairo_surface_destroy(rec);

    const double ppu = artkit::PIXELS_PER_UNIT;
    const double m = marginUnits * ppu;
    // Rounding up keeps the margin whole: ink 100.4 px wide with a 2 px margin needs 104.4 and
    // gets 105. The floor of 1 gives an empty drawing a valid canvas.
    const int wPx = std::max(int(std::ceil(std::max(w + 2 * m, minWidth * ppu))), 1);
    const int hPx = std::max(int(std::ceil(std::max(h + 2 * m, minHeight * ppu))), 1);
    Canvas canvas(wPx, hPx);
    cairo_t* cr = canvas.cr();
    const double cx = x0 + w / 2.0;
    const double cy = y0 + h / 2.0;
    // Whole pixels keep the result independent of tiny ink-box differences.
    cairo_translate(cr, std::round(wPx / 2.0 - cx), std::round(hPx / 2.0 - cy));
    // The scale must follow the translate, because the offset above is in pixels. With x0 = -30, w
    // = 100.4 and wPx = 105, the box centre is 20.2 and the shift is 32.3, rounded to 32, so 2 px
    // stay free on the left and 2.6 on the right.
    cairo_scale(cr, ppu, ppu);
    cairo_save(cr);
    paint(cr);
    cairo_restore(cr);
    return canvas;
}

// ---- lettering ------------------------------------------------------------

namespace {

// The probe runs once, on first use. C++ makes that initialisation thread-safe, so drawing threads
// can all ask for the family, and the result points to a string literal that lives as long as the
// program.
const char* fontFamily() {
    static const char* family = [] {
        // Fontconfig resolves any family name to something; ask it for DejaVu
        // and check that glyphs come out, else fall back to the generic face.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
        cairo_t* cr = cairo_create(s);
        const char* chosen = "DejaVu Sans";
        cairo_select_font_face(cr, chosen, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 100);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, "W", &ext);
        // At size 100 a real W is many units wide, so a width under 1 means no glyph came out.
        if (ext.width < 1.0) {
            std::fprintf(stderr, "uigen: DejaVu Sans Bold not found, lettering falls back to sans-serif\n");
            chosen = "sans-serif";
        }
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        return chosen;
    }();
    return family;
}

// Hinting would round glyph shapes and advances to whole device pixels. Text is often measured on
// an unscaled context at sizes such as 0.13, where such rounding would swamp the value, and then
// drawn at a much larger scale. With hinting off, both agree.
void applyFontOptions(cairo_t* cr) {
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
}

}  // namespace

// Reports the choice made by fontFamily(), running its probe if nothing has asked for a font yet.
bool haveDejaVu() {
    return std::string(fontFamily()) == "DejaVu Sans";
}

// The size is in user units, so the context's scale applies on top. The font stays set in the
// context, which is why the helpers below save and restore around it.
void selectFont(cairo_t* cr, double size) {
    cairo_select_font_face(cr, fontFamily(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    applyFontOptions(cr);
    cairo_set_font_size(cr, size);
}

// Measures the inked box, not the advance, so spaces at either end add nothing to the width.
void textInk(cairo_t* cr, const std::string& text, double size, double& width, double& height) {
    cairo_save(cr);
    selectFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_restore(cr);
    width = ext.width;
    height = ext.height;
}

// Adds the text's outline to the current path with its ink centred on (cx, cy). With centreOn set,
// the vertical position comes from that reference text instead, so words with and without
// descenders share a baseline.
void textPath(cairo_t* cr, const std::string& text, double cx, double cy, double size, const std::string& centreOn) {
    cairo_save(cr);
    selectFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    double yBearing = ext.y_bearing;
    double height = ext.height;
    if (!centreOn.empty()) {
        cairo_text_extents_t ref;
        cairo_text_extents(cr, centreOn.c_str(), &ref);
        yBearing = ref.y_bearing;
        height = ref.height;
    }
    // Bearings run from the baseline origin to the ink's top left corner, and y_bearing is
    // negative for ink above the baseline. With yBearing -0.1, height 0.1 and cy 0, the baseline
    // lands at 0.05, half the height below the centre.
    cairo_move_to(cr, cx - (ext.x_bearing + ext.width / 2.0), cy - (yBearing + height / 2.0));
    cairo_text_path(cr, text.c_str());
    // The current path is not part of cairo's saved state, so the text outline survives this
    // restore while the font goes back.
    cairo_restore(cr);
}

// Copies either the outer contours or the holes of a path, telling them apart by the direction
// they are traced in. The path must be flattened, since curve elements are skipped. The contours
// are added to whatever path the context already has.
void appendContours(cairo_t* cr, const cairo_path_t* flat, bool outer) {
    struct Sub {
        int begin = 0;
        // Zero marks a contour whose end is not known yet; a real end is never zero because it
        // lies past the contour's own first element.
        int end = 0;
        double area = 0;
    };
    std::vector<Sub> subs;
    double px = 0, py = 0, sx = 0, sy = 0;
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t* d = &flat->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            if (!subs.empty() && subs.back().end == 0) {
                subs.back().end = i;
            }
            subs.push_back({i, 0, 0});
            sx = px = d[1].point.x;
            sy = py = d[1].point.y;
            break;
        case CAIRO_PATH_LINE_TO:
            if (!subs.empty()) {
                // Shoelace sum, giving twice the signed area. The square (0,0), (1,0), (1,1),
                // (0,1) adds up to 2, and to -2 when traced the other way. The factor of two
                // doesn't matter, as only signs and relative sizes are used.
                subs.back().area += px * d[1].point.y - d[1].point.x * py;
            }
            px = d[1].point.x;
            py = d[1].point.y;
            break;
        case CAIRO_PATH_CLOSE_PATH:
            if (!subs.empty()) {
                subs.back().area += px * sy - sx * py;
            }
            px = sx;
            py = sy;
            break;
        default:
            break;
        }
    }
    if (!subs.empty() && subs.back().end == 0) {
        subs.back().end = flat->num_data;
    }
    // The largest contour must be an outer edge, so its sign defines outer for the whole path. In
    // an "o", the ring's outside wins and the hole, running the other way, has the opposite sign.
    double biggest = 0;
    for (const Sub& s : subs) {
        if (std::fabs(s.area) > std::fabs(biggest)) {
            biggest = s.area;
        }
    }
    for (const Sub& s : subs) {
        const bool isOuter = (s.area > 0) == (biggest > 0);
        if (isOuter != outer) {
            continue;
        }
        for (int i = s.begin; i < s.end; i += flat->data[i].header.length) {
            const cairo_path_data_t* d = &flat->data[i];
            if (d->header.type == CAIRO_PATH_MOVE_TO) {
                cairo_move_to(cr, d[1].point.x, d[1].point.y);
            } else if (d->header.type == CAIRO_PATH_LINE_TO) {
                cairo_line_to(cr, d[1].point.x, d[1].point.y);
            } else if (d->header.type == CAIRO_PATH_CLOSE_PATH) {
                cairo_close_path(cr);
            }
        }
    }
}

// Uses up the current path and leaves it empty. The gradients run from y0 to y1, and ink beyond
// either end takes the end colour. The curved copy serves the letter faces, the flattened one the
// outer contours and the holes.
void paintLettering(cairo_t* cr, const LetterStyle& style, double y0, double y1) {
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    cairo_new_path(cr);
    auto replay = [&] {
        cairo_new_path(cr);
        cairo_append_path(cr, path);
    };
    auto outerOnly = [&] {
        cairo_new_path(cr);
        appendContours(cr, flat, true);
    };
    const double rim = style.rimWidth;
    if (style.shadow > 0) {
        cairo_save(cr);
        cairo_translate(cr, style.shadow * 0.5, style.shadow);
        outerOnly();
        setColour(cr, artkit::withAlpha(shade(style.outline, 0.8), 0.35));
        cairo_set_line_width(cr, style.outlineWidth + 2 * rim);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    outerOnly();
    setColour(cr, style.outline);
    // A stroke is centred on the contour, so half of it lies outside. With outlineWidth 0.02 and
    // rim 0.01 the stroke is 0.04 wide and reaches 0.02 out; the rim later covers the inner 0.01
    // and leaves 0.01 of outline showing.
    cairo_set_line_width(cr, style.outlineWidth + 2 * rim);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    if (rim > 0) {
        outerOnly();
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
        cairo_pattern_add_color_stop_rgba(g, 0, style.rim.r, style.rim.g, style.rim.b, style.rim.a);
        const Rgba rimLow = shade(style.rim, 0.86);
        cairo_pattern_add_color_stop_rgba(g, 1, rimLow.r, rimLow.g, rimLow.b, rimLow.a);
        cairo_set_source(cr, g);
        cairo_set_line_width(cr, 2 * rim);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // The face uses the full path, holes included, so the counters keep showing the layer beneath:
    // the rim colour, or the outline colour when there is no rim.
    replay();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, style.top.r, style.top.g, style.top.b, style.top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, style.bottom.r, style.bottom.g, style.bottom.b, style.bottom.a);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    if (style.gloss) {
        cairo_save(cr);
        replay();
        cairo_clip(cr);
        const double mid = y0 + (y1 - y0) * 0.42;
        cairo_pattern_t* hg = cairo_pattern_create_linear(0, y0, 0, mid);
        cairo_pattern_add_color_stop_rgba(hg, 0, 1, 1, 1, 0.45);
        cairo_pattern_add_color_stop_rgba(hg, 1, 1, 1, 1, 0.0);
        cairo_set_source(cr, hg);
        // The clip trims this wide band to the letters. It starts above y0 to catch ink there and
        // stops at mid, where the shine has faded to nothing.
        cairo_rectangle(cr, -100, y0 - 1, 200, mid - y0 + 1);
        cairo_fill(cr);
        cairo_pattern_destroy(hg);
        cairo_restore(cr);
    }
    // A thin line round the counters keeps their edge crisp.
    cairo_new_path(cr);
    appendContours(cr, flat, false);
    setColour(cr, style.outline);
    cairo_set_line_width(cr, style.outlineWidth * 0.25);
    cairo_stroke(cr);
    cairo_path_destroy(flat);
    cairo_path_destroy(path);
    cairo_new_path(cr);
}

void letters(cairo_t* cr, const std::string& text, double cx, double cy, double size, const LetterStyle& style) {
    double w = 0, h = 0;
    textInk(cr, text, size, w, h);
    textPath(cr, text, cx, cy, size);
    paintLettering(cr, style, cy - h / 2.0, cy + h / 2.0);
}

// ---- icons ----------------------------------------------------------------

void IconPen::shape() const {
    shapeIn(fill);
}

void IconPen::line(double width) const {
    lineIn(fill, width);
}

// Both passes use up the current path, so an icon builds a new one for each part. The outline pass
// fills as well as strokes, growing the shape by outlineWidth on every side.
void IconPen::shapeIn(Rgba colour) const {
    if (pass == Pass::Outline) {
        setColour(cr, outline);
        cairo_set_line_width(cr, 2 * outlineWidth);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    } else {
        setColour(cr, colour);
        cairo_fill(cr);
    }
}

void IconPen::lineIn(Rgba colour, double width) const {
    if (pass == Pass::Outline) {
        setColour(cr, outline);
        // The outline adds its width on both sides: a 0.2 line with a 0.05 outline is stroked at
        // 0.3 first, then at 0.2 on top.
        cairo_set_line_width(cr, width + 2 * outlineWidth);
    } else {
        setColour(cr, colour);
        cairo_set_line_width(cr, width);
    }
    cairo_stroke(cr);
}

// Runs the icon once per pass, so it must draw the same parts both times. Finishing all outlines
// before any fill lets touching parts merge inside one outline. Widths scale with the radius: an
// outlineWidth of 0.1 at radius 0.2 comes out as 0.02. The radius must not be zero, as cairo
// rejects a scale that can't be inverted.
void drawIcon(cairo_t* cr, const Icon& icon, double cx, double cy, double radius, Rgba fill, Rgba outline,
              double outlineWidth) {
    for (Pass pass : {Pass::Outline, Pass::Fill}) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, radius, radius);
        cairo_new_path(cr);
        IconPen pen{cr, pass, fill, outline, outlineWidth};
        icon(pen);
        cairo_new_path(cr);
        cairo_restore(cr);
    }
}

// ---- shapes ---------------------------------------------------------------

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        // Ten corners 36 degrees apart alternate between the two radii, starting at the top
        // because y grows downwards. With outer 1 and inner 0.5 round (0, 0), the first two are
        // (0, -1) and about (0.29, -0.40).
        const double a = -M_PI / 2 + rotation + i * M_PI / 5;
        const double x = cx + r * std::cos(a);
        const double y = cy + r * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

// Draws a unit circle stretched into an ellipse, so the fade follows its shape; rx and ry must not
// be zero. An alpha of 0.25 drops to 0.15 at 60 percent of the way out and to 0 at the edge. The
// arc would join on to an open path, so start with none.
void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    const Rgba ink = pal::INK;
    cairo_pattern_add_color_stop_rgba(g, 0, ink.r, ink.g, ink.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.6, ink.r, ink.g, ink.b, alpha * 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, ink.r, ink.g, ink.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// Needs x0 < x1 and a positive lumpHeight, or the lump widths can't be laid out. The same seed
// gives the same cap, but adding or reordering random draws changes every shape after that point.
void snowCap(cairo_t* cr, double x0, double x1, double y, double lumpHeight, unsigned seed) {
    Rng rng(seed);
    // Lumps of uneven width along the top; the lower edge sags in a few
    // rounded drips, the rest hugs the edge just below it.
    std::vector<double> xs{x0};
    while (xs.back() < x1) {
        xs.push_back(xs.back() + lumpHeight * rng.range(1.6, 3.4));
    }
    const double span = xs.back() - x0;
    for (double& x : xs) {
        // The last lump overshoots x1, so all are squeezed to fit: 0, 0.4, 0.9, 1.25 on a span
        // from 0 to 1 becomes 0, 0.32, 0.72, 1.
        x = x0 + (x - x0) * (x1 - x0) / span;
    }
    const double band = lumpHeight * 0.75;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y + band);
    cairo_curve_to(cr, x0 - lumpHeight * 0.3, y + band * 0.5, x0 - lumpHeight * 0.2, y - lumpHeight * 0.2, x0, y - lumpHeight * 0.55);
    for (size_t i = 1; i < xs.size(); ++i) {
        const double a = xs[i - 1];
        const double b = xs[i];
        const double w = b - a;
        const double hgt = lumpHeight * rng.range(0.9, 1.45);
        // The curve reaches three quarters of the way to its control points, so lumps peak about
        // 0.81 to 1.23 lumpHeights above y.
        cairo_curve_to(cr, a + w * 0.12, y - hgt, b - w * 0.12, y - hgt, b, y - lumpHeight * 0.55);
    }
    cairo_curve_to(cr, x1 + lumpHeight * 0.2, y - lumpHeight * 0.2, x1 + lumpHeight * 0.3, y + band * 0.5, x1, y + band);
    // The lower edge runs back from right to left to close the outline. Stopping at 1 keeps i - 1
    // valid and the unsigned index from wrapping.
    for (size_t i = xs.size() - 1; i >= 1; --i) {
        const double b = xs[i];
        const double a = xs[i - 1];
        const double w = b - a;
        const bool drip = rng.next() < 0.4;
        const double sag = drip ? lumpHeight * rng.range(0.7, 1.5) : lumpHeight * rng.range(0.0, 0.2);
        cairo_curve_to(cr, b - w * 0.2, y + band + sag, a + w * 0.2, y + band + sag, a, y + band);
    }
    cairo_close_path(cr);
    // The deepest drip ends about 1.9 lumpHeights below y, just inside the gradient's lower end.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - lumpHeight, 0, y + lumpHeight * 2);
    const Rgba top = pal::WHITE;
    const Rgba low = pal::SNOW_SHADOW;
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.55, pal::SNOW.r, pal::SNOW.g, pal::SNOW.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, low.r, low.g, low.b, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, shade(pal::SNOW_SHADOW, 0.75));
    cairo_set_line_width(cr, lumpHeight * 0.18);
    cairo_stroke(cr);
}

// A xorshift step: the order of the three shifts fixes the sequence, and a state of zero would
// stay zero. The remainder is at most 1000002, so the result is at least 0 and always below 1.
double Rng::next() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return double(_state % 1000003u) / 1000003.0;
}

}  // namespace uigen
