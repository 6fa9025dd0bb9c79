#include "ui/editor/VuroTorvellaEditor.h"

#include "params/LayerParams.h"
#include "processor/VuroTorvellaProcessor.h"

// The page switch (THE TORVELLA page or a wind's page, FRONT or DI RAZUR), the shown lane and
// the status line.

void VuroTorvellaEditor::say (const juce::String& text)
{
    statusText = text;
    statusAtMs = juce::Time::getMillisecondCounter();
    content.repaint (240, 48, 720, 16);
}

void VuroTorvellaEditor::showPage (int p)
{
    page = juce::jlimit (-1, 3, p);
    processor.shownPage = page;
    if (page >= 0)
        processor.focusLayer = page;

    for (auto* c : torvellaControls)
        c->setVisible (page == -1);
    for (auto* c : windControls)
        c->setVisible (false);
    for (int chip = 0; chip < (int) layerChips.size(); ++chip)
        layerChips[(size_t) chip].chip.setToggleState (chip == page + 1, juce::dontSendNotification);

    if (page == -1)
    {
        showLane (shownLane);
        if (morphEdit)
            morphEditButton.setToggleState (false, juce::sendNotificationSync);
    }
    else
    {
        for (juce::Component* c : { static_cast<juce::Component*> (&frontTab), static_cast<juce::Component*> (&rackTab),
                                    static_cast<juce::Component*> (&morphEditButton), static_cast<juce::Component*> (&morphClearButton) })
            c->setVisible (true);
        for (auto& knob : macroKnobs)
            knob.setVisible (true);
        for (size_t g = 0; g < morphButtons.size(); ++g)
        {
            morphButtons[g].setVisible (true);
            sourceBoxes[g].setVisible (true);
            variationButtons[g].setVisible (true);
        }

        auto& front = fronts[(size_t) page];
        for (auto* c : windCards[(size_t) page].parts)
            c->setVisible (! rackMode);
        for (auto* c : front.all)
            c->setVisible (! rackMode);
        keysStrip.setVisible (true);
        tolvaneView.setVisible (! rackMode);
        rackViewport.setVisible (rackMode);
        frontTab.setToggleState (! rackMode, juce::dontSendNotification);
        rackTab.setToggleState (rackMode, juce::dontSendNotification);

        tolvaneView.layer = page;
        rackView.layer = page;
        tolvaneView.repaint();
        rackView.repaint();
        front.lastOscMode = -1;
    }

    layoutContent();
    content.repaint();
}

void VuroTorvellaEditor::showRack (bool on)
{
    rackMode = on;
    showPage (page);
    if (on && page >= 0)
        say ("DI RAZUR  |  " + juce::String (vuro::tolvane::kWindNames[(size_t) page])
             + "  |  RIGHT-CLICK THE FLOOR TO ADD A MODULE, DRAG AN OUTPUT TO AN INPUT");
}

void VuroTorvellaEditor::showLane (int lane)
{
    shownLane = juce::jlimit (0, 3, lane);
    if (torvellaView.getShownLane() != shownLane)
        torvellaView.pickLane (shownLane);
    stepKeys.lane = shownLane;
    stepKeys.repaint();
}
