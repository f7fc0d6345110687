// sfxgen <assetsDir>: writes every sound effect of the game as a 16-bit PCM
// WAV file and both music loops as Ogg Vorbis (a minute of music is 5.6 MB as
// WAV, a tenth of that compressed) under <assetsDir>/Audio/, plus a manifest of
// what it wrote (<assetsDir>/manifest/sfxgen.txt: path and seconds per line).
//
// Each clip is made from its own seeded noise source, so the output is the
// same byte for byte on every run, however the work is spread over threads.

#include "Dsp.h"
#include "Effects.h"
#include "OggEncode.h"
#include "Wav.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace sfxgen;

constexpr float LONGEST_EFFECT = 3.0f;
// Vorbis quality for the music: transparent for these synthesised loops at about 80 kbit/s.
constexpr int MUSIC_QUALITY = 4;

struct Result {
    Buffer samples;
    bool written = false;
};

void finish(const SoundJob& job, Buffer& b) {
    if (job.loop) {
        // Linear steps only: anything with memory would break the seam.
        removeMean(b);
    } else {
        removeDc(b);
        trimTail(b);
        fadeEdges(b, 0.0005f, 0.008f);
    }
    normalise(b, job.peakDb);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path root = "assets";
    if (argc < 2) {
        std::fprintf(stderr, "sfxgen: no assets folder given, writing into ./assets\n");
    } else {
        root = argv[1];
    }
    auto started = std::chrono::steady_clock::now();

    std::vector<SoundJob> jobs = allJobs();
    std::vector<Result> results(jobs.size());
    // Folders first, on this thread, so the workers never race to make them.
    for (const SoundJob& job : jobs) {
        std::error_code ec;
        std::filesystem::create_directories((root / job.relPath).parent_path(), ec);
    }
    std::atomic<std::size_t> nextJob{0};
    auto worker = [&] {
        for (std::size_t i = nextJob++; i < jobs.size(); i = nextJob++) {
            Rng rng(seedFromName(jobs[i].relPath));
            Buffer b = jobs[i].make(rng);
            finish(jobs[i], b);
            std::filesystem::path file = root / (jobs[i].relPath + ".wav");
            results[i].written = writeWav16(file, b, SAMPLE_RATE, 1);
            results[i].samples = std::move(b);
        }
    };
    unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    for (auto& t : pool) {
        t.join();
    }

    // The music is written as WAV above and encoded here, one stream serial per track.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!results[i].written || jobs[i].relPath.rfind("Audio/Music/", 0) != 0) {
            continue;
        }
        const std::filesystem::path wav = root / (jobs[i].relPath + ".wav");
        const std::filesystem::path ogg = root / (jobs[i].relPath + ".ogg");
        if (!encodeOgg(wav, ogg, static_cast<int>(i + 1), MUSIC_QUALITY)) {
            std::fprintf(stderr, "sfxgen: could not encode %s with %s\n", wav.string().c_str(), SB_OGGENC);
            results[i].written = false;
            continue;
        }
        std::error_code ec;
        std::filesystem::remove(wav, ec);
    }

    int failures = 0;
    std::string manifest;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Buffer& b = results[i].samples;
        if (!results[i].written) {
            std::fprintf(stderr, "sfxgen: could not write %s under %s\n", jobs[i].relPath.c_str(),
                         root.string().c_str());
            ++failures;
            continue;
        }
        float seconds = secondsOf(b);
        bool isMusic = jobs[i].relPath.rfind("Audio/Music/", 0) == 0;
        bool isJingle = jobs[i].relPath == sfxPath("zentavo");
        if (!isMusic && !isJingle && seconds >= LONGEST_EFFECT) {
            std::fprintf(stderr, "sfxgen: %s runs %.2f s, longer than an effect should\n", jobs[i].relPath.c_str(),
                         static_cast<double>(seconds));
        }
        char line[256];
        std::snprintf(line, sizeof line, "%s %.3f\n", jobs[i].relPath.c_str(), static_cast<double>(seconds));
        manifest += line;
    }

    std::filesystem::path manifestPath = root / "manifest" / "sfxgen.txt";
    std::error_code ec;
    std::filesystem::create_directories(manifestPath.parent_path(), ec);
    std::ofstream out(manifestPath, std::ios::trunc);
    out << manifest;
    if (!out) {
        std::fprintf(stderr, "sfxgen: could not write %s\n", manifestPath.string().c_str());
        ++failures;
    }

    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("sfxgen: %zu sounds written to %s in %.1f s\n", jobs.size() - static_cast<std::size_t>(failures),
                root.string().c_str(), elapsed);
    return failures == 0 ? 0 : 1;
}
