// The two music loops. Both are the same song: 32 bars of 4/4 at 120 beats a
// minute in C major, 64 seconds, on the same chords. The menu music is the
// light arrangement (bells, pad, plucked arpeggios, soft bass, sleigh bells);
// the main track adds the beat, a driving bass line and a lead. Because bar
// lines fall at the same times in both, the game can start the main track at
// the menu music's playback position and the song simply gains its drums.
//
// Each loop is rendered with a little overhang; the notes that ring past the
// end are folded back onto the start, and the echoes and the reverb are run
// over the loop twice so that their tails cross the seam too.

#include "Effects.h"
#include "Kit.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace sfxgen {

namespace {

constexpr float BPM = 120.0f;
constexpr float BEAT = 60.0f / BPM;
constexpr float BAR = 4.0f * BEAT;
constexpr int BARS = 32;
constexpr float LOOP = BAR * BARS;
constexpr float OVERHANG = 4.0f;

// ---------------------------------------------------------------- the song

// Four sections of eight bars: A, B, A, and a bridge that ends on G so the
// loop falls back onto the opening C.
constexpr std::array<const char*, BARS> CHORDS = {
    "C",  "G", "Am", "F", "C",  "G", "F",  "G",   // A
    "Am", "F", "C",  "G", "Am", "F", "Dm", "G",   // B
    "C",  "G", "Am", "F", "C",  "G", "F",  "G",   // A
    "F",  "G", "Em", "Am", "F", "G", "Dm", "G"};  // bridge

const char* const MELODY_A =
    "E5:1 G5:1 C6:1.5 G5:0.5 | B5:1 D6:0.5 B5:0.5 G5:2 | A5:1 C6:1 E6:1.5 D6:0.5 | C6:1 A5:1 F5:2 |"
    "E5:0.5 F5:0.5 G5:1 E5:0.5 G5:0.5 C6:1 | D6:1 B5:0.5 G5:0.5 D6:1 B5:1 |"
    "C6:1 A5:0.5 C6:0.5 F6:1 E6:0.5 D6:0.5 | D6:1.5 B5:0.5 G5:1 r:1";
const char* const MELODY_B =
    "C5:0.5 E5:0.5 A5:1 G5:0.5 E5:0.5 A5:1 | A5:1.5 G5:0.5 F5:1 C5:1 | E5:0.5 G5:0.5 C6:1 B5:0.5 A5:0.5 G5:1 |"
    "D5:1 G5:1 B5:1 D6:1 | E6:1 C6:0.5 A5:0.5 E6:1 C6:1 | F6:1 C6:0.5 A5:0.5 F5:1 A5:1 |"
    "F5:0.5 A5:0.5 D6:1 C6:0.5 A5:0.5 F5:1 | G5:1 B5:1 D6:1 F6:1";
const char* const MELODY_BRIDGE =
    "A5:1.5 C6:1.5 F6:1 | D6:1.5 B5:1.5 G5:1 | G5:1 B5:1 E6:1.5 D6:0.5 | C6:2 A5:1 E5:1 |"
    "F5:0.5 A5:0.5 C6:0.5 F6:0.5 E6:1 C6:1 | D6:0.5 B5:0.5 G5:0.5 B5:0.5 D6:1 G6:1 |"
    "F6:1 D6:0.5 A5:0.5 F5:1 A5:1 | B5:1 D6:0.5 B5:0.5 G5:1 r:0.5 D5:0.5";

struct Note {
    float start;  // seconds from the top of the loop
    float length;
    float midi;
};

int pitchClass(char letter) {
    switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: return 0;
    }
}

// "E5:1 G5:0.5 r:1 | ..." -> notes, durations in beats, from firstBar on.
std::vector<Note> parseMelody(const std::string& text, int firstBar) {
    std::vector<Note> notes;
    std::string spaced;
    for (char ch : text) {
        if (ch == '|') {
            spaced += " | ";
        } else {
            spaced += ch;
        }
    }
    std::istringstream in(spaced);
    std::string token;
    float beat = 0.0f;
    float barStart = 0.0f;
    while (in >> token) {
        if (token == "|") {
            barStart += 4.0f;
            beat = barStart;
            continue;
        }
        auto colon = token.find(':');
        if (colon == std::string::npos || colon == 0) {
            continue;
        }
        float beats = std::strtof(token.c_str() + colon + 1, nullptr);
        std::string name = token.substr(0, colon);
        if (name != "r" && name.size() >= 2) {
            int pc = pitchClass(name[0]);
            std::size_t pos = 1;
            if (pos < name.size() && name[pos] == '#') {
                ++pc;
                ++pos;
            } else if (pos < name.size() && name[pos] == 'b') {
                --pc;
                ++pos;
            }
            int octave = pos < name.size() ? name[pos] - '0' : 4;
            float midi = static_cast<float>(12 * (octave + 1) + pc);
            notes.push_back({(static_cast<float>(firstBar) * 4.0f + beat) * BEAT, beats * BEAT, midi});
        }
        beat += beats;
    }
    return notes;
}

std::vector<Note> melody() {
    std::vector<Note> all;
    for (auto [text, bar] : {std::pair{MELODY_A, 0}, std::pair{MELODY_B, 8}, std::pair{MELODY_A, 16},
                             std::pair{MELODY_BRIDGE, 24}}) {
        std::vector<Note> part = parseMelody(text, bar);
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Root pitch class and the three chord tones (pitch classes) of a chord name.
struct Chord {
    int root;
    std::array<int, 3> tones;
};

Chord chordOf(const std::string& name) {
    int root = pitchClass(name[0]);
    bool minor = name.size() > 1 && name[1] == 'm';
    int third = minor ? 3 : 4;
    return {root, {root, (root + third) % 12, (root + 7) % 12}};
}

// Chord tones placed in [low, low + 12).
std::array<float, 3> voicing(const Chord& c, int low) {
    std::array<float, 3> out{};
    for (std::size_t k = 0; k < 3; ++k) {
        int n = low - (low % 12) + c.tones[k];
        while (n < low) {
            n += 12;
        }
        out[k] = static_cast<float>(n);
    }
    return out;
}

float bassRoot(const Chord& c) {
    // Roots between G2 and F#3, so the bass never leaps more than half an octave.
    int n = 48 + c.root;
    if (n > 54) {
        n -= 12;
    }
    return static_cast<float>(n);
}

float barTime(int bar, float beat) {
    return static_cast<float>(bar) * BAR + beat * BEAT;
}

// ---------------------------------------------------------------- instruments

// Where an instrument writes: the dry mix and the sends to reverb and echo.
struct Mix {
    Buffer dry = makeBuffer(LOOP + OVERHANG);
    Buffer reverb = makeBuffer(LOOP + OVERHANG);
    Buffer echo = makeBuffer(LOOP + OVERHANG);
};

void addTo(Buffer& dst, std::size_t at, float v) {
    if (at < dst.size()) {
        dst[at] += v;
    }
}

void kick(Mix& m, Rng& rng, float start, float gain) {
    Osc osc;
    std::size_t begin = samplesFor(start);
    std::size_t n = samplesFor(0.45f);
    for (std::size_t k = 0; k < n; ++k) {
        float t = static_cast<float>(k) / SAMPLE_RATE;
        float f = 46.0f + 110.0f * expDecay(t, 0.035f);
        float v = (osc.sine(f) + 0.3f * rng.bipolar() * expDecay(t, 0.002f)) * attackDecay(t, 0.0015f, 0.22f);
        addTo(m.dry, begin + k, v * gain);
    }
}

void clap(Mix& m, Rng& rng, float start, float gain) {
    Svf bp;
    bp.set(1300.0f, 0.9f);
    Osc body;
    std::size_t begin = samplesFor(start);
    std::size_t n = samplesFor(0.3f);
    for (std::size_t k = 0; k < n; ++k) {
        float t = static_cast<float>(k) / SAMPLE_RATE;
        // Three quick slaps, then the room.
        float env = 0.0f;
        for (float s : {0.0f, 0.011f, 0.022f}) {
            env = std::max(env, expDecay(t - s, 0.004f));
        }
        env = std::max(env, 0.6f * expDecay(t - 0.022f, 0.085f)) * std::min(1.0f, t / 0.001f);
        float v = bp.bandpass(rng.bipolar()) * env * 1.4f + 0.35f * body.sine(190.0f) * attackDecay(t, 0.001f, 0.05f);
        addTo(m.dry, begin + k, v * gain);
        addTo(m.reverb, begin + k, v * gain * 0.3f);
    }
}

void hat(Mix& m, Rng& rng, float start, float gain, bool open) {
    Svf hp;
    hp.set(7500.0f, 0.7f);
    std::size_t begin = samplesFor(start);
    float tau = open ? 0.16f : 0.03f;
    std::size_t n = samplesFor(tau * 6.0f);
    for (std::size_t k = 0; k < n; ++k) {
        float t = static_cast<float>(k) / SAMPLE_RATE;
        float v = hp.highpass(rng.bipolar()) * attackDecay(t, 0.0008f, tau);
        addTo(m.dry, begin + k, v * gain);
    }
}

void crash(Mix& m, Rng& rng, float start, float gain) {
    Svf hp;
    hp.set(4000.0f, 0.6f);
    std::size_t begin = samplesFor(start);
    std::size_t n = samplesFor(2.5f);
    for (std::size_t k = 0; k < n; ++k) {
        float t = static_cast<float>(k) / SAMPLE_RATE;
        float v = hp.highpass(rng.bipolar()) * attackDecay(t, 0.002f, 0.6f);
        addTo(m.dry, begin + k, v * gain);
        addTo(m.reverb, begin + k, v * gain * 0.4f);
    }
}

// Sleigh bells: a shake of tiny jingles.
void sleigh(Mix& m, Rng& rng, float start, float gain) {
    for (int j = 0; j < 4; ++j) {
        float s = start + 0.006f * static_cast<float>(j) + rng.range(0.0f, 0.004f);
        Svf ring;
        ring.set(rng.range(5500.0f, 9000.0f), 9.0f);
        std::size_t begin = samplesFor(s);
        std::size_t n = samplesFor(0.12f);
        for (std::size_t k = 0; k < n; ++k) {
            float t = static_cast<float>(k) / SAMPLE_RATE;
            float v = ring.bandpass(rng.bipolar()) * attackDecay(t, 0.001f, 0.03f) * 2.0f;
            addTo(m.dry, begin + k, v * gain);
            addTo(m.reverb, begin + k, v * gain * 0.3f);
        }
    }
}

void bass(Mix& m, float start, float length, float midi, float gain, bool soft) {
    float f = midiToHz(midi);
    Osc a;
    Osc b;
    Svf lp;
    std::size_t begin = samplesFor(start);
    float release = soft ? 0.15f : 0.04f;
    std::size_t n = samplesFor(length + release);
    for (std::size_t k = 0; k < n; ++k) {
        float t = static_cast<float>(k) / SAMPLE_RATE;
        float v;
        if (soft) {
            float env = adsr(t, 0.02f, 0.3f, 0.7f, release, length);
            v = (a.sine(f) + 0.15f * b.triangle(2.0f * f)) * env;
        } else {
            float env = adsr(t, 0.004f, 0.12f, 0.75f, release, length);
            if (k % 16 == 0) {
                lp.set(180.0f + 1400.0f * expDecay(t, 0.07f), 1.3f);
            }
            v = lp.lowpass(0.6f * a.saw(f) + 0.6f * b.square(f * 0.5f)) * env;
        }
        addTo(m.dry, begin + k, v * gain);
    }
}

void lead(Mix& m, float start, float length, float midi, float gain) {
    float f = midiToHz(midi);
    Osc a;
    Osc b(0.5f);
    Osc vib;
    Svf lp;
    lp.set(3200.0f, 0.8f);
    std::size_t begin = samplesFor(start);
    float gate = std::max(length - 0.03f, 0.05f);
    std::size_t n = samplesFor(gate + 0.12f);
    for (std::size_t k = 0; k < n; ++k) {
        float t = static_cast<float>(k) / SAMPLE_RATE;
        float wobble = 1.0f + 0.007f * smoothstep((t - 0.2f) * 5.0f) * vib.sine(5.5f);
        float env = adsr(t, 0.008f, 0.12f, 0.7f, 0.12f, gate);
        float v = lp.lowpass(0.6f * a.square(f * wobble, 0.35f) + 0.4f * b.saw(f * wobble * 1.004f)) * env;
        addTo(m.dry, begin + k, v * gain);
        addTo(m.echo, begin + k, v * gain * 0.3f);
        addTo(m.reverb, begin + k, v * gain * 0.2f);
    }
}

void pad(Mix& m, float start, float length, const std::array<float, 3>& notes, float gain) {
    std::array<Osc, 6> osc;
    for (std::size_t k = 0; k < osc.size(); ++k) {
        osc[k] = Osc(0.17f * static_cast<float>(k));
    }
    Svf lp;
    std::size_t begin = samplesFor(start);
    std::size_t n = samplesFor(length + 0.7f);
    for (std::size_t k = 0; k < n; ++k) {
        float t = static_cast<float>(k) / SAMPLE_RATE;
        if (k % 32 == 0) {
            lp.set(900.0f + 300.0f * std::sin(TWO_PI * 0.25f * (start + t)), 0.6f);
        }
        float x = 0.0f;
        for (std::size_t j = 0; j < osc.size(); ++j) {
            float detune = j % 2 == 0 ? 1.0035f : 0.9965f;
            x += osc[j].saw(midiToHz(notes[j / 2]) * detune);
        }
        float v = lp.lowpass(x) * adsr(t, 0.35f, 0.5f, 0.8f, 0.7f, length);
        addTo(m.dry, begin + k, v * gain);
        addTo(m.reverb, begin + k, v * gain * 0.5f);
    }
}

void bellNote(Mix& m, float start, float midi, float gain, float decay) {
    // Mostly a sweet, in-tune chime, with a little struck-bar shimmer on top.
    Buffer b;
    addChime(b, 0.0f, midiToHz(midi), 0.8f, decay * 1.4f);
    addBell(b, 0.0f, midiToHz(midi), 0.3f, decay);
    std::size_t begin = samplesFor(start);
    for (std::size_t k = 0; k < b.size(); ++k) {
        addTo(m.dry, begin + k, b[k] * gain);
        addTo(m.reverb, begin + k, b[k] * gain * 0.5f);
    }
}

void pluckNote(Mix& m, float start, float midi, float gain) {
    Buffer b;
    addPluck(b, 0.0f, midiToHz(midi), 1.0f, 0.5f, 0.5f);
    std::size_t begin = samplesFor(start);
    for (std::size_t k = 0; k < b.size(); ++k) {
        addTo(m.dry, begin + k, b[k] * gain);
        addTo(m.reverb, begin + k, b[k] * gain * 0.35f);
    }
}

// ---------------------------------------------------------------- arrangement

// The parts both arrangements share: pad chords and the melody on bells.
void addHarmony(Mix& m, float padGain, float bellGain) {
    for (int bar = 0; bar < BARS; ++bar) {
        Chord c = chordOf(CHORDS[static_cast<std::size_t>(bar)]);
        pad(m, barTime(bar, 0.0f), BAR - 0.05f, voicing(c, 55), padGain);
    }
    for (const Note& n : melody()) {
        bellNote(m, n.start, n.midi, bellGain, 0.25f + 0.35f * std::min(n.length, 1.0f));
    }
}

void menuParts(Mix& m, Rng& rng) {
    addHarmony(m, 0.05f, 0.5f);
    for (int bar = 0; bar < BARS; ++bar) {
        Chord c = chordOf(CHORDS[static_cast<std::size_t>(bar)]);
        float root = bassRoot(c);
        bass(m, barTime(bar, 0.0f), 1.8f * BEAT, root, 0.5f, true);
        bass(m, barTime(bar, 2.0f), 1.8f * BEAT, root + 7.0f, 0.4f, true);
        // Plucked arpeggio in eighths, up and back over the chord.
        std::array<float, 3> v = voicing(c, 60);
        std::array<float, 8> arp = {v[0], v[1], v[2], v[0] + 12.0f, v[2], v[1], v[2], v[1]};
        for (std::size_t k = 0; k < arp.size(); ++k) {
            float accent = k % 2 == 0 ? 1.0f : 0.7f;
            pluckNote(m, barTime(bar, 0.5f * static_cast<float>(k)), arp[k], 0.13f * accent);
        }
        int section = bar / 8;
        if (section == 1 || section == 3) {
            sleigh(m, rng, barTime(bar, 1.0f), 0.05f);
            sleigh(m, rng, barTime(bar, 3.0f), 0.05f);
        }
    }
}

void mainParts(Mix& m, Rng& rng) {
    addHarmony(m, 0.035f, 0.12f);
    for (const Note& n : melody()) {
        lead(m, n.start, n.length, n.midi - 12.0f, 0.22f);
    }
    constexpr std::array<float, 8> BASS_STEPS = {0.0f, 0.0f, 12.0f, 0.0f, 7.0f, 0.0f, 12.0f, 7.0f};
    for (int bar = 0; bar < BARS; ++bar) {
        Chord c = chordOf(CHORDS[static_cast<std::size_t>(bar)]);
        float root = bassRoot(c);
        int section = bar / 8;
        bool lastBar = bar == BARS - 1;
        for (std::size_t k = 0; k < 8; ++k) {
            bass(m, barTime(bar, 0.5f * static_cast<float>(k)), 0.42f * BEAT, root + BASS_STEPS[k], 0.32f, false);
        }
        if (bar % 8 == 0) {
            crash(m, rng, barTime(bar, 0.0f), 0.12f);
        }
        for (int beat = 0; beat < 4; ++beat) {
            if (!(lastBar && beat == 3)) {
                kick(m, rng, barTime(bar, static_cast<float>(beat)), 0.9f);
            }
            if (beat % 2 == 1) {
                clap(m, rng, barTime(bar, static_cast<float>(beat)), 0.4f);
            }
        }
        // Hats: offbeat eighths, sixteenths in the busier sections.
        int steps = section == 1 || section == 3 ? 16 : 8;
        for (int s = 0; s < steps; ++s) {
            float beat = 4.0f * static_cast<float>(s) / static_cast<float>(steps);
            bool offbeat = std::fmod(beat, 1.0f) != 0.0f;
            if (steps == 8 && !offbeat) {
                continue;
            }
            bool open = bar % 2 == 1 && s == steps - (steps == 16 ? 2 : 1);
            float level = std::fmod(beat, 1.0f) == 0.5f ? 0.16f : 0.08f;
            hat(m, rng, barTime(bar, beat), open ? 0.12f : level, open);
        }
        if (section == 1 || section == 3) {
            sleigh(m, rng, barTime(bar, 1.5f), 0.04f);
            sleigh(m, rng, barTime(bar, 3.5f), 0.04f);
        }
        if (lastBar) {
            // A clap roll on the last beat tips the loop back into its first bar.
            for (int s = 0; s < 4; ++s) {
                clap(m, rng, barTime(bar, 3.0f + 0.25f * static_cast<float>(s)), 0.15f + 0.07f * static_cast<float>(s));
            }
        }
    }
}

Buffer renderLoop(Rng& rng, void (*arrange)(Mix&, Rng&), float reverbWet) {
    Mix m;
    arrange(m, rng);
    std::size_t loop = samplesFor(LOOP);
    foldTail(m.dry, loop);
    foldTail(m.reverb, loop);
    foldTail(m.echo, loop);
    Delay echo(0.75f * BEAT, 0.35f, 3500.0f);
    Buffer echoes = processLooped(m.echo, echo);
    for (std::size_t i = 0; i < loop; ++i) {
        m.reverb[i] += echoes[i] * 0.4f;
    }
    Reverb room(0.7f, 0.4f);
    Buffer wet = processLooped(m.reverb, room);
    Buffer out(loop, 0.0f);
    for (std::size_t i = 0; i < loop; ++i) {
        out[i] = m.dry[i] + echoes[i] + wet[i] * reverbWet;
    }
    // A gentle static saturation tames the drum peaks; having no memory, it
    // keeps the loop exact.
    normalise(out, 0.0f);
    for (float& v : out) {
        v = std::tanh(1.3f * v) / std::tanh(1.3f);
    }
    return out;
}

}  // namespace

void addMusic(std::vector<SoundJob>& jobs) {
    jobs.push_back({"Audio/Music/menu_music", [](Rng& rng) { return renderLoop(rng, menuParts, 1.0f); }, true, -1.5f});
    jobs.push_back({"Audio/Music/main", [](Rng& rng) { return renderLoop(rng, mainParts, 0.8f); }, true, -1.5f});
}

}  // namespace sfxgen
