#include "ui/views/TorvellaView.h"

#include "ui/look/LookAndFeel.h"

namespace vuro::torvella::ui
{
TorvellaView::TorvellaView (VuroTorvellaProcessor& processorToShow) : processor (processorToShow)
{
    juce::ignoreUnused (processor);
}

void TorvellaView::pickLane (int lane)
{
    shownLane = juce::jlimit (0, 3, lane);
    if (onLane)
        onLane (shownLane);
    repaint();
}

void TorvellaView::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    LookAndFeel::drawField (g, area, false);

    if (meltText)
    {
        g.setColour (currentPalette().ink);
        g.setFont (LookAndFeel::data (12.0f));
        g.drawText (meltText(), area.reduced (12.0f, 8.0f), juce::Justification::topLeft, true);
    }
}
} // namespace vuro::torvella::ui
