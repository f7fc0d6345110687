// The bears' voices. The plain bear gasps, sneezes, whoas and groans (and
// performs the whole sneeze in the intro cartoon); each bought bear has a
// roar (none for the gummy bear) and three hit grunts in its own voice:
// the grizzly deep and rough, the koala, panda and teddy higher and
// smaller, the bare bear goofy and wobbly, the gummy bear rubbery.

#include "Effects.h"
#include "Kit.h"
#include "Voice.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sfxgen {

namespace {

// How one bear sounds: its pitch, the size of its throat and its roughness.
struct BearVoice {
    const char* name;
    float pitch;
    float formantScale;
    float growl;
    float drive;
    float vibratoRate;
    float vibratoDepth;
    float bandwidth;
    float roarLength;  // 0: this bear has no roar
};

constexpr BearVoice BEARS[] = {
    {"bare", 165.0f, 1.0f, 0.3f, 0.3f, 7.0f, 0.07f, 1.2f, 1.2f},
    {"grizzly", 78.0f, 0.74f, 0.75f, 0.6f, 4.5f, 0.02f, 1.3f, 1.6f},
    {"kuala", 235.0f, 1.22f, 0.25f, 0.25f, 6.0f, 0.02f, 1.8f, 1.0f},
    {"panda", 185.0f, 1.1f, 0.35f, 0.3f, 5.5f, 0.02f, 1.1f, 1.15f},
    {"teddy", 290.0f, 1.32f, 0.1f, 0.1f, 6.5f, 0.025f, 1.0f, 0.85f},
    {"gummy", 340.0f, 1.45f, 0.0f, 0.0f, 12.0f, 0.05f, 0.9f, 0.0f},
};

VoiceSpec base(const BearVoice& b) {
    VoiceSpec v;
    v.formantScale = b.formantScale;
    v.growl = b.growl;
    v.drive = b.drive;
    v.vibratoRate = b.vibratoRate;
    v.vibratoDepth = b.vibratoDepth;
    v.bandwidth = b.bandwidth;
    v.breath = Curve{{0.0f, 0.1f + 0.25f * b.growl}};
    v.jitter = 0.015f + 0.02f * b.growl;
    return v;
}

Buffer roar(Rng& rng, const BearVoice& b) {
    VoiceSpec v = base(b);
    float d = b.roarLength;
    float p = b.pitch;
    v.duration = d;
    v.growl = std::min(1.0f, b.growl + 0.3f);
    v.drive = std::min(1.0f, b.drive + 0.3f);
    v.growlRate = 28.0f + 0.08f * p;
    v.breath = Curve{{0.0f, 0.3f + 0.3f * b.growl}};
    if (std::string(b.name) == "bare") {
        // The goofy one: a wobbling "rawr" that turns up at the end like a question.
        v.pitch = Curve{{0.0f, p * 0.8f}, {0.2f * d, p * 1.2f}, {0.6f * d, p}, {d, p * 1.5f}};
        v.vibratoDepth = 0.12f;
        v.vibratoRate = 8.0f;
        v.vowels = {{0.0f, 'U'}, {0.15f * d, 'a'}, {0.6f * d, 'o'}, {d, 'E'}};
    } else {
        v.pitch = Curve{{0.0f, p * 0.8f}, {0.25f * d, p * 1.15f}, {0.6f * d, p * 1.05f}, {d, p * 0.7f}};
        v.vowels = {{0.0f, 'U'}, {0.2f * d, 'a'}, {0.7f * d, 'o'}, {d, 'u'}};
    }
    v.amp = Curve{{0.0f, 0.0f}, {0.08f, 0.8f}, {0.25f * d, 1.0f}, {0.7f * d, 0.85f}, {d, 0.0f}};
    Buffer out = renderVoice(v, rng);
    if (b.pitch < 100.0f) {
        // The grizzly's chest rumbles under the roar.
        Buffer chest = tone(Wave::SINE, v.pitch.scaled(1.0f, 0.5f), v.amp, d);
        mixInto(out, chest, 0, 0.35f);
    }
    return out;
}

// kind 1: a short "oof" (knocked forward); 2: "ugh!" (knocked back);
// 3: the long "owww" of being caught by the ball.
Buffer hit(Rng& rng, const BearVoice& b, int kind) {
    VoiceSpec v = base(b);
    float p = b.pitch;
    v.breath = Curve{{0.0f, 0.3f + 0.2f * b.growl}};
    if (kind == 1) {
        float d = 0.3f;
        v.duration = d;
        v.pitch = Curve{{0.0f, p * 1.25f}, {d, p * 0.85f}};
        v.vowels = {{0.0f, 'U'}, {d, 'u'}};
        v.amp = Curve{{0.0f, 0.0f}, {0.012f, 1.0f}, {0.1f, 0.7f}, {d, 0.0f}};
    } else if (kind == 2) {
        float d = 0.38f;
        v.duration = d;
        v.pitch = Curve{{0.0f, p * 1.35f}, {0.1f, p * 1.45f}, {d, p * 1.0f}};
        v.vowels = {{0.0f, 'a'}, {0.2f, 'U'}, {d, 'U'}};
        // Cut short at the end, as if the breath is knocked out.
        v.amp = Curve{{0.0f, 0.0f}, {0.015f, 1.0f}, {0.28f, 0.8f}, {0.31f, 0.0f}, {d, 0.0f}};
    } else {
        float d = 0.85f;
        v.duration = d;
        v.pitch = Curve{{0.0f, p * 1.3f}, {0.12f, p * 1.5f}, {d, p * 0.72f}};
        v.vowels = {{0.0f, 'a'}, {0.35f, 'o'}, {d, 'u'}};
        v.amp = Curve{{0.0f, 0.0f}, {0.02f, 1.0f}, {0.5f, 0.8f}, {d, 0.0f}};
        v.vibratoDepth = b.vibratoDepth + 0.02f;
    }
    Buffer out = renderVoice(v, rng);
    if (b.growl == 0.0f) {
        // Gummy: a rubbery squeak rides along with the voice.
        float d = secondsOf(out);
        Osc w;
        Buffer squish = tone(Wave::SINE, Curve{{0.0f, 900.0f}, {d, 420.0f}},
                             Curve{{0.0f, 0.0f}, {0.02f, 1.0f}, {d * 0.6f, 0.6f}, {d, 0.0f}}, d);
        for (float& s : squish) {
            s *= 0.75f + 0.25f * w.sine(18.0f);
        }
        mixInto(out, squish, 0, 0.25f);
    }
    return out;
}

const BearVoice PLAIN = {"bear", 150.0f, 0.95f, 0.1f, 0.1f, 5.0f, 0.015f, 1.0f, 0.0f};

Buffer whoa(Rng& rng) {
    VoiceSpec v = base(PLAIN);
    v.duration = 0.8f;
    v.pitch = Curve{{0.0f, 140.0f}, {0.25f, 215.0f}, {0.8f, 165.0f}};
    v.vowels = {{0.0f, 'w'}, {0.16f, 'o'}, {0.45f, 'a'}, {0.8f, 'U'}};
    v.amp = Curve{{0.0f, 0.0f}, {0.06f, 0.8f}, {0.3f, 1.0f}, {0.6f, 0.8f}, {0.8f, 0.0f}};
    return renderVoice(v, rng);
}

Buffer groan(Rng& rng) {
    VoiceSpec v = base(PLAIN);
    v.duration = 1.3f;
    v.pitch = Curve{{0.0f, 185.0f}, {0.2f, 200.0f}, {1.3f, 82.0f}};
    v.vowels = {{0.0f, 'o'}, {0.6f, 'o'}, {1.0f, 'u'}, {1.3f, 'm'}};
    v.amp = Curve{{0.0f, 0.0f}, {0.08f, 1.0f}, {0.8f, 0.8f}, {1.3f, 0.0f}};
    v.growl = 0.3f;
    v.vibratoDepth = 0.03f;
    v.vibratoRate = 4.0f;
    return renderVoice(v, rng);
}

Buffer bearFly(Rng& rng) {
    VoiceSpec v = base(PLAIN);
    v.duration = 1.0f;
    v.pitch = Curve{{0.0f, 220.0f}, {0.2f, 265.0f}, {1.0f, 150.0f}};
    v.vowels = {{0.0f, 'w'}, {0.12f, 'a'}, {0.7f, 'a'}, {1.0f, 'U'}};
    v.amp = Curve{{0.0f, 0.0f}, {0.05f, 1.0f}, {0.7f, 0.85f}, {1.0f, 0.0f}};
    v.growl = 0.2f;
    v.vibratoDepth = 0.025f;
    return renderVoice(v, rng);
}

// A sharp intake of breath with a little voice in it: "hah!"
Buffer gasp(Rng& rng) {
    VoiceSpec v = base(PLAIN);
    v.duration = 0.42f;
    v.pitch = Curve{{0.0f, 230.0f}, {0.42f, 320.0f}};
    v.vowels = {{0.0f, 'a'}, {0.42f, 'E'}};
    v.breath = Curve{{0.0f, 1.2f}};
    v.voicing = Curve{{0.0f, 0.15f}, {0.1f, 0.3f}, {0.42f, 0.1f}};
    v.amp = Curve{{0.0f, 0.0f}, {0.04f, 1.0f}, {0.2f, 0.8f}, {0.42f, 0.0f}};
    v.growl = 0.0f;
    return renderVoice(v, rng);
}

// "Ah... ahh..." the sneeze building up.
Buffer preSneeze(Rng& rng) {
    Buffer out;
    struct Ah {
        float start, length, from, to;
    };
    for (const Ah& a : {Ah{0.0f, 0.45f, 180.0f, 240.0f}, Ah{0.62f, 0.62f, 200.0f, 310.0f}}) {
        VoiceSpec v = base(PLAIN);
        v.duration = a.length;
        v.pitch = Curve{{0.0f, a.from}, {a.length, a.to}};
        v.vowels = {{0.0f, 'a'}, {a.length, 'E'}};
        v.breath = Curve{{0.0f, 0.9f}, {a.length, 0.4f}};
        v.voicing = Curve{{0.0f, 0.2f}, {a.length * 0.4f, 0.8f}};
        v.amp = Curve{{0.0f, 0.0f}, {a.length * 0.6f, 1.0f}, {a.length, 0.0f}};
        mixInto(out, renderVoice(v, rng), samplesFor(a.start), a.start > 0.0f ? 1.0f : 0.75f);
    }
    return out;
}

// "-CHOO!": a hard burst, the hiss of the "ch" and a voiced "oo".
Buffer sneeze(Rng& rng) {
    Buffer out = makeBuffer(0.72f);
    Svf ch;
    ch.set(3800.0f, 1.2f);
    for (std::size_t i = 0; i < samplesFor(0.22f); ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE;
        float env = t < 0.01f ? t / 0.01f : expDecay(t - 0.01f, 0.06f);
        float burst = rng.bipolar() * expDecay(t, 0.006f);
        out[i] += (ch.bandpass(rng.bipolar()) * 1.4f + burst) * env;
    }
    VoiceSpec v = base(PLAIN);
    v.duration = 0.55f;
    v.pitch = Curve{{0.0f, 280.0f}, {0.1f, 300.0f}, {0.55f, 180.0f}};
    v.vowels = {{0.0f, 'u'}, {0.55f, 'w'}};
    v.breath = Curve{{0.0f, 0.7f}, {0.55f, 0.3f}};
    v.amp = Curve{{0.0f, 0.0f}, {0.03f, 1.0f}, {0.2f, 0.6f}, {0.55f, 0.0f}};
    mixInto(out, renderVoice(v, rng), samplesFor(0.09f), 0.8f);
    return out;
}

// A big puff that flutters the lips: "pfff-brrr".
Buffer blow(Rng& rng) {
    Buffer out = makeBuffer(0.85f);
    OnePole lp;
    lp.set(1800.0f);
    Osc flutter;
    Osc lips;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE;
        float env = attackDecay(t, 0.03f, 0.25f);
        float flap = 0.5f + 0.5f * flutter.sine(26.0f);
        float air = lp.lowpass(rng.bipolar()) * (0.6f + 0.4f * flap);
        float buzz = lips.saw(118.0f) * flap * 0.25f * smoothstep(t / 0.08f);
        out[i] = (air * 1.6f + buzz) * env;
    }
    return out;
}

}  // namespace

void addBearEffects(std::vector<SoundJob>& jobs) {
    jobs.push_back({sfxPath("bear_whoa"), [](Rng& rng) { return whoa(rng); }});
    jobs.push_back({sfxPath("bear_die_groan"), [](Rng& rng) { return groan(rng); }});
    jobs.push_back({sfxPath("bear_fly"), [](Rng& rng) { return bearFly(rng); }});
    jobs.push_back({sfxPath("bear_gasp"), [](Rng& rng) { return gasp(rng); }});
    jobs.push_back({sfxPath("bear_pre_sneeze"), [](Rng& rng) { return preSneeze(rng); }});
    jobs.push_back({sfxPath("bear_sneeze"), [](Rng& rng) { return sneeze(rng); }});
    jobs.push_back({sfxPath("bear_blow"), [](Rng& rng) { return blow(rng); }});
    for (const BearVoice& b : BEARS) {
        std::string name = b.name;
        if (b.roarLength > 0.0f) {
            jobs.push_back({sfxPath(name + "_roar"), [&b](Rng& rng) { return roar(rng, b); }});
        }
        for (int kind = 1; kind <= 3; ++kind) {
            jobs.push_back(
                {sfxPath(name + "_hit_" + std::to_string(kind)), [&b, kind](Rng& rng) { return hit(rng, b, kind); }});
        }
    }
}

}  // namespace sfxgen
