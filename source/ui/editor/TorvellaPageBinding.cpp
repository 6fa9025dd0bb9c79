/*
 * Ties each control of the main page to its parameter row, with its caption, help text and look.
 * The work goes section by section through the shared helpers knob, choice and toggle, which take
 * the control and its row number; repeated sections run in loops that work out the row from an
 * index. Controls with no row, such as REC, KEEP and the LFO scopes, are added to the canvas by
 * hand at their place in the sequence. Where a control needs something special, such as a bipolar
 * mark or a slider style, it is set right after the binding call.
 */
#include "ui/editor/VuroTorvellaEditor.h"

#include "params/MainRows.h"
#include "processor/MidiTargets.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/look/ControlProperties.h"

// THE TORVELLA page: its picture and its controls, bound in the page's fixed order. Each is
// added to the canvas as it is bound, so this is also the order of the canvas's children.

namespace row = vuro::torvella::row;
namespace property = vuro::torvella::property;

namespace
{
void makeBipolar (juce::Component& knob)
{
    // Only sets a mark for whatever reads the property; range and value are not touched here. It
    // goes on the knobs that work either way from zero: lane AMOUNT, ENV, SPLIT, ENV 3 AMOUNT,
    // WHEEL and LFO DEPTH. A new knob of that kind needs its own call.
    knob.getProperties().set (property::bipolar, true);
}

/** REC and KEEP: plain buttons that act on a click and never stay pressed. */
void pillButton (juce::Button& button, const juce::String& tooltip)
{
    button.getProperties().set (property::style, "pill");
    button.setClickingTogglesState (false);
    button.setTooltip (tooltip);
}
} // namespace

void VuroTorvellaEditor::attachViews()
{
    // The picture and the step keys both report a picked lane to showLane(), so a choice made in
    // either goes through the same code. Children added later lie in front in JUCE: these two must
    // be attached before the page is bound if the controls are to lie over them.
    content.addAndMakeVisible (torvellaView);
    torvellaView.onLane = [this] (int lane) { showLane (lane); };
    content.addAndMakeVisible (stepKeys);
    stepKeys.onLane = [this] (int lane) { showLane (lane); };
}

void VuroTorvellaEditor::bindTorvellaPage()
{
    // Moving one of these calls, or a binding inside them, changes the order of the canvas's
    // children and with it which control lies in front where two overlap.
    bindDidAduro();
    bindVoiceSections();
    bindEffects();
    bindBalunda();
    bindLfos();
}

void VuroTorvellaEditor::bindDidAduro()
{
    for (int l = 0; l < row::numLanes; ++l)
    {
        // Only the label counts from 1. The array and the row functions take the lane from 0, so l
        // = 0 binds lanes[0] to row::laneDest (0) and reads LANE 1 DEST.
        const juce::String n (l + 1);
        auto& lane = lanes[(size_t) l];
        choice (lane.dest, row::laneDest (l),
                "LANE " + n + " DEST: where this lane goes. PITCH lanes are pulled to SCALE (100 % AMOUNT spans two octaves); "
                              "a lane on another LANE's AMOUNT plays that lane");
        knob (lane.amount, row::laneAmount (l), "AMOUNT",
              "AMOUNT: how far the steps move the DEST, either way (100 % = the whole knob; a PITCH lane: two octaves)", "roll");
        makeBipolar (lane.amount);
        // The help texts are plain strings and do not follow the parameter: if the range of LENGTH
        // changes, the 1 .. 32 here must be changed by hand. The same goes for the ranges quoted
        // in the other tips.
        knob (lane.length, row::laneLength (l), "LENGTH",
              "LENGTH: how many steps before the lane comes round (1 .. 32). Odd lengths drift against the others and meet again",
              "roll");
        choice (lane.rate, row::laneRate (l), "RATE: how fast this lane steps, in time with the song (1/64 .. 1 BAR, T = triplet, D = dotted)");
        choice (lane.direction, row::laneDirection (l),
                "DIRECTION: FORWARD, BACKWARD, PENDULUM, RANDOM (the same dice every time the bar comes round), DRUNK (a step either way)");
        knob (lane.mutate, row::laneMutate (l), "MUTATE",
              "MUTATE: each time the lane comes round its steps wander a little from what you drew, pulled home. Nothing is "
              "written: the ghost ticks show the wander. 0 = exactly what you drew",
              "roll");
        knob (lane.chance, row::laneChance (l), "CHANCE", "CHANCE: how likely a MAYBE step is to come", "roll");
    }

    pillButton (recButton, "REC: arm the lane under the drawing. Turn its DEST knob and it writes the steps it passes (the knob "
                           "goes back when you stop); with a PITCH DEST, play notes: each goes into the step it lands on. Press "
                           "again to stop. UNDO takes it back");
    // shownLane is read at the click, not when the page is bound, because the lambda captures the
    // editor and not the number. REC therefore acts on the lane shown at that moment, and this
    // needs no rewiring when another lane is shown.
    recButton.onClick = [this] { processor.toggleRecord (shownLane); };
    content.addAndMakeVisible (recButton);

    toggle (seqOn, row::seqOn, "SEQ: DID ADURO on / off (OFF keeps every step: the patch stands still)", "pill");
    choice (trig, row::trig,
            "TRIG: OFF = the envelopes start with your keys only. LANE 1 = lane 1's steps strike them again while a key is held "
            "(REST and TIE strike nothing; x2 x3 x4 strike inside the step). EVERY LANE = any lane's step strikes");
    choice (scale, row::scale, "SCALE: the notes PITCH lanes are pulled to, above the key you play (FREE: not pulled)");
    toggle (keyReset, row::keyReset,
            "KEY RESET: a new note starts the lanes from step 1 (when the song is not playing; with the song they follow the bar)",
            "pill");
    knob (swing, row::swing, "SWING", "SWING: every second step comes late (0 .. 75 %)", "roll");
    // HOLD is bound to its row like the other switches and then gets a MIDI target of its own.
    // Keep that order: set last, the action is the target that stays, whatever the binding may
    // have set.
    toggle (hold, row::hold,
            "HOLD: the notes stay when you let go (double-click the melt does the same). With nothing playing, HOLD plays a low C "
            "so TORVELLA sounds on its own. No preset turns it on or off",
            "pill");
    // Learning HOLD links a controller to the HOLD action, which also works while no note plays.
    hold.getProperties().set (property::midiTarget, vuro::midi::actionTarget (vuro::midi::hold));
}

void VuroTorvellaEditor::bindVoiceSections()
{
    // The arguments are pairs, a control and then its row, in the order PITCH, FINE, WAVE, PW,
    // LEVEL. Rows are plain numbers, so a row from the wrong oscillator would compile and bind the
    // control to another parameter.
    oscColumn (osc1Pitch, row::osc1Pitch, osc1Fine, row::osc1Fine, osc1Wave, row::osc1Wave, osc1Pw, row::osc1Pw, osc1Level,
               row::osc1Level, "1");
    oscColumn (osc2Pitch, row::osc2Pitch, osc2Fine, row::osc2Fine, osc2Wave, row::osc2Wave, osc2Pw, row::osc2Pw, osc2Level,
               row::osc2Level, "2");
    toggle (sync, row::sync, "SYNC: OSC 2 starts again every time OSC 1 does (hard sync): move OSC 2's PITCH for the tearing sound",
            "pill");
    knob (slop, row::slop, "SLOP",
          "SLOP: how loose the voices are: each oscillator drifts on its own, every note starts at its own phase, every voice is "
          "a little off in pitch and cutoff, as an old voice card. 0 = exact",
          "roll");
    knob (noise, row::noise, "NOISE", "NOISE: into the filter with the oscillators", "text");

    toggle (wavesOn, row::wavesOn, "WAVES: on / off (OFF keeps every setting). Two digital oscillators over eight home-made tables",
            "roll");
    // The pairs run TABLE, PITCH, FINE, SCAN, LEVEL here: the table comes first, where the
    // oscillator columns have their WAVE third. Do not copy the order from one kind of column to
    // the other.
    waveColumn (wave3Table, row::wave3Table, wave3Pitch, row::wave3Pitch, wave3Fine, row::wave3Fine, wave3Scan, row::wave3Scan,
                wave3Level, row::wave3Level, "3");
    waveColumn (wave4Table, row::wave4Table, wave4Pitch, row::wave4Pitch, wave4Fine, row::wave4Fine, wave4Scan, row::wave4Scan,
                wave4Level, row::wave4Level, "4");
    knob (ring, row::ring, "RING", "RING: WAVE 3 times WAVE 4 (ring modulation), in place of WAVE 3. No FM in TORVELLA, ever", "roll");

    knob (cutoff, row::cutoff, "CUTOFF", "CUTOFF: where the lowpass sits. Drag the melt sideways for the same", "text");
    knob (resonance, row::resonance, "RES", "RESONANCE: how the filter rings at the cut. Near 100 % the 4 POLE sings by itself", "text");
    knob (filterDrive, row::filterDrive, "DRIVE", "DRIVE: the mixer pushed into the ladder: it saturates before it rings, thick and warm",
          "text");
    // ENV 1's reach can go below zero to close the filter, hence the bipolar mark on the next
    // line. KEY, after it, gets none.
    knob (envAmount, row::envAmount, "ENV", "ENV AMOUNT: how far ENV 1 opens (or, below 0, closes) the filter: up to 7 octaves", "text");
    makeBipolar (envAmount);
    knob (keyTrack, row::keyTrack, "KEY", "KEY: the filter follows the notes you play (100 % = an octave per octave)", "text");
    choice (poles, row::poles,
            "POLES: 4 POLE (the ladder: deep, round, it self-oscillates) or 2 POLE (open, buzzy, it snarls when driven)");
    knob (split, row::split, "SPLIT", "SPLIT: the left filter goes down and the right one up by this many octaves: the stereo filter",
          "text");
    makeBipolar (split);
    knob (highPass, row::highPass, "HIGH PASS", "HIGH PASS: a 12 dB highpass after the voices", "text");
    knob (velocity, row::velocity, "VELOCITY", "VELOCITY: how much how hard you play opens the amp and ENV 1's reach", "text");

    toggle (fbOn, row::fbOn,
            "FEEDBACK: on / off (OFF keeps every setting). A comb tuned to the note, saturating in its loop: a metal ring, a cave hum",
            "roll");
    // Short captions come back in several sections: AMOUNT is also on the lanes and on ENV 3,
    // FEEDBACK on TAPS and ECHO, TONE on HEAT and TAPS. The help text is what tells them apart, so
    // keep the section's name at its start.
    knob (fbTune, row::fbTune, "TUNE", "FB TUNE: the comb this many semitones from the note", "text");
    knob (fbAmount, row::fbAmount, "AMOUNT", "FB AMOUNT: how much comes back round. High: it rings on its own", "roll");
    knob (fbDamp, row::fbDamp, "DAMP", "FB DAMP: the loop darkens: from bright metal to a hum in a cave", "roll");
    toggle (heatOn, row::heatOn, "HEAT: on / off (OFF keeps every setting). After the voices: drive, ESCORIA, BITS", "roll");
    knob (heat, row::heat, "HEAT", "HEAT: driven hot, a little lopsided, as a hot transistor", "roll");
    knob (escoria, row::escoria, "ESCORIA", "ESCORIA: the slag: the sample rate falls (the hack)", "roll");
    knob (bits, row::bits, "BITS", "BITS: the steps of the sound get coarse", "roll");
    knob (heatTone, row::heatTone, "TONE", "HEAT TONE: the top of the heat taken off", "roll");

    // The three envelopes: ENV 3's switch (row 340) stands between ENV 2's rows and ENV 3's.
    constexpr std::array<int, 3> firstRows { row::env1Attack, row::env2Attack, row::env3Attack };
    // prefixes goes by envelope and letters by stage. letters and parts share the index j, so both
    // must keep the order attack, decay, sustain, release, which is also the order the rows must
    // have.
    const std::array<const char*, 3> prefixes { "ENV 1 (the filter): ", "ENV 2 (the amp): ", "ENV 3 (anywhere): " };
    const std::array<const char*, 4> letters { "A", "D", "S", "R" };
    const juce::String range (" (0.5 ms .. 10 s, analog curves)");
    // SUSTAIN has no time range because it is a level. The loop below adds the stage to the
    // envelope's first row, so each envelope's four rows must follow one another. For e = 2, j = 3
    // it binds envelopes[2][3] to env3Attack + 3, with the letter R, the tip ENV 3 (anywhere):
    // RELEASE (0.5 ms .. 10 s, analog curves) and the look "roll"; the first two envelopes get
    // "text".
    const std::array<juce::String, 4> parts { "ATTACK" + range, "DECAY" + range, "SUSTAIN", "RELEASE" + range };
    for (size_t e = 0; e < 3; ++e)
        for (size_t j = 0; j < 4; ++j)
            knob (envelopes[e][j], firstRows[e] + (int) j, letters[j], prefixes[e] + parts[j], e < 2 ? "text" : "roll");

    // Bound after the twelve envelope knobs, though its row comes before ENV 3's own. The order of
    // the children here is therefore not the order of the rows, and sorting these calls by row
    // number would change it.
    toggle (env3On, row::env3On, "ENV 3: on / off (OFF keeps every setting). Its own envelope on any DEST, each voice its own", "roll");
    choice (env3Dest, row::env3Dest,
            "ENV 3 DEST: where ENV 3 goes (PITCH: a drop for kicks and toms; SCAN, CUTOFF, FEEDBACK ...)");
    knob (env3Amount, row::env3Amount, "AMOUNT", "ENV 3 AMOUNT: how far, either way (a PITCH DEST: up to two octaves)", "roll");
    makeBipolar (env3Amount);

    choice (voiceMode, row::voiceMode,
            "VOICES: POLY 2 .. 32 (chords; every voice a whole TORVELLA, the lanes move them together), MONO (one voice, the last "
            "note; a held key comes back; every note strikes), LEGATO (notes over each other only slide), UNISON (one note, eight "
            "voices stacked: DETUNE spreads them). 32 voices in all");
    // The example in the tip is the limit worked out: POLY 8 with 4 voices on every note makes 8 x
    // 4 = 32.
    knob (unison, row::unison, "UNISON", "UNISON: 1 .. 4 voices on every note, fanned out by DETUNE. Up to 32 voices in all (POLY 8 x 4)",
          "text");
    knob (detune, row::detune, "DETUNE", "DETUNE: how far the UNISON voices spread in pitch and across left and right", "text");
    knob (glide, row::glide, "GLIDE", "GLIDE: the pitch slides to each new note (0 .. 2 s)", "text");
    knob (bend, row::bend, "BEND", "BEND: the pitch wheel's reach (0 .. 12 semitones)", "text");
    choice (wheelDest, row::wheelDest, "WHEEL DEST: where the mod wheel goes");
    knob (wheelAmount, row::wheelAmount, "WHEEL", "WHEEL AMOUNT: how far the mod wheel moves its DEST, either way", "text");
    makeBipolar (wheelAmount);
    knob (tempo, row::tempo, "TEMPO", "TEMPO: the app's own clock (in a DAW, TORVELLA follows the song)", "text");
}

void VuroTorvellaEditor::bindEffects()
{
    toggle (tapsOn, row::tapsOn,
            "TAPS: on / off (OFF keeps every setting). Three taps in time with the song: 1 leans left, 2 right, 3 in the middle, "
            "and feeds back",
            "roll");
    for (int t = 0; t < 3; ++t)
    {
        // The tap's index is added to the first row of each kind, so the three TIME rows must be
        // neighbours, and so must the three level rows. With t = 2 the tap is labelled TAP 3 and
        // takes tap1Time + 2 and tap1Level + 2. Time and level are bound tap by tap, so the
        // children alternate between them.
        const juce::String n (t + 1);
        choice (tapTimes[(size_t) t], row::tap1Time + t, "TAP " + n + " TIME: in time with the song");
        knob (tapLevels[(size_t) t], row::tap1Level + t, "TAP " + n, "TAP " + n + ": its level", "roll");
    }
    knob (tapsFeedback, row::tapsFeedback, "FEEDBACK", "TAPS FEEDBACK: tap 3 back into the line", "roll");
    knob (tapsTone, row::tapsTone, "TONE", "TAPS TONE: each pass round gets darker", "roll");

    toggle (echoOn, row::echoOn, "ECHO: on / off. The suite's echo (TAPE, DIGITAL, BUCKET, REVERSE), as every VURO product", "roll");
    choice (echoType, row::echoType,
            "ECHO TYPE: TAPE (wow, it darkens), DIGITAL (clean), BUCKET (a bucket brigade: dark and grainy), REVERSE");
    choice (echoTime, row::echoTime, "ECHO TIME: in time with the song");
    knob (echoFeedback, row::echoFeedback, "FEEDBACK", "ECHO FEEDBACK", "roll");
    knob (echoLevel, row::echoLevel, "LEVEL", "ECHO LEVEL", "roll");
    toggle (spaceOn, row::spaceOn, "SPACE: on / off. The suite's space (HALL, ROOM, PLATE, SPRING, SHIMMER, CLOUD)", "roll");
    choice (spaceType, row::spaceType, "SPACE TYPE: HALL, ROOM, PLATE, SPRING, SHIMMER, CLOUD");
    knob (spaceSize, row::spaceSize, "SIZE", "SPACE SIZE", "roll");
    knob (spaceDecay, row::spaceDecay, "DECAY", "SPACE DECAY (0.2 .. 30 s)", "roll");
    knob (spaceLevel, row::spaceLevel, "LEVEL", "SPACE LEVEL", "roll");

    knob (spread, row::spread, "SPREAD",
          "SPREAD: OSC 1 and WAVE 3 lean left, OSC 2 and WAVE 4 right: the two filters get different sounds", "text");
    knob (width, row::width, "WIDTH", "WIDTH: TORVELLA from mono (0) to extra wide (200 %)", "text");
    knob (output, row::output, "OUT", "OUT: the level of everything that leaves TORVELLA", "text");
    // The tip lists the three knobs bound just above. If a control joins or leaves THE MIXER, this
    // text has to follow.
    toggle (mixLock, row::mixLock, "MIX LOCK: on = loading a preset leaves THE MIXER as it is (SPREAD, WIDTH, OUT)", "pill");
}

void VuroTorvellaEditor::bindBalunda()
{
    toggle (balundaOn, row::balundaOn,
            "BALUNDA: ON = the sound crosses between SHORES (A is the knobs now, B .. H are presets you took). THE MIXER and the "
            "LFOs never cross. Every knob's lit ring shows what is heard. OFF = the knobs alone; the shores stay",
            "roll");
    choice (balundaRoute, row::balundaRoute, "ROUTE: how many shores the ferry visits, in order (A, B, C ...)");
    choice (balundaCrossing, row::balundaCrossing,
            "CROSSING: how long one shore-to-shore trip takes when you send the ferry. CUT = at once");
    toggle (balundaTide, row::balundaTide, "TIDE: the ferry crosses on its own, locked to the song", "roll");
    choice (balundaTideRate, row::balundaTideRate, "TIDE RATE: how long one tide takes");
    choice (balundaTideShape, row::balundaTideShape, "TIDE SHAPE: SINE, RAMP, STEP, HOLD");
    toggle (balundaPad, row::balundaPad,
            "PAD: the shores on a square instead of a line. Corners W (the knobs), X (B), Y (C), Z (D): drag the puck", "pill");
    knob (balundaPadX, row::balundaPadX, {}, "PAD X: the puck toward X (and Z). MIDI-learn it to play the pad from your controller",
          "text");
    // Set after knob(), so the straight slider is the style that stays, whatever the binding
    // chose. The two sliders are the puck's axes: by the tips, X alone at full is corner X (shore
    // B), Y alone is corner Y (C), both are Z (D), and neither is W, the knobs.
    balundaPadX.setSliderStyle (juce::Slider::LinearHorizontal);
    knob (balundaPadY, row::balundaPadY, {}, "PAD Y: the puck toward Y (and Z)", "text");
    balundaPadY.setSliderStyle (juce::Slider::LinearVertical);
    knob (balundaPos, row::balundaPos, "FERRY", "BALUNDA: where the ferry goes, from shore A to the last shore of the route", "roll");

    pillButton (keepButton, "KEEP: the blend you hear becomes the knobs (one undo step); the ferry rests at A");
    content.addAndMakeVisible (keepButton);

    // The strip has no message line of its own to write to here: its texts go to say(), which
    // stepPreset() uses too. The callback is in place before the strip is shown.
    balundaStrip.status = [this] (const juce::String& text) { say (text); };
    content.addAndMakeVisible (balundaStrip);
}

void VuroTorvellaEditor::bindLfos()
{
    // Each pass binds one whole LFO, so the children stay grouped by LFO. The row functions take
    // the signed l and the arrays the size_t copy; with l = 1 the switch is lfoOn[1] on row::lfoOn
    // (1), and its tip reads LFO 2.
    for (int l = 0; l < row::numLfos; ++l)
    {
        const auto i = (size_t) l;
        toggle (lfoOn[i], row::lfoOn (l),
                "LFO " + juce::String (l + 1)
                    + ": on / off (OFF keeps every setting). It moves its TARGET, locked to the song, on top of the knob",
                "roll");
        choice (lfoWave[i], row::lfoWave (l), "WAVE: SINE, TRIANGLE, SQUARE, SAW, RAMP; RANDOM (held), DRIFT (wandered between)");
        choice (lfoRate[i], row::lfoRate (l), "RATE: how long one cycle takes, in time with the song (1/32 .. 16 BARS)");
        choice (lfoTarget[i], row::lfoTarget (l), "TARGET: the knob this LFO moves. Two LFOs on one knob add up");
        knob (lfoDepth[i], row::lfoDepth (l), "DEPTH", "DEPTH: how far it moves the knob, either way", "roll");
        makeBipolar (lfoDepth[i]);
        // The scope has no parameter row, so no binding call adds it to the canvas. It comes last
        // in its LFO's group.
        content.addAndMakeVisible (lfoScopes[i]);
    }
}
