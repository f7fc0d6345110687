// The animals on the slope: the crow's caw, the moose's bell and its moo when
// the ball flings it, the penguins' squeaks, the beaver's chattering alarm
// and flight squeals, and the startled bird's squawk.

#include "Effects.h"
#include "Kit.h"
#include "Voice.h"

#include <cmath>
#include <utility>

namespace sfxgen {

namespace {

// The attack points at 0.025, 0.05 and 0.06 s are fixed while later ones follow the length, so
// every caw opens equally fast. Lengths must stay above 0.06 s to keep the points in order.
Buffer caw(Rng& rng, float pitch, float seconds) {
    VoiceSpec v;
    v.duration = seconds;
    v.pitch = Curve{{0.0f, pitch * 0.9f}, {0.05f, pitch * 1.05f}, {seconds, pitch * 0.82f}};
    v.amp = Curve{{0.0f, 0.0f}, {0.025f, 1.0f}, {seconds * 0.6f, 0.8f}, {seconds, 0.0f}};
    v.vowels = {{0.0f, 'E'}, {0.06f, 'a'}, {seconds, 'U'}};
    v.formantScale = 1.35f;
    v.bandwidth = 2.2f;
    v.breath = Curve{{0.0f, 0.35f}};
    v.growl = 0.7f;
    v.growlRate = 85.0f;
    v.drive = 0.8f;
    v.jitter = 0.03f;
    v.brightness = 1.6f;
    return renderVoice(v, rng);
}

Buffer crow(Rng& rng) {
    Buffer out;
    mixInto(out, caw(rng, 480.0f, 0.3f), 0, 1.0f);
    // Placed at 0.42 s, leaving 0.12 s of silence after the first 0.3 s caw. This one is lower,
    // longer and quieter.
    mixInto(out, caw(rng, 450.0f, 0.34f), samplesFor(0.42f), 0.9f);
    return out;
}

// An alpine bell clanked twice as the moose steps.
Buffer cowBell() {
    Buffer out = makeBuffer(1.1f);
    // Each strike gets its own oscillators and filter, so both start from the same state. The
    // first keeps ringing to the end of the buffer, with the second added on top.
    for (auto [start, gain] : {std::pair{0.0f, 1.0f}, std::pair{0.24f, 0.7f}}) {
        Osc a;
        Osc b;
        Osc c;
        Svf bp;
        bp.set(900.0f, 1.5f);
        std::size_t begin = samplesFor(start);
        for (std::size_t i = begin; i < out.size(); ++i) {
            float t = static_cast<float>(i - begin) / SAMPLE_RATE;
            float metal = 0.5f * a.square(562.0f) + 0.5f * b.square(845.0f);
            // Two decays share the level 0.7 to 0.3: the fast one gives the clank, the slow one
            // the ring that outlasts it.
            float env = attackDecay(t, 0.001f, 0.09f) * 0.7f + attackDecay(t, 0.001f, 0.35f) * 0.3f;
            out[i] += (bp.bandpass(metal) + 0.3f * c.sine(1410.0f) * expDecay(t, 0.2f)) * env * gain;
        }
    }
    return out;
}

// All curve times are absolute and end by 1.45 s, so changing the duration means moving the points
// as well.
Buffer moo(Rng& rng) {
    VoiceSpec v;
    v.duration = 1.45f;
    v.pitch = Curve{{0.0f, 92.0f}, {0.3f, 122.0f}, {0.8f, 112.0f}, {1.45f, 80.0f}};
    v.amp = Curve{{0.0f, 0.0f}, {0.18f, 0.9f}, {0.5f, 1.0f}, {1.1f, 0.8f}, {1.45f, 0.0f}};
    // Mmm-oo-aw-oo: the mouth opens in the middle of the moo.
    v.vowels = {{0.0f, 'm'}, {0.18f, 'm'}, {0.4f, 'u'}, {0.7f, 'o'}, {0.9f, 'U'}, {1.25f, 'u'}};
    v.formantScale = 0.8f;
    v.breath = Curve{{0.0f, 0.06f}, {1.2f, 0.12f}};
    v.growl = 0.15f;
    v.growlRate = 24.0f;
    v.vibratoDepth = 0.015f;
    v.vibratoRate = 4.5f;
    v.jitter = 0.02f;
    return renderVoice(v, rng);
}

// The caller's pitch curve should cover the same length as seconds, because the curve holds its
// last value beyond its end. The loudness curve needs seconds * 0.7 to fall after 0.012 s; the
// shortest squeak here, 0.09 s, puts it at 0.063 s.
Buffer squeak(Rng& rng, const Curve& pitch, float seconds, char from, char to, float scaleF) {
    VoiceSpec v;
    v.duration = seconds;
    v.pitch = pitch;
    v.amp = Curve{{0.0f, 0.0f}, {0.012f, 1.0f}, {seconds * 0.7f, 0.8f}, {seconds, 0.0f}};
    v.vowels = {{0.0f, from}, {seconds, to}};
    v.formantScale = scaleF;
    v.breath = Curve{{0.0f, 0.05f}};
    v.vibratoRate = 9.0f;
    v.vibratoDepth = 0.02f;
    v.brightness = 1.5f;
    return renderVoice(v, rng);
}

Buffer penguinRun(Rng& rng) {
    Buffer out;
    float starts[] = {0.0f, 0.13f, 0.26f};
    float pitches[] = {880.0f, 1000.0f, 940.0f};
    for (int k = 0; k < 3; ++k) {
        float p = pitches[k];
        // Each squeak scoops up and settles: for 880 Hz it runs 748, 968, 880. Starts are 0.13 s
        // apart, so a 0.09 s squeak leaves a 0.04 s gap.
        Buffer s = squeak(rng, Curve{{0.0f, p * 0.85f}, {0.04f, p * 1.1f}, {0.09f, p}}, 0.09f, 'E', 'e', 1.6f);
        mixInto(out, s, samplesFor(starts[k]), 1.0f);
    }
    return out;
}

Buffer penguinFly(Rng& rng) {
    return squeak(rng, Curve{{0.0f, 780.0f}, {0.18f, 1500.0f}, {0.5f, 1050.0f}}, 0.5f, 'i', 'e', 1.7f);
}

Buffer beaverAlarm(Rng& rng) {
    Buffer out = makeBuffer(0.95f);
    // Teeth chattering: quick hard clicks, a little uneven.
    float t = 0.0f;
    // Steps of 0.045 to 0.065 s give 13 to 18 clicks. The number of random draws varies with them,
    // so altering the chatter also changes the random values the chirps receive.
    while (t < 0.8f) {
        // A new filter per click gives each its own random centre and stops one click's ringing
        // from leaking into the next.
        Svf bp;
        bp.set(rng.range(2500.0f, 4200.0f), 3.0f);
        std::size_t begin = samplesFor(t);
        std::size_t n = samplesFor(0.012f);
        for (std::size_t k = 0; k < n && begin + k < out.size(); ++k) {
            float u = static_cast<float>(k) / SAMPLE_RATE;
            // With a 2.5 ms decay, under 1% of the level is left when the click is cut at 12 ms.
            out[begin + k] += bp.bandpass(rng.bipolar()) * expDecay(u, 0.0025f) * 1.6f;
        }
        t += rng.range(0.045f, 0.065f);
    }
    // Two squeaky chirps of alarm over the chatter.
    for (float s : {0.0f, 0.42f}) {
        Buffer chirp = squeak(rng, Curve{{0.0f, 1300.0f}, {0.08f, 1850.0f}, {0.2f, 1500.0f}}, 0.2f, 'i', 'E', 1.8f);
        // The second chirp ends at about 0.62 s, inside the buffer, so the clip keeps its 0.95 s
        // length.
        mixInto(out, chirp, samplesFor(s), 0.6f);
    }
    return out;
}

// Variant 1 is the single long squeal; any other value gives the three-part one.
Buffer beaverFly(Rng& rng, int variant) {
    if (variant == 1) {
        // A long "wheee-ooo" as it sails off.
        return squeak(rng, Curve{{0.0f, 1000.0f}, {0.2f, 1650.0f}, {0.65f, 850.0f}}, 0.65f, 'E', 'u', 1.7f);
    }
    // "Eek-eek!" then a short falling squeal.
    Buffer out;
    // The parts start at 0, 0.18 and 0.36 s, each leaving a 0.05 s gap after the one before.
    // Separate statements keep the use of rng in a fixed order.
    mixInto(out, squeak(rng, Curve{{0.0f, 1250.0f}, {0.06f, 1750.0f}, {0.13f, 1500.0f}}, 0.13f, 'i', 'E', 1.8f), 0);
    mixInto(out, squeak(rng, Curve{{0.0f, 1300.0f}, {0.06f, 1800.0f}, {0.13f, 1550.0f}}, 0.13f, 'i', 'E', 1.8f),
            samplesFor(0.18f));
    mixInto(out, squeak(rng, Curve{{0.0f, 1700.0f}, {0.35f, 800.0f}}, 0.35f, 'E', 'u', 1.7f), samplesFor(0.36f), 0.8f);
    return out;
}

Buffer birdSqwark(Rng& rng) {
    VoiceSpec v;
    v.duration = 0.38f;
    v.pitch = Curve{{0.0f, 650.0f}, {0.08f, 1050.0f}, {0.38f, 620.0f}};
    v.amp = Curve{{0.0f, 0.0f}, {0.015f, 1.0f}, {0.25f, 0.8f}, {0.38f, 0.0f}};
    v.vowels = {{0.0f, 'E'}, {0.1f, 'a'}, {0.38f, 'U'}};
    v.formantScale = 1.45f;
    v.bandwidth = 2.5f;
    v.breath = Curve{{0.0f, 0.45f}};
    v.growl = 0.85f;
    v.growlRate = 110.0f;
    v.drive = 0.9f;
    v.jitter = 0.05f;
    v.brightness = 1.8f;
    Buffer out = renderVoice(v, rng);
    // Wings beating as it bolts.
    for (float s : {0.05f, 0.16f, 0.27f, 0.38f}) {
        // The last beat starts just as the voice ends at 0.38 s, so mixing it in lengthens the
        // clip to about 0.46 s.
        Buffer flap = whoosh(rng, 0.08f, Curve{{0.0f, 900.0f}, {0.08f, 400.0f}},
                             Curve{{0.0f, 0.0f}, {0.015f, 1.0f}, {0.08f, 0.0f}}, 0.8f);
        mixInto(out, flap, samplesFor(s), 0.5f);
    }
    return out;
}

}  // namespace

// These jobs set only a path and a maker, so all keep the defaults of a one-shot peaking at -2 dB.
void addCreatureEffects(std::vector<SoundJob>& jobs) {
    jobs.push_back({sfxPath("crow"), [](Rng& rng) { return crow(rng); }});
    // The bell uses no randomness, so its generator argument is ignored.
    jobs.push_back({sfxPath("cow_bell"), [](Rng&) { return cowBell(); }});
    // The moose's flight loads its moo from this one file.
    jobs.push_back({sfxPath("cow_1"), [](Rng& rng) { return moo(rng); }});
    jobs.push_back({sfxPath("penguin_run"), [](Rng& rng) { return penguinRun(rng); }});
    jobs.push_back({sfxPath("penguin_fly"), [](Rng& rng) { return penguinFly(rng); }});
    jobs.push_back({sfxPath("beaver_alarm"), [](Rng& rng) { return beaverAlarm(rng); }});
    // A flung beaver picks one of two squeals at random.
    jobs.push_back({sfxPath("beaver_fly_1"), [](Rng& rng) { return beaverFly(rng, 1); }});
    jobs.push_back({sfxPath("beaver_fly_2"), [](Rng& rng) { return beaverFly(rng, 2); }});
    jobs.push_back({sfxPath("bird_sqwark"), [](Rng& rng) { return birdSqwark(rng); }});
}

}  // namespace sfxgen
