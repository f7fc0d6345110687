#pragma once
// SoundCue: a sound that tells the player something, shown as a picture at the
// same moment: a bubble with the sound's word ("DING DONG" for a moose on its
// way, "SQUAWK!" for a bird about to fly at the bear), near where it comes
// from and inside the screen. Shown whenever the effects cannot be heard, or
// always when the player asks for it; it fades and goes by itself. A cue only
// draws: it changes nothing that play reads.

#include "engine/GameObject.h"
#include "engine/Math.h"

#include <string>

class SoundCue final : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "soundCuePF";
    static constexpr float SECONDS = 1.0f;  // on screen, the last third fading

    // Shows the cue of a sound heard at `from` (world), when cues are shown now.
    static void show(engine::Scene& scene, const std::string& word, engine::Vec3 from);

    void update() override;

private:
    float _age = 0;
};
