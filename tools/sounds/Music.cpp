// The two music loops. Each part is rendered into its own looping buffer
// (notes that ring past the loop's end wrap to its start), levelled to a
// target loudness, mixed, given reverb (also wrapped), and normalised.
// Both loops are exactly 48 seconds long.
#include "Instruments.h"
#include "Sounds.h"

#include <sstream>
#include <string>
#include <vector>

namespace snd {

namespace {

// A note of a written part: start and length in beats from the loop start.
struct Note {
    double beat;
    double beats;
    float midi;
};

// Parses one bar per string: "69:2 74:1" is A4 for two beats then D5 for
// one; "r:1" is a one-beat rest. Bars follow each other.
std::vector<Note> Part(const std::vector<std::string>& bars, int beatsPerBar, int firstBar)
{
    std::vector<Note> notes;
    for (size_t b = 0; b < bars.size(); ++b) {
        double beat = static_cast<double>((firstBar + static_cast<int>(b)) * beatsPerBar);
        std::istringstream in(bars[b]);
        std::string token;
        while (in >> token) {
            const size_t colon = token.find(':');
            const std::string pitch = token.substr(0, colon);
            const double length = std::stod(token.substr(colon + 1));
            if (pitch != "r") {
                notes.push_back({beat, length, std::stof(pitch)});
            }
            beat += length;
        }
    }
    return notes;
}

float Rms(const Buffer& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < b.Left().size(); ++i) {
        sum += b.Left()[i] * b.Left()[i] + b.Right()[i] * b.Right()[i];
    }
    return static_cast<float>(std::sqrt(sum / (2.0 * static_cast<double>(b.Left().size()) + 1e-9)));
}

// Adds `part` to `mix` scaled so the part alone has the given RMS level (dBFS).
void MixAt(Buffer& mix, const Buffer& part, float dB)
{
    const float rms = Rms(part);
    if (rms > 0.0f) {
        mix.Mix(part, std::pow(10.0f, dB / 20.0f) / rms);
    }
}

struct Chord {
    float root;  // MIDI
    bool minor;
};

} // namespace

Buffer MenuTheme()
{
    // A calm air in D dorian, 3/4 at 90 beats per minute, 24 bars: lute
    // arpeggios and a bass pluck, a recorder melody, a reedy drone on D and
    // A, and a soft frame drum with tambourine.
    const double beat = 60.0 / 90.0;
    const int beatsPerBar = 3;
    const int bars = 24;
    const long frames = Frames(beat * beatsPerBar * bars);
    gen::Rng rng(1001);

    const Chord D{50, true}, C{48, false}, Am{45, true}, F{53, false}, G{43, false}, A{45, false};
    const Chord chords[bars] = {D, C, D, Am, F, C, G, D,   // A
                                D, C, D, Am, F, C, G, A,   // A'
                                F, G, Am, D, F, C, G, D};  // B

    Buffer lute(frames, true);
    Buffer bass(frames, true);
    for (int b = 0; b < bars; ++b) {
        const Chord& c = chords[b];
        const float third = c.minor ? 3.0f : 4.0f;
        const float pattern[6] = {0.0f, 7.0f, 12.0f, 12.0f + third, 19.0f, 12.0f};
        const float accents[6] = {1.0f, 0.7f, 0.8f, 0.75f, 0.7f, 0.62f};
        for (int k = 0; k < 6; ++k) {
            const double t = (b * beatsPerBar + k * 0.5) * beat;
            Lute(lute, t, c.root + pattern[k], accents[k], -0.3f, rng);
        }
        Lute(bass, b * beatsPerBar * beat, c.root - 12.0f, 1.0f, 0.0f, rng);
    }

    const std::vector<Note> melody = Part({
        "69:2 74:1", "76:1.5 74:0.5 72:1", "74:1 69:1 65:1", "64:2 69:1",
        "65:1 67:1 69:1", "67:1.5 65:0.5 64:1", "62:1 67:1 71:1", "69:3",
        "69:2 74:1", "76:1.5 77:0.5 76:1", "74:1 72:1 69:1", "72:2 76:1",
        "77:1.5 76:0.5 74:1", "72:1 76:1 67:1", "71:1 69:1 67:1", "69:2.5 r:0.5",
        "72:1 69:1 65:1", "74:1 71:1 67:1", "76:2 72:1", "74:2 69:1",
        "65:1 69:1 72:1", "76:1.5 74:0.5 72:1", "71:1 67:1 71:1", "74:2 r:1"}, beatsPerBar, 0);
    Buffer recorder(frames, true);
    for (const Note& n : melody) {
        Recorder(recorder, n.beat * beat, n.beats * beat * 0.92, n.midi, 1.0f, 0.25f, rng);
    }

    Buffer drone(frames, true);
    Drone(drone, 38.0f, 1.0f, -0.3f);
    Drone(drone, 45.0f, 0.8f, 0.3f);

    Buffer drums(frames, true);
    for (int b = 0; b < bars; ++b) {
        const double t = b * beatsPerBar * beat;
        FrameDrum(drums, t, 1.0f, true, rng);
        FrameDrum(drums, t + 2.0 * beat, 0.45f, false, rng);
        if (b % 2 == 1) {
            FrameDrum(drums, t + 2.5 * beat, 0.3f, false, rng);
            FrameDrum(drums, t + 1.5 * beat, 0.5f, true, rng);
        }
        Tambourine(drums, t + 1.0 * beat, 0.35f, 0.35f, rng);
    }

    Buffer mix(frames, true);
    MixAt(mix, recorder, -17.0f);
    MixAt(mix, lute, -19.0f);
    MixAt(mix, bass, -24.0f);
    MixAt(mix, drone, -27.0f);
    MixAt(mix, drums, -23.0f);
    ApplyReverb(mix, {0.84f, 0.45f, 0.32f, 1.0f});
    SoftClip(mix, 1.2f);
    Normalise(mix, 0.8f);
    return mix;
}

Buffer BattleTheme()
{
    // A driving battle march in D minor, 4/4 at 160 beats per minute, 32
    // bars: taiko drums, snare and shaker, a galloping bass, brass stabs and
    // a heroic brass melody over string chords.
    const double beat = 60.0 / 160.0;
    const int beatsPerBar = 4;
    const int bars = 32;
    const long frames = Frames(beat * beatsPerBar * bars);
    gen::Rng rng(2002);

    // Bass roots (octave 2) and the stab voicing (octave 4) per chord.
    struct Harmony {
        float bass;
        float voicing[3];
    };
    const Harmony Dm{38, {62, 65, 69}}, Bb{34, {58, 62, 65}}, C{36, {60, 64, 67}}, A{33, {57, 61, 64}},
        F{41, {57, 60, 65}}, Gm{43, {58, 62, 67}};
    const Harmony chords[bars] = {Dm, Dm, Bb, C,  Dm, Dm, Bb, A,    // A: drums, bass and stabs
                                  Dm, Bb, F,  C,  Dm, Bb, C,  A,    // B: melody
                                  Gm, Dm, Bb, A,  Gm, Dm, Bb, C,    // C: melody up high
                                  Dm, Bb, C,  A,  Dm, Bb, C,  A};   // D: answer, build

    Buffer drums(frames, true);
    Buffer snare(frames, true);
    Buffer shaker(frames, true);
    for (int b = 0; b < bars; ++b) {
        const double t = b * beatsPerBar * beat;
        const bool fill = b % 4 == 3;
        Taiko(drums, t, 1.0f, 56.0f, 0.0f, rng);
        Taiko(drums, t + 1.5 * beat, 0.65f, 62.0f, -0.2f, rng);
        Taiko(drums, t + 2.0 * beat, 0.85f, 56.0f, 0.0f, rng);
        if (fill) {
            const float toms[] = {96.0f, 88.0f, 80.0f, 72.0f, 66.0f, 60.0f};
            for (int k = 0; k < 6; ++k) {
                Taiko(drums, t + (2.5 + 0.25 * k) * beat, 0.55f + 0.07f * k, toms[k], k % 2 ? 0.3f : -0.3f, rng);
            }
        } else {
            Taiko(drums, t + 3.5 * beat, 0.6f, 70.0f, 0.2f, rng);
        }
        Snare(snare, t + 1.0 * beat, b < 4 ? 0.6f : 0.85f, rng);
        Snare(snare, t + 3.0 * beat, b < 4 ? 0.6f : 0.85f, rng);
        if (b == bars - 1) {
            // A rising roll that hands over to the top of the loop.
            for (int k = 0; k < 8; ++k) {
                Snare(snare, t + (2.0 + 0.25 * k) * beat, 0.35f + 0.07f * k, rng);
            }
        }
        for (int k = 0; k < 8; ++k) {
            Shaker(shaker, t + 0.5 * k * beat, k % 2 ? 1.0f : 0.55f, 0.4f, rng);
        }
    }

    Buffer bass(frames, true);
    for (int b = 0; b < bars; ++b) {
        for (int k = 0; k < beatsPerBar; ++k) {
            const double t = (b * beatsPerBar + k) * beat;
            const float root = chords[b].bass;
            Bass(bass, t, 0.4 * beat, root, 1.0f);
            Bass(bass, t + 0.5 * beat, 0.18 * beat, root, 0.75f);
            Bass(bass, t + 0.75 * beat, 0.18 * beat, root, 0.8f);
        }
    }

    Buffer stabs(frames, true);
    for (int b = 0; b < bars; ++b) {
        if (b >= 8 && b < 24) continue; // the melody has the brass in B and C
        const double t = b * beatsPerBar * beat;
        for (float note : chords[b].voicing) {
            Brass(stabs, t, 0.45 * beat, note, 1.0f, -0.15f);
            Brass(stabs, t + 1.5 * beat, 0.35 * beat, note, 0.8f, -0.15f);
            Brass(stabs, t + 2.5 * beat, 0.45 * beat, note, 0.9f, -0.15f);
        }
    }

    const std::vector<Note> melody = Part({
        "62:1.5 64:0.5 65:1 69:1", "70:2 69:1 67:1", "69:1.5 67:0.5 65:1 72:1", "67:2 64:2",
        "62:1.5 64:0.5 65:1 69:1", "74:2 72:1 70:1", "72:1.5 70:0.5 69:1 67:1", "69:2 73:1 76:1",
        "74:2 70:1 67:1", "77:2 74:1 69:1", "77:1.5 76:0.5 74:1 77:1", "76:3 73:1",
        "79:2 77:1 74:1", "81:2 77:1 74:1", "77:1 74:1 70:1 74:1", "76:2 79:2",
        "r:4", "r:4", "r:4", "r:4",
        "74:1 77:1 81:2", "82:2 81:1 77:1", "79:2 76:2", "73:1 76:1 r:2"}, beatsPerBar, 8);
    Buffer lead(frames, true);
    for (const Note& n : melody) {
        Brass(lead, n.beat * beat, n.beats * beat * 0.9, n.midi, 1.0f, 0.15f);
        Brass(lead, n.beat * beat, n.beats * beat * 0.9, n.midi - 12.0f, 0.6f, -0.1f);
    }

    Buffer strings(frames, true);
    for (int b = 8; b < bars; ++b) {
        const double t = b * beatsPerBar * beat;
        for (float note : chords[b].voicing) {
            Strings(strings, t, beatsPerBar * beat * 0.95, note, 0.8f, note > 62.0f ? 0.35f : -0.35f);
        }
        Strings(strings, t, beatsPerBar * beat * 0.95, chords[b].voicing[0] - 12.0f, 0.7f, 0.0f);
    }

    Buffer mix(frames, true);
    MixAt(mix, drums, -15.0f);
    MixAt(mix, snare, -21.0f);
    MixAt(mix, shaker, -30.0f);
    MixAt(mix, bass, -18.0f);
    MixAt(mix, stabs, -22.0f);
    MixAt(mix, lead, -18.0f);
    MixAt(mix, strings, -23.0f);
    ApplyReverb(mix, {0.7f, 0.5f, 0.22f, 1.0f});
    SoftClip(mix, 1.6f);
    Normalise(mix, 0.8f);
    return mix;
}

} // namespace snd
