#pragma once
// The pictures the game draws, by resource path ("Sprites/Ball/ball",
// "ZentavoIntro/bear_intro1"), each decoded once and kept while something
// shows it. The engine owns one store; game code reaches it through
// engine::pictures().
//
// Every picture takes one road: request(path, priority) gives a sprite at once,
// with its size read from the file's header (bounds, triggers and layout need
// no more), and hands the file to the decoding worker, which decodes it and
// shrinks it to the density the screen draws at; at the end of a frame the
// store makes a texture of it. The priority says how soon it is wanted:
//   Now    the caller waits for the pixels (what the very first frame shows);
//   Soon   on screen in a moment: decoded before anything asked for ahead;
//   Ahead  on a screen the player may open next: decoded when nothing sooner waits.
// A frame that finds a picture still on its way waits for it a few
// milliseconds before it is drawn without it.
//
// How pictures are decoded is chosen once, for the whole store:
//   Beside     on the worker thread, beside the frame loop (a window);
//   InCall     in the request itself (screenshots, tests of pixels);
//   SizesOnly  not at all: where nothing draws pixels (headless runs, the
//              replays a score server checks) a picture is its size alone,
//              read from its header. The header gives exactly the size the
//              pixels would, so a run plays the same either way.
// A missing or unreadable file yields nothing and one log line, never a crash.

#include "engine/PictureLoader.h"
#include "engine/Sprite.h"
#include "engine/platform/Platform.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {



class PictureStore final {
public:
    enum class Priority { Now, Soon, Ahead };
    enum class Decoding { SizesOnly, InCall, Beside };
    using Clock = std::chrono::steady_clock;

    // The store decodes with `decoders` (borrowed: they outlive it), or with its own.
    PictureStore(platform::Decoders& decoders, Decoding decoding);
    PictureStore(std::unique_ptr<platform::Decoders> decoders, Decoding decoding);
    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    Decoding decoding() const { return _decoding; }
    // Where textures are made. Pictures decoded before there is a renderer
    // (while the window opens) wait for it; nullptr detaches.
    void attach(platform::Renderer* renderer);

    // The picture at a resource path: null (and one log line) when there is no
    // such picture. Where pictures are not decoded beside the frame loop an
    // Ahead request does nothing: the picture is decoded when it is asked for.
    std::shared_ptr<Sprite> request(const std::string& path, Priority priority = Priority::Soon);
    // Ahead requests for many pictures: their headers are read at the end of
    // frames, a few milliseconds' worth a frame, in the order given.
    void requestAhead(std::vector<std::string> paths);
    // The same for pictures a listing names; the listing (file-system work)
    // runs on a thread of its own.
    void requestAhead(std::function<std::vector<std::string>()> listing);
    // Drops one picture; it goes once nothing shows it.
    void unload(const std::string& path);
    // Drops every picture under a folder ("Sprites/UI/Shop"), those asked for
    // ahead and not yet read too; each goes once nothing shows it.
    void unloadFolder(const std::string& folder);
    // Drops every picture (their textures go with the last sprite that shows them).
    void clear();

    // Output pixels per world unit, the one place where the density of the
    // window's textures is chosen: pictures are shrunk to it (never enlarged),
    // and a change of more than a quarter remakes them at the new density.
    void setDrawDensity(float pixelsPerUnit);
    float drawDensity() const { return _density; }
    // Textures are never made denser than this, whatever the window (0: no limit).
    void setDensityLimit(float pixelsPerUnit);

    // Once a frame, after drawing: makes textures of pictures the worker has
    // finished (a few each frame, so no frame takes them all) and hands it more.
    void pump();
    // The drawing found this picture still on its way: it jumps the queue and
    // is waited for until `until`. False when it is still not there; the first
    // time, a log line says the frame is drawn without it (unless the frame
    // waits for it instead: `frameWaits`).
    bool late(const Sprite& sprite, Clock::time_point until, bool frameWaits = false);
    // Pictures asked for and not yet textures (for tests and benchmarks).
    std::size_t pending() const;
    // Whether the store keeps a picture (asked for, and not unloaded since).
    bool keeps(const std::string& path) const { return _sprites.count(path) != 0; }
    // Pictures asked for whose files have not come yet (see Assets::mayArrive):
    // each is a sprite of its drawn size that waits for its file; pump() looks
    // for the files.
    std::size_t awaitingFiles() const { return _awaiting.size(); }
    // Decodes, here and now, the pictures whose files have just come, until
    // `until`; true once none is left. A frame held for its files shows them all.
    bool finishArrived(Clock::time_point until);

    // A texture for a picture made at run time (text rasters); not kept.
    std::shared_ptr<Sprite> fromImage(const platform::Image& image, const std::string& name);
    // A picture from encoded bytes (a downloaded PNG); null (and one log line) when they do not decode.
    std::shared_ptr<Sprite> fromEncoded(const std::string& bytes, const std::string& name);

    // The store of the running engine (or, with none, one that keeps sizes only).
    static PictureStore& active();
    static void setActive(PictureStore* store) { _active = store; }

private:
    std::shared_ptr<Sprite> makeSprite(const std::string& path, int width, int height);
    // Reads the file's header for a new sprite; null (and a log line) when it is missing or refused.
    std::shared_ptr<Sprite> spriteFromHeader(const std::string& path);
    void decodeInCall(Sprite& sprite);
    void setTexture(Sprite& sprite, const platform::Image& image);
    float scaleFor(const Sprite& sprite) const;
    void queue(const std::shared_ptr<Sprite>& sprite, Priority priority);
    void submit(const std::shared_ptr<Sprite>& sprite, PictureLoader::Lane lane);
    void submitWanted();
    // Takes finished pictures from the worker (waiting until `until` for the
    // first one when given) and makes their textures, adding the bytes
    // uploaded; how many it took.
    std::size_t takeFinished(std::size_t most, const Clock::time_point* until, std::size_t& bytes);
    void readAheadHeaders();
    void lookForFiles();

    std::unique_ptr<platform::Decoders> _ownDecoders;
    platform::Decoders& _decoders;
    const Decoding _decoding;
    platform::Renderer* _renderer = nullptr;
    // Textures outlive the store or its renderer where something still holds
    // a sprite: they are freed only while the renderer they came from is attached.
    std::shared_ptr<bool> _attachment = std::make_shared<bool>(true);
    float _density = 0.0f;  // 0: keep pictures as they are
    float _densityLimit = 0.0f;
    float _asked = 0.0f;  // the density last asked for, before the limit
    std::map<std::string, std::shared_ptr<Sprite>> _sprites;
    // Pictures waiting for room in the worker's queue, in the order they go.
    std::deque<std::weak_ptr<Sprite>> _soon;
    std::deque<std::weak_ptr<Sprite>> _ahead;
    // Pictures handed to the worker and not yet back, by path.
    std::map<std::string, std::weak_ptr<Sprite>> _inWorker;
    bool withWorker(const std::shared_ptr<Sprite>& sprite) const;
    // Ahead requests whose headers are still to be read, and listings still being made.
    std::deque<std::string> _aheadPaths;
    std::vector<std::future<std::vector<std::string>>> _listings;
    std::set<std::string> _reportedLate;
    // Sprites waiting for their files, those whose files have just come, and
    // pictures asked for ahead whose files had not come.
    std::vector<std::shared_ptr<Sprite>> _awaiting;
    std::vector<std::weak_ptr<Sprite>> _arrived;
    std::vector<std::string> _aheadAwaiting;
    static constexpr auto AHEAD_LOOK_INTERVAL = std::chrono::milliseconds(250);
    Clock::time_point _nextAheadLook{};
    std::unique_ptr<PictureLoader> _worker;
    static inline PictureStore* _active = nullptr;
};

inline PictureStore& pictures() { return PictureStore::active(); }

}  // namespace engine
