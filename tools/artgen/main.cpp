// artgen: draws every picture of the game's world (bears, ball, slope,
// obstacles, creatures, snow, title ball and bear, the intro cartoon, shop
// previews and the house advert) into <assetsDir>, plus the list of what it
// made in <assetsDir>/manifest/artgen.txt.
//
// Pictures are independent, so they are shared out over a few threads; each
// one has its own random source seeded from its path, so the bytes written do
// not depend on the order in which the threads finish.

#include "tools/artgen/Common.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

bool drawAndSave(const artgen::Job& job, const std::string& root) {
    artkit::Canvas canvas(job.widthPx, job.heightPx);
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, job.widthPx / 2.0, job.heightPx / 2.0);
    cairo_scale(cr, job.pxPerUnit, job.pxPerUnit);
    artgen::Rng rng(artgen::hashString(job.path));
    if (job.draw) {
        job.draw(cr, rng);
    }
    cairo_restore(cr);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "artgen: drawing %s failed: %s\n", job.path.c_str(),
                     cairo_status_to_string(cairo_status(cr)));
    }
    if (job.night) {
        artgen::nightify(canvas.surface(), job.nightLift);
    }
    if (job.after) {
        cairo_save(cr);
        cairo_translate(cr, job.widthPx / 2.0, job.heightPx / 2.0);
        cairo_scale(cr, job.pxPerUnit, job.pxPerUnit);
        artgen::Rng rng2(artgen::hashString(job.path + "#after"));
        job.after(cr, rng2);
        cairo_restore(cr);
    }
    return canvas.save(root, job.path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: artgen <assetsDir>\n");
        return 2;
    }
    const std::string root = argv[1];

    std::vector<artgen::Job> jobs;
    artgen::addBearJobs(jobs);
    artgen::addBallJobs(jobs);
    artgen::addWorldJobs(jobs);
    artgen::addObstacleJobs(jobs);
    artgen::addCreatureJobs(jobs);
    artgen::addSnowJobs(jobs);
    artgen::addTitleJobs(jobs);
    artgen::addIntroJobs(jobs);
    artgen::addPromoJobs(jobs);

    // A path made twice would make the output depend on thread timing.
    std::set<std::string> seen;
    for (const auto& job : jobs) {
        if (!seen.insert(job.path).second) {
            std::fprintf(stderr, "artgen: picture %s is listed twice\n", job.path.c_str());
            return 1;
        }
    }

    // The big pictures first, so that no thread is left with one at the end.
    std::vector<size_t> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return long(jobs[a].widthPx) * jobs[a].heightPx > long(jobs[b].widthPx) * jobs[b].heightPx;
    });

    std::atomic<size_t> nextJob{0};
    std::atomic<int> failures{0};
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&]() {
            for (;;) {
                const size_t i = nextJob.fetch_add(1);
                if (i >= order.size()) {
                    return;
                }
                if (!drawAndSave(jobs[order[i]], root)) {
                    failures.fetch_add(1);
                }
            }
        });
    }
    for (auto& th : pool) {
        th.join();
    }

    std::vector<const artgen::Job*> sorted;
    for (const auto& job : jobs) {
        sorted.push_back(&job);
    }
    std::sort(sorted.begin(), sorted.end(), [](const artgen::Job* a, const artgen::Job* b) { return a->path < b->path; });
    artkit::makeDirectories(root + "/manifest");
    std::ofstream manifest(root + "/manifest/artgen.txt", std::ios::binary | std::ios::trunc);
    if (!manifest) {
        std::fprintf(stderr, "artgen: cannot write %s/manifest/artgen.txt\n", root.c_str());
        return 1;
    }
    for (const auto* job : sorted) {
        manifest << job->path << ' ' << job->widthPx << ' ' << job->heightPx << '\n';
    }
    if (failures.load() > 0) {
        std::fprintf(stderr, "artgen: %d pictures could not be written\n", failures.load());
        return 1;
    }
    std::printf("artgen: %zu pictures written to %s\n", jobs.size(), root.c_str());
    return 0;
}
