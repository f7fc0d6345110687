#include "engine/PictureLoader.h"

#include "engine/ImageResample.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

// A capacity of 0 is raised to 1, since submit would otherwise refuse every job.
PictureLoader::PictureLoader(platform::Decoders& decoders, std::size_t capacity)
    : _decoders(decoders), _capacity(std::max<std::size_t>(1, capacity)) {
#if defined(__GLIBC__)
    // Each picture passes through a few buffers of megabytes on two threads.
    // glibc would otherwise raise its mapping threshold after the first is
    // freed and keep every later one in its heaps, where freed memory is
    // rarely given back: buffers this large are mapped and unmapped instead.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
#ifndef __EMSCRIPTEN__
    _worker = std::thread([this] { work(); });
#endif
}

PictureLoader::~PictureLoader() {
    _cancel = true;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        _queue.clear();
    }
    _wake.notify_all();
    _finished.notify_all();
#ifndef __EMSCRIPTEN__
    _worker.join();
#endif
}

bool PictureLoader::prepare(platform::Decoders& decoders, const std::string& file, float scale,
                            platform::Image& out, int* fullWidth, int* fullHeight) {
    platform::Image image;
    if (!decoders.decodeImage(file, image)) {
        return false;
    }
    if (fullWidth != nullptr && fullHeight != nullptr) {
        *fullWidth = image.width;
        *fullHeight = image.height;
    }
    return shrink(std::move(image), scale, out);
}

// Rounds to the nearest pixel but not below 1: 101 at 0.5 gives 51, and 3 at 0.1 gives 1 instead
// of 0. A scale of zero or less keeps n.
int PictureLoader::shrunkSide(int n, float scale) {
    return scale < KEEP_SCALE && scale > 0.0f ? std::max(1, static_cast<int>(std::lround(float(n) * scale))) : n;
}

bool PictureLoader::shrink(platform::Image image, float scale, platform::Image& out,
                           const std::atomic<bool>* cancel) {
    if (scale < KEEP_SCALE && scale > 0.0f) {
        image = resampleImage(image, shrunkSide(image.width, scale), shrunkSide(image.height, scale), cancel);
        // No pixels means no usable result; out is then left as it was.
        if (image.rgba.empty()) {
            return false;
        }
    }
    image.opaque = imageIsOpaque(image);
    out = std::move(image);
    return true;
}

std::size_t PictureLoader::heldAhead() const {
    std::size_t n = _busyAhead;
    for (const Job& j : _queue) {
        n += j.ahead ? 1 : 0;
    }
    for (const Done& d : _done) {
        n += d.job.ahead ? 1 : 0;
    }
    return n;
}

bool PictureLoader::full() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _queue.size() + _done.size() + _busy - heldAhead() >= _capacity;
}

bool PictureLoader::fullAhead() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return heldAhead() >= _capacity;
}

bool PictureLoader::submit(Job job, Lane lane) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        const std::size_t ahead = heldAhead();
        const std::size_t held = lane == Lane::Ahead ? ahead : _queue.size() + _done.size() + _busy - ahead;
        job.ahead = lane == Lane::Ahead;
        if (lane == Lane::Urgent) {
            _queue.push_front(std::move(job));
        } else if (held >= _capacity) {
            return false;
        } else if (lane == Lane::Soon) {
            // Before the first job queued ahead.
            auto at = std::find_if(_queue.begin(), _queue.end(), [](const Job& j) { return j.ahead; });
            _queue.insert(at, std::move(job));
        } else {
            _queue.push_back(std::move(job));
        }
    }
    _wake.notify_one();
    return true;
}

void PictureLoader::take(std::vector<Done>& out, std::size_t most) {
#ifdef __EMSCRIPTEN__
    // No worker: decode one picture here, in the frame that asks.
    Job job;
    bool have = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_queue.empty()) {
            job = std::move(_queue.front());
            _queue.pop_front();
            have = true;
        }
    }
    if (have) {
        Done done;
        done.ok = prepare(_decoders, job.file, job.scale, done.image);
        done.job = std::move(job);
        std::lock_guard<std::mutex> lock(_mutex);
        _done.push_back(std::move(done));
    }
#endif
    std::lock_guard<std::mutex> lock(_mutex);
    const std::size_t n = std::min(most, _done.size());
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(std::move(_done[i]));
    }
    _done.erase(_done.begin(), _done.begin() + static_cast<std::ptrdiff_t>(n));
}

void PictureLoader::takeWaiting(std::vector<Done>& out, std::size_t most,
                                std::chrono::steady_clock::time_point until) {
#ifndef __EMSCRIPTEN__
    {
        std::unique_lock<std::mutex> lock(_mutex);
        const auto ready = [this] { return _stopping || !_done.empty() || (_queue.empty() && _busy == 0); };
        if (until == std::chrono::steady_clock::time_point::max()) {
            _finished.wait(lock, ready);
        } else {
            _finished.wait_until(lock, until, ready);
        }
    }
#else
    (void)until;  // the picture is decoded in the take itself
#endif
    take(out, most);
}

std::size_t PictureLoader::inFlight() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _queue.size() + _done.size() + _busy;
}

void PictureLoader::work() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_stopping) {
            return;
        }
        Job job = std::move(_queue.front());
        _queue.pop_front();
        ++_busy;
        _busyAhead += job.ahead ? 1 : 0;
        lock.unlock();
        Done done;
        platform::Image full;
        done.ok = _decoders.decodeImage(job.file, full) && shrink(std::move(full), job.scale, done.image, &_cancel);
        // Where it shows, for a window's renderer to skip the rest: worked out here, not on the frame loop.
        if (done.ok) {
            done.image.parts = imageParts(done.image);
            done.image.shown = imageShown(done.image);
        }
        done.job = std::move(job);
        lock.lock();
        --_busy;
        _busyAhead -= done.job.ahead ? 1 : 0;
        if (_stopping) {
            return;
        }
        _done.push_back(std::move(done));
        _finished.notify_all();
    }
}

}  // namespace engine
