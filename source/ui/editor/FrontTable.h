/*
 * Constant tables that tie a panel's widgets to parameter rows, and a step list, built at compile
 * time, that fixes the order of binding. A row's position in its table is also the index of its
 * widget in the panel, both when the panel is bound and when the editor's timer looks a control up
 * by k. The step list refers to the tables by these positions, so moving, adding or removing a row
 * means adjusting its ranges too.
 */
#pragma once

#include "params/MainRows.h"

#include <array>
#include <cstddef>

/** What each control of a wind's FRONT panel is bound to, with its caption and help text, and
    the order in which the panel binds them. `k` is the row's place within the wind's 48 rows:
    the control of wind w drives main row 413 + 48 w + k. */
namespace vuro::torvella::ui::front
{
// Keep k within 0..47: by the formula above, k 48 of wind 0 would be main row 461, which is
// already row 0 of wind 1.
constexpr int rowOf (int wind, int k) { return row::wind (wind, k); }

struct ChoiceRow
{
    int k;
    const char* tip;
};

struct KnobRow
{
    int k;
    const char* caption;
    const char* tip;
    // When true, binding sets the bipolar property on the knob; otherwise the property is not
    // touched. PITCH, FINE and ENV have it.
    bool bipolar;
};

// Each k may stand only once across both tables, because the timer's lookup returns the first
// match, choices before knobs. The size is written out: a row removed without lowering the 9 would
// leave a zeroed last entry, with k 0 and a null tip.
inline constexpr std::array<ChoiceRow, 9> choices { {
    { 12, "OSC MODE: ANALOG (saw, pulse, triangle, sine, MORPH, x2, SUPER), TABLE (the eight home-made tables), SAMPLE (a sound you load, or the built-in snow), FM (two operators; no preset uses it)" },
    { 13, "WAVE: in ANALOG the wave, in TABLE the table, in SAMPLE how it loops, in FM the ratio" },
    { 22, "FILTER TYPE: LP 12 (open), LP 24 (round), LADDER (driven, it sings by itself near 100 %), BP, HP, NOTCH" },
    { 6, "VOICE: POLY (every voice a whole patch), MONO (the newest note; a held key comes back), LEGATO (notes over each other slide)" },
    { 38, "LFO WAVE: SINE, TRIANGLE, SAW, RAMP, SQUARE, S&H (held), DRIFT (wandered between)" },
    { 40, "LFO SYNC: FREE (RATE in Hz) or in time with the song (4 BAR .. 1/32, T = triplet)" },
    { 41, "LFO DEST: where it goes: PITCH, CUTOFF, SHAPE, AMP, PAN (in DI RAZUR: the dashed cables)" },
    { 44, "ARP MODE: UP, DOWN, UP DOWN, RANDOM, AS PLAYED" },
    { 45, "ARP RATE: 1/4 .. 1/32, T = triplet" },
} };

// Rows stand in panel order, not in order of k: NOISE (21) comes before COLOUR (20), and VOICES
// (7) after the filter knobs. Captions such as A, D, S, R and VEL occur twice, so only k tells
// those knobs apart.
inline constexpr std::array<KnobRow, 32> knobs { {
    { 14, "PITCH", "OSC PITCH: in semitones (-36 .. +36)", true },
    { 15, "FINE", "OSC FINE: in cents", true },
    { 16, "SHAPE", "SHAPE: ANALOG the pulse width or the morph (the middle is the plain wave); TABLE the scan; SAMPLE where it starts; FM the modulator's feedback", false },
    { 17, "DETUNE", "DETUNE: a second copy, detuned (in FM: the modulator beats against the carrier)", false },
    { 18, "MOD", "MOD: ANALOG hard SYNC; TABLE WARP; SAMPLE the loop's LENGTH; FM the DEPTH", false },
    { 19, "LEVEL", "OSC LEVEL: into the filter", false },
    { 21, "NOISE", "NOISE: into the filter with the OSC", false },
    { 20, "COLOUR", "NOISE COLOUR: white to dark", false },
    { 23, "CUTOFF", "CUTOFF (the sun in LA TOLVANE)", false },
    { 24, "RES", "RESONANCE: how the filter rings at the cut", false },
    { 25, "DRIVE", "DRIVE: pushed into the filter: it saturates before it rings", false },
    { 26, "ENV", "ENV: how far the FILTER ENV opens it (below 0: closes it), up to eight octaves", true },
    { 27, "KEY", "KEY: the filter follows the keys (100 % = an octave per octave)", false },
    { 28, "VEL", "VEL: how much how hard you play opens the ENV", false },
    { 7, "VOICES", "VOICES: how many notes at once in POLY (1 .. 16); the oldest is stolen", false },
    { 8, "UNISON", "UNISON: 1 .. 4 voices on every note", false },
    { 9, "SPREAD", "SPREAD: how far the UNISON voices drift in pitch and across left and right", false },
    { 10, "GLIDE", "GLIDE: the pitch slides to each new note (0 .. 2 s)", false },
    { 11, "BEND", "BEND: the pitch wheel's reach (0 .. 24 semitones)", false },
    { 29, "A", "FILTER ENV ATTACK", false },
    { 30, "D", "FILTER ENV DECAY", false },
    { 31, "S", "FILTER ENV SUSTAIN", false },
    { 32, "R", "FILTER ENV RELEASE", false },
    { 33, "A", "AMP ENV ATTACK", false },
    { 34, "D", "AMP ENV DECAY", false },
    { 35, "S", "AMP ENV SUSTAIN", false },
    { 36, "R", "AMP ENV RELEASE", false },
    { 37, "VEL", "AMP VEL: how much how hard you play sets how loud", false },
    { 39, "RATE", "LFO RATE (FREE)", false },
    { 42, "AMOUNT", "LFO AMOUNT: how far it reaches its DEST", false },
    { 46, "OCTAVES", "ARP OCTAVES: 1 .. 4", false },
    { 47, "GATE", "ARP GATE: how long each step sounds", false },
} };

// The one k in 6..47 that neither table holds, since ARP is a toggle. The timer's lamp rows use
// the same 43 as a literal, so the two must change together.
inline constexpr int arpK = 43;
inline constexpr const char* arpTip = "ARP: the wind's keys become a pattern in time with the song (off keeps every setting)";
inline constexpr const char* loadTip = "LOAD: a sound of yours for SAMPLE (WAV, AIFF, FLAC). It is played from middle C. One undo step";
inline constexpr const char* snowTip = "SNOW: back to the built-in snow (a breathed tone)";

/** One step of the panel's binding order. */
struct Step
{
    enum Kind
    {
        choice,
        knob,
        arp,
        load,
        snow
    };
    Kind kind;
    // Left at 0 and not read for ARP, LOAD and SNOW, which have a single widget each.
    int index;   // into `choices` or `knobs`
};

/** Combos 0, 1, knobs 0..7, LOAD, SNOW, combo 2, knobs 8..13, combo 3, knobs 14..27, combos
    4..6, knobs 28, 29, ARP, combos 7, 8, knobs 30, 31. */
inline constexpr std::array<Step, 44> bindingOrder = [] {
    // The steps must come to exactly 44. One too many would write past the array and fail to
    // compile; one too few would leave a zeroed last step, which reads as choice 0 and would bind
    // the first combo a second time.
    std::array<Step, 44> order {};
    int n = 0;
    auto add = [&order, &n] (Step::Kind kind, int first, int last) {
        // Both ends are included: first 8 and last 13 give six steps.
        for (int i = first; i <= last; ++i)
            order[(std::size_t) n++] = { kind, i };
    };
    add (Step::choice, 0, 1);
    add (Step::knob, 0, 7);
    add (Step::load, 0, 0);
    add (Step::snow, 0, 0);
    add (Step::choice, 2, 2);
    // CUTOFF to VEL, k 23..28. Thirteen steps come before, so these take slots 13..18.
    add (Step::knob, 8, 13);
    add (Step::choice, 3, 3);
    add (Step::knob, 14, 27);
    add (Step::choice, 4, 6);
    add (Step::knob, 28, 29);
    add (Step::arp, 0, 0);
    add (Step::choice, 7, 8);
    // OCTAVES and GATE fill slots 42 and 43, the last two.
    add (Step::knob, 30, 31);
    return order;
}();
} // namespace vuro::torvella::ui::front
