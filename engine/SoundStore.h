#pragma once
// The sounds the game plays, by resource path ("Audio/SFX/jump",
// "Audio/Music/main"), each read once and kept as a clip of the audio device.
// The engine owns one; game code reaches it through engine::sounds().
// A missing or unreadable file yields nothing and one log line, never a crash.
// Where files may still be on their way (the page), a sound asked for before
// its file has come is a clip without sound that gets it when the file comes.

#include "engine/Audio.h"
#include "engine/platform/Platform.h"

#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SoundStore final {
public:
    // `readAhead`: sounds asked for ahead are read beside the frame loop (a
    // window); otherwise readAhead() does nothing and every sound is read when
    // it is first played, the same in every run.
    SoundStore(platform::AudioDevice* device, bool readAhead);
    ~SoundStore();
    SoundStore(const SoundStore&) = delete;
    SoundStore& operator=(const SoundStore&) = delete;

    // The clip for a path, read now if it is not yet (or waited for, when it is being read ahead).
    std::shared_ptr<AudioClip> request(const std::string& path);
    // Starts reading a sound that will be needed soon (the music, megabytes)
    // on a thread of its own; request() then finds it ready. Nothing happens
    // without threads (the browser).
    void readAhead(const std::string& path);
    // Once a frame: makes clips of the sounds read ahead that are finished.
    void pump();
    // Drops one sound; its clip goes once nothing plays it.
    void unload(const std::string& path);
    void clear();

    // The store of the running engine (or, with none, one that makes no clips).
    static SoundStore& active();
    static void setActive(SoundStore* store) { _active = store; }

private:
    std::shared_ptr<AudioClip> makeClip(const std::string& path, const platform::Pcm* pcm);
    // A clip kept under its path, with no sound yet; fill() gives it the sound.
    std::shared_ptr<AudioClip> newClip(const std::string& path);
    void fill(AudioClip& clip, const platform::Pcm& pcm);
    void collect(bool wait);
    void lookForFiles();

    platform::AudioDevice* _device;
    bool _readAhead;
    // Clips outlive the store where something still holds one: they free
    // their device clip only while the store (and so the device) is there.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::map<std::string, std::shared_ptr<AudioClip>> _clips;
    std::map<std::string, std::future<std::unique_ptr<platform::Pcm>>> _reading;
    // Clips whose files are on their way (see Assets::mayArrive).
    struct Awaiting {
        std::string path;
        std::shared_ptr<AudioClip> clip;
    };
    std::vector<Awaiting> _awaiting;
    static inline SoundStore* _active = nullptr;
};

inline SoundStore& sounds() { return SoundStore::active(); }

}  // namespace engine
