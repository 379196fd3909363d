/*
 * Renders single notes and hits by computing samples one at a time and adding them into a shared
 * Buffer from Frames(time) onward, so overlapping calls mix by summation. Pitched voices turn MIDI
 * numbers into hertz with NoteHz, advance phases measured in cycles and wrapped to 0..1, and shape
 * the sound with Adsr envelopes, Decay curves and Biquad filters. Voices whose filter sweeps reset
 * its settings every 16 samples rather than every sample. Noise comes from the caller's Rng, so
 * the same seed gives the same sound only if calls keep their order. Drone alone spans the whole
 * buffer and is built so its end joins its start.
 */
#include "Instruments.h"

#include <algorithm>

namespace snd {

namespace {

// Frequency of a cent offset.
float Detune(float hz, float cents) { return hz * std::pow(2.0f, cents / 1200.0f); }

} // namespace

void Lute(Buffer& out, double time, float midi, float velocity, float pan, gen::Rng& rng)
{
    const float hz = NoteHz(midi);
    // Mixes the string with a 240 Hz band-passed copy for the body, then high-passes at 70 Hz to
    // remove any constant offset.
    const std::vector<float> string = Pluck(hz, 3.0f, 0.55f, 0.9965f, rng);
    Biquad body(Biquad::Kind::BandPass, 240.0f, 1.2f);
    Biquad dc(Biquad::Kind::HighPass, 70.0f, 0.7f);
    const long start = Frames(time);
    for (size_t i = 0; i < string.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float s = dc.Process(string[i] + 0.6f * body.Process(string[i]));
        // A short fade at the end so the ring never stops with a click.
        const float fade = std::min(1.0f, (3.0f - t) / 0.3f);
        out.AddPanned(start + static_cast<long>(i), s * velocity * 0.5f * fade, pan);
    }
}

void Recorder(Buffer& out, double time, double length, float midi, float velocity, float pan, gen::Rng& rng)
{
    const float hz = NoteHz(midi);
    const Adsr env{0.045f, 0.12f, 0.8f, 0.09f};
    const float held = static_cast<float>(length);
    const long start = Frames(time);
    // The sample count comes from the envelope's length for the held time, not from `length`
    // directly.
    const long count = Frames(env.Length(held));
    Biquad breath(Biquad::Kind::BandPass, hz * 2.0f, 2.0f);
    float phase = 0.0f;
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Vibrato depth is 0 before 0.25 s and ramps to 0.4% at 0.55 s. Example: t = 0.4 gives
        // 0.002.
        const float vibratoDepth = 0.004f * std::clamp((t - 0.25f) / 0.3f, 0.0f, 1.0f);
        const float f = hz * (1.0f + vibratoDepth * std::sin(kTwoPi * 5.2f * t));
        phase += f / kRate;
        // Wrapping keeps the phase small, so float precision does not degrade on long notes.
        phase -= std::floor(phase);
        const float tone = Sine(phase) + 0.22f * Sine(2.0f * phase) + 0.08f * Sine(3.0f * phase);
        // A burst of breath noise at the onset that dies away.
        const float chiff = 0.6f * Decay(t, 0.02f);
        const float noise = breath.Process(rng.Signed()) * (0.12f + chiff);
        out.AddPanned(start + i, (tone * 0.3f + noise) * env.At(t, held) * velocity, pan);
    }
}

void Drone(Buffer& out, float midi, float level, float pan)
{
    const double seconds = static_cast<double>(out.Size()) / kRate;
    // Rounds a frequency to a whole number of cycles per buffer. Example: in a 10 s buffer, 0.23
    // Hz becomes round(2.3) / 10 = 0.2 Hz.
    auto locked = [&](double hz) { return std::round(hz * seconds) / seconds; };
    const double hz = locked(NoteHz(midi));
    const double wobble = locked(0.23);
    Biquad tone(Biquad::Kind::LowPass, 900.0f, 0.8f);
    // Two passes so the filter state is the steady one at the loop point.
    std::vector<float> samples(static_cast<size_t>(out.Size()));
    // The first pass only warms the filter across the whole loop. The second overwrites the
    // samples starting from the state at the loop's end, so the first sample follows on from the
    // last.
    for (int pass = 0; pass < 2; ++pass) {
        for (long i = 0; i < out.Size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The phase is computed from absolute time in double precision instead of being
            // accumulated, so it is exact at every sample and at the wrap.
            const auto phase = static_cast<float>(std::fmod(hz * t, 1.0));
            const auto slow = static_cast<float>(std::sin(2.0 * 3.14159265358979 * wobble * t));
            const float dt = static_cast<float>(hz) / kRate;
            const float raw = 0.6f * Saw(phase, dt) + 0.4f * Square(phase, dt);
            samples[static_cast<size_t>(i)] = tone.Process(raw) * (0.85f + 0.15f * slow);
        }
    }
    for (long i = 0; i < out.Size(); ++i) {
        out.AddPanned(i, samples[static_cast<size_t>(i)] * level, pan);
    }
}

void FrameDrum(Buffer& out, double time, float velocity, bool low, gen::Rng& rng)
{
    const long start = Frames(time);
    // The low hit lasts 0.6 s, with pitch falling from 158 Hz towards 88 Hz. The high hit lasts
    // 0.15 s at a fixed 420 Hz and is mostly noise.
    const long count = Frames(low ? 0.6 : 0.15);
    Biquad skin(Biquad::Kind::BandPass, low ? 500.0f : 2600.0f, low ? 0.8f : 1.5f);
    float phase = 0.0f;
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float v;
        if (low) {
            const float hz = 88.0f + 70.0f * Decay(t, 0.03f);
            phase += hz / kRate;
            v = Sine(phase) * Decay(t, 0.22f) + 0.4f * skin.Process(rng.Signed()) * Decay(t, 0.03f);
        } else {
            phase += 420.0f / kRate;
            v = 0.3f * Sine(phase) * Decay(t, 0.02f) + skin.Process(rng.Signed()) * Decay(t, 0.035f);
        }
        out.AddPanned(start + i, v * velocity, low ? 0.0f : 0.15f);
    }
}

void Tambourine(Buffer& out, double time, float velocity, float pan, gen::Rng& rng)
{
    const long start = Frames(time);
    const long count = Frames(0.25);
    Biquad jingle(Biquad::Kind::HighPass, 6500.0f, 0.9f);
    Biquad ring(Biquad::Kind::BandPass, 9000.0f, 3.0f);
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // A shake: two quick bursts, then the jingles ringing out.
        const float env = Decay(t, 0.05f) + 0.6f * (t > 0.03f ? Decay(t - 0.03f, 0.06f) : 0.0f);
        const float n = rng.Signed();
        // The same noise sample goes through both filters.
        out.AddPanned(start + i, (jingle.Process(n) + 0.8f * ring.Process(n)) * env * velocity * 0.5f, pan);
    }
}

void Taiko(Buffer& out, double time, float velocity, float hz, float pan, gen::Rng& rng)
{
    const long start = Frames(time);
    const long count = Frames(0.9);
    Biquad skin(Biquad::Kind::LowPass, 1400.0f, 0.7f);
    float phase = 0.0f;
    float phase2 = 0.0f;
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Pitch starts at 2.2 times `hz` and settles to `hz`. Example: 60 Hz starts near 132 Hz. A
        // second partial runs at 1.6 times that pitch.
        const float f = hz * (1.0f + 1.2f * Decay(t, 0.035f));
        phase += f / kRate;
        phase2 += f * 1.6f / kRate;
        const float body = Sine(phase) * Decay(t, 0.32f) + 0.25f * Sine(phase2) * Decay(t, 0.12f);
        const float hit = skin.Process(rng.Signed()) * Decay(t, 0.025f);
        out.AddPanned(start + i, (body + 0.8f * hit) * velocity, pan);
    }
}

void Snare(Buffer& out, double time, float velocity, gen::Rng& rng)
{
    const long start = Frames(time);
    const long count = Frames(0.3);
    Biquad wires(Biquad::Kind::BandPass, 2200.0f, 0.7f);
    Biquad air(Biquad::Kind::HighPass, 5000.0f, 0.7f);
    float phase = 0.0f;
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The tone drops from 245 Hz to 185 Hz within milliseconds, under noise from the wires and
        // a higher layer.
        phase += (185.0f + 60.0f * Decay(t, 0.01f)) / kRate;
        const float n = rng.Signed();
        const float v = 0.7f * Sine(phase) * Decay(t, 0.05f) + 1.4f * wires.Process(n) * Decay(t, 0.11f) +
                        0.4f * air.Process(n) * Decay(t, 0.06f);
        out.AddPanned(start + i, v * velocity * 0.6f, -0.05f);
    }
}

void Shaker(Buffer& out, double time, float velocity, float pan, gen::Rng& rng)
{
    const long start = Frames(time);
    const long count = Frames(0.09);
    Biquad hiss(Biquad::Kind::HighPass, 7000.0f, 0.8f);
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // A linear 8 ms rise multiplied by a fast decay over a 90 ms burst.
        const float env = std::min(1.0f, t / 0.008f) * Decay(t, 0.028f);
        out.AddPanned(start + i, hiss.Process(rng.Signed()) * env * velocity * 0.35f, pan);
    }
}

void Bass(Buffer& out, double time, double length, float midi, float velocity)
{
    const float hz = NoteHz(midi);
    const Adsr env{0.004f, 0.08f, 0.65f, 0.05f};
    const float held = static_cast<float>(length);
    const long start = Frames(time);
    const long count = Frames(env.Length(held));
    Biquad filter;
    float p1 = 0.0f, p2 = 0.0f, sub = 0.0f;
    const float f1 = Detune(hz, -6.0f);
    const float f2 = Detune(hz, 6.0f);
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        if (i % 16 == 0) {
            // Sweeps the cutoff from about 1780 Hz down towards 180 Hz. The filter starts
            // default-constructed, so this Set must run at i = 0, before the first Process.
            filter.Set(Biquad::Kind::LowPass, 180.0f + 1600.0f * Decay(t, 0.07f), 1.4f);
        }
        p1 += f1 / kRate; p1 -= std::floor(p1);
        p2 += f2 / kRate; p2 -= std::floor(p2);
        sub += hz * 0.5f / kRate; sub -= std::floor(sub);
        // Two saws 6 cents either side of the note, plus a sine one octave below.
        const float raw = 0.5f * (Saw(p1, f1 / kRate) + Saw(p2, f2 / kRate)) + 0.5f * Sine(sub);
        out.AddPanned(start + i, filter.Process(raw) * env.At(t, held) * velocity * 0.5f, 0.0f);
    }
}

void Brass(Buffer& out, double time, double length, float midi, float velocity, float pan)
{
    const float hz = NoteHz(midi);
    const Adsr env{0.035f, 0.25f, 0.8f, 0.14f};
    const Adsr bright{0.07f, 0.35f, 0.55f, 0.14f};
    const float held = static_cast<float>(length);
    const long start = Frames(time);
    const long count = Frames(env.Length(held));
    Biquad filter;
    // The three voices start at staggered phases so their saw edges do not line up at the onset.
    float phase[3] = {0.0f, 0.33f, 0.66f};
    const float voices[3] = {Detune(hz, -7.0f), hz, Detune(hz, 7.0f)};
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        if (i % 16 == 0) {
            // The cutoff follows a second envelope scaled by velocity. At velocity 0 only 60% of
            // the 2600 Hz sweep is used.
            filter.Set(Biquad::Kind::LowPass, 450.0f + 2600.0f * bright.At(t, held) * (0.6f + 0.4f * velocity), 1.1f);
        }
        const float vib = 1.0f + 0.005f * std::clamp((t - 0.3f) / 0.3f, 0.0f, 1.0f) * std::sin(kTwoPi * 5.0f * t);
        float raw = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float f = voices[k] * vib;
            phase[k] += f / kRate;
            phase[k] -= std::floor(phase[k]);
            raw += Saw(phase[k], f / kRate);
        }
        out.AddPanned(start + i, filter.Process(raw / 3.0f) * env.At(t, held) * velocity * 0.5f, pan);
    }
}

void Strings(Buffer& out, double time, double length, float midi, float velocity, float pan)
{
    const float hz = NoteHz(midi);
    const Adsr env{0.3f, 0.4f, 0.85f, 0.5f};
    const float held = static_cast<float>(length);
    const long start = Frames(time);
    const long count = Frames(env.Length(held));
    // The cutoff is 6 times the pitch, capped at 2400 Hz. Example: 300 Hz gives 1800 Hz; 400 Hz
    // and above hit the cap.
    Biquad filter(Biquad::Kind::LowPass, std::min(2400.0f, hz * 6.0f), 0.7f);
    float phase[4] = {0.0f, 0.25f, 0.5f, 0.75f};
    // Four voices at -11, -4, +4 and +11 cents; their sum is scaled by 0.25 below.
    const float voices[4] = {Detune(hz, -11.0f), Detune(hz, -4.0f), Detune(hz, 4.0f), Detune(hz, 11.0f)};
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float raw = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const float f = voices[k];
            phase[k] += f / kRate;
            phase[k] -= std::floor(phase[k]);
            raw += Saw(phase[k], f / kRate);
        }
        out.AddPanned(start + i, filter.Process(raw * 0.25f) * env.At(t, held) * velocity * 0.4f, pan);
    }
}

void Bell(Buffer& out, double time, float midi, float velocity, float pan, float decay)
{
    const float hz = NoteHz(midi);
    // Partials at non-integer ratios make the tone inharmonic. Higher partials are quieter and die
    // faster, since each decay is `decay` times its factor.
    const float ratios[] = {1.0f, 2.0f, 2.76f, 5.4f, 8.93f};
    const float gains[] = {1.0f, 0.45f, 0.35f, 0.2f, 0.1f};
    const float decays[] = {1.0f, 0.7f, 0.45f, 0.25f, 0.15f};
    const long start = Frames(time);
    // Renders four times `decay` seconds.
    const long count = Frames(decay * 4.0f);
    float phase[5] = {};
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float v = 0.0f;
        for (int k = 0; k < 5; ++k) {
            const float f = hz * ratios[k];
            // Partials above 0.45 of the sample rate are skipped on every sample, so they stay
            // below half the rate.
            if (f > kRate * 0.45f) continue;
            phase[k] += f / kRate;
            phase[k] -= std::floor(phase[k]);
            v += gains[k] * Sine(phase[k]) * Decay(t, decay * decays[k]);
        }
        // A 2 ms ramp so the note does not start with a click.
        const float attack = std::min(1.0f, t / 0.002f);
        out.AddPanned(start + i, v * attack * velocity * 0.3f, pan);
    }
}

} // namespace snd
