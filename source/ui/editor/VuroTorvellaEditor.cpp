#include "ui/editor/VuroTorvellaEditor.h"

#include "processor/VuroTorvellaProcessor.h"

VuroTorvellaEditor::VuroTorvellaEditor (VuroTorvellaProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      processor (owner)
{
    processor.onNotice = [this] (const juce::String& text) { say (text); };
    processor.onRackChanged = [this] { ++rackChanges; repaint(); };
    processor.onShowLane = [this] (int lane) { shownLane = lane; repaint(); };

    setSize (defaultWidth, defaultHeight);
}

VuroTorvellaEditor::~VuroTorvellaEditor()
{
    processor.onNotice = nullptr;
    processor.onRackChanged = nullptr;
    processor.onShowLane = nullptr;
}

void VuroTorvellaEditor::say (const juce::String& text)
{
    status = text;
    statusAtMs = juce::Time::getMillisecondCounter();
    repaint();
}

void VuroTorvellaEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff15171a));

    auto area = getLocalBounds().reduced (32);

    g.setColour (juce::Colour (0xffe8e2d6));
    g.setFont (juce::Font (40.0f, juce::Font::bold));
    g.drawText (processor.getName(), area.removeFromTop (56), juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (0xff9a968e));
    g.setFont (juce::Font (16.0f));
    g.drawText ("VELLMOR", area.removeFromTop (28), juce::Justification::centredLeft, false);

    area.removeFromTop (24);
    g.setColour (juce::Colour (0xffe8e2d6));
    g.setFont (juce::Font (20.0f));
    g.drawText ("SOUND  |  " + processor.held.presetName, area.removeFromTop (32), juce::Justification::centredLeft, true);

    auto statusArea = area.removeFromBottom (32);
    g.setColour (juce::Colour (0xff2a2d32));
    g.fillRect (statusArea.expanded (8, 4));
    g.setColour (juce::Colour (0xffd8a24a));
    g.setFont (juce::Font (16.0f));
    g.drawText (status, statusArea, juce::Justification::centredLeft, true);
}
