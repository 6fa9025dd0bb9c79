#include "ui/editor/VuroTorvellaEditor.h"

#include "processor/VuroTorvellaProcessor.h"

using vuro::torvella::LookAndFeel;

VuroTorvellaEditor::VuroTorvellaEditor (VuroTorvellaProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      processor (owner)
{
    setLookAndFeel (&lookAndFeel);
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    processor.onNotice = [this] (const juce::String& text) { say (text); };
    processor.onRackChanged = [this] { ++rackChanges; repaint(); };
    processor.onShowLane = [this] (int lane) { shownLane = lane; repaint(); };

    setSize (defaultWidth, defaultHeight);
}

juce::AudioProcessorEditor* VuroTorvellaEditor::make (VuroTorvellaProcessor& owner)
{
    return new VuroTorvellaEditor (owner);
}

VuroTorvellaEditor::~VuroTorvellaEditor()
{
    processor.onNotice = nullptr;
    processor.onRackChanged = nullptr;
    processor.onShowLane = nullptr;

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void VuroTorvellaEditor::say (const juce::String& text)
{
    status = text;
    statusAtMs = juce::Time::getMillisecondCounter();
    repaint();
}

void VuroTorvellaEditor::paint (juce::Graphics& g)
{
    const auto& p = vuro::torvella::currentPalette();
    g.fillAll (p.window);

    auto area = getLocalBounds().reduced (24).toFloat();

    g.setColour (p.ink);
    g.setFont (LookAndFeel::heading (30.0f));
    g.drawText (processor.getName(), area.removeFromTop (44), juce::Justification::centredLeft, false);

    g.setColour (p.dimText);
    g.setFont (LookAndFeel::data (13.0f));
    g.drawText ("VELLMOR", area.removeFromTop (20), juce::Justification::centredLeft, false);

    area.removeFromTop (18);
    const auto statusArea = area.removeFromBottom (28);
    const auto sound = area.removeFromTop (area.getHeight() - 16);

    LookAndFeel::drawPanel (g, sound, "01 SOUND", true);
    g.setColour (p.ink);
    g.setFont (LookAndFeel::font (22.0f));
    g.drawText (processor.held.presetName, sound.reduced (16, 0).withTrimmedTop (34).withHeight (32),
                juce::Justification::centredLeft, true);

    LookAndFeel::drawField (g, statusArea, false);
    g.setColour (p.warn);
    g.setFont (LookAndFeel::font (14.0f));
    g.drawText (status, statusArea.reduced (10, 0), juce::Justification::centredLeft, true);
}
