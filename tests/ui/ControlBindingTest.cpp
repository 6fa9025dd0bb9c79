#include "EditorFixture.h"

#include "params/MainParams.h"
#include "platform/JuceAdapter.h"
#include "rackmodel/ModuleCatalogue.h"
#include "ui/look/ControlProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vt::test;
namespace property = vuro::torvella::property;
using vuro::torvella::getParamSpec;

namespace
{
enum class Kind
{
    knob,
    choice,
    toggle
};

/** What one bound control must be, written out from the design. */
struct Expected
{
    juce::Component* control;
    int row;
    Kind kind;
    juce::String caption;   // a knob's caption, a toggle's text
    juce::String tip;
    juce::String look;      // a knob's side, a toggle's style
    bool bipolar = false;
    int target = -1;        // "midiTarget" when it is not the row
    juce::Slider::SliderStyle sliderStyle = juce::Slider::RotaryHorizontalVerticalDrag;
    juce::StringArray items {};   // a choice's items when they are not its row's words

    int midiTarget() const { return target >= 0 ? target : row; }
};

/** BALUNDA's rows (and TEMPO, for knobs) carry no heard mark. */
bool heard (const Expected& e)
{
    return ! (e.row >= 378 && e.row <= (e.kind == Kind::knob ? 388 : 387));
}

juce::String describe (const Expected& e)
{
    return "row " + juce::String (e.row) + " (" + getParamSpec (e.row).id + ")";
}

/** The FRONT panel's rows, captions and help texts. */
struct FrontKnob
{
    int k;
    const char* caption;
    const char* tip;
    bool bipolar;
};

const FrontKnob frontKnobs[32] = {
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
};

struct FrontChoice
{
    int k;
    const char* tip;
};

const FrontChoice frontChoices[9] = {
    { 12, "OSC MODE: ANALOG (saw, pulse, triangle, sine, MORPH, x2, SUPER), TABLE (the eight home-made tables), SAMPLE (a sound you load, or the built-in snow), FM (two operators; no preset uses it)" },
    { 13, "WAVE: in ANALOG the wave, in TABLE the table, in SAMPLE how it loops, in FM the ratio" },
    { 22, "FILTER TYPE: LP 12 (open), LP 24 (round), LADDER (driven, it sings by itself near 100 %), BP, HP, NOTCH" },
    { 6, "VOICE: POLY (every voice a whole patch), MONO (the newest note; a held key comes back), LEGATO (notes over each other slide)" },
    { 38, "LFO WAVE: SINE, TRIANGLE, SAW, RAMP, SQUARE, S&H (held), DRIFT (wandered between)" },
    { 40, "LFO SYNC: FREE (RATE in Hz) or in time with the song (4 BAR .. 1/32, T = triplet)" },
    { 41, "LFO DEST: where it goes: PITCH, CUTOFF, SHAPE, AMP, PAN (in DI RAZUR: the dashed cables)" },
    { 44, "ARP MODE: UP, DOWN, UP DOWN, RANDOM, AS PLAYED" },
    { 45, "ARP RATE: 1/4 .. 1/32, T = triplet" },
};

/** THE TORVELLA page's 153 controls, section by section, in the order they are bound. */
std::vector<Expected> mainPageControls (VuroTorvellaEditor& e)
{
    using K = Kind;
    std::vector<Expected> all;
    auto add = [&all] (juce::Component& c, int row, Kind kind, juce::String text, juce::String tip, juce::String look = {},
                       bool bipolar = false) { all.push_back ({ &c, row, kind, text, tip, look, bipolar }); };

    for (int l = 0; l < 4; ++l)
    {
        auto& lane = e.lanes[(size_t) l];
        const juce::String n (l + 1);
        const int first = 5 + 7 * l;
        add (lane.dest, first, K::choice, {},
             "LANE " + n + " DEST: where this lane goes. PITCH lanes are pulled to SCALE (100 % AMOUNT spans two octaves); a lane on another LANE's AMOUNT plays that lane");
        add (lane.amount, first + 1, K::knob, "AMOUNT",
             "AMOUNT: how far the steps move the DEST, either way (100 % = the whole knob; a PITCH lane: two octaves)", "roll", true);
        add (lane.length, first + 2, K::knob, "LENGTH",
             "LENGTH: how many steps before the lane comes round (1 .. 32). Odd lengths drift against the others and meet again", "roll");
        add (lane.rate, first + 3, K::choice, {}, "RATE: how fast this lane steps, in time with the song (1/64 .. 1 BAR, T = triplet, D = dotted)");
        add (lane.direction, first + 4, K::choice, {},
             "DIRECTION: FORWARD, BACKWARD, PENDULUM, RANDOM (the same dice every time the bar comes round), DRUNK (a step either way)");
        add (lane.mutate, first + 5, K::knob, "MUTATE",
             "MUTATE: each time the lane comes round its steps wander a little from what you drew, pulled home. Nothing is written: the ghost ticks show the wander. 0 = exactly what you drew",
             "roll");
        add (lane.chance, first + 6, K::knob, "CHANCE", "CHANCE: how likely a MAYBE step is to come", "roll");
    }

    add (e.seqOn, 0, K::toggle, "SEQ", "SEQ: DID ADURO on / off (OFF keeps every step: the patch stands still)", "pill");
    add (e.trig, 1, K::choice, {},
         "TRIG: OFF = the envelopes start with your keys only. LANE 1 = lane 1's steps strike them again while a key is held (REST and TIE strike nothing; x2 x3 x4 strike inside the step). EVERY LANE = any lane's step strikes");
    add (e.scale, 2, K::choice, {}, "SCALE: the notes PITCH lanes are pulled to, above the key you play (FREE: not pulled)");
    add (e.keyReset, 3, K::toggle, "KEY RESET",
         "KEY RESET: a new note starts the lanes from step 1 (when the song is not playing; with the song they follow the bar)", "pill");
    add (e.swing, 4, K::knob, "SWING", "SWING: every second step comes late (0 .. 75 %)", "roll");
    add (e.hold, 352, K::toggle, "HOLD",
         "HOLD: the notes stay when you let go (double-click the melt does the same). With nothing playing, HOLD plays a low C so TORVELLA sounds on its own. No preset turns it on or off",
         "pill");
    all.back().target = 100003;   // the MIDI action HOLD

    auto osc = [&add] (std::array<VuroTorvellaEditor::Knob*, 5> knobs, int first, const juce::String& n) {
        add (*knobs[0], first, K::knob, "PITCH", "OSC " + n + " PITCH: in semitones (-24 .. +24)", "text");
        add (*knobs[1], first + 1, K::knob, "FINE",
             "OSC " + n + " FINE: up to half a semitone either way (a few cents apart is where the fat starts)", "text", true);
        add (*knobs[2], first + 2, K::knob, "WAVE",
             "OSC " + n + " WAVE: SAW (0) to TRI (1) to PULSE (2) to SAW + PULSE (3), smoothly. A lane on WAVE morphs it in time", "text");
        add (*knobs[3], first + 3, K::knob, "PW", "PW " + n + ": the pulse's width (heard when WAVE is near PULSE)", "text");
        add (*knobs[4], first + 4, K::knob, "LEVEL",
             "LEVEL " + n + ": into the filter. The mixer feeds the filter hot: both up = the ladder saturates, as hardware does", "text");
    };
    osc ({ &e.osc1Pitch, &e.osc1Fine, &e.osc1Wave, &e.osc1Pw, &e.osc1Level }, 289, "1");
    osc ({ &e.osc2Pitch, &e.osc2Fine, &e.osc2Wave, &e.osc2Pw, &e.osc2Level }, 294, "2");
    add (e.sync, 299, K::toggle, "SYNC", "SYNC: OSC 2 starts again every time OSC 1 does (hard sync): move OSC 2's PITCH for the tearing sound", "pill");
    add (e.slop, 300, K::knob, "SLOP",
         "SLOP: how loose the voices are: each oscillator drifts on its own, every note starts at its own phase, every voice is a little off in pitch and cutoff, as an old voice card. 0 = exact",
         "roll");
    add (e.noise, 301, K::knob, "NOISE", "NOISE: into the filter with the oscillators", "text");

    add (e.wavesOn, 302, K::toggle, "WAVES", "WAVES: on / off (OFF keeps every setting). Two digital oscillators over eight home-made tables", "roll");
    auto wave = [&add] (juce::ComboBox& table, int tableRow, std::array<VuroTorvellaEditor::Knob*, 4> knobs, std::array<int, 4> rows,
                        const juce::String& n) {
        add (table, tableRow, K::choice, {},
             "WAVE " + n + " TABLE: HARMONIC (round to saw), HOLLOW (odd harmonics), THROAT (a mouth opening), NARROW (a pulse "
             "narrowing), UNDERTONE (a dark organ), ASH (scattered harmonics), RESO (a resonant peak), STEPS (a sine cut into stairs)");
        add (*knobs[0], rows[0], K::knob, "PITCH", "WAVE " + n + " PITCH: in semitones (-24 .. +24)", "text");
        add (*knobs[1], rows[1], K::knob, "FINE", "WAVE " + n + " FINE", "text", true);
        add (*knobs[2], rows[2], K::knob, "SCAN", "SCAN " + n + ": through the table's eight frames, smoothly. A lane on SCAN is shape sequencing", "roll");
        add (*knobs[3], rows[3], K::knob, "LEVEL", "LEVEL " + n + ": into the filter", "text");
    };
    wave (e.wave3Table, 305, { &e.wave3Pitch, &e.wave3Fine, &e.wave3Scan, &e.wave3Level }, { 303, 304, 306, 307 }, "3");
    wave (e.wave4Table, 310, { &e.wave4Pitch, &e.wave4Fine, &e.wave4Scan, &e.wave4Level }, { 308, 309, 311, 312 }, "4");
    add (e.ring, 313, K::knob, "RING", "RING: WAVE 3 times WAVE 4 (ring modulation), in place of WAVE 3. No FM in TORVELLA, ever", "roll");

    add (e.cutoff, 314, K::knob, "CUTOFF", "CUTOFF: where the lowpass sits. Drag the melt sideways for the same", "text");
    add (e.resonance, 315, K::knob, "RES", "RESONANCE: how the filter rings at the cut. Near 100 % the 4 POLE sings by itself", "text");
    add (e.filterDrive, 317, K::knob, "DRIVE", "DRIVE: the mixer pushed into the ladder: it saturates before it rings, thick and warm", "text");
    add (e.envAmount, 318, K::knob, "ENV", "ENV AMOUNT: how far ENV 1 opens (or, below 0, closes) the filter: up to 7 octaves", "text", true);
    add (e.keyTrack, 319, K::knob, "KEY", "KEY: the filter follows the notes you play (100 % = an octave per octave)", "text");
    add (e.poles, 316, K::choice, {}, "POLES: 4 POLE (the ladder: deep, round, it self-oscillates) or 2 POLE (open, buzzy, it snarls when driven)");
    add (e.split, 320, K::knob, "SPLIT", "SPLIT: the left filter goes down and the right one up by this many octaves: the stereo filter", "text", true);
    add (e.highPass, 321, K::knob, "HIGH PASS", "HIGH PASS: a 12 dB highpass after the voices", "text");
    add (e.velocity, 322, K::knob, "VELOCITY", "VELOCITY: how much how hard you play opens the amp and ENV 1's reach", "text");

    add (e.fbOn, 323, K::toggle, "FEEDBACK",
         "FEEDBACK: on / off (OFF keeps every setting). A comb tuned to the note, saturating in its loop: a metal ring, a cave hum", "roll");
    add (e.fbTune, 324, K::knob, "TUNE", "FB TUNE: the comb this many semitones from the note", "text");
    add (e.fbAmount, 325, K::knob, "AMOUNT", "FB AMOUNT: how much comes back round. High: it rings on its own", "roll");
    add (e.fbDamp, 326, K::knob, "DAMP", "FB DAMP: the loop darkens: from bright metal to a hum in a cave", "roll");
    add (e.heatOn, 327, K::toggle, "HEAT", "HEAT: on / off (OFF keeps every setting). After the voices: drive, ESCORIA, BITS", "roll");
    add (e.heat, 328, K::knob, "HEAT", "HEAT: driven hot, a little lopsided, as a hot transistor", "roll");
    add (e.escoria, 329, K::knob, "ESCORIA", "ESCORIA: the slag: the sample rate falls (the hack)", "roll");
    add (e.bits, 330, K::knob, "BITS", "BITS: the steps of the sound get coarse", "roll");
    add (e.heatTone, 331, K::knob, "TONE", "HEAT TONE: the top of the heat taken off", "roll");

    const std::array<int, 3> envFirst { 332, 336, 341 };
    const std::array<const char*, 3> envPrefix { "ENV 1 (the filter): ", "ENV 2 (the amp): ", "ENV 3 (anywhere): " };
    const std::array<const char*, 4> envPart { "ATTACK (0.5 ms .. 10 s, analog curves)", "DECAY (0.5 ms .. 10 s, analog curves)", "SUSTAIN",
                                               "RELEASE (0.5 ms .. 10 s, analog curves)" };
    const std::array<const char*, 4> envLetter { "A", "D", "S", "R" };
    for (size_t n = 0; n < 3; ++n)
        for (size_t j = 0; j < 4; ++j)
            add (e.envelopes[n][j], envFirst[n] + (int) j, K::knob, envLetter[j], juce::String (envPrefix[n]) + envPart[j], n < 2 ? "text" : "roll");
    add (e.env3On, 340, K::toggle, "ENV 3", "ENV 3: on / off (OFF keeps every setting). Its own envelope on any DEST, each voice its own", "roll");
    add (e.env3Dest, 345, K::choice, {}, "ENV 3 DEST: where ENV 3 goes (PITCH: a drop for kicks and toms; SCAN, CUTOFF, FEEDBACK ...)");
    add (e.env3Amount, 346, K::knob, "AMOUNT", "ENV 3 AMOUNT: how far, either way (a PITCH DEST: up to two octaves)", "roll", true);

    add (e.voiceMode, 347, K::choice, {},
         "VOICES: POLY 2 .. 32 (chords; every voice a whole TORVELLA, the lanes move them together), MONO (one voice, the last note; a held key comes back; every note strikes), LEGATO (notes over each other only slide), UNISON (one note, eight voices stacked: DETUNE spreads them). 32 voices in all");
    add (e.unison, 348, K::knob, "UNISON", "UNISON: 1 .. 4 voices on every note, fanned out by DETUNE. Up to 32 voices in all (POLY 8 x 4)", "text");
    add (e.detune, 349, K::knob, "DETUNE", "DETUNE: how far the UNISON voices spread in pitch and across left and right", "text");
    add (e.glide, 350, K::knob, "GLIDE", "GLIDE: the pitch slides to each new note (0 .. 2 s)", "text");
    add (e.bend, 351, K::knob, "BEND", "BEND: the pitch wheel's reach (0 .. 12 semitones)", "text");
    add (e.wheelDest, 353, K::choice, {}, "WHEEL DEST: where the mod wheel goes");
    add (e.wheelAmount, 354, K::knob, "WHEEL", "WHEEL AMOUNT: how far the mod wheel moves its DEST, either way", "text", true);
    add (e.tempo, 388, K::knob, "TEMPO", "TEMPO: the app's own clock (in a DAW, TORVELLA follows the song)", "text");

    add (e.tapsOn, 355, K::toggle, "TAPS",
         "TAPS: on / off (OFF keeps every setting). Three taps in time with the song: 1 leans left, 2 right, 3 in the middle, and feeds back", "roll");
    for (int t = 0; t < 3; ++t)
    {
        const juce::String n (t + 1);
        add (e.tapTimes[(size_t) t], 356 + t, K::choice, {}, "TAP " + n + " TIME: in time with the song");
        add (e.tapLevels[(size_t) t], 359 + t, K::knob, "TAP " + n, "TAP " + n + ": its level", "roll");
    }
    add (e.tapsFeedback, 362, K::knob, "FEEDBACK", "TAPS FEEDBACK: tap 3 back into the line", "roll");
    add (e.tapsTone, 363, K::knob, "TONE", "TAPS TONE: each pass round gets darker", "roll");

    add (e.echoOn, 364, K::toggle, "ECHO", "ECHO: on / off. The suite's echo (TAPE, DIGITAL, BUCKET, REVERSE), as every VURO product", "roll");
    add (e.echoType, 365, K::choice, {}, "ECHO TYPE: TAPE (wow, it darkens), DIGITAL (clean), BUCKET (a bucket brigade: dark and grainy), REVERSE");
    add (e.echoTime, 366, K::choice, {}, "ECHO TIME: in time with the song");
    add (e.echoFeedback, 367, K::knob, "FEEDBACK", "ECHO FEEDBACK", "roll");
    add (e.echoLevel, 368, K::knob, "LEVEL", "ECHO LEVEL", "roll");
    add (e.spaceOn, 369, K::toggle, "SPACE", "SPACE: on / off. The suite's space (HALL, ROOM, PLATE, SPRING, SHIMMER, CLOUD)", "roll");
    add (e.spaceType, 370, K::choice, {}, "SPACE TYPE: HALL, ROOM, PLATE, SPRING, SHIMMER, CLOUD");
    add (e.spaceSize, 371, K::knob, "SIZE", "SPACE SIZE", "roll");
    add (e.spaceDecay, 372, K::knob, "DECAY", "SPACE DECAY (0.2 .. 30 s)", "roll");
    add (e.spaceLevel, 373, K::knob, "LEVEL", "SPACE LEVEL", "roll");
    add (e.spread, 374, K::knob, "SPREAD", "SPREAD: OSC 1 and WAVE 3 lean left, OSC 2 and WAVE 4 right: the two filters get different sounds", "text");
    add (e.width, 375, K::knob, "WIDTH", "WIDTH: TORVELLA from mono (0) to extra wide (200 %)", "text");
    add (e.output, 376, K::knob, "OUT", "OUT: the level of everything that leaves TORVELLA", "text");
    add (e.mixLock, 377, K::toggle, "LOCK", "MIX LOCK: on = loading a preset leaves THE MIXER as it is (SPREAD, WIDTH, OUT)", "pill");

    add (e.balundaOn, 378, K::toggle, "BALUNDA",
         "BALUNDA: ON = the sound crosses between SHORES (A is the knobs now, B .. H are presets you took). THE MIXER and the LFOs never cross. Every knob's lit ring shows what is heard. OFF = the knobs alone; the shores stay",
         "roll");
    add (e.balundaRoute, 380, K::choice, {}, "ROUTE: how many shores the ferry visits, in order (A, B, C ...)");
    add (e.balundaCrossing, 384, K::choice, {}, "CROSSING: how long one shore-to-shore trip takes when you send the ferry. CUT = at once");
    add (e.balundaTide, 381, K::toggle, "TIDE", "TIDE: the ferry crosses on its own, locked to the song", "roll");
    add (e.balundaTideRate, 382, K::choice, {}, "TIDE RATE: how long one tide takes");
    add (e.balundaTideShape, 383, K::choice, {}, "TIDE SHAPE: SINE, RAMP, STEP, HOLD");
    add (e.balundaPad, 385, K::toggle, "PAD", "PAD: the shores on a square instead of a line. Corners W (the knobs), X (B), Y (C), Z (D): drag the puck", "pill");
    add (e.balundaPadX, 386, K::knob, {}, "PAD X: the puck toward X (and Z). MIDI-learn it to play the pad from your controller", "text");
    all.back().sliderStyle = juce::Slider::LinearHorizontal;
    add (e.balundaPadY, 387, K::knob, {}, "PAD Y: the puck toward Y (and Z)", "text");
    all.back().sliderStyle = juce::Slider::LinearVertical;
    add (e.balundaPos, 379, K::knob, "FERRY", "BALUNDA: where the ferry goes, from shore A to the last shore of the route", "roll");

    for (int l = 0; l < 4; ++l)
    {
        const auto i = (size_t) l;
        add (e.lfoOn[i], 389 + 5 * l, K::toggle, "LFO " + juce::String (l + 1),
             "LFO " + juce::String (l + 1) + ": on / off (OFF keeps every setting). It moves its TARGET, locked to the song, on top of the knob", "roll");
        add (e.lfoWave[i], 390 + 5 * l, K::choice, {}, "WAVE: SINE, TRIANGLE, SQUARE, SAW, RAMP; RANDOM (held), DRIFT (wandered between)");
        add (e.lfoRate[i], 391 + 5 * l, K::choice, {}, "RATE: how long one cycle takes, in time with the song (1/32 .. 16 BARS)");
        add (e.lfoTarget[i], 392 + 5 * l, K::choice, {}, "TARGET: the knob this LFO moves. Two LFOs on one knob add up");
        add (e.lfoDepth[i], 393 + 5 * l, K::knob, "DEPTH", "DEPTH: how far it moves the knob, either way", "roll", true);
    }
    return all;
}

/** Every wind's FRONT panel: 42 controls each. */
std::vector<Expected> frontControls (VuroTorvellaEditor& e)
{
    std::vector<Expected> all;

    for (int w = 0; w < 4; ++w)
    {
        auto& front = e.fronts[(size_t) w];
        const int first = 413 + 48 * w;
        for (int i = 0; i < 9; ++i)
            all.push_back ({ &front.combos[(size_t) i], first + frontChoices[i].k, Kind::choice, {}, frontChoices[i].tip, {} });
        // OSC WAVE's items are the names of the OSC MODE the panel opened with (ANALOG)...
        all[all.size() - 8].items = vuro::tolvane::getOscWaveNames (0);
        for (int i = 0; i < 32; ++i)
            all.push_back ({ &front.knobs[(size_t) i], first + frontKnobs[i].k, Kind::knob, frontKnobs[i].caption, frontKnobs[i].tip,
                             "text", frontKnobs[i].bipolar });
        // ... and MOD is captioned with that mode's name for it.
        all[all.size() - 28].caption = "SYNC";
        all.push_back ({ &front.arp, first + 43, Kind::toggle, "ARP",
                         "ARP: the wind's keys become a pattern in time with the song (off keeps every setting)", "light" });
    }
    return all;
}

/** The layer panels' bound controls: the chips' ON and LEVEL, the wind cards, the MORPH
    sources and the two MACRO knobs. */
std::vector<Expected> layerControls (VuroTorvellaEditor& e)
{
    std::vector<Expected> all;
    const char* names[] = { "THE TORVELLA", "NORTE", "SUR", "ORIENTE", "PONIENTE" };
    for (int c = 0; c < 5; ++c)
    {
        auto& chip = e.layerChips[(size_t) c];
        const int on = c == 0 ? 409 : 413 + 48 * (c - 1);
        const juce::String name (names[c]);
        all.push_back ({ &chip.on, on, Kind::toggle, "ON",
                         name + " ON: the layer plays (off keeps every setting" + (c == 0 ? ")" : " and its patch)"), "light" });
        Expected level { &chip.level, on + 1, Kind::knob, {}, name + " LEVEL", "text" };
        level.sliderStyle = juce::Slider::LinearHorizontal;
        all.push_back (level);
    }
    for (int w = 0; w < 4; ++w)
    {
        auto& card = e.windCards[(size_t) w];
        const int first = 413 + 48 * w;
        const juce::String name (names[w + 1]);
        all.push_back ({ &card.pan, first + 2, Kind::knob, "PAN", name + " PAN", "text", true });
        all.push_back ({ &card.octave, first + 3, Kind::knob, "OCT", name + " OCTAVE: the whole layer up or down (-3 .. +3)", "text", true });
        all.push_back ({ &card.keyLow, first + 4, Kind::knob, "LOW",
                         name + " KEY LOW: the lowest key the wind takes (THE KEYS below shows every layer's)", "text" });
        all.push_back ({ &card.keyHigh, first + 5, Kind::knob, "HIGH", name + " KEY HIGH: the highest key the wind takes", "text" });
    }
    for (int g = 0; g < 8; ++g)
        all.push_back ({ &e.sourceBoxes[(size_t) g], 607 + g, Kind::choice, {},
                         "MORPH " + juce::String (g + 1)
                             + " SOURCE: what moves the group (WHEEL, VELOCITY, PRESSURE, EXPRESSION, MACRO 1, MACRO 2, KEY, SUSTAIN)",
                         {} });
    all.push_back ({ &e.macroKnobs[0], 605, Kind::knob, "MACRO 1", "MACRO 1: a hand of yours for a MORPH group (MIDI-learn it, automate it)", "text" });
    all.push_back ({ &e.macroKnobs[1], 606, Kind::knob, "MACRO 2", "MACRO 2: a second hand", "text" });
    return all;
}

template <typename List, typename Control>
bool listed (const List& list, const Control* control, int row)
{
    return std::find (list.begin(), list.end(), std::make_pair (const_cast<Control*> (control), row)) != list.end();
}

class ControlBinding : public EditorFixture
{
protected:
    const juce::RangedAudioParameter& parameter (int row) const { return *processor->params[(size_t) row]; }

    void checkKnob (VuroTorvellaEditor& e, const Expected& x)
    {
        auto* knob = dynamic_cast<VuroTorvellaEditor::Knob*> (x.control);
        ASSERT_NE (knob, nullptr) << describe (x);
        const auto& spec = getParamSpec (x.row);

        EXPECT_EQ (knob->getSliderStyle(), x.sliderStyle) << describe (x);
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox) << describe (x);
        EXPECT_EQ (knob->getProperties()[property::side].toString(), x.look) << describe (x);
        EXPECT_EQ (knob->getProperties().contains (property::bipolar), x.bipolar) << describe (x);
        if (x.bipolar)
        {
            EXPECT_TRUE ((bool) knob->getProperties()[property::bipolar]) << describe (x);
        }

        EXPECT_EQ (listed (e.heardKnobs, static_cast<juce::Slider*> (knob), x.row), heard (x)) << describe (x);
        const bool captioned = std::find (e.captions.begin(), e.captions.end(),
                                          std::make_pair (static_cast<juce::Component*> (knob), x.caption))
                               != e.captions.end();
        EXPECT_EQ (captioned, x.caption.isNotEmpty()) << describe (x);

        // The knob spans its parameter's range and returns to the row's default.
        const auto range = parameter (x.row).getNormalisableRange();
        EXPECT_DOUBLE_EQ (knob->getMinimum(), range.start) << describe (x);
        EXPECT_DOUBLE_EQ (knob->getMaximum(), range.end) << describe (x);
        EXPECT_TRUE (knob->isDoubleClickReturnEnabled()) << describe (x);
        EXPECT_NEAR (knob->getDoubleClickReturnValue(), spec.def, 1e-6) << describe (x);

        // The parameter moves the knob...
        setPlain (x.row, parameter (x.row).convertFrom0to1 (0.25f));
        EXPECT_NEAR (knob->getValue(), plain (x.row), 1e-4 * (range.end - range.start)) << describe (x);
        // ... the knob moves the parameter...
        knob->setValue (parameter (x.row).convertFrom0to1 (0.75f), juce::sendNotificationSync);
        EXPECT_NEAR (plain (x.row), knob->getValue(), 1e-4 * (range.end - range.start)) << describe (x);
        EXPECT_GT (parameter (x.row).getValue(), 0.5f) << describe (x);
        // ... and going back to the knob's default sets the row's default.
        knob->setValue (knob->getDoubleClickReturnValue(), juce::sendNotificationSync);
        EXPECT_NEAR (plain (x.row), spec.def, 1e-4 * (range.end - range.start)) << describe (x);
    }

    void checkChoice (VuroTorvellaEditor& e, const Expected& x)
    {
        auto* box = dynamic_cast<juce::ComboBox*> (x.control);
        ASSERT_NE (box, nullptr) << describe (x);
        const auto& words = x.items.isEmpty() ? getParamSpec (x.row).choices : x.items;

        ASSERT_EQ (box->getNumItems(), words.size()) << describe (x);
        for (int i = 0; i < words.size(); ++i)
        {
            EXPECT_EQ (box->getItemId (i), i + 1) << describe (x);
            EXPECT_EQ (box->getItemText (i), words[i]) << describe (x);
        }
        EXPECT_EQ (listed (e.heardCombos, box, x.row), heard (x)) << describe (x);
        if (! x.items.isEmpty())
            return;   // a row without words of its own (a wind's OSC WAVE: its names follow the OSC MODE)

        const int last = words.size() - 1;
        setPlain (x.row, (float) last);
        EXPECT_EQ (box->getSelectedItemIndex(), last) << describe (x);
        EXPECT_EQ (box->getText(), words[last]) << describe (x);
        box->setSelectedItemIndex (0, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (plain (x.row), 0.0f) << describe (x);
        box->setSelectedItemIndex (1, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (plain (x.row), 1.0f) << describe (x);
    }

    void checkToggle (VuroTorvellaEditor& e, const Expected& x)
    {
        auto* button = dynamic_cast<VuroTorvellaEditor::Toggle*> (x.control);
        ASSERT_NE (button, nullptr) << describe (x);
        EXPECT_TRUE (button->getClickingTogglesState()) << describe (x);
        EXPECT_EQ (button->getButtonText(), x.caption) << describe (x);
        EXPECT_EQ (button->getProperties()[property::style].toString(), x.look) << describe (x);
        EXPECT_EQ (listed (e.heardToggles, static_cast<juce::Button*> (button), x.row), heard (x)) << describe (x);

        setPlain (x.row, 1.0f);
        EXPECT_TRUE (button->getToggleState()) << describe (x);
        button->setToggleState (false, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (plain (x.row), 0.0f) << describe (x);
        button->setToggleState (true, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (plain (x.row), 1.0f) << describe (x);
    }
};

// Every control the binders make live: its parameter, kind, help text, properties, list
// entries and default, and the two ways between control and parameter.
TEST_F (ControlBinding, EveryBoundControlStandsForItsRowBothWays)
{
    auto editor = openEditor();
    auto all = mainPageControls (*editor);
    ASSERT_EQ (all.size(), 153u);
    const auto fronts = frontControls (*editor);
    ASSERT_EQ (fronts.size(), 4u * 42u);
    all.insert (all.end(), fronts.begin(), fronts.end());
    const auto layers = layerControls (*editor);
    ASSERT_EQ (layers.size(), 10u + 16u + 8u + 2u);
    all.insert (all.end(), layers.begin(), layers.end());

    for (const auto& x : all)
    {
        EXPECT_EQ (x.control->getParentComponent(), &editor->content) << describe (x);
        EXPECT_TRUE ((bool) x.control->getProperties().contains (property::midiTarget)) << describe (x);
        EXPECT_EQ ((int) x.control->getProperties()[property::midiTarget], x.midiTarget()) << describe (x);
        auto* tooltipClient = dynamic_cast<juce::SettableTooltipClient*> (x.control);
        ASSERT_NE (tooltipClient, nullptr);
        EXPECT_EQ (tooltipClient->getTooltip(), x.tip) << describe (x);

        switch (x.kind)
        {
            case Kind::knob: checkKnob (*editor, x); break;
            case Kind::choice: checkChoice (*editor, x); break;
            case Kind::toggle: checkToggle (*editor, x); break;
        }
    }

    // One attachment for each binding, and nothing in the lists that was not bound here:
    // THE TORVELLA page's 92 knobs, 42 choices and 19 toggles, then the FRONT panels', then the
    // layer panels' 23 knobs, 8 choices and 5 toggles.
    EXPECT_EQ (editor->sliderAttachments.size(), 92u + 4u * 32u + 23u);
    EXPECT_EQ (editor->comboAttachments.size(), 42u + 4u * 9u + 8u);
    EXPECT_EQ (editor->buttonAttachments.size(), 19u + 4u + 5u);
    const auto heardCount = [&all] (Kind kind) {
        return (size_t) std::count_if (all.begin(), all.end(), [kind] (const Expected& x) { return x.kind == kind && heard (x); });
    };
    EXPECT_EQ (editor->heardKnobs.size(), heardCount (Kind::knob));
    EXPECT_EQ (editor->heardCombos.size(), heardCount (Kind::choice));
    EXPECT_EQ (editor->heardToggles.size(), heardCount (Kind::toggle));
    EXPECT_EQ (editor->heardKnobs.size(), 88u + 4u * 32u + 23u);   // FERRY, PAD X, PAD Y and TEMPO have no mark
    EXPECT_EQ (editor->captions.size(), 90u + 4u * 32u + 18u);     // PAD X, PAD Y and the chips' LEVEL have no caption
    for (const auto& attachment : editor->sliderAttachments)
        EXPECT_NE (attachment, nullptr);
}

// The page's controls join the canvas in the order they are bound, REC between the lanes'
// controls and SEQ, KEEP and the ferry strip after the BALUNDA controls, each LFO scope after
// its LFO.
TEST_F (ControlBinding, TheMainPageJoinsTheCanvasInItsBindingOrder)
{
    auto editor = openEditor();
    auto& e = *editor;
    std::vector<const juce::Component*> order;
    for (const auto& x : mainPageControls (e))
    {
        order.push_back (x.control);
        if (x.control == &e.lanes[3].chance)
            order.push_back (&e.recButton);
        if (x.control == &e.balundaPos)
        {
            order.push_back (&e.keepButton);
            order.push_back (&e.balundaStrip);
        }
        for (size_t i = 0; i < 4; ++i)
            if (x.control == &e.lfoDepth[i])
                order.push_back (&e.lfoScopes[i]);
    }

    int previous = e.content.getIndexOfChildComponent (&e.stepKeys);
    for (const auto* c : order)
    {
        const int index = e.content.getIndexOfChildComponent (c);
        EXPECT_GT (index, previous) << "place " << (&c - order.data());
        previous = index;
    }
}

// REC and KEEP are plain buttons: they act on a click, never stay pressed, and learn nothing.
TEST_F (ControlBinding, RecArmsTheShownLaneAndKeepStandsBesideTheFerry)
{
    auto editor = openEditor();
    auto& e = *editor;

    struct Case
    {
        juce::TextButton* button;
        const char* text;
        const char* tip;
    };
    const Case cases[] = {
        { &e.recButton, "REC",
          "REC: arm the lane under the drawing. Turn its DEST knob and it writes the steps it passes (the knob goes back when you "
          "stop); with a PITCH DEST, play notes: each goes into the step it lands on. Press again to stop. UNDO takes it back" },
        { &e.keepButton, "KEEP", "KEEP: the blend you hear becomes the knobs (one undo step); the ferry rests at A" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.button->getButtonText(), c.text);
        EXPECT_EQ (c.button->getTooltip(), c.tip);
        EXPECT_EQ (c.button->getProperties()[property::style].toString(), "pill");
        EXPECT_FALSE (c.button->getClickingTogglesState());
        EXPECT_FALSE (c.button->getProperties().contains (property::midiTarget));
        EXPECT_EQ (c.button->getParentComponent(), &e.content);
        EXPECT_TRUE (c.button->isVisible());
    }

    // REC arms the lane shown now, and a second click stops it.
    setPlain (5 + 7 * 2, 1.0f);   // lane 3 goes to PITCH: a lane going nowhere is not armed
    e.showLane (2);
    e.recButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (processor->recLane, 2);
    EXPECT_FALSE (e.recButton.getToggleState());
    e.recButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (processor->recLane, -1);
}

TEST_F (ControlBinding, EachFrontPanelListsItsFortyFourControlsInBindingOrder)
{
    auto editor = openEditor();
    for (int w = 0; w < 4; ++w)
    {
        auto& front = editor->fronts[(size_t) w];
        ASSERT_EQ (front.all.size(), 44u) << w;

        // combos 0, 1, knobs 0..7, LOAD, SNOW, combo 2, knobs 8..13, combo 3, knobs 14..27,
        // combos 4..6, knobs 28, 29, ARP, combos 7, 8, knobs 30, 31
        std::vector<const juce::Component*> order;
        auto combos = [&] (int a, int b) { for (int i = a; i <= b; ++i) order.push_back (&front.combos[(size_t) i]); };
        auto knobs = [&] (int a, int b) { for (int i = a; i <= b; ++i) order.push_back (&front.knobs[(size_t) i]); };
        combos (0, 1);
        knobs (0, 7);
        order.push_back (&front.load);
        order.push_back (&front.snow);
        combos (2, 2);
        knobs (8, 13);
        combos (3, 3);
        knobs (14, 27);
        combos (4, 6);
        knobs (28, 29);
        order.push_back (&front.arp);
        combos (7, 8);
        knobs (30, 31);
        ASSERT_EQ (order.size(), 44u);
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ (front.all[i], order[i]) << "wind " << w << " place " << i;

        // The same order among the canvas's children.
        int previous = -1;
        for (const auto* c : front.all)
        {
            const int index = editor->content.getIndexOfChildComponent (c);
            EXPECT_GT (index, previous) << w;
            previous = index;
        }

        EXPECT_EQ (front.load.getTooltip(),
                   "LOAD: a sound of yours for SAMPLE (WAV, AIFF, FLAC). It is played from middle C. One undo step");
        EXPECT_EQ (front.snow.getTooltip(), "SNOW: back to the built-in snow (a breathed tone)");
        for (auto* button : { &front.load, &front.snow })
        {
            EXPECT_EQ (button->getProperties()[property::style].toString(), "pill");
            EXPECT_FALSE (button->getProperties().contains (property::midiTarget));
        }
        EXPECT_EQ (front.lastOscMode, 0);   // ANALOG's names shown
    }

    // SUR's FRONT binds rows 461 + k.
    EXPECT_EQ ((int) editor->fronts[1].knobs[0].getProperties()[property::midiTarget], 475);
    EXPECT_EQ ((int) editor->fronts[1].arp.getProperties()[property::midiTarget], 504);
}

TEST_F (ControlBinding, ChangesOnBoundControlsAreUndoable)
{
    auto editor = openEditor();
    auto& um = processor->undoManager;

    struct Case
    {
        int row;
        std::function<void()> change;
    };
    const Case cases[] = {
        { 290, [&] { editor->osc1Fine.setValue (0.3, juce::sendNotificationSync); } },
        { 305, [&] { editor->wave3Table.setSelectedItemIndex (5, juce::sendNotificationSync); } },
        { 413 + 43, [&] { editor->fronts[0].arp.setToggleState (true, juce::sendNotificationSync); } },
        { 461 + 23, [&] { editor->fronts[1].knobs[8].setValue (editor->fronts[1].knobs[8].getMinimum(), juce::sendNotificationSync); } },
    };
    for (const auto& c : cases)
    {
        const float before = plain (c.row);
        vuro::compat::flushParameterState (processor->apvts);
        um.beginNewTransaction();
        c.change();
        vuro::compat::flushParameterState (processor->apvts);
        const float after = plain (c.row);
        ASSERT_NE (before, after) << c.row;

        ASSERT_TRUE (um.canUndo()) << c.row;
        um.undo();
        EXPECT_FLOAT_EQ (plain (c.row), before) << c.row;
        um.redo();
        EXPECT_FLOAT_EQ (plain (c.row), after) << c.row;
    }
}

TEST_F (ControlBinding, TheBindersRulesAtTheirEdges)
{
    // Controls bound on the editor's canvas must outlive the editor's attachments.
    VuroTorvellaEditor::Knob ferry, tempo, low, high, uncaptioned;
    VuroTorvellaEditor::Toggle named, unnamed, learned, onTempo;
    juce::ComboBox route, noWords;
    named.setButtonText ("ARP");
    learned.getProperties().set (property::midiTarget, 100003);

    auto editor = openEditor();
    auto& e = *editor;
    const auto knobsBefore = e.heardKnobs.size();
    const auto captionsBefore = e.captions.size();

    e.knob (ferry, 379, "FERRY", "tip", "roll");
    e.knob (tempo, 388, "TEMPO", "tip", "text");
    e.knob (low, -3, "LOW", "tip", "odd");
    e.knob (high, 700, "HIGH", "tip", "text");
    e.knob (uncaptioned, 314, "", "tip", "text");

    // FERRY and TEMPO carry no heard mark; the rows outside the table do, under the number given.
    EXPECT_FALSE (listed (e.heardKnobs, static_cast<juce::Slider*> (&ferry), 379));
    EXPECT_FALSE (listed (e.heardKnobs, static_cast<juce::Slider*> (&tempo), 388));
    EXPECT_TRUE (listed (e.heardKnobs, static_cast<juce::Slider*> (&low), -3));
    EXPECT_TRUE (listed (e.heardKnobs, static_cast<juce::Slider*> (&high), 700));
    EXPECT_EQ (e.heardKnobs.size(), knobsBefore + 3);
    EXPECT_EQ (e.captions.size(), captionsBefore + 4);   // the empty caption adds nothing
    EXPECT_EQ ((int) low.getProperties()[property::midiTarget], -3);
    EXPECT_EQ ((int) high.getProperties()[property::midiTarget], 700);
    EXPECT_EQ (low.getProperties()[property::side].toString(), "odd");

    // The table's nearest end supplies what the row outside it stands for.
    EXPECT_DOUBLE_EQ (low.getDoubleClickReturnValue(), getParamSpec (0).def);
    EXPECT_DOUBLE_EQ (high.getDoubleClickReturnValue(), getParamSpec (614).def);
    high.setValue (high.getMaximum(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor->params[614]->getValue(), 1.0f);

    e.toggle (named, 413 + 43, "tip", "light");
    e.toggle (unnamed, 299, "tip", "");
    e.toggle (learned, 352, "tip", "pill");
    e.toggle (onTempo, 388, "tip", "pill");
    EXPECT_EQ (named.getButtonText(), "ARP");
    EXPECT_EQ (unnamed.getButtonText(), getParamSpec (299).name);
    EXPECT_TRUE (unnamed.getProperties().contains (property::style));   // set even when empty
    EXPECT_EQ (unnamed.getProperties()[property::style].toString(), "");
    EXPECT_EQ ((int) learned.getProperties()[property::midiTarget], 100003);
    EXPECT_TRUE (listed (e.heardToggles, static_cast<juce::Button*> (&onTempo), 388));   // only 378..387 are left out

    e.choice (route, 380, "ROUTE");
    e.choice (noWords, 314, "no words");
    EXPECT_FALSE (listed (e.heardCombos, &route, 380));
    EXPECT_EQ (route.getNumItems(), getParamSpec (380).choices.size());
    EXPECT_EQ (noWords.getNumItems(), 0);
    EXPECT_TRUE (listed (e.heardCombos, &noWords, 314));

    editor.reset();
}
} // namespace
