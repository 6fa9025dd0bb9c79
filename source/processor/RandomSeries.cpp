#include "processor/VuroTorvellaProcessor.h"

#include "presets/SoundRoll.h"
#include "processor/HistoryNames.h"

// A series of RANDOM rolls keeps the sound from before its first roll, so that ORIGINAL can
// bring it back and BACK TO RANDOM the roll again. Each roll and each flip is one undo step;
// undo moves the sound but not the series.

//==============================================================================
void VuroTorvellaProcessor::applyRoll (const juce::StringArray& keys, float amount, int page)
{
    // Rolling while the original is heard starts a new series from that original.
    if (! preRollValues.has_value() || showingPreRoll)
    {
        preRollValues = currentValues();
        preRollHeld = held;
        preRollRack = rack;
    }

    auto values = currentValues();
    auto newRack = rack;
    vuro::torvella::rollSound (values, newRack, keys, amount, random, page);

    // The values and the rack land in the one transaction setValues opens.
    const auto before = rack;
    setValues (values, vuro::torvella::HistoryNames::name ("RANDOM  " + keys.joinIntoString (" ")));
    if (newRack != before)
    {
        replaceRack (newRack);
        addRackStep (before, rack);
    }

    rollValues = values;
    rollHeld = held;
    rollRack = rack;
    showingPreRoll = false;
}

void VuroTorvellaProcessor::flipOriginal()
{
    if (! preRollValues.has_value())
        return;

    const auto heldBefore = held;
    const auto rackBefore = rack;

    if (showingPreRoll)
    {
        setValues (rollValues, vuro::torvella::HistoryNames::name ("BACK TO RANDOM"));
        held = rollHeld;
        replaceRack (rollRack);
    }
    else
    {
        // What the user made of the roll is what BACK TO RANDOM brings back.
        rollValues = currentValues();
        rollHeld = held;
        rollRack = rack;
        setValues (*preRollValues, vuro::torvella::HistoryNames::name ("ORIGINAL"));
        held = preRollHeld.value_or (held);
        if (preRollRack.has_value())
            replaceRack (*preRollRack);
    }

    addRackStep (rackBefore, rack);
    addHeldStep (heldBefore);
    showingPreRoll = ! showingPreRoll;
}
