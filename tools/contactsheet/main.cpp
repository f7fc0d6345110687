// contactsheet: one picture that shows every generated picture at a glance,
// for reviewing the art after a build. It reads every .png under the assets
// folder (recursively, in sorted path order, leaving out the sheet itself)
// and writes <assetsDir>/contact-sheet.png: a grid of thumbnails, each scaled
// to fit its cell on a checkerboard so transparency shows, with the picture's
// path and size printed under it.
//
// Thumbnails are scaled on worker threads into their own small surfaces and
// laid out in order on the main thread, so the sheet is the same on every run.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* SHEET_NAME = "contact-sheet.png";
constexpr int COLUMNS = 20;
constexpr int THUMB = 136;           // thumbnail box, pixels
constexpr int PAD = 6;               // around each cell
constexpr int LABEL_HEIGHT = 28;     // two lines of small text
constexpr int CELL_W = THUMB + 2 * PAD;
constexpr int CELL_H = THUMB + LABEL_HEIGHT + 2 * PAD;
constexpr int HEADER = 44;
constexpr double MAX_UPSCALE = 2.0;  // tiny glyphs are enlarged, but not blurred beyond this
constexpr const char* FONT = "DejaVu Sans";

struct Item {
    std::string rel;       // path relative to the assets folder, forward slashes
    std::string file;      // full path
    int width = 0;
    int height = 0;
    bool ok = false;
    cairo_surface_t* thumb = nullptr;  // THUMB x THUMB, or null when unreadable
};

std::vector<Item> collect(const fs::path& root) {
    std::vector<Item> items;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        std::fprintf(stderr, "contactsheet: cannot read %s: %s\n", root.string().c_str(), ec.message().c_str());
        return items;
    }
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            std::fprintf(stderr, "contactsheet: skipping part of %s: %s\n", root.string().c_str(),
                         ec.message().c_str());
            break;
        }
        const fs::directory_entry& e = *it;
        if (!e.is_regular_file(ec) || e.path().extension() != ".png") {
            continue;
        }
        const std::string rel = fs::relative(e.path(), root, ec).generic_string();
        if (ec || rel == SHEET_NAME) {
            continue;
        }
        items.push_back({rel, e.path().string()});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.rel < b.rel; });
    return items;
}

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    const int sq = 8;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.95);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.78, 0.8, 0.84);
    for (int j = 0; j * sq < h; ++j) {
        for (int i = 0; i * sq < w; ++i) {
            if ((i + j) % 2 == 1) {
                cairo_rectangle(cr, x + i * sq, y + j * sq, sq, sq);
            }
        }
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

// Loads one picture and scales it into a THUMB-sized transparent surface.
void makeThumb(Item& item) {
    cairo_surface_t* img = cairo_image_surface_create_from_png(item.file.c_str());
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return;
    }
    item.width = cairo_image_surface_get_width(img);
    item.height = cairo_image_surface_get_height(img);
    item.ok = item.width > 0 && item.height > 0;
    if (!item.ok) {
        cairo_surface_destroy(img);
        return;
    }
    item.thumb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, THUMB, THUMB);
    cairo_t* cr = cairo_create(item.thumb);
    const double scale = std::min({double(THUMB) / item.width, double(THUMB) / item.height, MAX_UPSCALE});
    const double w = item.width * scale;
    const double h = item.height * scale;
    cairo_translate(cr, std::floor((THUMB - w) / 2), std::floor((THUMB - h) / 2));
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(img);
}

void setFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, FONT, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
    cairo_set_font_size(cr, size);
}

// Draws `text` centred in a cell-wide line, shrinking it to fit; if it still
// does not fit, the start is cut off (the end of a path says the most).
void fitLine(cairo_t* cr, std::string text, double cx, double baseline, double maxWidth, double size) {
    cairo_text_extents_t ext;
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text.c_str(), &ext);
    if (ext.x_advance > maxWidth) {
        const double shrunk = std::max(7.0, size * maxWidth / ext.x_advance);
        cairo_set_font_size(cr, shrunk);
        cairo_text_extents(cr, text.c_str(), &ext);
        while (ext.x_advance > maxWidth && text.size() > 2) {
            text.erase(0, 1);
            const std::string shown = ".." + text;
            cairo_text_extents(cr, shown.c_str(), &ext);
            if (ext.x_advance <= maxWidth) {
                text = shown;
                break;
            }
        }
    }
    cairo_move_to(cr, cx - ext.x_advance / 2, baseline);
    cairo_show_text(cr, text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: contactsheet <assetsDir>\n");
        return 2;
    }
    const fs::path root(argv[1]);
    std::vector<Item> items = collect(root);

    // Scale the thumbnails in parallel; each worker owns every n-th item.
    const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
        pool.emplace_back([&items, w, workers] {
            for (size_t i = w; i < items.size(); i += workers) {
                makeThumb(items[i]);
            }
        });
    }
    for (std::thread& t : pool) {
        t.join();
    }

    const int count = int(items.size());
    const int rows = std::max(1, (count + COLUMNS - 1) / COLUMNS);
    const int width = COLUMNS * CELL_W;
    const int height = HEADER + rows * CELL_H;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.18, 0.24);
    cairo_paint(cr);

    setFont(cr, 20, true);
    cairo_set_source_rgb(cr, 0.95, 0.96, 1.0);
    char title[128];
    std::snprintf(title, sizeof title, "Skellow Brumb pictures: %d", count);
    cairo_move_to(cr, PAD * 2, 30);
    cairo_show_text(cr, title);

    int unreadable = 0;
    for (int i = 0; i < count; ++i) {
        const Item& item = items[size_t(i)];
        const double x = (i % COLUMNS) * CELL_W + PAD;
        const double y = HEADER + (i / COLUMNS) * CELL_H + PAD;
        checkerboard(cr, x, y, THUMB, THUMB);
        if (item.thumb != nullptr) {
            cairo_set_source_surface(cr, item.thumb, x, y);
            cairo_paint(cr);
        } else {
            ++unreadable;
            std::fprintf(stderr, "contactsheet: cannot read %s\n", item.rel.c_str());
            cairo_set_source_rgb(cr, 0.85, 0.2, 0.2);
            cairo_set_line_width(cr, 4);
            cairo_move_to(cr, x + 20, y + 20);
            cairo_line_to(cr, x + THUMB - 20, y + THUMB - 20);
            cairo_move_to(cr, x + THUMB - 20, y + 20);
            cairo_line_to(cr, x + 20, y + THUMB - 20);
            cairo_stroke(cr);
        }
        // Two lines under the thumbnail: the folder, then the name and size.
        std::string rel = item.rel.substr(0, item.rel.size() - 4);
        const size_t slash = rel.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string() : rel.substr(0, slash);
        const std::string name = slash == std::string::npos ? rel : rel.substr(slash + 1);
        char size[32];
        std::snprintf(size, sizeof size, "  %dx%d", item.width, item.height);
        const double cx = x + THUMB / 2.0;
        setFont(cr, 10, false);
        cairo_set_source_rgb(cr, 0.7, 0.75, 0.85);
        fitLine(cr, folder, cx, y + THUMB + 12, CELL_W - 4, 10);
        setFont(cr, 10, true);
        cairo_set_source_rgb(cr, 1, 1, 1);
        fitLine(cr, name + size, cx, y + THUMB + 25, CELL_W - 4, 10);
    }
    cairo_destroy(cr);
    for (Item& item : items) {
        if (item.thumb != nullptr) {
            cairo_surface_destroy(item.thumb);
        }
    }
    const std::string out = (root / SHEET_NAME).string();
    const cairo_status_t st = cairo_surface_write_to_png(sheet, out.c_str());
    cairo_surface_destroy(sheet);
    if (st != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "contactsheet: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("contactsheet: %d pictures%s\n", count, unreadable > 0 ? " (some unreadable)" : "");
    return 0;
}
