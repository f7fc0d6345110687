/*
 * Builds the complete job list by having each group append its jobs in turn.
 */
#include "Effects.h"

namespace sfxgen {

std::vector<SoundJob> allJobs() {
    std::vector<SoundJob> jobs;
    addUiEffects(jobs);
    addWorldEffects(jobs);
    addCreatureEffects(jobs);
    addBearEffects(jobs);
    addMusic(jobs);
    return jobs;
}

}  // namespace sfxgen
