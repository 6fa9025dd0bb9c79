/*
 * Turns target ids and action numbers into display text by testing the id ranges from low to high;
 * the processor's two methods only forward to these functions.
 */
#include "processor/MidiTargets.h"

#include "pad/Letters.h"
#include "params/MainParams.h"
#include "processor/VuroTorvellaProcessor.h"

namespace vuro::midi
{
juce::String actionName (int action)
{
    return isKnownAction (action) ? juce::String (kActionNames[(size_t) action]) : juce::String();
}

juce::String describeTarget (int target)
{
    if (target >= 0 && target < kNumParamTargets)
        return torvella::getParamSpec (target).name.toUpperCase();

    // Target 616 becomes axis 1 here. Ids 619 to 99999 fit no range and fall through to the empty
    // string.
    if (target >= kFirstPadAxis && target < kNumTargets)
        return "WXYZ " + pad::axisLetter (target - kFirstPadAxis);

    // Subtracting first: a target near the top of int must not overflow on the way.
    if (target >= kFirstAction)
        return actionName (target - kFirstAction);

    return {};
}
} // namespace vuro::midi

//==============================================================================
juce::String VuroTorvellaProcessor::describeMidiTarget (int target) const
{
    return vuro::midi::describeTarget (target);
}

juce::String VuroTorvellaProcessor::getMidiActionName (int n)
{
    return vuro::midi::actionName (n);
}
