#pragma once
// Pictures and sounds by path under the assets root ("Audio/SFX/jump",
// "ZentavoIntro/bear_intro1"), without extension, loaded once and cached.
// A missing or unreadable file yields nothing and one log line, never a crash.
//
// In a window, pictures are decoded on a worker thread (PictureLoader): a
// sprite comes back at once with its size read from the file's header, and
// its texture arrives a few frames later; until then it draws as nothing and
// the frame goes on. Headless runs and tests decode in the call, so that a
// seed and an input script always give the same pixels.
//
// Textures are kept at the density the screen draws them at: a picture made
// at 540 pixels per world unit and shown at 360 (720 pixels high) is shrunk
// once at load, and made again when the drawable size changes a lot.

#include "engine/Audio.h"
#include "engine/Sprite.h"
#include "engine/platform/Platform.h"

#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Resources final {
public:
    // A folder may hold smaller copies of the pictures (the page's); a file
    // "picture-sizes" at its top gives each one's size as drawn ("path w h" a
    // line), and sprites keep the world size of that.
    static void setRoot(std::string root);
    // The size a picture was drawn at: from "picture-sizes", else the file's own.
    static void designSize(const std::string& path, int& width, int& height);
    static const std::string& root() { return _root; }
    // Where pictures become textures and sounds become device clips.
    static void attach(platform::Decoders* decoders, platform::Renderer* renderer, platform::AudioDevice* audio);
    // Drops every cached resource (their textures and clips go with them).
    static void clear();
    // Drops one picture or sound from the cache; it goes once nothing shows it.
    static void unload(const std::string& path);

    static std::shared_ptr<Sprite> loadSprite(const std::string& path);
    // The same, but decoded before it returns, whatever the mode (what the very first frame shows).
    static std::shared_ptr<Sprite> loadSpriteNow(const std::string& path);
    // Starts decoding, on a thread of its own with decoders of its own, the
    // picture the first frame will show, while the window is still opening.
    // loadSpriteNow takes it from there; nothing else waits for it.
    // Given the density the window will draw at (pixels per world unit, from
    // the size it is about to open at), it is also shrunk to it there, so the
    // first frame uploads and draws screen-sized pixels; a window that opens at
    // another density gets the full-size picture, shrunk later as any other.
    static void decodeEarly(const std::string& path, std::unique_ptr<platform::Decoders> decoders,
                            float expectedDensity = 0.0f);
    // Starts decoding a picture that will be needed soon, behind every picture needed now.
    // Does nothing where pictures are decoded in the call (headless), or for one already loaded.
    static void preload(const std::string& path);
    // Preloads, in order, the pictures a listing names: the listing (file-system
    // work only) runs on a thread of its own, and their headers are then read
    // at the end of frames, a few milliseconds' worth a frame. Does nothing
    // where `preload` does nothing.
    static void preloadListed(std::function<std::vector<std::string>()> listing);
    // Resource paths of every picture under a folder ("Sprites/World"), sorted.
    static std::vector<std::string> listPictures(const std::string& folder);

    // Decode on a worker thread (a window) or in the call (headless, tests).
    static void setAsync(bool async);
    static bool async() { return _async; }
    // Output pixels per world unit: pictures are shrunk to it (never enlarged).
    // A change of more than a quarter remakes the cached textures at the new density.
    static void setDrawDensity(float pixelsPerUnit);
    static float drawDensity() { return _density; }
    // Once a frame, after drawing: makes textures of pictures the worker has
    // finished (a few each frame, so no frame takes them all) and hands it more.
    static void pump();
    // The drawing found a picture still being decoded: it jumps the queue, and
    // the first time a log line says so.
    static void late(const Sprite& sprite);
    // Pictures queued or being decoded (for tests and benchmarks).
    static std::size_t picturesPending();
    static std::shared_ptr<AudioClip> loadAudio(const std::string& path);
    // Starts reading a sound that will be needed soon (the music) beside the
    // frame loop; loadAudio then finds it ready. Does nothing where resources
    // are loaded in the call (headless) or without threads (the browser).
    static void preloadAudio(const std::string& path);
    // A texture for a picture made at run time (text rasters); not cached.
    static std::shared_ptr<Sprite> spriteFromImage(const platform::Image& image, const std::string& name);
    // A picture from encoded bytes (a downloaded PNG); null (and one log line) when they do not decode.
    static std::shared_ptr<Sprite> spriteFromEncoded(const std::string& bytes, const std::string& name);

    // Whether a file exists for that resource path (for asset checks).
    static bool exists(const std::string& path);
    // WAV reader: 8- or 16-bit PCM, mono or stereo. False for anything else.
    static bool decodeWav(const std::string& file, platform::Pcm& out);
    // Ogg Vorbis (the music); false for anything that is not a whole stream of one or two channels.
    static bool decodeOgg(const std::string& file, platform::Pcm& out);

private:
    static void decodeInCall(Sprite& sprite, const std::string& file);
    static void queue(const std::shared_ptr<Sprite>& sprite, bool front);
    static void submitWanted();
    static void setTexture(Sprite& sprite, const platform::Image& image);
    static float scaleFor(const Sprite& sprite);
    static float scaleAt(const Sprite& sprite, float density);
    static std::shared_ptr<Sprite> makeSprite(const std::string& path, int width, int height);
    static std::shared_ptr<AudioClip> makeClip(const std::string& path, const platform::Pcm* pcm);
    // Makes clips of sounds read ahead: the finished ones, or all of them (waiting) when `wait`.
    static void collectSounds(bool wait);
    static std::string fileOf(const std::string& path) { return _root + "/" + path + ".png"; }

    static inline std::string _root = "assets";
    static inline std::map<std::string, std::pair<int, int>> _designSizes;
    static inline bool _async = false;
    static inline float _density = 0.0f;  // 0: keep pictures as they are
    static inline platform::Decoders* _decoders = nullptr;
    static inline platform::Renderer* _renderer = nullptr;
    static inline platform::AudioDevice* _audio = nullptr;
    static std::map<std::string, std::shared_ptr<Sprite>>& sprites();
    static std::map<std::string, std::shared_ptr<AudioClip>>& sounds();
    // Pictures waiting for room in the loader's queue, the most urgent first.
    static std::deque<std::weak_ptr<Sprite>>& wanted();
    static std::set<std::string>& reportedLate();
};

}  // namespace engine
