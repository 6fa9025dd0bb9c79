#include "processor/VuroTorvellaProcessor.h"

#include "params/MainRows.h"
#include "processor/HistoryNames.h"

namespace
{
constexpr int kHoldRow = vuro::torvella::row::hold;   // notes keep sounding after their keys are let go
} // namespace

//==============================================================================
void VuroTorvellaProcessor::addHeldStep (const Held& before)
{
    // Records a change of the held sound that the caller has already made; it joins the step
    // of whatever changed the sound. Nothing is published: the editor reads `held` itself.
    struct HeldSwap : juce::UndoableAction
    {
        HeldSwap (VuroTorvellaProcessor& owner, const Held& from, const Held& to)
            : processor (owner), before (from), after (to)
        {
        }

        bool perform() override
        {
            if (skipFirst)
            {
                skipFirst = false;   // the processor already holds `after`
                return true;
            }

            processor.held = after;
            return true;
        }

        bool undo() override
        {
            processor.held = before;
            return true;
        }

        VuroTorvellaProcessor& processor;
        const Held before;
        const Held after;
        bool skipFirst = true;
    };

    undoManager.perform (new HeldSwap (*this, before, held));
}

void VuroTorvellaProcessor::toggleHold()
{
    const bool turnOn = plainValue (kHoldRow) < 0.5f;

    beginNamedStep (vuro::torvella::HistoryNames::name (turnOn ? "HOLD  ON" : "HOLD  OFF"));
    setParameterPlain (kHoldRow, turnOn ? 1.0f : 0.0f);
}
