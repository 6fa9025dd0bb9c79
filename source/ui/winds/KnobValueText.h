#pragma once

#include <juce_core/juce_core.h>

namespace vuro::tolvane::ui
{
/** How a module knob's value reads in DI RAZUR, with its unit: the knob `knob` (an index above
    11 reads knob 11) of a module of `type` standing at `value`. The OSC's WAVE reads as the
    wave name of its mode, `oscMode` with its fraction dropped. Choices and stepped knobs land
    on the nearest whole number, a half on the even one. */
juce::String knobValueText (int type, int knob, float value, float oscMode);
} // namespace vuro::tolvane::ui
