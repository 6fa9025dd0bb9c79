#include "processor/VuroTorvellaProcessor.h"

#include "params/Destinations.h"
#include "params/MainRows.h"
#include "processor/MidiMap.h"
#include "processor/MidiTargets.h"

#include <array>

// What the timer does with the marks the audio thread leaves in the MIDI map: parameters moved
// by controllers, a link just learned, one queued action, one queued program change. Message
// thread only.
namespace
{
using Processor = VuroTorvellaProcessor;
namespace row = vuro::torvella::row;

/** Tells the user, when an editor listens; the work is done either way. */
void say (const Processor& p, const juce::String& text)
{
    if (p.onNotice)
        p.onNotice ("MIDI  |  " + text);
}

/** The learned link works from now on; only the file that keeps it for the next run failed. */
const char* const kFileNotWritten = vuro::MidiMap::fileNotWritten;

bool isOn (const Processor& p, int index)
{
    return p.raw[(size_t) index]->load() > 0.5f;
}

/** Position `step` places away from `from` in a ring of `count`, `from` clamped into it first
    (a held sound from an old state may name any index). */
int around (int from, int step, int count)
{
    const int start = juce::jlimit (0, count - 1, from);
    return (start + step + count) % count;
}

/** Rows whose lane destination is found by its name rather than by its row: the pitch rows
    are moved by their oscillator's PITCH destination, and TAPS LEVEL moves all three taps. */
struct NamedDest
{
    int row;
    const char* name;
};

constexpr std::array<NamedDest, 6> kNamedDests { {
    { row::osc1Pitch, "OSC 1 PITCH" },
    { row::osc2Pitch, "OSC 2 PITCH" },
    { row::wave3Pitch, "WAVE 3 PITCH" },
    { row::wave4Pitch, "WAVE 4 PITCH" },
    { row::tap2Level, "TAPS LEVEL" },
    { row::tap3Level, "TAPS LEVEL" },
} };
} // namespace

//==============================================================================
void VuroTorvellaProcessor::runMidi()
{
    if (midiMap == nullptr)
        return;

    auto& map = *midiMap;

    // The parameters controllers moved on the audio thread: their state, tree, controls and
    // host follow now, before an action reads or records them.
    map.announceMoves();

    // 1. A learn: the link is in place before it is marked, so the file written now holds it.
    const auto learned = map.takeLearned();
    const bool saved = ! learned.has_value() || map.saveDefault();
    const int program = map.takeProgram();
    const int action = map.takeAction();

    if (learned.has_value())
    {
        // A slot forgotten since it was learned links nothing: there is no learn to announce.
        const auto target = describeMidiTarget (learned->target);
        juce::String line;
        if (target.isNotEmpty())
            line = target + "  <  CC " + juce::String (learned->cc) + ", CHANNEL " + juce::String (learned->channel);

        if (! saved)
            line = line.isEmpty() ? juce::String (kFileNotWritten) : line + "  |  " + kFileNotWritten;

        if (line.isNotEmpty())
            say (*this, line);
    }

    // 2. A program change: that factory preset, loaded again even when it is the one shown.
    if (program >= 0 && program < getNumPrograms())
    {
        loadFactoryPreset (program);
        say (*this, "PROGRAM " + juce::String (program) + "  |  " + held.presetName.toUpperCase());
    }

    // 3. An action.
    switch (action)
    {
        case vuro::midi::random:
            rollRequested = true;   // the editor's timer rolls the RANDOM dock
            break;

        case vuro::midi::nextPreset:
        case vuro::midi::previousPreset:
            loadFactoryPreset (around (held.factory, action == vuro::midi::nextPreset ? 1 : -1, getNumPrograms()));
            say (*this, held.presetName.toUpperCase());
            break;

        case vuro::midi::hold:
            toggleHold();
            say (*this, isOn (*this, row::hold) ? "HOLD  |  THE NOTES STAY" : "HOLD OFF  |  THE NOTES LET GO");
            break;

        case vuro::midi::tide:
            // Like a switch turned by hand: a gesture, and no undo step of its own.
            setParameterPlain (row::balundaTide, isOn (*this, row::balundaTide) ? 0.0f : 1.0f);
            say (*this, isOn (*this, row::balundaTide) ? "TIDE ON" : "TIDE OFF");
            break;

        case vuro::midi::nextVariation:
        case vuro::midi::previousVariation:
            selectVariation (around (currentVariation, action == vuro::midi::nextVariation ? 1 : -1, numVariations));
            say (*this, "VARIATION " + juce::String (currentVariation + 1));
            break;

        default:
            break;   // none queued, or a number no action has
    }
}

//==============================================================================
int VuroTorvellaProcessor::destForParam (int index)
{
    namespace tv = vuro::torvella;

    for (const auto& named : kNamedDests)
        if (named.row == index)
            return tv::findDest (named.name);

    for (int d = 0; d < tv::kNumDests; ++d)
    {
        const auto& dest = tv::kDests[(size_t) d];
        if (dest.kind == tv::destRow && dest.index == index)
            return d;
        if (dest.kind == tv::destLaneAmount && row::laneAmount (juce::jlimit (0, row::numLanes - 1, dest.index)) == index)
            return d;
    }

    return -1;
}
