#pragma once
// Building blocks of the sound generator: a stereo buffer that notes are
// mixed into (wrapping around the end for seamless loops), oscillators,
// envelopes, filters, a plucked string and a reverb. Everything runs at
// 44.1 kHz and is deterministic.
#include "Random.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace snd {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// MIDI note number -> frequency in Hz (A4 = 69 = 440 Hz).
inline float NoteHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }
// Seconds -> sample frames.
inline long Frames(double seconds) { return std::lround(seconds * kRate); }

// A stereo sample buffer. A looping buffer wraps writes past its end back to
// its start, so a note that rings across the loop point continues at the
// beginning exactly as it would when the loop repeats.
class Buffer {
public:
    Buffer(long frames, bool loop) : m_left(static_cast<size_t>(frames)), m_right(static_cast<size_t>(frames)), m_loop(loop) {}

    long Size() const { return static_cast<long>(m_left.size()); }
    bool Loops() const { return m_loop; }
    // Adds a sample at `frame` (wrapped when looping, dropped outside otherwise).
    void Add(long frame, float left, float right)
    {
        const long n = Size();
        if (m_loop) {
            frame %= n;
            if (frame < 0) frame += n;
        } else if (frame < 0 || frame >= n) {
            return;
        }
        m_left[static_cast<size_t>(frame)] += left;
        m_right[static_cast<size_t>(frame)] += right;
    }
    // Adds a mono sample panned with equal power (pan -1 left .. +1 right).
    void AddPanned(long frame, float value, float pan)
    {
        const float angle = (pan + 1.0f) * 0.25f * kPi;
        Add(frame, value * std::cos(angle), value * std::sin(angle));
    }
    // Mixes another buffer of the same length in, scaled by `gain`.
    void Mix(const Buffer& other, float gain);

    std::vector<float>& Left() { return m_left; }
    std::vector<float>& Right() { return m_right; }
    const std::vector<float>& Left() const { return m_left; }
    const std::vector<float>& Right() const { return m_right; }

private:
    std::vector<float> m_left;
    std::vector<float> m_right;
    bool m_loop;
};

// Band-limited sawtooth and square (PolyBLEP); phase in [0, 1), dt = f / rate.
float PolyBlep(float t, float dt);
float Saw(float phase, float dt);
float Square(float phase, float dt);
inline float Sine(float phase) { return std::sin(kTwoPi * phase); }
inline float Triangle(float phase) { return 1.0f - 4.0f * std::abs(phase - 0.5f); }

// Attack-decay-sustain-release envelope; `held` is how long the note is
// held (seconds), after which the release starts from the current level.
struct Adsr {
    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.2f;
    float At(float t, float held) const;
    float Length(float held) const { return held + release; }
};

// Exponential decay from 1 with the given time constant (seconds).
inline float Decay(float t, float tau) { return std::exp(-t / tau); }

// Second-order filter (RBJ cookbook biquad), direct form I.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };
    Biquad() = default;
    Biquad(Kind kind, float hz, float q) { Set(kind, hz, q); }
    void Set(Kind kind, float hz, float q);
    float Process(float x);

private:
    float m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    float m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// One-pole low-pass smoothing, cutoff in Hz.
class OnePole {
public:
    explicit OnePole(float hz = 1000.0f) { Set(hz); }
    void Set(float hz) { m_a = 1.0f - std::exp(-kTwoPi * hz / kRate); }
    float Process(float x) { m_y += m_a * (x - m_y); return m_y; }

private:
    float m_a = 0.0f;
    float m_y = 0.0f;
};

// A plucked string (Karplus-Strong): a noise burst circulating in a delay
// line tuned to the note, softened by an averaging filter each round.
// brightness in (0, 1] shapes the pluck; decay is the per-round loss.
std::vector<float> Pluck(float hz, float seconds, float brightness, float decay, gen::Rng& rng);

// A stereo reverb (eight combs and four all-passes per side). For a looping
// buffer the input is run through twice and the second pass kept, so the
// tail of the loop's end sounds at its start.
struct ReverbSettings {
    float roomSize = 0.8f; // 0..1, longer tails toward 1
    float damping = 0.4f;  // 0..1, duller tails toward 1
    float wet = 0.25f;
    float dry = 1.0f;
};
void ApplyReverb(Buffer& buffer, const ReverbSettings& settings);

// Peak of both channels.
float Peak(const Buffer& buffer);
// Scales so the peak is `target` (no-op on silence).
void Normalise(Buffer& buffer, float target);
// Gentle tanh saturation with unity gain for small signals.
void SoftClip(Buffer& buffer, float drive);

} // namespace snd
