#include "processor/VuroTorvellaProcessor.h"

#include "params/MainRows.h"
#include "presets/FactoryBank.h"
#include "processor/HistoryNames.h"

#include <array>

namespace
{
// Performance rows a preset load keeps from the sound being played, and when.
enum class Keep
{
    always,         // HOLD, MIX LOCK, TEMPO: how the user plays, not the sound
    underMixLock,   // SPREAD, WIDTH, OUT: kept while MIX LOCK is on
    ferry           // the ferry's ten rows: an INIT preset clears them, every other sound keeps them
};

struct KeptRow
{
    int index;
    Keep when;
};

namespace row = vuro::torvella::row;

constexpr std::array<KeptRow, 16> kKeptRows { {
    { row::hold, Keep::always },
    { row::mixLock, Keep::always },
    { row::tempo, Keep::always },
    { row::spread, Keep::underMixLock },
    { row::width, Keep::underMixLock },
    { row::output, Keep::underMixLock },
    { row::balundaOn, Keep::ferry },
    { row::balundaPos, Keep::ferry },
    { row::balundaRoute, Keep::ferry },
    { row::balundaTide, Keep::ferry },
    { row::balundaTideRate, Keep::ferry },
    { row::balundaTideShape, Keep::ferry },
    { row::balundaCrossing, Keep::ferry },
    { row::balundaPad, Keep::ferry },
    { row::balundaPadX, Keep::ferry },
    { row::balundaPadY, Keep::ferry },
} };

bool inBank (int index)
{
    // Taken as unsigned, a negative index is past the end too.
    return (size_t) index < vuro::torvella::getFactoryPresets().size();
}
} // namespace

//==============================================================================
int VuroTorvellaProcessor::getNumPrograms()
{
    return (int) vuro::torvella::getFactoryPresets().size();
}

int VuroTorvellaProcessor::getCurrentProgram()
{
    return held.factory;
}

void VuroTorvellaProcessor::setCurrentProgram (int index)
{
    // A host that sets the program it already has must not throw away the user's edits.
    if (index != held.factory)
        loadFactoryPreset (index);
}

const juce::String VuroTorvellaProcessor::getProgramName (int index)
{
    if (! inBank (index))
        return {};

    return vuro::torvella::getFactoryPresets()[(size_t) index].name;
}

void VuroTorvellaProcessor::changeProgramName (int, const juce::String&)
{
    // Factory names are fixed.
}

//==============================================================================
void VuroTorvellaProcessor::keepPlayingRows (Values& values, bool keepFerry) const
{
    const bool mixLocked = plainValue (row::mixLock) >= 0.5f;

    for (const auto& kept : kKeptRows)
    {
        const bool keep = kept.when == Keep::always
                       || (kept.when == Keep::underMixLock && mixLocked)
                       || (kept.when == Keep::ferry && keepFerry);
        if (keep)
            values[(size_t) kept.index] = plainValue (kept.index);
    }
}

void VuroTorvellaProcessor::loadFactoryPreset (int index)
{
    if (! inBank (index))
        return;

    const auto& preset = vuro::torvella::getFactoryPresets()[(size_t) index];
    const Held heldBefore = held;

    Values values = preset.values;
    keepPlayingRows (values, preset.category != "INIT");

    const auto rackBefore = rack;
    const auto slotsBefore = variations;
    const int variationBefore = currentVariation;

    // Opens the step that the rack, variation and held changes below join.
    setValues (values, vuro::torvella::HistoryNames::name ("PRESET  " + preset.name));

    // The same rack is left alone: nothing to compile, and undo finds the next-id counters
    // as they were.
    if (! (preset.rack == rack))
    {
        replaceRack (preset.rack);
        addRackStep (rackBefore, rack);
    }

    for (auto& slot : variations)
        slot.reset();
    currentVariation = 0;
    addVariationsStep (slotsBefore, variationBefore);

    held = { preset.name, index };
    addHeldStep (heldBefore);

    forgetPreRoll();
}
