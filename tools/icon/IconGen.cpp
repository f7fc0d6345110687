// icongen: draws the game's icon, the bear riding its giant snowball on a
// winter sky, as a hicolor icon theme under <outDir>: hicolor/NxN/apps/<name>.png
// at every size desktops ask for (16 to 512 pixels, each drawn at its size, not
// scaled down from one picture) and hicolor/scalable/apps/<name>.svg, the same
// drawing as vectors. With a third argument it also writes the 128-pixel icon
// there, for the window's own icon. The bear is the one every sprite of the game
// is drawn from, so the icon looks like the game it starts.

#include "tools/artgen/Bear.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace pal = artkit::palette;
using artgen::Rgba;

constexpr int SIZE_PX = 256;  // the drawing's own size, as the SVG gives it
constexpr int SIZES[] = {16, 32, 48, 64, 128, 256, 512};
constexpr int WINDOW_ICON_PX = 128;

// The icon in icon units: the square is 1 x 1, origin top left, y down.
void drawIcon(cairo_t* cr) {
    // A rounded tile of sky, lighter towards the snowy horizon.
    artkit::roundedRectPath(cr, 0.02, 0.02, 0.96, 0.96, 0.2);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    artgen::fillLinear(cr, artkit::hex("#5fb6ee"), artkit::hex("#d4eeff"), 0, 0.02, 0, 0.98);

    // Falling snow behind the rider.
    const double flakes[][3] = {{0.16, 0.18, 0.018}, {0.82, 0.14, 0.022}, {0.88, 0.42, 0.015},
                                {0.12, 0.5, 0.016},  {0.3, 0.08, 0.012},  {0.7, 0.3, 0.012}};
    for (const auto& f : flakes) {
        artgen::circlePath(cr, f[0], f[1], f[2]);
        artgen::fillPlain(cr, artkit::withAlpha(pal::WHITE, 0.9));
    }

    // The giant snowball, big and low, lit from the top left like the one in play.
    const double ballX = 0.5;
    const double ballY = 0.86;
    const double ballR = 0.4;
    artgen::circlePath(cr, ballX, ballY, ballR);
    artgen::fillRadialOutlined(cr, pal::WHITE, pal::SNOW_SHADOW, ballX - 0.14, ballY - 0.18, ballR * 1.3, 0.012);
    artgen::shine(cr, ballX - 0.16, ballY - 0.22, 0.07, 0.035, 0.8);
    cairo_restore(cr);

    // The bear rides on top, running towards the left.
    artgen::BearPose pose;
    pose.lean = 0.2;
    pose.legNear = 0.6;
    pose.kneeNear = 0.9;
    pose.legFar = -0.6;
    pose.kneeFar = 0.3;
    pose.armNear = -0.7;
    pose.elbowNear = 1.0;
    pose.armFar = 0.7;
    pose.elbowFar = 1.0;
    pose.mouth = artgen::Mouth::Grin;
    const double bearScale = 1.25;
    cairo_save(cr);
    // Bear space has its feet on y = 0.205; put them on the top of the ball.
    cairo_translate(cr, 0.5, ballY - ballR + 0.012 - 0.205 * bearScale);
    cairo_scale(cr, bearScale, bearScale);
    artgen::drawBear(cr, artgen::bearLook("Bear"), pose);
    cairo_restore(cr);

    // A crisp rim keeps the tile readable on light and dark panels alike.
    artkit::roundedRectPath(cr, 0.02, 0.02, 0.96, 0.96, 0.2);
    artkit::setColour(cr, artkit::withAlpha(pal::INK, 0.55));
    cairo_set_line_width(cr, 0.012);
    cairo_stroke(cr);
}

bool report(cairo_t* cr, const std::string& file) {
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "icongen: drawing %s failed: %s\n", file.c_str(), cairo_status_to_string(cairo_status(cr)));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: icongen <outDir> <name> [<windowIconFile>]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string name = argv[2];

    bool ok = true;
    for (const int px : SIZES) {
        artkit::Canvas canvas(px, px);
        cairo_scale(canvas.cr(), px, px);
        drawIcon(canvas.cr());
        const std::string size = std::to_string(px) + "x" + std::to_string(px);
        const std::string rel = "hicolor/" + size + "/apps/" + name;
        ok = report(canvas.cr(), rel + ".png") && canvas.save(dir, rel) && ok;
        if (argc == 4 && px == WINDOW_ICON_PX) {
            const std::string file = argv[3];
            const auto slash = file.find_last_of('/');
            std::string stem = slash == std::string::npos ? file : file.substr(slash + 1);
            stem = stem.substr(0, stem.rfind(".png"));
            ok = canvas.save(slash == std::string::npos ? "." : file.substr(0, slash), stem) && ok;
        }
    }

    std::filesystem::create_directories(dir + "/hicolor/scalable/apps");
    const std::string svgFile = dir + "/hicolor/scalable/apps/" + name + ".svg";
    cairo_surface_t* svg = cairo_svg_surface_create(svgFile.c_str(), SIZE_PX, SIZE_PX);
    cairo_svg_surface_restrict_to_version(svg, CAIRO_SVG_VERSION_1_1);
    cairo_svg_surface_set_document_unit(svg, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(svg);
    cairo_scale(cr, SIZE_PX, SIZE_PX);
    drawIcon(cr);
    ok = report(cr, svgFile) && ok;
    cairo_destroy(cr);
    cairo_surface_finish(svg);
    if (cairo_surface_status(svg) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "icongen: cannot write %s\n", svgFile.c_str());
        ok = false;
    }
    cairo_surface_destroy(svg);
    return ok ? 0 : 1;
}
