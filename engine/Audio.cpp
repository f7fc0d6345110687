#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::vector<AudioSource*>& AudioSource::live() {
    static std::vector<AudioSource*> sources;
    return sources;
}

AudioSource::AudioSource() {
    live().push_back(this);
}

AudioSource::~AudioSource() {
    stopVoice();
    auto& l = live();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void AudioSource::setVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    if (_voice != 0 && _device != nullptr) {
        _device->setVolume(_voice, heardVolume());
    }
}

void AudioSource::setGain(float gain) {
    _gain = std::clamp(gain, 0.0f, 1.0f);
    if (_voice != 0 && _device != nullptr) {
        _device->setVolume(_voice, heardVolume());
    }
}

void AudioSource::setPitch(float pitch) {
    _pitch = pitch;
    if (_voice != 0 && _device != nullptr) {
        _device->setPitch(_voice, _pitch);
    }
}

void AudioSource::setTime(float seconds) {
    const float length = clip ? clip->length : 0.0f;
    _time = clip && clip->awaitingFile ? std::max(seconds, 0.0f) : std::clamp(seconds, 0.0f, length);
    if (_playing) {
        // The device cannot seek a voice in place everywhere; restart it at the new place.
        stopVoice();
        if (_device != nullptr && clip && clip->clip != 0) {
            _voice = _device->play(clip->clip, heardVolume(), _pitch, loop, _time);
        }
    }
}

void AudioSource::play() {
    stopVoice();
    _time = 0;
    _waitingForClip = false;
    if (clip && clip->awaitingFile) {
        _playing = loop;
        _waitingForClip = loop;
        return;
    }
    if (!clip || clip->length <= 0) {
        _playing = false;
        return;
    }
    _playing = true;
    if (_device != nullptr && clip->clip != 0) {
        _voice = _device->play(clip->clip, heardVolume(), _pitch, loop, 0.0f);
    }
}

void AudioSource::stop() {
    stopVoice();
    _playing = false;
    _waitingForClip = false;
    _time = 0;
}

void AudioSource::stopVoice() {
    if (_voice != 0 && _device != nullptr) {
        _device->stop(_voice);
    }
    _voice = 0;
}

void AudioSource::onDestroy() {
    stop();
}

void AudioSource::advance(float seconds) {
    if (!_playing || !clip) {
        return;
    }
    _time += seconds * std::fabs(_pitch);
    if (_waitingForClip) {
        if (clip->awaitingFile) {
            return;
        }
        // The file has come: the sound comes in where it would be by now.
        _waitingForClip = false;
        if (clip->length <= 0) {
            stop();
            return;
        }
        _time = std::fmod(_time, clip->length);
        if (_device != nullptr && clip->clip != 0) {
            _voice = _device->play(clip->clip, heardVolume(), _pitch, loop, _time);
        }
    }
    if (_time >= clip->length) {
        if (loop && clip->length > 0) {
            _time = std::fmod(_time, clip->length);
        } else {
            _playing = false;
            _time = 0;
            stopVoice();
        }
    }
}

void AudioSource::advanceAll(float unscaledSeconds) {
    for (AudioSource* source : live()) {
        if (!source->isDestroyed()) {
            source->advance(unscaledSeconds);
        }
    }
}

}  // namespace engine
