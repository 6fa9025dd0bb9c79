#include "processor/VuroTorvellaProcessor.h"

#include "params/MainRows.h"
#include "processor/HistoryNames.h"

namespace
{
// A recall brings back these rows: the four winds, MACRO 1 and 2 and the eight MORPH
// sources. THE TORVELLA's rows before them always stay as they are.
constexpr int kFirstWindRow = vuro::torvella::row::firstWind;
constexpr int kLastWindRow = vuro::torvella::row::lastRow;

int slotIndex (int index)
{
    return juce::jlimit (0, VuroTorvellaProcessor::numVariations - 1, index);
}
} // namespace

//==============================================================================
void VuroTorvellaProcessor::selectVariation (int n)
{
    if (n < 0 || n >= numVariations || n == currentVariation)
        return;

    const auto before = variations;
    const int indexBefore = currentVariation;
    auto work = variations;

    // The slot being left keeps the sound as it is now, edits included.
    Variation now { {}, rack };
    for (int i = 0; i < numParams; ++i)
        now.values[(size_t) i] = plainValue (i);

    work[(size_t) slotIndex (currentVariation)] = now;

    // An empty slot starts as a copy of the sound being left.
    auto& chosen = work[(size_t) n];
    if (! chosen.has_value())
        chosen = now;

    const Variation recalled = *chosen;

    auto values = now.values;
    for (int i = kFirstWindRow; i <= kLastWindRow; ++i)
        values[(size_t) i] = recalled.values[(size_t) i];

    const auto rackBefore = rack;
    setValues (values, vuro::torvella::HistoryNames::name ("VARIATION " + juce::String (n + 1)));

    // The slots are stored before the recalled rack is published, and so recorded before its
    // rack step: each publish (the switch itself, its undo and its redo) then finds the rack
    // being left in a slot, and its samples stay in the cache for the way back rather than
    // being let go as spares.
    variations = std::move (work);
    currentVariation = n;
    addVariationsStep (before, indexBefore);

    // A recalled rack that is the same as the current one is left alone: nothing to compile,
    // and the current next-id counters stay as undo will find them.
    if (! (recalled.rack == rack))
    {
        replaceRack (recalled.rack);
        addRackStep (rackBefore, rack);
    }

    forgetPreRoll();
}

void VuroTorvellaProcessor::addVariationsStep (const std::array<std::optional<Variation>, numVariations>& before,
                                               int indexBefore)
{
    using Slots = std::array<std::optional<Variation>, numVariations>;

    // Records slots the caller has already set: performing installs `after`, which they hold
    // already, so the first perform needs no skipping.
    struct Swap : juce::UndoableAction
    {
        Swap (VuroTorvellaProcessor& owner, const Slots& slotsBefore, int currentBefore, const Slots& slotsAfter, int currentAfter)
            : processor (owner),
              before (slotsBefore),
              after (slotsAfter),
              indexBefore (currentBefore),
              indexAfter (currentAfter)
        {
        }

        bool perform() override
        {
            processor.variations = after;
            processor.currentVariation = slotIndex (indexAfter);
            return true;
        }

        bool undo() override
        {
            processor.variations = before;
            processor.currentVariation = slotIndex (indexBefore);
            return true;
        }

        VuroTorvellaProcessor& processor;
        const Slots before;
        const Slots after;
        const int indexBefore;
        const int indexAfter;
    };

    undoManager.perform (new Swap (*this, before, indexBefore, variations, currentVariation));
}
