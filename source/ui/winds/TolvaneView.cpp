#include "ui/winds/TolvaneView.h"

#include "ui/look/LookAndFeel.h"

namespace vuro::torvella::ui
{
TolvaneView::TolvaneView (VuroTorvellaProcessor& processorToShow) : processor (processorToShow)
{
    juce::ignoreUnused (processor);
}

void TolvaneView::paint (juce::Graphics& g)
{
    LookAndFeel::drawField (g, getLocalBounds().toFloat(), false);
}
} // namespace vuro::torvella::ui
