#include "processor/VuroTorvellaProcessor.h"

#include "params/MainParams.h"
#include "processor/HistoryNames.h"

#include <cmath>

// The shores B to H the ferry crosses between: kept here as plain values, handed to the audio
// thread as normalised ones. The conversion calls the parameter objects, so it happens here,
// outside the ferry's lock; under the lock there is only a copy of one shore's rows.

//==============================================================================
void VuroTorvellaProcessor::putShores (const ShoreSlots& slots)
{
    shores = slots;

    for (int i = 1; i < numShores; ++i)
    {
        const auto& shore = shores[(size_t) i];
        if (! shore.has_value())
        {
            vuro::balunda::withdrawShore (ferry, i);
            continue;
        }

        // A value that is no number would blend into every row it meets: it stands for the
        // row's default instead.
        Values normalised {};
        for (int r = 0; r < numParams; ++r)
        {
            const float plain = shore->values[(size_t) r];
            const float usable = std::isfinite (plain) ? plain : vuro::torvella::getParamSpec (r).def;
            normalised[(size_t) r] = params[(size_t) r]->convertTo0to1 (usable);
        }

        vuro::balunda::offerShore (ferry, i, normalised);
    }
}

void VuroTorvellaProcessor::changeShores (const ShoreSlots& slots, const juce::String& label)
{
    beginNamedStep (vuro::torvella::HistoryNames::name (label));
    addShoresStep (slots);
}

void VuroTorvellaProcessor::addShoresStep (const ShoreSlots& slots)
{
    // Holds the whole set of slots before and after: performing installs `after`, which is
    // also what the first perform is for, so nothing is skipped.
    struct ShoresSwap : juce::UndoableAction
    {
        ShoresSwap (VuroTorvellaProcessor& owner, const ShoreSlots& from, const ShoreSlots& to)
            : processor (owner), before (from), after (to)
        {
        }

        bool perform() override
        {
            processor.putShores (after);
            return true;
        }

        bool undo() override
        {
            processor.putShores (before);
            return true;
        }

        VuroTorvellaProcessor& processor;
        const ShoreSlots before;
        const ShoreSlots after;
    };

    undoManager.perform (new ShoresSwap (*this, shores, slots));
}
