#include "ui/views/BalundaStrip.h"

#include "ui/look/LookAndFeel.h"

namespace vuro::torvella::ui
{
BalundaStrip::BalundaStrip (VuroTorvellaProcessor& processorToShow) : processor (processorToShow)
{
    juce::ignoreUnused (processor);
    setTooltip ("THE SHORES. A is always the knobs. Click B .. H to take a preset (or the knobs as they are now) as a shore. "
                "Drag along the line to send the ferry between them: the sound crosses, the knobs never move. Shores live "
                "in the song, not in presets");
}

void BalundaStrip::paint (juce::Graphics& g)
{
    LookAndFeel::drawField (g, getLocalBounds().toFloat(), false);
}
} // namespace vuro::torvella::ui
