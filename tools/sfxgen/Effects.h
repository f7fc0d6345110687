#pragma once
// The catalogue of everything the generator writes: one job per file, at the
// resource path the game loads ("Audio/SFX/jump", "Audio/Music/main", ...).
// Each job makes its clip from its own seeded noise source, so jobs can run
// in any order and on any thread and still give the same bytes.

#include "Dsp.h"

#include <functional>
#include <string>
#include <vector>

namespace sfxgen {

struct SoundJob {
    std::string relPath;  // without extension
    std::function<Buffer(Rng&)> make;
    bool loop = false;  // a seamless loop: no edge fades, no trimming
    float peakDb = -2.0f;
};

void addUiEffects(std::vector<SoundJob>& jobs);
void addWorldEffects(std::vector<SoundJob>& jobs);
void addCreatureEffects(std::vector<SoundJob>& jobs);
void addBearEffects(std::vector<SoundJob>& jobs);
void addMusic(std::vector<SoundJob>& jobs);

// Every job, effects first, then the music.
std::vector<SoundJob> allJobs();

inline std::string sfxPath(const std::string& name) {
    return "Audio/SFX/" + name;
}

}  // namespace sfxgen
