#include "engine/Resources.h"

#include "engine/Log.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

// The declarations only: the decoder itself is Debian's libstb on the desktop
// and compiled into the page for the browser.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

namespace {
std::uint32_t readLe32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t readLe16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
}  // namespace

std::map<std::string, std::shared_ptr<Sprite>>& Resources::sprites() {
    static std::map<std::string, std::shared_ptr<Sprite>> cache;
    return cache;
}

std::map<std::string, std::shared_ptr<AudioClip>>& Resources::sounds() {
    static std::map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}

void Resources::attach(platform::Decoders* decoders, platform::Renderer* renderer, platform::AudioDevice* audio) {
    clear();
    _decoders = decoders;
    _renderer = renderer;
    _audio = audio;
}

void Resources::clear() {
    sprites().clear();
    sounds().clear();
}

void Resources::setRoot(std::string root) {
    _root = std::move(root);
    _designSizes.clear();
    std::ifstream in(_root + "/picture-sizes");
    std::string path;
    long w = 0;
    long h = 0;
    while (in >> path >> w >> h) {
        if (w > 0 && h > 0 && w <= 65536 && h <= 65536) {
            _designSizes[path] = {int(w), int(h)};
        }
    }
    if (!in.eof() && in.fail() && !_designSizes.empty()) {
        logLine("assets: %s/picture-sizes stops at a line it cannot read", _root.c_str());
    }
}

void Resources::designSize(const std::string& path, int& width, int& height) {
    if (auto it = _designSizes.find(path); it != _designSizes.end()) {
        width = it->second.first;
        height = it->second.second;
    }
}

void Resources::unload(const std::string& path) {
    sprites().erase(path);
    sounds().erase(path);
}

bool Resources::exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(_root + "/" + path + ".png", ec) ||
           std::filesystem::exists(_root + "/" + path + ".ogg", ec) ||
           std::filesystem::exists(_root + "/" + path + ".wav", ec);
}

std::shared_ptr<Sprite> Resources::spriteFromImage(const platform::Image& image, const std::string& name) {
    platform::Renderer* renderer = _renderer;
    const platform::TextureId texture = renderer != nullptr ? renderer->createTexture(image) : 0;
    auto sprite = std::shared_ptr<Sprite>(new Sprite, [renderer, texture](Sprite* s) {
        // Textures go with the last sprite that shows them.
        if (renderer != nullptr && texture != 0 && _renderer == renderer) {
            renderer->destroyTexture(texture);
        }
        delete s;
    });
    sprite->path = name;
    sprite->texture = texture;
    sprite->width = image.width;
    sprite->height = image.height;
    if (auto it = _designSizes.find(name); it != _designSizes.end()) {
        sprite->designWidth = it->second.first;
        sprite->designHeight = it->second.second;
    }
    return sprite;
}

std::shared_ptr<Sprite> Resources::spriteFromEncoded(const std::string& bytes, const std::string& name) {
    platform::Image image;
    if (_decoders == nullptr || !_decoders->decodeImageMemory(bytes, image)) {
        logLine("picture \"%s\" does not decode (%zu bytes)", name.c_str(), bytes.size());
        return nullptr;
    }
    return spriteFromImage(image, name);
}

std::shared_ptr<Sprite> Resources::loadSprite(const std::string& path) {
    auto& cache = sprites();
    if (auto it = cache.find(path); it != cache.end()) {
        return it->second;
    }
    platform::Image image;
    const std::string file = _root + "/" + path + ".png";
    if (_decoders == nullptr || !_decoders->decodeImage(file, image)) {
        logLine("missing picture \"%s\" (%s)", path.c_str(), file.c_str());
        cache[path] = nullptr;  // one log line per path, not one per frame
        return nullptr;
    }
    auto sprite = spriteFromImage(image, path);
    cache[path] = sprite;
    return sprite;
}

bool Resources::decodeWav(const std::string& file, platform::Pcm& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    int channels = 0;
    int rate = 0;
    int bits = 0;
    size_t pos = 12;
    while (pos + 8 <= data.size()) {
        const unsigned char* chunk = data.data() + pos;
        const std::uint32_t size = readLe32(chunk + 4);
        const size_t body = pos + 8;
        if (size > data.size() - body) {
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            const std::uint16_t format = readLe16(data.data() + body);
            channels = readLe16(data.data() + body + 2);
            rate = static_cast<int>(readLe32(data.data() + body + 4));
            bits = readLe16(data.data() + body + 14);
            if (format != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 2 || rate <= 0 ||
                rate > 384000) {
                return false;
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (channels == 0) {
                return false;
            }
            out.channels = channels;
            out.sampleRate = rate;
            out.samples.clear();
            if (bits == 16) {
                out.samples.resize(size / 2);
                for (size_t i = 0; i < out.samples.size(); ++i) {
                    out.samples[i] = static_cast<std::int16_t>(readLe16(data.data() + body + i * 2));
                }
            } else {
                out.samples.resize(size);
                for (size_t i = 0; i < size; ++i) {
                    out.samples[i] = static_cast<std::int16_t>((int(data[body + i]) - 128) << 8);
                }
            }
            // Keep whole frames only.
            out.samples.resize(out.samples.size() - out.samples.size() % size_t(channels));
            return true;
        }
        pos = body + size + (size & 1u);
    }
    return false;
}

bool Resources::decodeOgg(const std::string& file, platform::Pcm& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 4 || data.size() > size_t(std::numeric_limits<int>::max()) ||
        std::memcmp(data.data(), "OggS", 4) != 0) {
        return false;
    }
    int channels = 0;
    int rate = 0;
    short* decoded = nullptr;
    const int frames = stb_vorbis_decode_memory(data.data(), int(data.size()), &channels, &rate, &decoded);
    // The decoder's buffer is malloc'd; it goes back the same way whatever happens next.
    const std::unique_ptr<short, void (*)(void*)> owned(decoded, &std::free);
    if (frames <= 0 || decoded == nullptr || channels < 1 || channels > 2 || rate <= 0 || rate > 384000) {
        return false;
    }
    out.channels = channels;
    out.sampleRate = rate;
    out.samples.assign(decoded, decoded + size_t(frames) * size_t(channels));
    return true;
}

std::shared_ptr<AudioClip> Resources::loadAudio(const std::string& path) {
    auto& cache = sounds();
    if (auto it = cache.find(path); it != cache.end()) {
        return it->second;
    }
    platform::Pcm pcm;
    // Music comes compressed, short effects as plain WAV.
    std::string file = _root + "/" + path + ".ogg";
    std::error_code ec;
    const bool ogg = std::filesystem::exists(file, ec);
    if (!ogg) {
        file = _root + "/" + path + ".wav";
    }
    if (!(ogg ? decodeOgg(file, pcm) : decodeWav(file, pcm))) {
        logLine("missing sound \"%s\" (%s)", path.c_str(), file.c_str());
        cache[path] = nullptr;
        return nullptr;
    }
    platform::AudioDevice* device = _audio;
    const auto id = device != nullptr ? device->createClip(pcm) : 0;
    auto clip = std::shared_ptr<AudioClip>(new AudioClip, [device, id](AudioClip* c) {
        if (device != nullptr && id != 0 && _audio == device) {
            device->destroyClip(id);
        }
        delete c;
    });
    clip->name = path.substr(path.find_last_of('/') + 1);
    clip->clip = id;
    clip->length = pcm.seconds();
    cache[path] = clip;
    return clip;
}

}  // namespace engine
