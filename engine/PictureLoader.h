#pragma once
// The picture store's worker: decodes pictures away from the frame loop. The
// store hands over files to decode; a worker thread reads, decodes and resamples them to the
// density they are drawn at; the main thread takes the finished pictures and
// makes textures of them (textures belong to the renderer's thread).
//
// The hand-over is bounded: at most `capacity` pictures are queued or waiting
// to be taken, so decoding far ahead never holds more than that many decoded
// pictures in memory. Without threads (the browser build) the same work is
// done on the main thread, one picture each time finished pictures are taken.

#include "engine/Sprite.h"
#include "engine/platform/Platform.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class PictureLoader final {
public:
    // Shrinking by less than this would not save enough to be worth a second copy.
    static constexpr float KEEP_SCALE = 0.97f;
    // The pixels a side of `n` has once shrunk by `scale` (itself when kept as it is).
    static int shrunkSide(int n, float scale);

    struct Job {
        bool ahead = false;  // queued in the ahead lane (set by submit)
        std::string path;   // resource path, for the cache and log lines
        std::string file;   // file on disk
        float scale = 1.0f; // of the picture's own size; 1 keeps it as it is
        std::weak_ptr<Sprite> sprite;  // who gets the texture (only touched on the main thread)
    };
    struct Done {
        Job job;
        platform::Image image;
        bool ok = false;
    };

    PictureLoader(platform::Decoders& decoders, std::size_t capacity);
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // How soon a job is wanted: an urgent one (a picture the screen is
    // waiting for) goes first, full or not; a soon one before every job queued
    // ahead, so that it waits behind one job at most; an ahead one last. The
    // soon and the ahead lanes each hold at most `capacity` jobs.
    enum class Lane { Urgent, Soon, Ahead };
    // Queues a job; false (and nothing queued) when its lane is full.
    bool submit(Job job, Lane lane = Lane::Soon);
    // Moves finished pictures to `out` (at most `most`).
    void take(std::vector<Done>& out, std::size_t most);
    // The same, first waiting until at least one is finished or `until` has come.
    void takeWaiting(std::vector<Done>& out, std::size_t most, std::chrono::steady_clock::time_point until);
    // Jobs queued or finished and not yet taken.
    std::size_t inFlight() const;
    // Whether a job in the soon lane, or in the ahead lane, would be refused now.
    bool full() const;
    bool fullAhead() const;

    // The work of one job, on whatever thread calls it: decode, shrink to
    // `scale`, note whether it is opaque. The picture's own size goes to
    // fullWidth and fullHeight where given.
    static bool prepare(platform::Decoders& decoders, const std::string& file, float scale, platform::Image& out,
                        int* fullWidth = nullptr, int* fullHeight = nullptr);
    // The shrinking and the opacity check, of a picture just decoded.
    static bool shrink(platform::Image image, float scale, platform::Image& out,
                       const std::atomic<bool>* cancel = nullptr);

private:
    void work();

    platform::Decoders& _decoders;
    const std::size_t _capacity;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _finished;
    std::deque<Job> _queue;
    std::vector<Done> _done;
    std::size_t _busy = 0;  // jobs being decoded right now
    std::size_t _busyAhead = 0;  // of which in the ahead lane
    std::size_t heldAhead() const;  // ahead jobs queued, busy or done (under the lock)
    bool _stopping = false;
    // Read by the worker mid-picture: a closing game does not wait for a whole shrink.
    std::atomic<bool> _cancel{false};
#ifndef __EMSCRIPTEN__
    std::thread _worker;
#endif
};

}  // namespace engine
