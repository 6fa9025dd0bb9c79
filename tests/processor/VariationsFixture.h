#pragma once

#include "NamedChangesFixture.h"

#include <optional>

namespace vt::test::processor
{
using Slots = std::array<std::optional<VuroTorvellaProcessor::Variation>, VuroTorvellaProcessor::numVariations>;

/** The first difference between two sets of variation slots (values as the parameter state
    keeps them, racks with their next-id counters), or success. */
inline ::testing::AssertionResult sameSlots (const Slots& a, const Slots& b)
{
    for (size_t s = 0; s < a.size(); ++s)
    {
        if (a[s].has_value() != b[s].has_value())
            return ::testing::AssertionFailure() << "slot " << s << " is filled in one only";

        if (! a[s].has_value())
            continue;

        const auto same = sameSound ({ a[s]->values, a[s]->rack, {} }, { b[s]->values, b[s]->rack, {} });
        if (! same)
            return ::testing::AssertionFailure() << "slot " << s << ": " << same.message();
    }

    return ::testing::AssertionSuccess();
}

/** Everything a variation or preset step may have to bring back. */
struct Whole
{
    Sound sound;
    Slots slots;
    int current = 0;
};

inline ::testing::AssertionResult sameWhole (const Whole& a, const Whole& b)
{
    if (a.current != b.current)
        return ::testing::AssertionFailure() << "current variation " << a.current << " vs " << b.current;

    if (const auto same = sameSound (a.sound, b.sound); ! same)
        return same;

    return sameSlots (a.slots, b.slots);
}

/** A processor whose parameter tree has been written once and whose history and counters
    start empty, with helpers to make sounds that differ in chosen rows. */
class VariationsFixture : public NamedChangesFixture
{
protected:
    VariationsFixture()
    {
        parameterTimerTick();
        processor->undoManager.clearUndoHistory();
        events.clear();
        hookCalls = 0;
    }

    /** A legal value of `row` at `fraction` of its range; whole numbers for stepped rows. */
    static float valueAt (int row, float fraction)
    {
        const auto& spec = vuro::torvella::getParamSpec (row);
        const float value = spec.min + fraction * (spec.max - spec.min);
        return spec.kind == vuro::ParamRow::continuous ? value : std::round (value);
    }

    /** `row` set the way the parameter object keeps it (after its own 0..1 conversion). */
    float storable (int row, float value) const
    {
        const auto* p = processor->params[(size_t) row];
        return p->convertFrom0to1 (p->convertTo0to1 (value));
    }

    /** The current values with `rows` moved to `fraction` of their ranges, set as one step. */
    void setRows (const std::vector<int>& rows, float fraction, const juce::String& label = "EDIT")
    {
        auto values = plainValues();
        for (int row : rows)
            values[(size_t) row] = valueAt (row, fraction);
        processor->setValues (values, stepName (label));
    }

    /** The default rack with SUR's filter moved `by` cells. */
    static vuro::tolvane::Rack movedRack (float by)
    {
        auto rack = vuro::tolvane::makeDefaultRack();
        rack.patches[1].modules[5].x += by;
        return rack;
    }

    Whole whole() const { return { sound(), processor->variations, processor->currentVariation }; }

    void rememberPreRoll()
    {
        processor->preRollValues = plainValues();
        processor->showingPreRoll = true;
    }

    bool preRollDropped() const { return ! processor->preRollValues.has_value() && ! processor->showingPreRoll; }
};
} // namespace vt::test::processor
