#include "engine/platform/Backends.h"

#include "engine/Log.h"
#include "engine/platform/openal/StderrCapture.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <cstdlib>
#include <unordered_map>

namespace engine::platform {

namespace {

// Enough for every sound the game layers at once; past that the oldest gives way.
constexpr size_t VOICE_COUNT = 32;

float clampVolume(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

float clampPitch(float pitch) {
    // OpenAL refuses negative pitch; a frozen sound is the nearest thing.
    return std::isfinite(pitch) ? std::max(pitch, 0.0f) : 1.0f;
}

// Plays the engine's clips through OpenAL Soft. Each clip is one buffer; a
// fixed pool of sources plays them, and a source whose sound has finished is
// free for the next play.
class OpenAlDevice final : public AudioDevice {
public:
    OpenAlDevice(ALCdevice* device, ALCcontext* context) : _device(device), _context(context) {
        makeCurrent();
        for (Voice& voice : _voices) {
            alGenSources(1, &voice.source);
            if (alGetError() != AL_NO_ERROR) {
                voice.source = 0;
            }
        }
    }

    ~OpenAlDevice() override {
        makeCurrent();
        for (Voice& voice : _voices) {
            if (voice.source != 0) {
                alSourceStop(voice.source);
                alSourcei(voice.source, AL_BUFFER, 0);
                alDeleteSources(1, &voice.source);
            }
        }
        for (auto& [id, clip] : _clips) {
            alDeleteBuffers(1, &clip.buffer);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
        alcCloseDevice(_device);
    }

    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    ClipId createClip(const Pcm& pcm) override {
        if ((pcm.channels != 1 && pcm.channels != 2) || pcm.sampleRate <= 0 || pcm.samples.empty()) {
            logLine("audio: a clip of %d channels at %d Hz with %zu samples cannot be played", pcm.channels,
                    pcm.sampleRate, pcm.samples.size());
            return 0;
        }
        makeCurrent();
        // OpenAL wants whole frames: a stray odd sample of a stereo clip is dropped.
        size_t samples = pcm.samples.size() - pcm.samples.size() % size_t(pcm.channels);
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        alBufferData(buffer, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.samples.data(),
                     ALsizei(samples * sizeof(std::int16_t)), pcm.sampleRate);
        if (ALenum failure = alGetError(); failure != AL_NO_ERROR) {
            logLine("audio: could not upload a clip (OpenAL: %s)", alGetString(failure));
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        ClipId id = _nextClip++;
        _clips.emplace(id, Clip{buffer, pcm.seconds()});
        return id;
    }

    void destroyClip(ClipId clip) override {
        auto found = _clips.find(clip);
        if (found == _clips.end()) {
            return;
        }
        makeCurrent();
        // A buffer still attached to a source cannot be deleted.
        for (Voice& voice : _voices) {
            if (voice.clip == clip) {
                alSourceStop(voice.source);
                alSourcei(voice.source, AL_BUFFER, 0);
                voice.clip = 0;
                voice.id = 0;
            }
        }
        alDeleteBuffers(1, &found->second.buffer);
        _clips.erase(found);
    }

    VoiceId play(ClipId clip, float volume, float pitch, bool loop, float offsetSeconds) override {
        auto found = _clips.find(clip);
        if (found == _clips.end()) {
            return 0;
        }
        float length = found->second.seconds;
        float offset = std::isfinite(offsetSeconds) ? std::max(offsetSeconds, 0.0f) : 0.0f;
        if (offset >= length) {
            if (!loop || !(length > 0)) {
                return 0;  // it would already have finished
            }
            offset = std::fmod(offset, length);
        }
        makeCurrent();
        Voice* voice = freeVoice();
        if (voice == nullptr) {
            return 0;
        }
        alSourceStop(voice->source);
        alSourcei(voice->source, AL_BUFFER, ALint(found->second.buffer));
        alSourcef(voice->source, AL_GAIN, clampVolume(volume));
        alSourcef(voice->source, AL_PITCH, clampPitch(pitch));
        alSourcei(voice->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(voice->source, AL_SEC_OFFSET, offset);
        alSourcePlay(voice->source);
        voice->clip = clip;
        voice->id = _nextVoice++;
        voice->started = _playCount++;
        return voice->id;
    }

    void setVolume(VoiceId id, float volume) override {
        if (Voice* voice = find(id)) {
            makeCurrent();
            alSourcef(voice->source, AL_GAIN, clampVolume(volume));
        }
    }

    void setPitch(VoiceId id, float pitch) override {
        if (Voice* voice = find(id)) {
            makeCurrent();
            alSourcef(voice->source, AL_PITCH, clampPitch(pitch));
        }
    }

    void stop(VoiceId id) override {
        if (Voice* voice = find(id)) {
            makeCurrent();
            alSourceStop(voice->source);
            voice->id = 0;
            voice->clip = 0;
        }
    }

    void setMuted(bool muted) override {
        makeCurrent();
        alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
    }

private:
    struct Clip {
        ALuint buffer = 0;
        float seconds = 0;
    };

    struct Voice {
        ALuint source = 0;
        VoiceId id = 0;  // 0: free
        ClipId clip = 0;
        std::uint64_t started = 0;
    };

    void makeCurrent() {
        // Only one device is open in the game, but tests may hold two.
        if (alcGetCurrentContext() != _context) {
            alcMakeContextCurrent(_context);
        }
    }

    bool finished(const Voice& voice) const {
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        return state != AL_PLAYING && state != AL_PAUSED;
    }

    // A source that is idle or whose sound has run out; failing that, the one playing longest.
    Voice* freeVoice() {
        Voice* oldest = nullptr;
        for (Voice& voice : _voices) {
            if (voice.source == 0) {
                continue;
            }
            if (voice.id == 0 || finished(voice)) {
                return &voice;
            }
            if (oldest == nullptr || voice.started < oldest->started) {
                oldest = &voice;
            }
        }
        return oldest;
    }

    Voice* find(VoiceId id) {
        if (id == 0) {
            return nullptr;
        }
        for (Voice& voice : _voices) {
            if (voice.id == id) {
                return &voice;
            }
        }
        return nullptr;
    }

    ALCdevice* _device;
    ALCcontext* _context;
    std::unordered_map<ClipId, Clip> _clips;
    std::array<Voice, VOICE_COUNT> _voices{};
    ClipId _nextClip = 1;
    VoiceId _nextVoice = 1;
    std::uint64_t _playCount = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> createOpenAlDevice() {
    // OpenAL Soft reports every backend it tries and fails; the one line below
    // says all a player needs. A tester can still turn its log back on.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // ALSA writes its own lines straight to standard error when there is no
    // sound card; they go to the detail log, the player reads the line below.
    StderrCapture capture;
    ALCdevice* device = alcOpenDevice(nullptr);
    for (const std::string& line : capture.finish()) {
        logDetail("audio: %s", line.c_str());
    }
    if (device == nullptr) {
        logLine("audio: no sound device could be opened; playing silently");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        logLine("audio: the sound device would not start (OpenAL error %d); playing silently",
                int(alcGetError(device)));
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlDevice>(device, context);
}

}  // namespace engine::platform
