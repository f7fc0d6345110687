#include "engine/SoundStore.h"

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/platform/SoundFiles.h"

#include <algorithm>
#include <chrono>

namespace engine {

namespace {
bool isOgg(const std::string& file) {
    return file.size() > 4 && file.compare(file.size() - 4, 4, ".ogg") == 0;
}
}  // namespace

SoundStore::SoundStore(platform::AudioDevice* device, bool readAhead)
    : SoundStore(device, !readAhead ? ReadAhead::Never
#ifdef __EMSCRIPTEN__
                                    : ReadAhead::APieceAFrame
#else
                                    : ReadAhead::OnAThread
#endif
      ) {
}

SoundStore::SoundStore(platform::AudioDevice* device, ReadAhead readAhead) : _device(device), _readAhead(readAhead) {}

SoundStore::~SoundStore() {
    clear();
    if (_active == this) {
        _active = nullptr;
    }
}

SoundStore& SoundStore::active() {
    if (_active != nullptr) {
        return *_active;
    }
    // Code run with no engine (a test of one behaviour) still gets clips with their lengths.
    static SoundStore none(nullptr, false);
    return none;
}

void SoundStore::clear() {
    collect(true);
    _awaiting.clear();
    _aheadAwaiting.clear();
    _slicing.clear();
    _clips.clear();
}

void SoundStore::unload(const std::string& path) {
    _clips.erase(path);
}

void SoundStore::readAhead(const std::string& path) {
    if (_readAhead == ReadAhead::Never || _clips.count(path) != 0 || _reading.count(path) != 0 ||
        slicing(path) != _slicing.end()) {
        return;
    }
    if (_readAhead == ReadAhead::OnAThread) {
#ifndef __EMSCRIPTEN__
        _reading[path] = std::async(std::launch::async, [file = Assets::soundFile(path)] {
            auto pcm = std::make_unique<platform::Pcm>();
            if (!platform::decodeSoundFile(file, *pcm)) {
                pcm.reset();
            }
            return pcm;
        });
#endif
        return;
    }
    if (!Assets::exists(path)) {
        if (Assets::mayArrive() &&
            std::find(_aheadAwaiting.begin(), _aheadAwaiting.end(), path) == _aheadAwaiting.end()) {
            _aheadAwaiting.push_back(path);  // on its way: decoded a piece a frame once it has come
        }
        return;
    }
    if (const std::string file = Assets::soundFile(path); isOgg(file)) {
        _slicing.push_back({path, std::make_unique<platform::OggSlices>(file)});
    }
}

std::deque<SoundStore::Slicing>::iterator SoundStore::slicing(const std::string& path) {
    return std::find_if(_slicing.begin(), _slicing.end(), [&](const Slicing& s) { return s.path == path; });
}

void SoundStore::pump() {
    collect(false);
    lookForFiles();
    if (_slicing.empty()) {
        return;
    }
    Slicing& next = _slicing.front();
    if (!next.slices->decodeUntil(std::chrono::steady_clock::now() + SLICE_BUDGET)) {
        return;
    }
    platform::Pcm pcm;
    const bool ok = next.slices->take(pcm);
    const std::string path = next.path;
    _slicing.pop_front();
    auto found = _clips.find(path);
    if (found == _clips.end()) {
        makeClip(path, ok ? &pcm : nullptr);
        return;
    }
    // Asked for while it was being decoded: the clip waiting for it gets it.
    if (found->second && found->second->awaitingFile) {
        if (ok) {
            fill(*found->second, pcm);
        } else {
            logLine("missing sound \"%s\" (%s)", path.c_str(), Assets::soundFile(path).c_str());
        }
        found->second->awaitingFile = false;
    }
}

void SoundStore::lookForFiles() {
    for (auto it = _aheadAwaiting.begin(); it != _aheadAwaiting.end();) {
        if (Assets::exists(*it) || !Assets::mayArrive()) {
            const std::string path = std::move(*it);
            it = _aheadAwaiting.erase(it);
            readAhead(path);
        } else {
            ++it;
        }
    }
    if (_awaiting.empty()) {
        return;
    }
    const bool more = Assets::mayArrive();
    for (auto it = _awaiting.begin(); it != _awaiting.end();) {
        AudioClip& clip = *it->clip;
        if (more && !Assets::exists(it->path)) {
            ++it;
            continue;
        }
        // A track that has come is decoded a piece a frame; its clip waits for that.
        if (const std::string file = Assets::soundFile(it->path);
            _readAhead == ReadAhead::APieceAFrame && isOgg(file)) {
            _slicing.push_front({it->path, std::make_unique<platform::OggSlices>(file)});
            it = _awaiting.erase(it);
            continue;
        }
        platform::Pcm pcm;
        if (platform::decodeSoundFile(Assets::soundFile(it->path), pcm)) {
            fill(clip, pcm);
        } else {
            // Every file has come, and not this one: it stays silent.
            logLine("missing sound \"%s\" (%s)", it->path.c_str(), Assets::soundFile(it->path).c_str());
        }
        clip.awaitingFile = false;
        it = _awaiting.erase(it);
    }
}

void SoundStore::collect(bool wait) {
    for (auto it = _reading.begin(); it != _reading.end();) {
        if (!wait && it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        std::unique_ptr<platform::Pcm> pcm = it->second.get();
        const std::string path = it->first;
        it = _reading.erase(it);
        if (_clips.count(path) == 0) {
            makeClip(path, pcm.get());
        }
    }
}

std::shared_ptr<AudioClip> SoundStore::makeClip(const std::string& path, const platform::Pcm* pcm) {
    if (pcm == nullptr) {
        logLine("missing sound \"%s\" (%s)", path.c_str(), Assets::soundFile(path).c_str());
        _clips[path] = nullptr;  // one log line per path, not one per play
        return nullptr;
    }
    auto clip = newClip(path);
    fill(*clip, *pcm);
    return clip;
}

std::shared_ptr<AudioClip> SoundStore::newClip(const std::string& path) {
    platform::AudioDevice* device = _device;
    auto clip = std::shared_ptr<AudioClip>(new AudioClip, [device, alive = std::weak_ptr<bool>(_alive)](AudioClip* c) {
        if (device != nullptr && c->clip != 0 && !alive.expired()) {
            device->destroyClip(c->clip);
        }
        delete c;
    });
    clip->name = path.substr(path.find_last_of('/') + 1);
    _clips[path] = clip;
    return clip;
}

void SoundStore::fill(AudioClip& clip, const platform::Pcm& pcm) {
    clip.clip = _device != nullptr ? _device->createClip(pcm) : 0;
    clip.length = pcm.seconds();
}

std::shared_ptr<AudioClip> SoundStore::request(const std::string& path) {
    if (auto it = _clips.find(path); it != _clips.end()) {
        return it->second;
    }
    if (auto it = slicing(path); it != _slicing.end()) {
        // Being decoded a piece a frame: wanted now, so first, and the clip comes when it is done.
        std::rotate(_slicing.begin(), it, it + 1);
        auto clip = newClip(path);
        clip->awaitingFile = true;
        return clip;
    }
    if (auto it = _reading.find(path); it != _reading.end()) {
        // Asked for before it was read: wait for the rest of it (no later than reading it here would).
        std::unique_ptr<platform::Pcm> pcm = it->second.get();
        _reading.erase(it);
        return makeClip(path, pcm.get());
    }
    platform::Pcm pcm;
    if (platform::decodeSoundFile(Assets::soundFile(path), pcm)) {
        return makeClip(path, &pcm);
    }
    if (Assets::mayArrive() && !Assets::exists(path)) {
        // On its way: a clip without sound until pump() finds its file.
        auto clip = newClip(path);
        clip->awaitingFile = true;
        _awaiting.push_back({path, clip});
        return clip;
    }
    return makeClip(path, nullptr);
}

}  // namespace engine
