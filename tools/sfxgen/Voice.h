#pragma once
// A small formant voice for the bears and the animals: a buzzing source
// (with breath, flutter and a growl) shaped by three vocal resonances that
// glide from vowel to vowel. Bigger animals get a lower pitch and a longer
// "throat" (formantScale below 1), smaller ones the opposite.

#include "Dsp.h"

#include <vector>

namespace sfxgen {

struct Formants {
    float f1, f2, f3;
    float a1, a2, a3;
};

// 'a' (father), 'e' (bed), 'i' (see), 'o' (law), 'u' (boot), 'U' (but),
// 'E' (cat), 'w' (the lips-rounded start of "whoa"), 'm' (a closed-mouth hum).
Formants vowel(char v);

struct VowelKey {
    float t;
    char v;
};

struct VoiceSpec {
    float duration = 0.5f;
    Curve pitch{{0.0f, 150.0f}};                                        // Hz
    Curve amp{{0.0f, 0.0f}, {0.04f, 1.0f}, {0.4f, 1.0f}, {0.5f, 0.0f}};  // 0..1
    std::vector<VowelKey> vowels{{0.0f, 'a'}};
    Curve breath{{0.0f, 0.06f}};  // aspiration noise, 0..1 of the voice
    Curve voicing{{0.0f, 1.0f}};  // 0 gives a whisper
    float formantScale = 1.0f;
    float bandwidth = 1.0f;
    float vibratoRate = 5.5f;
    float vibratoDepth = 0.01f;  // fraction of the pitch
    float jitter = 0.01f;        // slow random pitch wander, fraction
    float growl = 0.0f;          // 0..1: subharmonic and fast flutter
    float growlRate = 32.0f;
    float drive = 0.0f;  // 0..1: saturation for rough shouts
    float brightness = 1.0f;
};

Buffer renderVoice(const VoiceSpec& spec, Rng& rng);

}  // namespace sfxgen
