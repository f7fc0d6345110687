// webassets <assetsDir> <outDir> <pixelsPerUnit>: the assets as the page ships
// them. The desktop's pictures are drawn at 540 pixels per world unit, for a
// 1080-pixel-high fullscreen window; a page's canvas is seldom that tall, so
// the pictures are resampled to the given density (and "picture-sizes" keeps
// each one's size as drawn, so the game's world is the desktop's) and reduced to a palette with Debian's pngquant (a
// third of the bytes, no visible change on this flat-shaded art), the sound
// effects are encoded as Ogg Vorbis like the music, and what only developers
// look at (the contact sheet) stays behind. The output is the same bytes on
// every run.

#include "tools/sfxgen/OggEncode.h"

#include <cairo.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr float DESKTOP_PIXELS_PER_UNIT = 540.0f;
constexpr int EFFECT_QUALITY = 3;
// Four workers, each pngquant on one core: the build stays within its share of the machine.
constexpr unsigned WORKERS = 4;

// Runs a program without a shell between; its exit code, or -1.
int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env = {"OMP_NUM_THREADS=1"};
    std::vector<char*> envp = {env[0].data()};
    for (char** e = environ; *e != nullptr; ++e) {
        envp.push_back(*e);
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// pngquant gives up (and leaves the picture as it was) when a palette would show.
bool toPalette(const fs::path& png) {
    const int code = run({SB_PNGQUANT, "--quality", "65-95", "--speed", "3", "--strip", "--force", "--skip-if-larger",
                          "--output", png.string(), png.string()});
    return code == 0 || code == 98 || code == 99;
}

bool resample(const fs::path& from, const fs::path& to, double scale, std::string& sizeLine) {
    cairo_surface_t* source = cairo_image_surface_create_from_png(from.string().c_str());
    if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(source);
        return false;
    }
    const int w = cairo_image_surface_get_width(source);
    const int h = cairo_image_surface_get_height(source);
    const int outW = std::max(1, int(std::lround(w * scale)));
    const int outH = std::max(1, int(std::lround(h * scale)));
    char line[48];
    std::snprintf(line, sizeof line, " %d %d\n", w, h);
    sizeLine = line;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, outW, outH);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, double(outW) / w, double(outH) / h);
    cairo_set_source_surface(cr, source, 0, 0);
    // GOOD filters over every source pixel when shrinking, so thin outlines stay.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    const bool ok = cairo_surface_write_to_png(target, to.string().c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: webassets <assetsDir> <outDir> <pixelsPerUnit>\n");
        return 2;
    }
    const fs::path in = argv[1];
    const fs::path out = argv[2];
    const float ppu = std::strtof(argv[3], nullptr);
    if (!(ppu >= 16.0f && ppu <= DESKTOP_PIXELS_PER_UNIT)) {
        std::fprintf(stderr, "webassets: pixels per unit must be between 16 and 540\n");
        return 2;
    }
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out);

    // Sorted, so the listing and the work happen in the same order every time.
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(in)) {
        if (entry.is_regular_file()) {
            files.push_back(fs::relative(entry.path(), in));
        }
    }
    std::sort(files.begin(), files.end());

    std::vector<std::string> made(files.size());
    std::vector<std::string> sizes(files.size());
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    auto worker = [&] {
        for (size_t i = next++; i < files.size(); i = next++) {
            const fs::path& rel = files[i];
            const std::string name = rel.generic_string();
            if (name == "contact-sheet.png" || name == "icon.png") {
                continue;
            }
            fs::path target = out / rel;
            std::error_code dirError;
            fs::create_directories(target.parent_path(), dirError);
            bool ok = true;
            if (rel.extension() == ".png") {
                std::string size;
                ok = resample(in / rel, target, ppu / DESKTOP_PIXELS_PER_UNIT, size) && toPalette(target);
                // The resource path: no extension, forward slashes.
                std::string resource = rel.generic_string();
                resource.resize(resource.size() - 4);
                sizes[i] = resource + size;
            } else if (rel.extension() == ".wav") {
                target.replace_extension(".ogg");
                ok = sfxgen::encodeOgg(in / rel, target, int(i) + 1, EFFECT_QUALITY);
            } else {
                std::error_code copyError;
                fs::copy_file(in / rel, target, fs::copy_options::overwrite_existing, copyError);
                ok = !copyError;
            }
            if (!ok) {
                std::fprintf(stderr, "webassets: could not make %s\n", target.string().c_str());
                ++failures;
                continue;
            }
            made[i] = fs::relative(target, out).generic_string() + "\n";
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < WORKERS; ++t) {
        pool.emplace_back(worker);
    }
    for (auto& t : pool) {
        t.join();
    }
    std::string listing;
    for (const std::string& line : made) {
        listing += line;
    }
    std::string sizeList;
    for (const std::string& line : sizes) {
        sizeList += line;
    }
    std::ofstream(out / "picture-sizes") << sizeList;
    std::ofstream(out / "manifest" / "webassets.txt") << listing;
    std::printf("webassets: %zu files at %g pixels per unit in %s\n", files.size(), double(ppu), out.string().c_str());
    return failures.load() == 0 ? 0 : 1;
}
