// The three sound effects: short, with the energy up front, and faded to
// silence at the end so nothing clicks when they stop.
#include "Instruments.h"
#include "Sounds.h"

#include <algorithm>

namespace snd {

namespace {

// Fades the last `seconds` of a one-shot buffer to zero.
void FadeOut(Buffer& b, float seconds)
{
    const long n = b.Size();
    const long fade = std::min(n, Frames(seconds));
    for (long i = n - fade; i < n; ++i) {
        const float g = static_cast<float>(n - 1 - i) / static_cast<float>(fade);
        b.Left()[static_cast<size_t>(i)] *= g;
        b.Right()[static_cast<size_t>(i)] *= g;
    }
}

} // namespace

Buffer SpellFire()
{
    // A thump for punch, a falling zap, and roaring, crackling fire noise
    // whose brightness drops as it flies away.
    Buffer out(Frames(0.55), false);
    gen::Rng rng(3003);
    Biquad roarL, roarR;
    Biquad zapFilter;
    float thump = 0.0f;
    float zap = 0.0f;
    float crackle = 0.0f;
    for (long i = 0; i < out.Size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        if (i % 16 == 0) {
            const float cutoff = 600.0f + 7000.0f * Decay(t, 0.09f);
            roarL.Set(Biquad::Kind::LowPass, cutoff, 0.9f);
            roarR.Set(Biquad::Kind::LowPass, cutoff * 0.93f, 0.9f);
            zapFilter.Set(Biquad::Kind::BandPass, 300.0f + 2400.0f * Decay(t, 0.08f), 1.5f);
        }
        const float attack = std::min(1.0f, t / 0.003f);
        thump += (55.0f + 90.0f * Decay(t, 0.02f)) / kRate;
        const float body = Sine(thump) * Decay(t, 0.06f);
        const float zapHz = 180.0f + 1100.0f * Decay(t, 0.07f);
        zap += zapHz / kRate;
        zap -= std::floor(zap);
        const float zapTone = zapFilter.Process(Saw(zap, zapHz / kRate)) * Decay(t, 0.12f);
        // Crackle: sparse random pops.
        if (rng.Unit() < 0.004f) crackle = rng.Signed();
        crackle *= 0.93f;
        const float fire = Decay(t, 0.16f) * attack;
        const float l = 0.9f * body + 0.7f * zapTone + fire * (roarL.Process(rng.Signed()) + 0.5f * crackle);
        const float r = 0.9f * body + 0.7f * zapTone + fire * (roarR.Process(rng.Signed()) + 0.5f * crackle);
        out.Add(i, l * attack, r * attack);
    }
    ApplyReverb(out, {0.5f, 0.5f, 0.12f, 1.0f});
    FadeOut(out, 0.08f);
    Normalise(out, 0.8f);
    return out;
}

Buffer PickUpChime()
{
    // A quick rising E major arpeggio of bells with a sparkle on top.
    Buffer out(Frames(0.85), false);
    gen::Rng rng(4004);
    const float notes[] = {76.0f, 80.0f, 83.0f, 88.0f};
    for (int k = 0; k < 4; ++k) {
        Bell(out, 0.055 * k, notes[k], 1.0f - 0.08f * k, -0.3f + 0.2f * k, 0.22f + 0.05f * k);
    }
    for (int k = 0; k < 6; ++k) {
        Bell(out, 0.18 + 0.04 * k, 95.0f + rng.Range(0.0f, 5.0f), 0.25f, rng.Signed() * 0.6f, 0.08f);
    }
    ApplyReverb(out, {0.6f, 0.3f, 0.2f, 1.0f});
    FadeOut(out, 0.3f);
    Normalise(out, 0.75f);
    return out;
}

Buffer LevelFlourish()
{
    // A sweeping C major run up three octaves, landing on a swelling chord
    // with shimmering bells and a rising whoosh.
    Buffer out(Frames(2.4), false);
    gen::Rng rng(5005);
    const float run[] = {60, 64, 67, 72, 76, 79, 84, 88};
    for (int k = 0; k < 8; ++k) {
        Bell(out, 0.05 * k, run[k], 0.9f, -0.5f + 0.14f * k, 0.3f);
    }
    const float chord[] = {60, 64, 67, 72, 76};
    for (float note : chord) {
        Strings(out, 0.35, 1.3, note, 0.9f, (note - 68.0f) / 16.0f);
        Brass(out, 0.4, 0.9, note, 0.5f, (68.0f - note) / 16.0f);
    }
    for (int k = 0; k < 14; ++k) {
        Bell(out, 0.4 + 0.09 * k, 91.0f + static_cast<float>(k % 3) * 4.0f, 0.3f, rng.Signed() * 0.7f, 0.2f);
    }
    Biquad sweep;
    for (long i = 0; i < Frames(0.6); ++i) {
        const float t = static_cast<float>(i) / kRate;
        if (i % 16 == 0) sweep.Set(Biquad::Kind::BandPass, 400.0f + 5000.0f * (t / 0.6f), 1.2f);
        const float env = std::sin(kPi * t / 0.6f);
        out.AddPanned(i, sweep.Process(rng.Signed()) * env * 0.4f, 0.0f);
    }
    ApplyReverb(out, {0.8f, 0.4f, 0.3f, 1.0f});
    FadeOut(out, 0.5f);
    Normalise(out, 0.8f);
    return out;
}

} // namespace snd
