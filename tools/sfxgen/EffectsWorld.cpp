// Sounds of the ride itself: the springy jumps, crunching footsteps and
// landings, whooshes, thuds and trips, the snowman's bonk, the burst of an
// incoming snowball, the snowball's endless rumble and the menu's wind.

#include "Effects.h"
#include "Kit.h"

#include <cmath>

namespace sfxgen {

namespace {

// A spring let go: the pitch shoots up and wobbles as the coil settles.
Buffer boing(float fromHz, float toHz, float rise, float wobble, float seconds) {
    Osc a;
    Osc b;
    Osc w;
    return synth(seconds, [&](float t) {
        float f = fromHz + (toHz - fromHz) * (1.0f - expDecay(t, rise));
        f *= 1.0f + wobble * w.sine(26.0f) * expDecay(t, seconds * 0.35f);
        float env = attackDecay(t, 0.004f, seconds * 0.3f);
        return (0.75f * a.sine(f) + 0.25f * b.triangle(f)) * env;
    });
}

Buffer jump(Rng& rng) {
    Buffer out = boing(170.0f, 620.0f, 0.06f, 0.1f, 0.34f);
    CrunchSpec kick;
    kick.length = 0.05f;
    kick.density = 2500.0f;
    kick.gain = 0.5f;
    addCrunch(out, rng, kick);
    return out;
}

Buffer doubleJump(Rng& rng) {
    Buffer out = boing(240.0f, 980.0f, 0.08f, 0.14f, 0.5f);
    mixInto(out, boing(360.0f, 1470.0f, 0.08f, 0.14f, 0.5f), 0, 0.35f);
    Buffer air = whoosh(rng, 0.45f, Curve{{0.0f, 600.0f}, {0.3f, 3500.0f}, {0.45f, 2000.0f}},
                        Curve{{0.0f, 0.0f}, {0.12f, 1.0f}, {0.45f, 0.0f}}, 1.0f);
    mixInto(out, air, 0, 0.5f);
    return out;
}

Buffer footstep(Rng& rng, float lowHz, float highHz, float length) {
    Buffer out = makeBuffer(length + 0.06f);
    CrunchSpec c;
    c.length = length;
    c.density = 3200.0f;
    c.lowHz = lowHz;
    c.highHz = highHz;
    c.shape = Curve{{0.0f, 0.6f}, {0.15f, 1.0f}, {1.0f, 0.0f}};
    addCrunch(out, rng, c);
    mixInto(out, thump(0.08f, 160.0f, 90.0f, 0.01f, 0.02f), 0, 0.35f);
    return out;
}

Buffer snowLand(Rng& rng) {
    Buffer out = makeBuffer(0.45f);
    CrunchSpec c;
    c.length = 0.2f;
    c.density = 5000.0f;
    c.lowHz = 600.0f;
    c.highHz = 5000.0f;
    c.shape = Curve{{0.0f, 1.0f}, {0.3f, 0.7f}, {1.0f, 0.0f}};
    addCrunch(out, rng, c);
    mixInto(out, thump(0.3f, 130.0f, 55.0f, 0.02f, 0.07f), 0, 0.8f);
    // The soft "pff" of powder pushed aside.
    OnePole lp;
    lp.set(1200.0f);
    Buffer puff = synth(0.3f, [&](float t) { return lp.lowpass(rng.bipolar()) * attackDecay(t, 0.004f, 0.06f); });
    mixInto(out, puff, 0, 0.8f);
    return out;
}

Buffer swing(Rng& rng, float seconds, float lowHz, float peakHz, float peakAt) {
    Curve cutoff{{0.0f, lowHz}, {peakAt, peakHz}, {seconds, lowHz * 1.5f}};
    Curve amp{{0.0f, 0.0f}, {peakAt * 0.9f, 1.0f}, {seconds, 0.0f}};
    Buffer out = whoosh(rng, seconds, cutoff, amp, 1.1f);
    mixInto(out, whoosh(rng, seconds, cutoff.scaled(1.0f, 0.5f), amp, 2.0f), 0, 0.6f);
    return out;
}

Buffer thud(Rng& rng) {
    Buffer out = thump(0.4f, 100.0f, 42.0f, 0.03f, 0.11f);
    OnePole lp;
    lp.set(700.0f);
    mixInto(out, synth(0.12f, [&](float t) { return lp.lowpass(rng.bipolar()) * attackDecay(t, 0.001f, 0.03f); }), 0,
            1.5f);
    CrunchSpec c;
    c.length = 0.08f;
    c.density = 1800.0f;
    c.lowHz = 500.0f;
    c.highHz = 3000.0f;
    c.gain = 0.35f;
    addCrunch(out, rng, c);
    return out;
}

Buffer trip(Rng& rng) {
    Buffer out = makeBuffer(0.6f);
    // A scuffle of feet, a stumbling slide down, and the bump.
    for (float s : {0.0f, 0.09f}) {
        CrunchSpec c;
        c.start = s;
        c.length = 0.06f;
        c.density = 3000.0f;
        c.lowHz = 800.0f;
        c.highHz = 4000.0f;
        c.gain = 0.7f;
        addCrunch(out, rng, c);
    }
    Buffer slide = tone(Wave::TRIANGLE, Curve{{0.0f, 720.0f}, {0.26f, 230.0f}},
                        Curve{{0.0f, 0.0f}, {0.02f, 0.6f}, {0.2f, 0.5f}, {0.27f, 0.0f}}, 0.28f);
    mixInto(out, slide, samplesFor(0.1f), 0.7f);
    mixInto(out, thump(0.22f, 130.0f, 60.0f, 0.02f, 0.06f), samplesFor(0.36f), 0.9f);
    return out;
}

Buffer snowman(Rng& rng) {
    // A soft hollow bonk, muffled by packed snow.
    Buffer out = thump(0.35f, 360.0f, 190.0f, 0.025f, 0.09f);
    Svf body;
    body.set(420.0f, 6.0f);
    mixInto(out, synth(0.3f, [&](float t) { return body.bandpass(rng.bipolar()) * attackDecay(t, 0.002f, 0.07f); }), 0,
            0.8f);
    CrunchSpec c;
    c.length = 0.12f;
    c.density = 2500.0f;
    c.lowHz = 700.0f;
    c.highHz = 4000.0f;
    c.gain = 0.45f;
    addCrunch(out, rng, c);
    return out;
}

Buffer snowExplosion(Rng& rng) {
    Buffer out = thump(1.0f, 85.0f, 34.0f, 0.05f, 0.3f);
    scale(out, 0.9f);
    Svf lp;
    std::size_t i = 0;
    Buffer blast = synth(1.0f, [&](float t) {
        if (i++ % 16 == 0) {
            lp.set(400.0f + 7600.0f * expDecay(t, 0.15f), 0.7f);
        }
        return lp.lowpass(rng.bipolar()) * attackDecay(t, 0.004f, 0.22f);
    });
    mixInto(out, blast, 0, 1.1f);
    // Chunks raining down and plopping into the snow.
    CrunchSpec rain;
    rain.start = 0.03f;
    rain.length = 1.0f;
    rain.density = 2500.0f;
    rain.lowHz = 700.0f;
    rain.highHz = 5000.0f;
    rain.gain = 0.6f;
    rain.shape = Curve{{0.0f, 1.0f}, {0.3f, 0.5f}, {1.0f, 0.0f}};
    addCrunch(out, rng, rain);
    for (int k = 0; k < 9; ++k) {
        float s = rng.range(0.2f, 1.05f);
        mixInto(out, thump(0.12f, rng.range(220.0f, 320.0f), 110.0f, 0.01f, 0.03f), samplesFor(s),
                rng.range(0.15f, 0.3f));
    }
    return out;
}

// Two seconds of the big ball grinding down the slope. Every modulation runs
// a whole number of cycles per lap, and the overhang is crossfaded into the
// head, so the loop has no seam.
Buffer rollingLoop(Rng& rng) {
    constexpr float LAP = 2.0f;
    constexpr float OVERHANG = 0.3f;
    BrownNoise brown;
    OnePole rumbleLp;
    rumbleLp.set(160.0f);
    // Brown noise is mostly below hearing: keep only the audible rumble.
    OnePole subCut1;
    OnePole subCut2;
    subCut1.set(45.0f);
    subCut2.set(45.0f);
    Svf pack;
    pack.set(650.0f, 0.9f);
    Osc turn;
    Osc wobble;
    Buffer out = synth(LAP + OVERHANG, [&](float t) {
        (void)t;
        float rumble = subCut2.highpass(subCut1.highpass(rumbleLp.lowpass(brown.next(rng)))) * 3.0f;
        // The ball turns twice a second: the packing snow swells with it.
        float swell = 0.65f + 0.35f * turn.sine(2.0f) + 0.1f * wobble.sine(5.0f);
        float packed = pack.bandpass(rng.bipolar()) * swell * 0.6f;
        return rumble + packed;
    });
    CrunchSpec c;
    c.length = LAP + OVERHANG;
    c.density = 260.0f;
    c.lowHz = 500.0f;
    c.highHz = 3000.0f;
    c.gain = 0.35f;
    c.shape = Curve{{0.0f, 1.0f}};
    addCrunch(out, rng, c);
    out.resize(samplesFor(LAP + OVERHANG));
    Buffer loop = crossfadeLoop(out, samplesFor(LAP));
    return loop;
}

// One gust: the wind rises, whistles through the trees and dies away.
Buffer windGust(Rng& rng) {
    float seconds = rng.range(2.2f, 2.85f);
    float peak = rng.range(0.7f, 1.2f);
    std::vector<std::pair<float, float>> pts;
    for (float t = 0.0f; t <= seconds + 0.3f; t += 0.3f) {
        pts.emplace_back(t, rng.range(280.0f, 900.0f));
    }
    Curve cutoff(std::move(pts));
    Curve amp{{0.0f, 0.0f}, {peak, 1.0f}, {peak + 0.4f, 0.8f}, {seconds, 0.0f}};
    Buffer out = whoosh(rng, seconds, cutoff, amp, 1.6f);
    // A thin whistle riding on top of the gust.
    Svf whistle;
    PinkNoise pink;
    float ratio = rng.range(1.8f, 2.6f);
    std::size_t i = 0;
    Buffer thin = synth(seconds, [&](float t) {
        if (i++ % 8 == 0) {
            whistle.set(cutoff.at(t) * ratio, 18.0f);
        }
        return whistle.bandpass(pink.next(rng)) * amp.at(t) * amp.at(t);
    });
    mixInto(out, thin, 0, 2.2f);
    BrownNoise brown;
    OnePole lp;
    lp.set(220.0f);
    mixInto(out, synth(seconds, [&](float t) { return lp.lowpass(brown.next(rng)) * amp.at(t); }), 0, 0.6f);
    return out;
}

}  // namespace

void addWorldEffects(std::vector<SoundJob>& jobs) {
    jobs.push_back({sfxPath("jump"), [](Rng& rng) { return jump(rng); }});
    jobs.push_back({sfxPath("double_jump"), [](Rng& rng) { return doubleJump(rng); }});
    jobs.push_back({sfxPath("footstep_1"), [](Rng& rng) { return footstep(rng, 900.0f, 5000.0f, 0.07f); }});
    jobs.push_back({sfxPath("footstep_2"), [](Rng& rng) { return footstep(rng, 700.0f, 4200.0f, 0.085f); }});
    jobs.push_back({sfxPath("snow_land"), [](Rng& rng) { return snowLand(rng); }});
    jobs.push_back({sfxPath("swing_small"), [](Rng& rng) { return swing(rng, 0.3f, 450.0f, 2400.0f, 0.13f); }});
    jobs.push_back({sfxPath("swing_big"), [](Rng& rng) {
                        Buffer b = swing(rng, 0.55f, 260.0f, 1700.0f, 0.24f);
                        mixInto(b, swing(rng, 0.5f, 500.0f, 3000.0f, 0.2f), samplesFor(0.04f), 0.5f);
                        return b;
                    }});
    jobs.push_back({sfxPath("thud"), [](Rng& rng) { return thud(rng); }});
    jobs.push_back({sfxPath("trip"), [](Rng& rng) { return trip(rng); }});
    jobs.push_back({sfxPath("snowman"), [](Rng& rng) { return snowman(rng); }});
    jobs.push_back({sfxPath("snow_explosion"), [](Rng& rng) { return snowExplosion(rng); }});
    jobs.push_back({sfxPath("rolling_loop"), [](Rng& rng) { return rollingLoop(rng); }, true});
    // The menu's wind picks one of five gusts at random on every play.
    for (int i = 1; i <= 5; ++i) {
        jobs.push_back({sfxPath("wind_" + std::to_string(i)), [](Rng& rng) { return windGust(rng); }});
    }
}

}  // namespace sfxgen
