#pragma once
// Simple instruments. Each renders one note (or hit) into a buffer starting
// at `time` seconds; velocity is a linear gain around 1, pan is -1..+1.
// Pitched instruments take MIDI note numbers (fractions detune).
#include "Synth.h"

namespace snd {

// Plucked lute string with a short body resonance.
void Lute(Buffer& out, double time, float midi, float velocity, float pan, gen::Rng& rng);
// Recorder: a soft, breathy flute with delayed vibrato.
void Recorder(Buffer& out, double time, double length, float midi, float velocity, float pan, gen::Rng& rng);
// A sustained reedy drone over the whole loop; its pitch is nudged to a
// whole number of cycles per loop so the loop point is seamless.
void Drone(Buffer& out, float midi, float level, float pan);
// Frame drum: a deep "doum" (low) or a dry rim "tek".
void FrameDrum(Buffer& out, double time, float velocity, bool low, gen::Rng& rng);
// Tambourine shake.
void Tambourine(Buffer& out, double time, float velocity, float pan, gen::Rng& rng);

// Big drum with a falling pitch; `hz` is where the pitch settles.
void Taiko(Buffer& out, double time, float velocity, float hz, float pan, gen::Rng& rng);
void Snare(Buffer& out, double time, float velocity, gen::Rng& rng);
void Shaker(Buffer& out, double time, float velocity, float pan, gen::Rng& rng);
// Staccato synth bass with a snapping filter.
void Bass(Buffer& out, double time, double length, float midi, float velocity);
// Brass section: detuned saws through an opening filter.
void Brass(Buffer& out, double time, double length, float midi, float velocity, float pan);
// String pad: slow attack, many detuned saws.
void Strings(Buffer& out, double time, double length, float midi, float velocity, float pan);

// Struck bell / chime: inharmonic partials; decay in seconds.
void Bell(Buffer& out, double time, float midi, float velocity, float pan, float decay);

} // namespace snd
