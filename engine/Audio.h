#pragma once
// Sound clips and the sources that play them. A source keeps its own play
// position (advanced by real time, times the pitch), so a headless run
// reports the same isPlaying() and time as a run with a sound card.

#include "engine/GameObject.h"
#include "engine/platform/Platform.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    platform::AudioDevice::ClipId clip = 0;
    float length = 0;  // seconds
    // Its file is still on its way (the page fetches most of its files after
    // it starts): a looping source (the music) that plays it comes in where it
    // would be once the file is there; a one-off sound is silent that time.
    bool awaitingFile = false;
};

class AudioSource final : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;

    float volume() const { return _volume; }
    void setVolume(float volume);
    // The listener's own share of this source (the player's volume setting):
    // what is heard is volume() times gain(), while volume() stays what the
    // game asked for, so fades and saved volumes do not see it.
    float gain() const { return _gain; }
    void setGain(float gain);
    float heardVolume() const { return _volume * _gain; }
    float pitch() const { return _pitch; }
    void setPitch(float pitch);
    // Playback position in seconds.
    float time() const { return _time; }
    void setTime(float seconds);

    void play();
    void stop();
    bool isPlaying() const { return _playing; }

    void onDestroy() override;

    // Advances every live source by one frame of real time (the engine calls this).
    static void advanceAll(float unscaledSeconds);
    static void setDevice(platform::AudioDevice* device) { _device = device; }
    static platform::AudioDevice* device() { return _device; }

private:
    void advance(float seconds);
    void stopVoice();

    float _volume = 1.0f;
    float _gain = 1.0f;
    float _pitch = 1.0f;
    float _time = 0.0f;
    bool _playing = false;
    platform::AudioDevice::VoiceId _voice = 0;
    bool _waitingForClip = false;  // playing a clip whose file has not come
    static inline platform::AudioDevice* _device = nullptr;
    static std::vector<AudioSource*>& live();
};

}  // namespace engine
