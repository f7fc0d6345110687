#include "engine/Resources.h"

#include "engine/ImageHeader.h"
#include "engine/Log.h"
#include "engine/PictureLoader.h"

#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <bit>
#include <cmath>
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

// Pictures decoded ahead at most; each is a few megabytes until it is a texture.
constexpr std::size_t LOADER_CAPACITY = 4;
// Textures made per frame from finished pictures: enough to keep up with the
// worker, few enough that no frame spends long uploading.
constexpr int UPLOADS_PER_FRAME = 3;
constexpr std::size_t UPLOAD_BYTES_PER_FRAME = std::size_t(6) << 20;
// A PNG's size is in its first 33 bytes.
constexpr std::size_t HEADER_BYTES = 64;
// The drawable may change size by this much either way before textures are remade.
constexpr float DENSITY_SLACK = 1.25f;

std::unique_ptr<PictureLoader>& loader() {
    static std::unique_ptr<PictureLoader> instance;
    return instance;
}

// Pictures decoded in the call at full size, to be shrunk by the worker.
std::map<std::string, std::shared_ptr<const platform::Image>>& decodedAhead() {
    static std::map<std::string, std::shared_ptr<const platform::Image>> images;
    return images;
}

// A picture decoded at full size while the window opened, with the size prepare gives.
struct EarlyPicture {
    bool ok = false;
    platform::Image image;
    int width = 0;   // of the picture as made, before any shrinking
    int height = 0;
    float scale = 1.0f;  // what the pixels were shrunk by
};

// Whether two scales give a picture the same pixels.
bool sameShrink(int width, int height, float a, float b) {
    return PictureLoader::shrunkSide(width, a) == PictureLoader::shrunkSide(width, b) &&
           PictureLoader::shrunkSide(height, a) == PictureLoader::shrunkSide(height, b);
}
// Not dropped by clear(): the engine attaches (and clears) after the decoding starts.
std::map<std::string, std::future<EarlyPicture>>& earlyPictures() {
    static std::map<std::string, std::future<EarlyPicture>> pictures;
    return pictures;
}

// Listings of pictures to preload still being made, and the pictures they
// named whose headers are still to be read (a few each frame).
std::vector<std::future<std::vector<std::string>>>& preloadListings() {
    static std::vector<std::future<std::vector<std::string>>> listings;
    return listings;
}
std::deque<std::string>& preloadQueue() {
    static std::deque<std::string> paths;
    return paths;
}
constexpr auto PRELOAD_BUDGET = std::chrono::microseconds(1500);

// Paths handed to the loader and not yet back.
std::set<std::string>& inLoader() {
    static std::set<std::string> paths;
    return paths;
}

// The size a file's header declares; false (with the reason) when it is missing or refused.
bool readFileHeader(const std::string& file, ImageHeader& header, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "missing";
        return false;
    }
    std::uint8_t bytes[HEADER_BYTES] = {};
    in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(sizeof bytes));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (!imageHeaderAcceptable(bytes, got, why)) {
        return false;
    }
    return readImageHeader(bytes, got, header);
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

std::deque<std::weak_ptr<Sprite>>& Resources::wanted() {
    static std::deque<std::weak_ptr<Sprite>> list;
    return list;
}

std::set<std::string>& Resources::reportedLate() {
    static std::set<std::string> paths;
    return paths;
}

void Resources::attach(platform::Decoders* decoders, platform::Renderer* renderer, platform::AudioDevice* audio) {
    // The worker uses the old decoders: it stops before they may go.
    loader().reset();
    clear();
    _decoders = decoders;
    _renderer = renderer;
    _audio = audio;
    _async = false;
    _density = 0.0f;
}

void Resources::clear() {
    collectSounds(true);
    // A listing still being made is waited for and thrown away.
    preloadListings().clear();
    preloadQueue().clear();
    wanted().clear();
    inLoader().clear();
    decodedAhead().clear();
    reportedLate().clear();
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
    // A picture still in the loader is dropped when it comes back: nothing holds it any more.
    decodedAhead().erase(path);
    sprites().erase(path);
    sounds().erase(path);
}

void Resources::setAsync(bool async) {
    _async = async && _decoders != nullptr;
    if (!_async) {
        loader().reset();
        inLoader().clear();
        // Whatever was waiting is decoded now, in the call.
        auto list = std::move(wanted());
        wanted().clear();
        for (auto& weak : list) {
            if (auto sprite = weak.lock(); sprite && sprite->texture->pending) {
                decodeInCall(*sprite, fileOf(sprite->path));
            }
        }
    } else if (!loader()) {
        loader() = std::make_unique<PictureLoader>(*_decoders, LOADER_CAPACITY);
    }
}

float Resources::scaleFor(const Sprite& sprite) {
    if (_renderer == nullptr || !_renderer->drawsPixels()) {
        return 1.0f;
    }
    return scaleAt(sprite, _density);
}

float Resources::scaleAt(const Sprite& sprite, float density) {
    if (!(density > 0.0f) || !std::isfinite(density) || !(sprite.pixelsPerUnit > 0.0f)) {
        return 1.0f;
    }
    // A smaller copy of the art (the page's) already holds fewer pixels per unit.
    const float filePixelsPerUnit = sprite.designWidth > 0
                                        ? sprite.pixelsPerUnit * float(sprite.width) / float(sprite.designWidth)
                                        : sprite.pixelsPerUnit;
    return std::min(1.0f, density / filePixelsPerUnit);
}

void Resources::setDrawDensity(float pixelsPerUnit) {
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) {
        return;
    }
    const float old = _density;
    if (old > 0.0f && pixelsPerUnit <= old * DENSITY_SLACK && pixelsPerUnit * DENSITY_SLACK >= old) {
        return;
    }
    _density = pixelsPerUnit;
    if (!(old > 0.0f) || _renderer == nullptr || !_renderer->drawsPixels()) {
        return;
    }
    // Fullscreen or back: every picture from disk is made again at the new
    // density. In a window the old texture draws until the new one is ready.
    for (auto& [path, sprite] : sprites()) {
        if (!sprite) {
            continue;
        }
        if (_async && loader()) {
            queue(sprite, false);
        } else {
            decodeInCall(*sprite, fileOf(path));
        }
    }
}

void Resources::setTexture(Sprite& sprite, const platform::Image& image) {
    SpriteTexture& t = *sprite.texture;
    const platform::TextureId id = _renderer != nullptr ? _renderer->createTexture(image) : 0;
    if (t.id != 0 && _renderer != nullptr) {
        _renderer->destroyTexture(t.id);
    }
    t.id = id;
    t.width = image.width;
    t.height = image.height;
    t.pending = false;
}

std::shared_ptr<Sprite> Resources::makeSprite(const std::string& path, int width, int height) {
    auto sprite = std::make_shared<Sprite>();
    platform::Renderer* renderer = _renderer;
    // Textures go with the last sprite (or copy of one) that shows them.
    sprite->texture = std::shared_ptr<SpriteTexture>(new SpriteTexture, [renderer](SpriteTexture* t) {
        if (renderer != nullptr && t->id != 0 && _renderer == renderer) {
            renderer->destroyTexture(t->id);
        }
        delete t;
    });
    sprite->path = path;
    sprite->width = width;
    sprite->height = height;
    // The page ships smaller copies; the world size stays the one the art was made at.
    if (auto it = _designSizes.find(path); it != _designSizes.end()) {
        sprite->designWidth = it->second.first;
        sprite->designHeight = it->second.second;
    }
    return sprite;
}

void Resources::decodeInCall(Sprite& sprite, const std::string& file) {
    platform::Image image;
    if (_decoders == nullptr || !PictureLoader::prepare(*_decoders, file, scaleFor(sprite), image)) {
        logLine("picture \"%s\" does not decode (%s)", sprite.path.c_str(), file.c_str());
        sprite.texture->pending = false;
        return;
    }
    setTexture(sprite, image);
}

void Resources::queue(const std::shared_ptr<Sprite>& sprite, bool front) {
    if (inLoader().count(sprite->path) != 0) {
        return;
    }
    auto& list = wanted();
    // Already waiting: an urgent request moves it to the front.
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const std::weak_ptr<Sprite>& w) { return w.lock() == sprite; });
    if (it != list.end()) {
        if (!front) {
            return;
        }
        list.erase(it);
    }
    if (front) {
        list.push_front(sprite);
    } else {
        list.push_back(sprite);
    }
    // Handed to the worker by the next pump, at the end of this frame: before
    // the very first frame is out, nothing is decoded that it does not show.
}

void Resources::submitWanted() {
    auto& list = wanted();
    while (!list.empty() && loader() && !loader()->full()) {
        auto next = list.front().lock();
        list.pop_front();
        if (!next) {
            continue;
        }
        PictureLoader::Job job;
        job.path = next->path;
        job.file = fileOf(next->path);
        job.scale = scaleFor(*next);
        job.sprite = next;
        if (auto found = decodedAhead().find(job.path); found != decodedAhead().end()) {
            job.decoded = std::move(found->second);
            decodedAhead().erase(found);
        }
        inLoader().insert(job.path);
        loader()->submit(std::move(job));
    }
}

void Resources::pump() {
    collectSounds(false);
    // The first frame is out: an early picture it did not take (the intro
    // skipped) is not held for the rest of the run.
    for (auto it = earlyPictures().begin(); it != earlyPictures().end();) {
        if (it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            it = earlyPictures().erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = preloadListings().begin(); it != preloadListings().end();) {
        if (it->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        for (std::string& path : it->get()) {
            preloadQueue().push_back(std::move(path));
        }
        it = preloadListings().erase(it);
    }
    if (!preloadQueue().empty()) {
        const auto until = std::chrono::steady_clock::now() + PRELOAD_BUDGET;
        do {
            const std::string path = std::move(preloadQueue().front());
            preloadQueue().pop_front();
            preload(path);
        } while (!preloadQueue().empty() && std::chrono::steady_clock::now() < until);
    }
    if (!loader()) {
        return;
    }
    std::size_t bytes = 0;
    std::vector<PictureLoader::Done> done;
    for (int n = 0; n < UPLOADS_PER_FRAME && bytes < UPLOAD_BYTES_PER_FRAME; ++n) {
        done.clear();
        loader()->take(done, 1);
        if (done.empty()) {
            break;
        }
        PictureLoader::Done& d = done.front();
        inLoader().erase(d.job.path);
        auto sprite = d.job.sprite.lock();
        if (!sprite) {
            continue;  // unloaded while it was being decoded
        }
        if (!d.ok) {
            logLine("picture \"%s\" does not decode (%s)", d.job.path.c_str(), d.job.file.c_str());
            sprite->texture->pending = false;
            continue;
        }
        setTexture(*sprite, d.image);
        bytes += d.image.rgba.size();
        if (reportedLate().count(sprite->path) != 0) {
            logLine("picture \"%s\" arrived late", sprite->path.c_str());
        }
    }
    // Room freed: hand over the next ones.
    submitWanted();
}

void Resources::late(const Sprite& sprite) {
    if (reportedLate().insert(sprite.path).second) {
        logLine("picture \"%s\" is not decoded yet; the frame is drawn without it", sprite.path.c_str());
    }
    auto found = sprites().find(sprite.path);
    if (found != sprites().end() && found->second) {
        queue(found->second, true);
    }
}

std::size_t Resources::picturesPending() {
    return wanted().size() + inLoader().size();
}

std::vector<std::string> Resources::listPictures(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    const std::filesystem::path base(_root);
    for (std::filesystem::recursive_directory_iterator it(base / folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (file.extension() != ".png") {
            continue;
        }
        std::string relative = file.lexically_relative(base).replace_extension().generic_string();
        out.push_back(std::move(relative));
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool Resources::exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(_root + "/" + path + ".png", ec) ||
           std::filesystem::exists(_root + "/" + path + ".ogg", ec) ||
           std::filesystem::exists(_root + "/" + path + ".wav", ec);
}

std::shared_ptr<Sprite> Resources::spriteFromImage(const platform::Image& image, const std::string& name) {
    auto sprite = makeSprite(name, image.width, image.height);
    setTexture(*sprite, image);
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
    const std::string file = fileOf(path);
    if (!_async || !loader()) {
        return loadSpriteNow(path);
    }
    // The size is all a game needs now (bounds, triggers, layout); the pixels follow.
    ImageHeader header;
    std::string why;
    if (!readFileHeader(file, header, why)) {
        if (why == "missing") {
            logLine("missing picture \"%s\" (%s)", path.c_str(), file.c_str());
        } else {
            logLine("picture %s refused: %s", file.c_str(), why.c_str());
        }
        cache[path] = nullptr;  // one log line per path, not one per frame
        return nullptr;
    }
    auto sprite = makeSprite(path, header.width, header.height);
    sprite->texture->pending = true;
    cache[path] = sprite;
    queue(sprite, true);
    return sprite;
}

void Resources::decodeEarly(const std::string& path, std::unique_ptr<platform::Decoders> decoders,
                            float expectedDensity) {
    if (!decoders || earlyPictures().count(path) != 0) {
        return;
    }
    const std::string file = fileOf(path);
    float scale = 1.0f;
    if (expectedDensity > 0.0f) {
        // The header is enough to know the shrink; a bad file fails in the decode, as it would anyway.
        ImageHeader header;
        std::string why;
        if (readFileHeader(file, header, why)) {
            scale = scaleAt(*makeSprite(path, header.width, header.height), expectedDensity);
        }
    }
    earlyPictures()[path] = std::async(
        std::launch::async, [file, scale, owned = std::shared_ptr<platform::Decoders>(std::move(decoders))] {
            EarlyPicture early;
            early.ok = PictureLoader::prepare(*owned, file, scale, early.image, &early.width, &early.height);
            early.scale = scale;
            return early;
        });
}

std::shared_ptr<Sprite> Resources::loadSpriteNow(const std::string& path) {
    auto& cache = sprites();
    if (auto it = cache.find(path); it != cache.end()) {
        if (it->second && it->second->texture->pending) {
            decodeInCall(*it->second, fileOf(path));
        }
        return it->second;
    }
    auto sprite = makeSprite(path, 0, 0);
    const std::string file = fileOf(path);
    // In a window only the decoding is done now; the worker makes it again at
    // the screen's density, while the picture already shows.
    bool later = _async && loader() && scaleFor(*sprite) < 1.0f;
    platform::Image image;
    bool decoded = false;
    if (auto early = earlyPictures().find(path); early != earlyPictures().end()) {
        EarlyPicture got = early->second.get();
        earlyPictures().erase(early);
        sprite->width = got.width;
        sprite->height = got.height;
        const float wanted = scaleFor(*sprite);
        if (got.ok && got.scale < 1.0f && sameShrink(got.width, got.height, got.scale, wanted)) {
            // Already shrunk to this window's density: nothing is left for the worker.
            image = std::move(got.image);
            decoded = true;
            later = false;
        } else if (got.ok && got.scale >= 1.0f && (later || wanted >= 1.0f)) {
            // Full-size pixels are what this call decodes too when the worker shrinks them later.
            image = std::move(got.image);
            decoded = true;
        }
    }
    if (!decoded && (_decoders == nullptr ||
                     !PictureLoader::prepare(*_decoders, file, later ? 1.0f : scaleFor(*sprite), image,
                                             &sprite->width, &sprite->height))) {
        logLine("missing picture \"%s\" (%s)", path.c_str(), file.c_str());
        cache[path] = nullptr;
        return nullptr;
    }
    setTexture(*sprite, image);
    cache[path] = sprite;
    if (later) {
        // Shrunk from these pixels, not decoded again.
        decodedAhead()[path] = std::make_shared<const platform::Image>(std::move(image));
        queue(sprite, false);
    }
    return sprite;
}

void Resources::preloadListed(std::function<std::vector<std::string>()> listing) {
    if (!_async || !loader() || !listing) {
        return;
    }
#ifdef __EMSCRIPTEN__
    // No threads in the browser: listed now, still queued a few a frame.
    for (std::string& path : listing()) {
        preloadQueue().push_back(std::move(path));
    }
#else
    preloadListings().push_back(std::async(std::launch::async, std::move(listing)));
#endif
}

void Resources::preload(const std::string& path) {
    if (!_async || !loader() || sprites().count(path) != 0) {
        return;
    }
    ImageHeader header;
    std::string why;
    if (!readFileHeader(fileOf(path), header, why)) {
        return;  // said when something asks for it
    }
    auto sprite = makeSprite(path, header.width, header.height);
    sprite->texture->pending = true;
    sprites()[path] = sprite;
    queue(sprite, false);
}

bool Resources::decodeWav(const std::string& file, platform::Pcm& out) {
    // Read in one go: the music is megabytes, and it is loaded in the frame a run starts.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return false;
    }
    const std::uintmax_t fileSize = std::filesystem::file_size(file, ec);
    if (ec || fileSize > (std::uintmax_t(1) << 30)) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> data(static_cast<std::size_t>(fileSize));
    if (!in || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
        return false;
    }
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
                if constexpr (std::endian::native == std::endian::little) {
                    std::memcpy(out.samples.data(), data.data() + body, out.samples.size() * 2);
                } else {
                    for (size_t i = 0; i < out.samples.size(); ++i) {
                        out.samples[i] = static_cast<std::int16_t>(readLe16(data.data() + body + i * 2));
                    }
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

namespace {
// Music comes compressed (Ogg Vorbis), short effects as plain WAV; a designer's
// .ogg at a path wins over a .wav there.
std::string soundFileAt(const std::string& root, const std::string& path) {
    const std::string ogg = root + "/" + path + ".ogg";
    std::error_code ec;
    return std::filesystem::exists(ogg, ec) ? ogg : root + "/" + path + ".wav";
}

bool decodeSound(const std::string& file, platform::Pcm& out) {
    const bool ogg = file.size() > 4 && file.compare(file.size() - 4, 4, ".ogg") == 0;
    return ogg ? Resources::decodeOgg(file, out) : Resources::decodeWav(file, out);
}

// Sounds being read beside the frame loop (the music is megabytes): each on a thread of its own.
std::map<std::string, std::future<std::unique_ptr<platform::Pcm>>>& soundsInFlight() {
    static std::map<std::string, std::future<std::unique_ptr<platform::Pcm>>> inFlight;
    return inFlight;
}
}  // namespace

void Resources::preloadAudio(const std::string& path) {
#ifndef __EMSCRIPTEN__
    if (!_async || sounds().count(path) != 0 || soundsInFlight().count(path) != 0) {
        return;
    }
    const std::string file = soundFileAt(_root, path);
    soundsInFlight()[path] = std::async(std::launch::async, [file] {
        auto pcm = std::make_unique<platform::Pcm>();
        if (!decodeSound(file, *pcm)) {
            pcm.reset();
        }
        return pcm;
    });
#else
    (void)path;
#endif
}

void Resources::collectSounds(bool wait) {
    auto& inFlight = soundsInFlight();
    for (auto it = inFlight.begin(); it != inFlight.end();) {
        if (!wait && it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        std::unique_ptr<platform::Pcm> pcm = it->second.get();
        const std::string path = it->first;
        it = inFlight.erase(it);
        if (sounds().count(path) == 0) {
            makeClip(path, pcm.get());
        }
    }
}

std::shared_ptr<AudioClip> Resources::makeClip(const std::string& path, const platform::Pcm* pcm) {
    auto& cache = sounds();
    if (pcm == nullptr) {
        logLine("missing sound \"%s\" (%s)", path.c_str(), soundFileAt(_root, path).c_str());
        cache[path] = nullptr;
        return nullptr;
    }
    platform::AudioDevice* device = _audio;
    const auto id = device != nullptr ? device->createClip(*pcm) : 0;
    auto clip = std::shared_ptr<AudioClip>(new AudioClip, [device, id](AudioClip* c) {
        if (device != nullptr && id != 0 && _audio == device) {
            device->destroyClip(id);
        }
        delete c;
    });
    clip->name = path.substr(path.find_last_of('/') + 1);
    clip->clip = id;
    clip->length = pcm->seconds();
    cache[path] = clip;
    return clip;
}

std::shared_ptr<AudioClip> Resources::loadAudio(const std::string& path) {
    auto& cache = sounds();
    if (auto it = cache.find(path); it != cache.end()) {
        return it->second;
    }
    if (auto it = soundsInFlight().find(path); it != soundsInFlight().end()) {
        // Asked for before it was read: wait for the rest of it (no later than reading it here would).
        std::unique_ptr<platform::Pcm> pcm = it->second.get();
        soundsInFlight().erase(it);
        return makeClip(path, pcm.get());
    }
    platform::Pcm pcm;
    return makeClip(path, decodeSound(soundFileAt(_root, path), pcm) ? &pcm : nullptr);
}

}  // namespace engine
