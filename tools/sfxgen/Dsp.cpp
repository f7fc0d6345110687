/*
 * Supplies the sample-level arithmetic that clips are made from: seeded random numbers feed the
 * noise sources, filters and envelopes shape the signal, and whole buffers are then mixed,
 * levelled, trimmed or joined into loops. Generators, filters and effects carry state from one
 * call to the next, so an instance must see its samples one at a time and in order, and an
 * unrelated sound should start from a fresh instance. Durations turn into sample counts through
 * one shared conversion, so lengths worked out in different places agree.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace sfxgen {

std::size_t samplesFor(float seconds) {
    // Written as a negated test so that NaN also gives 0, along with zero and negative lengths.
    if (!(seconds > 0.0f)) {
        return 0;
    }
    // Rounds to the nearest sample: 0.012 s is 529.2 samples and becomes 529.
    return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * SAMPLE_RATE));
}

float secondsOf(const Buffer& buffer) {
    return static_cast<float>(buffer.size()) / static_cast<float>(SAMPLE_RATE);
}

float midiToHz(float note) {
    // Note 69 is 440 Hz and every 12 notes double it, so 81 gives 880 Hz.
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

float dbToGain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

float clampf(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}

float lerpf(float a, float b, float t) {
    return a + (b - a) * t;
}

float smoothstep(float t) {
    t = clampf(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// ---------------------------------------------------------------- Rng

Rng::Rng(std::uint64_t seed) : _state(seed ^ 0x9E3779B97F4A7C15ULL) {
    // Zero is a fixed point of the shifts in next(): from there the generator would return 0
    // forever.
    if (_state == 0) {
        _state = 0x2545F4914F6CDD1DULL;
    }
    // Stir the seed so neighbouring seeds start far apart.
    for (int i = 0; i < 4; ++i) {
        next();
    }
}

std::uint64_t Rng::next() {
    // xorshift64*
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    return _state * 0x2545F4914F6CDD1DULL;
}

float Rng::uniform() {
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and rounding
    // can't push it up to 1.
    return static_cast<float>(next() >> 40) / 16777216.0f;
}

float Rng::range(float lo, float hi) {
    return lo + (hi - lo) * uniform();
}

float Rng::bipolar() {
    return 2.0f * uniform() - 1.0f;
}

int Rng::intRange(int lo, int hi) {
    // An empty or reversed range gives lo without drawing a number, so the sequence does not
    // advance.
    if (hi <= lo) {
        return lo;
    }
    auto span = static_cast<std::uint64_t>(hi - lo);
    return lo + static_cast<int>(next() % span);
}

std::uint64_t seedFromName(std::string_view name) {
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (char c : name) {
        // The cast stops bytes above 127 from sign-extending, which would make the hash depend on
        // whether char is signed.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

// ---------------------------------------------------------------- Osc

namespace {

// Correction for a jump at phase 0, where t is the phase and dt the phase step per sample. It is
// nonzero only within one step of the wrap, running from 0 up to 1 just before it and from -1 back
// to 0 just after, which spreads the jump over two samples.
float polyBlep(float t, float dt) {
    if (dt <= 0.0f) {
        return 0.0f;
    }
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float wrap01(float p) {
    p -= std::floor(p);
    // A tiny negative phase can round to exactly 1 after the subtraction; sending it to 0 keeps
    // the phase below 1.
    return p >= 1.0f ? 0.0f : p;
}

}  // namespace

float Osc::sine(float freq) {
    float v = std::sin(TWO_PI * _phase);
    _phase = wrap01(_phase + freq / SAMPLE_RATE);
    return v;
}

float Osc::saw(float freq) {
    // The step is capped at half a cycle so the correction zones before and after the wrap can't
    // overlap. The absolute value keeps it valid for negative frequencies.
    float dt = std::min(std::fabs(freq) / SAMPLE_RATE, 0.5f);
    float v = 2.0f * _phase - 1.0f - polyBlep(_phase, dt);
    _phase = wrap01(_phase + freq / SAMPLE_RATE);
    return v;
}

float Osc::square(float freq, float width) {
    float dt = std::min(std::fabs(freq) / SAMPLE_RATE, 0.5f);
    width = clampf(width, 0.05f, 0.95f);
    float v = _phase < width ? 1.0f : -1.0f;
    v += polyBlep(_phase, dt);
    // The falling edge sits at phase == width, so the phase is shifted to make that point read as
    // 0: with width 0.5, phase 0.5 becomes wrap01(1.0) = 0.
    v -= polyBlep(wrap01(_phase + 1.0f - width), dt);
    _phase = wrap01(_phase + freq / SAMPLE_RATE);
    return v;
}

float Osc::triangle(float freq) {
    // Starts at +1, reaches -1 at half a cycle and climbs back. There are corners but no jumps, so
    // no edge correction is applied.
    float v = 4.0f * std::fabs(_phase - 0.5f) - 1.0f;
    _phase = wrap01(_phase + freq / SAMPLE_RATE);
    return v;
}

// ---------------------------------------------------------------- noise

float PinkNoise::next(Rng& rng) {
    float white = rng.bipolar();
    // Six one-pole filters with different decay rates are summed to approximate the pink slope,
    // slow ones supplying the lows and fast ones the highs.
    _b0 = 0.99886f * _b0 + white * 0.0555179f;
    _b1 = 0.99332f * _b1 + white * 0.0750759f;
    _b2 = 0.96900f * _b2 + white * 0.1538520f;
    _b3 = 0.86650f * _b3 + white * 0.3104856f;
    _b4 = 0.55000f * _b4 + white * 0.5329522f;
    _b5 = -0.7616f * _b5 - white * 0.0168980f;
    float pink = _b0 + _b1 + _b2 + _b3 + _b4 + _b5 + _b6 + white * 0.5362f;
    // Set after the sum, so this term reaches the output one sample late.
    _b6 = white * 0.115926f;
    return pink * 0.11f;
}

float BrownNoise::next(Rng& rng) {
    // A leaky running sum: dividing by 1.02 holds it within -1 to 1, where a plain sum would
    // wander without limit.
    _last = (_last + 0.02f * rng.bipolar()) / 1.02f;
    return _last * 3.5f;
}

// ---------------------------------------------------------------- filters

void Svf::set(float cutoff, float q) {
    // The tangent below blows up at half the sample rate, so the cutoff stops at 0.49 of it.
    // Filter memory is left alone, which lets callers change the cutoff in mid-sound. Until set()
    // is first called, the coefficients are zero and the input appears only at the high output.
    cutoff = clampf(cutoff, 10.0f, 0.49f * SAMPLE_RATE);
    q = std::max(q, 0.05f);
    _g = std::tan(PI * cutoff / SAMPLE_RATE);
    _k = 1.0f / q;
    _a1 = 1.0f / (1.0f + _g * (_g + _k));
    _a2 = _g * _a1;
    _a3 = _g * _a2;
}

Svf::Out Svf::process(float x) {
    float v3 = x - _ic2;
    float v1 = _a1 * _ic1 + _a2 * v3;
    float v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
    _ic1 = 2.0f * v1 - _ic1;
    _ic2 = 2.0f * v2 - _ic2;
    // Scaling the band by 1/q holds its centre at unity gain for any q. The three outputs add up
    // to x.
    return Out{v2, _k * v1, x - _k * v1 - v2};
}

// Clears the signal memory but keeps the cutoff and q.
void Svf::reset() {
    _ic1 = 0.0f;
    _ic2 = 0.0f;
}

void OnePole::set(float cutoff) {
    cutoff = clampf(cutoff, 1.0f, 0.49f * SAMPLE_RATE);
    _a = 1.0f - std::exp(-TWO_PI * cutoff / SAMPLE_RATE);
}

float OnePole::lowpass(float x) {
    _z += _a * (x - _z);
    return _z;
}

// ---------------------------------------------------------------- envelopes

float expDecay(float t, float tau) {
    if (t < 0.0f) {
        return 0.0f;
    }
    // The floor on tau avoids dividing by zero; a tau of 0 becomes a near-instant drop.
    return std::exp(-t / std::max(tau, 1e-5f));
}

float attackDecay(float t, float attack, float tau) {
    if (t < 0.0f) {
        return 0.0f;
    }
    // With attack 0 this branch is never taken, so the division is skipped and the envelope starts
    // at full level.
    if (t < attack) {
        return t / attack;
    }
    return expDecay(t - attack, tau);
}

float adsr(float t, float attack, float decay, float sustain, float release, float gate) {
    if (t < 0.0f) {
        return 0.0f;
    }
    auto held = [&](float u) {
        if (u < attack) {
            return u / std::max(attack, 1e-5f);
        }
        u -= attack;
        if (u < decay) {
            return lerpf(1.0f, sustain, u / std::max(decay, 1e-5f));
        }
        return sustain;
    };
    if (t < gate) {
        return held(t);
    }
    // Release starts from the level actually reached, so a short note does not jump: with attack
    // 0.1 and gate 0.05 it fades from 0.5, not from 1.
    float level = held(gate);
    float u = t - gate;
    if (u >= release) {
        return 0.0f;
    }
    return level * (1.0f - u / std::max(release, 1e-5f));
}

Curve::Curve(std::initializer_list<std::pair<float, float>> points) : _points(points) {}

Curve::Curve(std::vector<std::pair<float, float>> points) : _points(std::move(points)) {}

// Points must be in ascending time order, since the search stops at the first one not earlier than
// t. Two points at the same time make a step.
float Curve::at(float t) const {
    if (_points.empty()) {
        return 0.0f;
    }
    if (t <= _points.front().first) {
        return _points.front().second;
    }
    for (std::size_t i = 1; i < _points.size(); ++i) {
        if (t <= _points[i].first) {
            const auto& [t0, v0] = _points[i - 1];
            const auto& [t1, v1] = _points[i];
            float span = t1 - t0;
            return span <= 0.0f ? v1 : lerpf(v0, v1, (t - t0) / span);
        }
    }
    return _points.back().second;
}

// A negative k would reverse the times and break the order that at() relies on.
Curve Curve::scaled(float k, float v) const {
    std::vector<std::pair<float, float>> pts;
    pts.reserve(_points.size());
    for (const auto& [t, value] : _points) {
        pts.emplace_back(t * k, value * v);
    }
    return Curve(std::move(pts));
}

// ---------------------------------------------------------------- reverb, delay

Reverb::Reverb(float roomSize, float damping)
    : _feedback(clampf(roomSize, 0.0f, 1.0f) * 0.28f + 0.7f), _damp(clampf(damping, 0.0f, 1.0f) * 0.4f) {
    // Lengths are in samples and all differ, so the echoes don't pile up on one pitch. Room size
    // maps to a feedback of 0.7 to 0.98, staying below 1 so the ring dies away.
    for (int len : {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617}) {
        _combs.push_back(Comb{std::vector<float>(static_cast<std::size_t>(len), 0.0f)});
    }
    for (int len : {556, 441, 341, 225}) {
        _allpasses.push_back(Allpass{std::vector<float>(static_cast<std::size_t>(len), 0.0f)});
    }
}

float Reverb::process(float x) {
    float in = x * 0.015f;
    float out = 0.0f;
    for (auto& c : _combs) {
        float y = c.buf[c.pos];
        // A low-pass inside the feedback loop: highs fade faster than lows on each pass, more so
        // with higher damping.
        c.store = y * (1.0f - _damp) + c.store * _damp;
        c.buf[c.pos] = in + c.store * _feedback;
        c.pos = (c.pos + 1) % c.buf.size();
        out += y;
    }
    // The combs ran side by side on the same input; these run in series, each smearing the
    // previous one's output into denser echoes.
    for (auto& a : _allpasses) {
        float b = a.buf[a.pos];
        float y = b - out;
        a.buf[a.pos] = out + b * 0.5f;
        a.pos = (a.pos + 1) % a.buf.size();
        out = y;
    }
    return out;
}

// At least one slot is kept, even for a zero delay, so the modulo in process() never divides by
// zero. Feedback stops at 0.95 so repeats die out.
Delay::Delay(float seconds, float feedback, float toneCutoff)
    : _buf(std::max<std::size_t>(1, samplesFor(seconds)), 0.0f), _feedback(clampf(feedback, 0.0f, 0.95f)) {
    _tone.set(toneCutoff);
}

float Delay::process(float x) {
    float echo = _buf[_pos];
    // The slot is read before it is overwritten, making the delay exactly one buffer length. Only
    // the recirculated signal is toned, so the first echo comes back unfiltered.
    _buf[_pos] = x + _tone.lowpass(echo) * _feedback;
    _pos = (_pos + 1) % _buf.size();
    return echo;
}

// ---------------------------------------------------------------- buffers

Buffer makeBuffer(float seconds) {
    return Buffer(samplesFor(seconds), 0.0f);
}

void mixInto(Buffer& dst, const Buffer& src, std::size_t offset, float gain) {
    // Grows dst as needed but never shortens it; a gap before offset is left silent.
    if (dst.size() < offset + src.size()) {
        dst.resize(offset + src.size(), 0.0f);
    }
    for (std::size_t i = 0; i < src.size(); ++i) {
        dst[offset + i] += src[i] * gain;
    }
}

float peakOf(const Buffer& buffer) {
    float peak = 0.0f;
    for (float v : buffer) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

void scale(Buffer& buffer, float gain) {
    for (float& v : buffer) {
        v *= gain;
    }
}

void normalise(Buffer& buffer, float peakDb) {
    float peak = peakOf(buffer);
    // Silence is left as it is, since dividing by its peak would produce infinities or NaN.
    if (peak > 1e-9f) {
        scale(buffer, dbToGain(peakDb) / peak);
    }
}

void fadeEdges(Buffer& buffer, float inSeconds, float outSeconds) {
    std::size_t n = buffer.size();
    std::size_t in = std::min(samplesFor(inSeconds), n);
    std::size_t out = std::min(samplesFor(outSeconds), n);
    // Both ramps reach exactly 0 at the outermost samples. In a very short clip they may overlap,
    // and their gains then multiply.
    for (std::size_t i = 0; i < in; ++i) {
        buffer[i] *= static_cast<float>(i) / static_cast<float>(in);
    }
    for (std::size_t i = 0; i < out; ++i) {
        buffer[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    }
}

void removeDc(Buffer& buffer) {
    OnePole lp;
    // The 8 Hz average takes about 20 ms to settle, so a constant offset fades out over that time.
    lp.set(8.0f);
    for (float& v : buffer) {
        v = v - lp.lowpass(v);
    }
}

void removeMean(Buffer& buffer) {
    if (buffer.empty()) {
        return;
    }
    // Summed in double so that small samples are not lost against a large total in long buffers.
    double sum = 0.0;
    for (float v : buffer) {
        sum += v;
    }
    auto mean = static_cast<float>(sum / static_cast<double>(buffer.size()));
    for (float& v : buffer) {
        v -= mean;
    }
}

void fitTo(Buffer& buffer, float seconds, float fadeSeconds) {
    buffer.resize(samplesFor(seconds), 0.0f);
    std::size_t n = buffer.size();
    // The fade is measured from the new end, so when the clip was padded it may fall partly or
    // wholly on silence.
    std::size_t fade = std::min(samplesFor(fadeSeconds), n);
    for (std::size_t i = 0; i < fade; ++i) {
        float x = static_cast<float>(i) / static_cast<float>(fade);
        buffer[n - fade + i] *= 0.5f + 0.5f * std::cos(PI * x);
    }
}

void trimTail(Buffer& buffer, float keepSeconds) {
    float peak = peakOf(buffer);
    if (peak <= 0.0f) {
        return;
    }
    float floor = peak * dbToGain(-60.0f);
    std::size_t last = buffer.size();
    while (last > 0 && std::fabs(buffer[last - 1]) < floor) {
        --last;
    }
    // Capped at the current size, so a sound that is loud to its end is not extended.
    std::size_t keep = std::min(buffer.size(), last + samplesFor(keepSeconds));
    buffer.resize(keep);
}

void addReverb(Buffer& buffer, float wet, float roomSize, float damping, float tailSeconds) {
    // Grown before processing, so the reverb has silence to ring into.
    buffer.resize(buffer.size() + samplesFor(tailSeconds), 0.0f);
    Reverb rv(roomSize, damping);
    for (float& v : buffer) {
        v += wet * rv.process(v);
    }
}

Buffer crossfadeLoop(const Buffer& src, std::size_t loopLength) {
    if (src.size() <= loopLength) {
        return src;
    }
    // With 1000 samples and a loop of 800, the fade is 200 long. The output ends on src[799] and
    // begins almost entirely on src[800], which is why the seam is continuous.
    std::size_t fade = std::min(src.size() - loopLength, loopLength);
    Buffer out(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(loopLength));
    for (std::size_t i = 0; i < fade; ++i) {
        float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(fade);
        float gIn = std::sin(0.5f * PI * x);
        float gOut = std::cos(0.5f * PI * x);
        out[i] = src[i] * gIn + src[loopLength + i] * gOut;
    }
    return out;
}

void foldTail(Buffer& buffer, std::size_t loopLength) {
    if (buffer.size() < loopLength) {
        buffer.resize(loopLength, 0.0f);
        return;
    }
    for (std::size_t i = loopLength; i < buffer.size(); ++i) {
        // The modulo lets a tail span several laps: with a loop of 100, sample 230 lands on 30.
        // Writes stay below loopLength, so nothing folded is read again.
        buffer[(i - loopLength) % loopLength] += buffer[i];
    }
    buffer.resize(loopLength);
}

}  // namespace sfxgen
