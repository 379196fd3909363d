/*
 * Implements the synthesis primitives: buffer mixing, PolyBLEP oscillators, the ADSR envelope,
 * biquad coefficients, a Karplus-Strong string, a comb and all-pass reverb, and peak-based gain
 * stages. Callers render notes into buffers, mix them, then apply reverb, soft clipping and
 * normalisation. Normalise must come last if the peak target should hold. Filters and reverb lines
 * keep state between samples, so one instance processes one continuous stream.
 */
#include "Synth.h"

#include <algorithm>
#include <array>

namespace snd {

// Only the overlapping length is mixed, so a longer `other` is cut off rather than wrapped.
void Buffer::Mix(const Buffer& other, float gain)
{
    for (size_t i = 0; i < m_left.size() && i < other.m_left.size(); ++i) {
        m_left[i] += other.m_left[i] * gain;
        m_right[i] += other.m_right[i] * gain;
    }
}

// Returns a correction that is nonzero only within dt of the phase wrap. At t = 0 it returns -1,
// and just below 1 it approaches +1.
float PolyBlep(float t, float dt)
{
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

float Saw(float phase, float dt)
{
    // Just below phase 1 the naive saw is about +1, and subtracting about +1 gives about 0. At
    // phase 0 it is -1, and subtracting -1 also gives 0, so the jump is smoothed.
    return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
}

float Square(float phase, float dt)
{
    float v = phase < 0.5f ? 1.0f : -1.0f;
    v += PolyBlep(phase, dt);
    // A square has a second, falling edge at phase 0.5. Shifting by half a cycle places the
    // PolyBLEP correction there with the opposite sign.
    float shifted = phase + 0.5f;
    if (shifted >= 1.0f) shifted -= 1.0f;
    v -= PolyBlep(shifted, dt);
    return v;
}

// The release fades linearly from whatever level the note had reached when it was let go. With the
// defaults and held = 0.05, the level is 1 - 0.3 × 0.04 = 0.88. At t = 0.15 the release is
// halfway, giving 0.44. A zero attack, decay or release skips its stage without dividing by zero.
float Adsr::At(float t, float held) const
{
    auto level = [&](float s) {
        if (s < attack) return s / attack;
        s -= attack;
        if (s < decay) return 1.0f - (1.0f - sustain) * (s / decay);
        return sustain;
    };
    if (t < 0.0f) return 0.0f;
    if (t < held) return level(t);
    const float r = t - held;
    if (r >= release) return 0.0f;
    return level(held) * (1.0f - r / release);
}

void Biquad::Set(Kind kind, float hz, float q)
{
    // Keeps the cutoff between 10 Hz and 19,845 Hz, below Nyquist.
    hz = std::clamp(hz, 10.0f, kRate * 0.45f);
    const float w = kTwoPi * hz / kRate;
    const float cw = std::cos(w);
    const float alpha = std::sin(w) / (2.0f * q);
    float b0 = 0, b1 = 0, b2 = 0;
    switch (kind) {
    case Kind::LowPass:
        b0 = (1.0f - cw) * 0.5f; b1 = 1.0f - cw; b2 = b0;
        break;
    case Kind::HighPass:
        b0 = (1.0f + cw) * 0.5f; b1 = -(1.0f + cw); b2 = b0;
        break;
    case Kind::BandPass:
        b0 = alpha; b1 = 0.0f; b2 = -alpha;
        break;
    }
    // The coefficients are divided by a0 so the recurrence in Process can assume a leading
    // coefficient of 1.
    const float a0 = 1.0f + alpha;
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = -2.0f * cw / a0;
    m_a2 = (1.0f - alpha) / a0;
}

float Biquad::Process(float x)
{
    const float y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
}

// The first ceil(period) + 1 samples are filtered noise. Later samples read back one period and
// one more sample, so the reads never go below index 0. For 440 Hz the period is 100.23 and 102
// noise samples are written. A brightness of 0.5 gives a 2200 Hz excitation cutoff.
std::vector<float> Pluck(float hz, float seconds, float brightness, float decay, gen::Rng& rng)
{
    const float period = static_cast<float>(kRate) / hz;
    const auto first = static_cast<long>(std::ceil(period)) + 1;
    const long total = std::max(Frames(seconds), first + 1);
    std::vector<float> y(static_cast<size_t>(total));
    // The excitation: one period of noise, low-passed more for a softer pluck.
    OnePole tone(200.0f + 8000.0f * brightness * brightness);
    for (long n = 0; n < first; ++n) {
        y[static_cast<size_t>(n)] = tone.Process(rng.Signed());
    }
    // y[n] = decay * average of the two samples one period back; the period
    // is fractional (linear interpolation), which keeps the string in tune.
    auto delayed = [&](float t) {
        const auto i = static_cast<size_t>(t);
        const float f = t - static_cast<float>(i);
        return y[i] * (1.0f - f) + y[i + 1] * f;
    };
    for (long n = first; n < total; ++n) {
        const float t = static_cast<float>(n) - period;
        // Averaging two neighbours damps high harmonics more each round. A decay below 1 shortens
        // the whole note.
        y[static_cast<size_t>(n)] = decay * 0.5f * (delayed(t) + delayed(t - 1.0f));
    }
    return y;
}

namespace {

// A feedback comb with a one-pole low-pass in its loop. The output is the value written one buffer
// length earlier.
class Comb {
public:
    explicit Comb(size_t size) : m_buffer(size) {}
    float Process(float input, float feedback, float damp)
    {
        const float out = m_buffer[m_index];
        m_store = out * (1.0f - damp) + m_store * damp;
        m_buffer[m_index] = input + m_store * feedback;
        if (++m_index == m_buffer.size()) m_index = 0;
        return out;
    }

private:
    std::vector<float> m_buffer;
    size_t m_index = 0;
    float m_store = 0.0f;
};

// Returns the delayed value minus the input, with a fixed feedback of 0.5.
class AllPass {
public:
    explicit AllPass(size_t size) : m_buffer(size) {}
    float Process(float input)
    {
        const float buffered = m_buffer[m_index];
        m_buffer[m_index] = input + buffered * 0.5f;
        if (++m_index == m_buffer.size()) m_index = 0;
        return buffered - input;
    }

private:
    std::vector<float> m_buffer;
    size_t m_index = 0;
};

// One side of the reverb: parallel combs into series all-passes.
class ReverbSide {
public:
    // The right side's delays are each 23 samples longer, which decorrelates the two channels.
    explicit ReverbSide(size_t spread)
    {
        for (size_t t : {1116u, 1188u, 1277u, 1356u, 1422u, 1491u, 1557u, 1617u}) m_combs.emplace_back(t + spread);
        for (size_t t : {556u, 441u, 341u, 225u}) m_allPasses.emplace_back(t + spread);
    }
    float Process(float input, float feedback, float damp)
    {
        float sum = 0.0f;
        for (Comb& c : m_combs) sum += c.Process(input, feedback, damp);
        for (AllPass& a : m_allPasses) sum = a.Process(sum);
        return sum;
    }

private:
    std::vector<Comb> m_combs;
    std::vector<AllPass> m_allPasses;
};

} // namespace

void ApplyReverb(Buffer& buffer, const ReverbSettings& s)
{
    // A roomSize from 0 to 1 maps the feedback to 0.7..0.98, and damping maps to 0..0.4.
    const float feedback = s.roomSize * 0.28f + 0.7f;
    const float damp = s.damping * 0.4f;
    // The input is kept small because eight combs are summed with feedback close to 1.
    const float inputGain = 0.015f;
    ReverbSide left(0);
    ReverbSide right(23);
    const long n = buffer.Size();
    std::vector<float> outL(static_cast<size_t>(n));
    std::vector<float> outR(static_cast<size_t>(n));
    // The second pass starts with the filters still holding the end-of-loop tail and overwrites
    // the first pass's output. The loop's start therefore hears its own end.
    const int passes = buffer.Loops() ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (long i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(i);
            const float in = (buffer.Left()[k] + buffer.Right()[k]) * inputGain;
            outL[k] = left.Process(in, feedback, damp);
            outR[k] = right.Process(in, feedback, damp);
        }
    }
    // The dry mix is applied only after both passes, so the reverb input stays the unmodified
    // signal throughout.
    for (long i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        buffer.Left()[k] = buffer.Left()[k] * s.dry + outL[k] * s.wet;
        buffer.Right()[k] = buffer.Right()[k] * s.dry + outR[k] * s.wet;
    }
}

float Peak(const Buffer& buffer)
{
    float peak = 0.0f;
    for (size_t i = 0; i < buffer.Left().size(); ++i) {
        peak = std::max({peak, std::abs(buffer.Left()[i]), std::abs(buffer.Right()[i])});
    }
    return peak;
}

// Gain can also raise the level: a peak of 1.6 with target 0.8 gives a gain of 0.5, while a peak
// of 0.4 doubles the signal.
void Normalise(Buffer& buffer, float target)
{
    const float peak = Peak(buffer);
    if (peak <= 0.0f) return;
    const float gain = target / peak;
    for (size_t i = 0; i < buffer.Left().size(); ++i) {
        buffer.Left()[i] *= gain;
        buffer.Right()[i] *= gain;
    }
}

void SoftClip(Buffer& buffer, float drive)
{
    for (std::vector<float>* channel : {&buffer.Left(), &buffer.Right()}) {
        for (float& v : *channel) {
            // For small v this is about v, and the magnitude never exceeds 1/drive. With a drive
            // of 1.2 the ceiling is about 0.83.
            v = std::tanh(v * drive) / drive;
        }
    }
}

} // namespace snd
