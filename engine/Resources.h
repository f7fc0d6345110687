#pragma once
// Pictures and sounds by path under the assets root ("Audio/SFX/jump",
// "ZentavoIntro/bear_intro1"), without extension, loaded once and cached.
// A missing or unreadable file yields nothing and one log line, never a crash.

#include "engine/Audio.h"
#include "engine/Sprite.h"
#include "engine/platform/Platform.h"

#include <map>
#include <memory>
#include <string>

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
    static std::shared_ptr<AudioClip> loadAudio(const std::string& path);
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
    static inline std::string _root = "assets";
    static inline std::map<std::string, std::pair<int, int>> _designSizes;
    static inline platform::Decoders* _decoders = nullptr;
    static inline platform::Renderer* _renderer = nullptr;
    static inline platform::AudioDevice* _audio = nullptr;
    static std::map<std::string, std::shared_ptr<Sprite>>& sprites();
    static std::map<std::string, std::shared_ptr<AudioClip>>& sounds();
};

}  // namespace engine
