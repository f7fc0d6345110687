#pragma once
// The sounds the game plays, by resource path ("Audio/SFX/jump",
// "Audio/Music/main"), each read once and kept as a clip of the audio device.
// The engine owns one; game code reaches it through engine::sounds().
// A missing or unreadable file yields nothing and one log line, never a crash.
// Where files may still be on their way (the page), a sound asked for before
// its file has come is a clip without sound that gets it when the file comes.

#include "engine/Audio.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SoundFiles.h"

#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SoundStore final {
public:
    // How sounds asked for ahead are read: not at all (every sound is read when
    // it is first played, the same in every run), on a thread of their own (a
    // window), or an Ogg track a few milliseconds each pump() where there are
    // no threads (the page's window).
    enum class ReadAhead { Never, OnAThread, APieceAFrame };
    SoundStore(platform::AudioDevice* device, ReadAhead readAhead);
    // `readAhead`: beside the frame loop as this build can (a window), or never.
    SoundStore(platform::AudioDevice* device, bool readAhead);
    ~SoundStore();
    SoundStore(const SoundStore&) = delete;
    SoundStore& operator=(const SoundStore&) = delete;

    // The clip for a path, read now if it is not yet (or waited for, when it is being read ahead).
    std::shared_ptr<AudioClip> request(const std::string& path);
    // Starts reading a sound that will be needed soon (the music, megabytes)
    // on a thread of its own; request() then finds it ready. Without threads
    // (the page) an Ogg track is decoded a few milliseconds each pump(), and
    // one asked for before that is done is a clip that gets its sound then.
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
    ReadAhead _readAhead;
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
    // Tracks decoded a piece a frame where there is no thread for them (the
    // page), the one wanted soonest first.
    struct Slicing {
        std::string path;
        std::unique_ptr<platform::OggSlices> slices;
    };
    std::deque<Slicing> _slicing;
    std::vector<std::string> _aheadAwaiting;  // asked for ahead before their files came
    std::deque<Slicing>::iterator slicing(const std::string& path);
    static constexpr auto SLICE_BUDGET = std::chrono::milliseconds(3);
    static inline SoundStore* _active = nullptr;
};

inline SoundStore& sounds() { return SoundStore::active(); }

}  // namespace engine
