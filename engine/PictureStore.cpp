#include "engine/PictureStore.h"

#include "engine/Assets.h"
#include "engine/ImageHeader.h"
#include "engine/ImageResample.h"
#include "engine/Log.h"
#include "engine/PictureLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace engine {

namespace {
// Pictures decoded ahead at most; each is a few megabytes until it is a texture.
constexpr std::size_t WORKER_CAPACITY = 4;
// Textures made per frame from finished pictures: enough to keep up with the
// worker, few enough that no frame spends long uploading.
constexpr std::size_t UPLOADS_PER_FRAME = 3;
constexpr std::size_t UPLOAD_BYTES_PER_FRAME = std::size_t(6) << 20;
// A PNG's size is in its first 33 bytes.
constexpr std::size_t HEADER_BYTES = 64;
// The drawable may change size by this much either way before textures are remade.
constexpr float DENSITY_SLACK = 1.25f;
// Headers of pictures asked for ahead read per frame, at most.
constexpr auto AHEAD_HEADER_BUDGET = std::chrono::microseconds(1500);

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

// Whether two scales give a picture the same pixels.
bool sameShrink(const Sprite& sprite, float a, float b) {
    return PictureLoader::shrunkSide(sprite.width, a) == PictureLoader::shrunkSide(sprite.width, b) &&
           PictureLoader::shrunkSide(sprite.height, a) == PictureLoader::shrunkSide(sprite.height, b);
}

// For a store with nothing to decode: it keeps sizes only.
class NoDecoders final : public platform::Decoders {
public:
    bool decodeImage(const std::string&, platform::Image&) override { return false; }
    bool encodePng(const std::string&, const platform::Image&) override { return false; }
    bool renderText(const std::string&, int, bool, platform::Image&) override { return false; }
};
}  // namespace

PictureStore::PictureStore(platform::Decoders& decoders, Decoding decoding)
    : _decoders(decoders), _decoding(decoding) {
    if (_decoding == Decoding::Beside) {
        _worker = std::make_unique<PictureLoader>(_decoders, WORKER_CAPACITY);
    }
}

PictureStore::PictureStore(std::unique_ptr<platform::Decoders> decoders, Decoding decoding)
    : _ownDecoders(std::move(decoders)), _decoders(*_ownDecoders), _decoding(decoding) {
    if (_decoding == Decoding::Beside) {
        _worker = std::make_unique<PictureLoader>(_decoders, WORKER_CAPACITY);
    }
}

PictureStore::~PictureStore() {
    // The worker uses the decoders: it stops before they may go.
    _worker.reset();
    clear();
    if (_active == this) {
        _active = nullptr;
    }
}

PictureStore& PictureStore::active() {
    if (_active != nullptr) {
        return *_active;
    }
    // Code run with no engine (a test of one behaviour) still gets pictures with their sizes.
    static NoDecoders nothing;
    static PictureStore sizesOnly(nothing, Decoding::SizesOnly);
    return sizesOnly;
}

void PictureStore::attach(platform::Renderer* renderer) {
    if (renderer == _renderer) {
        return;
    }
    // Textures of the renderer before are its own business from now on.
    _attachment = std::make_shared<bool>(true);
    _renderer = renderer;
    for (auto& [path, sprite] : _sprites) {
        if (sprite) {
            sprite->texture->id = 0;
        }
    }
    // What was made before is made again for this renderer.
    for (auto& [path, sprite] : _sprites) {
        if (sprite && _renderer != nullptr && !sprite->texture->pending) {
            sprite->texture->pending = true;
            if (_decoding == Decoding::Beside) {
                queue(sprite, Priority::Soon);
            } else {
                decodeInCall(*sprite);
            }
        }
    }
}

void PictureStore::clear() {
    // A listing still being made is waited for and thrown away.
    _listings.clear();
    _awaiting.clear();
    _arrived.clear();
    _aheadAwaiting.clear();
    _aheadPaths.clear();
    _soon.clear();
    _ahead.clear();
    _reportedLate.clear();
    _sprites.clear();
    // Pictures still with the worker come back to nobody and are dropped then.
}

void PictureStore::unload(const std::string& path) {
    // A picture still with the worker is dropped when it comes back: nothing holds it any more.
    _sprites.erase(path);
}

void PictureStore::unloadFolder(const std::string& folder) {
    const std::string prefix = folder + "/";
    const auto under = [&prefix](const std::string& path) { return path.compare(0, prefix.size(), prefix) == 0; };
    _sprites.erase(_sprites.lower_bound(prefix),
                   std::find_if_not(_sprites.lower_bound(prefix), _sprites.end(),
                                    [&under](const auto& entry) { return under(entry.first); }));
    _aheadPaths.erase(std::remove_if(_aheadPaths.begin(), _aheadPaths.end(), under), _aheadPaths.end());
    _aheadAwaiting.erase(std::remove_if(_aheadAwaiting.begin(), _aheadAwaiting.end(), under), _aheadAwaiting.end());
}

float PictureStore::scaleFor(const Sprite& sprite) const {
    const float density = _density;
    if (_renderer == nullptr && _decoding != Decoding::Beside) {
        return 1.0f;
    }
    if (!(density > 0.0f) || !std::isfinite(density) || !(sprite.pixelsPerUnit > 0.0f)) {
        return 1.0f;
    }
    // A smaller copy of the art (the page's) already holds fewer pixels per unit.
    const float filePixelsPerUnit = sprite.designWidth > 0
                                        ? sprite.pixelsPerUnit * float(sprite.width) / float(sprite.designWidth)
                                        : sprite.pixelsPerUnit;
    return std::min(1.0f, density / filePixelsPerUnit);
}

void PictureStore::setDensityLimit(float pixelsPerUnit) {
    _densityLimit = pixelsPerUnit > 0.0f && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 0.0f;
    if (_asked > 0.0f) {
        setDrawDensity(_asked);
    }
}

void PictureStore::setDrawDensity(float pixelsPerUnit) {
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit) || _decoding == Decoding::SizesOnly) {
        return;
    }
    _asked = pixelsPerUnit;
    if (_densityLimit > 0.0f) {
        pixelsPerUnit = std::min(pixelsPerUnit, _densityLimit);
    }
    const float old = _density;
    if (old > 0.0f && pixelsPerUnit <= old * DENSITY_SLACK && pixelsPerUnit * DENSITY_SLACK >= old) {
        return;
    }
    _density = pixelsPerUnit;
    if (!(old > 0.0f) || _renderer == nullptr) {
        return;
    }
    // Fullscreen or back: every picture from disk is made again at the new
    // density. Beside the frame loop the old texture draws until the new one is ready.
    for (auto& [path, sprite] : _sprites) {
        if (!sprite) {
            continue;
        }
        if (_decoding == Decoding::Beside) {
            queue(sprite, Priority::Ahead);
        } else {
            decodeInCall(*sprite);
        }
    }
}

void PictureStore::setTexture(Sprite& sprite, const platform::Image& image) {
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

std::shared_ptr<Sprite> PictureStore::makeSprite(const std::string& path, int width, int height) {
    auto sprite = std::make_shared<Sprite>();
    platform::Renderer* renderer = _renderer;
    // Textures go with the last sprite (or copy of one) that shows them.
    sprite->texture = std::shared_ptr<SpriteTexture>(
        new SpriteTexture, [renderer, attached = std::weak_ptr<bool>(_attachment)](SpriteTexture* t) {
            if (renderer != nullptr && t->id != 0 && !attached.expired()) {
                renderer->destroyTexture(t->id);
            }
            delete t;
        });
    sprite->path = path;
    sprite->width = width;
    sprite->height = height;
    // The page ships smaller copies; the world size stays the one the art was made at.
    Assets::designSize(path, sprite->designWidth, sprite->designHeight);
    return sprite;
}

std::shared_ptr<Sprite> PictureStore::spriteFromHeader(const std::string& path) {
    const std::string file = Assets::pictureFile(path);
    ImageHeader header;
    std::string why;
    if (!readFileHeader(file, header, why)) {
        int w = 0;
        int h = 0;
        Assets::designSize(path, w, h);
        if (why == "missing" && w > 0 && Assets::mayArrive()) {
            // On its way: it has its drawn size (bounds and layout need no more) and waits for its file.
            auto sprite = makeSprite(path, w, h);
            sprite->texture->pending = true;
            sprite->texture->awaitingFile = true;
            _awaiting.push_back(sprite);
            return sprite;
        }
        if (why == "missing") {
            logLine("missing picture \"%s\" (%s)", path.c_str(), file.c_str());
        } else {
            logLine("picture %s refused: %s", file.c_str(), why.c_str());
        }
        return nullptr;
    }
    return makeSprite(path, header.width, header.height);
}

void PictureStore::decodeInCall(Sprite& sprite) {
    platform::Image image;
    const std::string file = Assets::pictureFile(sprite.path);
    if (!PictureLoader::prepare(_decoders, file, scaleFor(sprite), image)) {
        logLine("picture \"%s\" does not decode (%s)", sprite.path.c_str(), file.c_str());
        sprite.texture->pending = false;
        return;
    }
    image.shown = imageShown(image);
    setTexture(sprite, image);
}

std::shared_ptr<Sprite> PictureStore::request(const std::string& path, Priority priority) {
    if (auto it = _sprites.find(path); it != _sprites.end()) {
        const std::shared_ptr<Sprite>& sprite = it->second;
        if (sprite && sprite->texture->pending && !sprite->texture->awaitingFile) {
            if (priority == Priority::Now) {
                late(*sprite, Clock::time_point::max());
            } else if (priority == Priority::Soon) {
                queue(sprite, Priority::Soon);  // asked for ahead, wanted now
            }
        }
        return sprite;
    }
    if (priority == Priority::Ahead && _decoding != Decoding::Beside) {
        return nullptr;  // decoded when it is asked for
    }
    auto sprite = spriteFromHeader(path);
    _sprites[path] = sprite;  // a missing one too: one log line per path, not one per frame
    if (!sprite) {
        return nullptr;
    }
    if (sprite->texture->awaitingFile) {
        return sprite;
    }
    switch (_decoding) {
    case Decoding::SizesOnly: {
        // Nothing draws pixels: the texture is the picture's size alone.
        platform::Image size;
        size.width = sprite->width;
        size.height = sprite->height;
        setTexture(*sprite, size);
        break;
    }
    case Decoding::InCall:
        decodeInCall(*sprite);
        break;
    case Decoding::Beside:
        sprite->texture->pending = true;
        if (priority == Priority::Now) {
            late(*sprite, Clock::time_point::max());
        } else {
            queue(sprite, priority);
        }
        break;
    }
    return sprite;
}

void PictureStore::requestAhead(std::vector<std::string> paths) {
    if (_decoding != Decoding::Beside) {
        return;
    }
    for (std::string& path : paths) {
        _aheadPaths.push_back(std::move(path));
    }
}

void PictureStore::requestAhead(std::function<std::vector<std::string>()> listing) {
    if (_decoding != Decoding::Beside || !listing) {
        return;
    }
#ifdef __EMSCRIPTEN__
    // No threads in the browser: listed now, still read a few a frame.
    requestAhead(listing());
#else
    _listings.push_back(std::async(std::launch::async, std::move(listing)));
#endif
}

void PictureStore::queue(const std::shared_ptr<Sprite>& sprite, Priority priority) {
    if (withWorker(sprite)) {
        return;
    }
    const auto holds = [&](const std::weak_ptr<Sprite>& w) { return w.lock() == sprite; };
    if (std::find_if(_soon.begin(), _soon.end(), holds) != _soon.end()) {
        return;
    }
    if (auto it = std::find_if(_ahead.begin(), _ahead.end(), holds); it != _ahead.end()) {
        if (priority == Priority::Ahead) {
            return;
        }
        _ahead.erase(it);
    }
    (priority == Priority::Ahead ? _ahead : _soon).push_back(sprite);
    submitWanted();
}

bool PictureStore::withWorker(const std::shared_ptr<Sprite>& sprite) const {
    const auto it = _inWorker.find(sprite->path);
    return it != _inWorker.end() && it->second.lock() == sprite;
}

void PictureStore::submit(const std::shared_ptr<Sprite>& sprite, PictureLoader::Lane lane) {
    PictureLoader::Job job;
    job.path = sprite->path;
    job.file = Assets::pictureFile(sprite->path);
    job.scale = scaleFor(*sprite);
    job.sprite = sprite;
    _inWorker[job.path] = sprite;
    _worker->submit(std::move(job), lane);
}

void PictureStore::submitWanted() {
    if (!_worker) {
        return;
    }
    while (!_soon.empty() && !_worker->full()) {
        if (auto next = _soon.front().lock()) {
            submit(next, PictureLoader::Lane::Soon);
        }
        _soon.pop_front();
    }
    while (!_ahead.empty() && !_worker->fullAhead()) {
        if (auto next = _ahead.front().lock()) {
            submit(next, PictureLoader::Lane::Ahead);
        }
        _ahead.pop_front();
    }
}

std::size_t PictureStore::takeFinished(std::size_t most, const Clock::time_point* until, std::size_t& bytes) {
    std::vector<PictureLoader::Done> done;
    if (until != nullptr) {
        _worker->takeWaiting(done, most, *until);
    } else {
        _worker->take(done, most);
    }
    for (PictureLoader::Done& d : done) {
        auto sprite = d.job.sprite.lock();
        if (auto it = _inWorker.find(d.job.path); it != _inWorker.end() && it->second.lock() == sprite) {
            _inWorker.erase(it);
        }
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
        if (!sameShrink(*sprite, d.job.scale, scaleFor(*sprite))) {
            // Decoded for another density (the window opened at another size): it
            // shows now and is made again for this one.
            queue(sprite, Priority::Ahead);
        }
        if (_reportedLate.count(sprite->path) != 0) {
            logLine("picture \"%s\" arrived late", sprite->path.c_str());
        }
    }
    return done.size();
}

void PictureStore::readAheadHeaders() {
    for (auto it = _listings.begin(); it != _listings.end();) {
        if (it->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        for (std::string& path : it->get()) {
            _aheadPaths.push_back(std::move(path));
        }
        it = _listings.erase(it);
    }
    if (_aheadPaths.empty()) {
        return;
    }
    const auto until = Clock::now() + AHEAD_HEADER_BUDGET;
    do {
        const std::string path = std::move(_aheadPaths.front());
        _aheadPaths.pop_front();
        if (_sprites.count(path) == 0) {
            ImageHeader header;
            std::string why;
            // A missing one is said when something asks for it.
            if (readFileHeader(Assets::pictureFile(path), header, why)) {
                auto sprite = makeSprite(path, header.width, header.height);
                sprite->texture->pending = true;
                _sprites[path] = sprite;
                queue(sprite, Priority::Ahead);
            } else if (why == "missing" && Assets::mayArrive()) {
                _aheadAwaiting.push_back(path);  // asked for again once the files have come
            }
        }
    } while (!_aheadPaths.empty() && Clock::now() < until);
}

void PictureStore::lookForFiles() {
    if (_awaiting.empty() && _aheadAwaiting.empty()) {
        return;
    }
    const bool more = Assets::mayArrive();
    for (auto it = _awaiting.begin(); it != _awaiting.end();) {
        Sprite& sprite = **it;
        const std::string file = Assets::pictureFile(sprite.path);
        ImageHeader header;
        std::string why;
        if (readFileHeader(file, header, why)) {
            sprite.width = header.width;
            sprite.height = header.height;
            sprite.texture->awaitingFile = false;
            _arrived.push_back(*it);
            if (_decoding == Decoding::Beside) {
                queue(*it, Priority::Soon);
            } else if (_decoding == Decoding::InCall) {
                decodeInCall(sprite);
            } else {
                platform::Image size;
                size.width = sprite.width;
                size.height = sprite.height;
                setTexture(sprite, size);
            }
        } else if (!more || why != "missing") {
            // Every file has come, and not this one.
            logLine("missing picture \"%s\" (%s)", sprite.path.c_str(), file.c_str());
            sprite.texture->awaitingFile = false;
            sprite.texture->pending = false;
        } else {
            ++it;
            continue;
        }
        it = _awaiting.erase(it);
    }
    // Pictures asked for ahead whose files have come since are asked for again
    // (a package comes in one piece, so a look now and then finds them all).
    if (!_aheadAwaiting.empty() && (!more || Clock::now() >= _nextAheadLook)) {
        _nextAheadLook = Clock::now() + AHEAD_LOOK_INTERVAL;
        std::vector<std::string> came;
        std::vector<std::string> still;
        for (std::string& path : _aheadAwaiting) {
            (!more || Assets::exists(path) ? came : still).push_back(std::move(path));
        }
        _aheadAwaiting = std::move(still);
        requestAhead(std::move(came));
    }
}

bool PictureStore::finishArrived(Clock::time_point until) {
    lookForFiles();
    while (!_arrived.empty()) {
        if (Clock::now() >= until) {
            return false;
        }
        auto sprite = _arrived.back().lock();
        if (sprite && sprite->texture->pending && _renderer != nullptr) {
            late(*sprite, Clock::time_point::max());
        }
        _arrived.pop_back();
    }
    return _awaiting.empty();
}

void PictureStore::pump() {
    lookForFiles();
    _arrived.clear();
    if (_decoding != Decoding::Beside) {
        return;
    }
    readAheadHeaders();
    if (_renderer == nullptr) {
        return;  // finished pictures wait for a renderer
    }
    std::size_t bytes = 0;
    for (std::size_t n = 0; n < UPLOADS_PER_FRAME && bytes < UPLOAD_BYTES_PER_FRAME; ++n) {
        if (takeFinished(1, nullptr, bytes) == 0) {
            break;  // nothing more finished
        }
    }
    // Room freed: hand over the next ones.
    submitWanted();
}

bool PictureStore::late(const Sprite& sprite, Clock::time_point until, bool frameWaits) {
    if (sprite.texture->awaitingFile) {
        return false;  // nothing to decode yet: the frame is held for it (Engine)
    }
    auto found = _sprites.find(sprite.path);
    if (found == _sprites.end() || !found->second || !found->second->texture->pending) {
        return found != _sprites.end() && found->second && found->second->texture->id != 0;
    }
    const std::shared_ptr<Sprite> wanted = found->second;
    if (_decoding == Decoding::Beside && _worker && _renderer != nullptr) {
        if (!withWorker(wanted)) {
            // Out of its queue and first in the worker's, ahead of the pictures it is decoding ahead.
            const auto holds = [&](const std::weak_ptr<Sprite>& w) { return w.lock() == wanted; };
            _soon.erase(std::remove_if(_soon.begin(), _soon.end(), holds), _soon.end());
            _ahead.erase(std::remove_if(_ahead.begin(), _ahead.end(), holds), _ahead.end());
            submit(wanted, PictureLoader::Lane::Urgent);
        }
        while (wanted->texture->pending && withWorker(wanted) && Clock::now() < until) {
            std::size_t bytes = 0;
            takeFinished(WORKER_CAPACITY + 1, &until, bytes);
        }
    } else if (_renderer != nullptr || _decoding != Decoding::Beside) {
        decodeInCall(*wanted);
    }
    if (wanted->texture->pending && !frameWaits && _reportedLate.insert(wanted->path).second) {
        logLine("picture \"%s\" is not decoded yet; the frame is drawn without it", wanted->path.c_str());
    }
    return !wanted->texture->pending;
}

std::size_t PictureStore::pending() const {
    // A listing still being made names one picture at least.
    return _soon.size() + _ahead.size() + _inWorker.size() + _aheadPaths.size() + _listings.size();
}

std::shared_ptr<Sprite> PictureStore::fromImage(const platform::Image& image, const std::string& name) {
    auto sprite = makeSprite(name, image.width, image.height);
    setTexture(*sprite, image);
    return sprite;
}

std::shared_ptr<Sprite> PictureStore::fromEncoded(const std::string& bytes, const std::string& name) {
    platform::Image image;
    if (!_decoders.decodeImageMemory(bytes, image)) {
        logLine("picture \"%s\" does not decode (%zu bytes)", name.c_str(), bytes.size());
        return nullptr;
    }
    return fromImage(image, name);
}

}  // namespace engine
