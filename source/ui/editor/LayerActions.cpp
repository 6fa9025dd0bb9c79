#include "ui/editor/VuroTorvellaEditor.h"

#include "params/MainRows.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/LayerTexts.h"

#include <algorithm>

// What the layer panels' buttons do that no parameter does: go to a variation, choose a MORPH
// group, switch MORPH EDIT, clear a group, give a wind the snow back or a sound file of the
// user's. Every change of sound is one named undo step of the processor.

namespace layers = vuro::torvella::ui::layers;
namespace row = vuro::torvella::row;

void VuroTorvellaEditor::pickVariation (int slot)
{
    processor.selectVariation (slot);
    say (layers::variationSaid (slot));
}

void VuroTorvellaEditor::pickMorphGroup (int group)
{
    morphGroup = juce::jlimit (0, (int) morphButtons.size() - 1, group);
    showMorph();
    const auto area = windSections[10].getIntersection (content.getLocalBounds());
    if (! area.isEmpty())
        content.repaint (area);
    rackView.repaint();
}

void VuroTorvellaEditor::switchMorphEdit()
{
    morphEdit = morphEditButton.getToggleState();
    // While EDIT is on, a press on a bound knob falls through to the canvas, where it becomes a
    // reach drag instead of a turn.
    for (auto& [slider, knobRow] : morphKnobs)
        slider->setInterceptsMouseClicks (! morphEdit, ! morphEdit);
    showMorph();
    rackView.repaint();
    say (layers::morphEditSaid (morphEdit, morphGroup, processor.raw[(size_t) row::morphSource (morphGroup)]->load()));
}

void VuroTorvellaEditor::clearMorphGroup()
{
    const int group = morphGroup;
    auto copy = processor.rack;
    auto& morphs = copy.morphs;
    morphs.erase (std::remove_if (morphs.begin(), morphs.end(), [group] (const vuro::tolvane::MorphTarget& m) { return m.group == group; }),
                  morphs.end());
    processor.changeRack (copy, layers::morphClearLabel (group));
    say (layers::morphClearSaid (group));
}

void VuroTorvellaEditor::snowSample (int wind)
{
    const int w = juce::jlimit (0, 3, wind);
    auto copy = processor.rack;
    copy.patches[(size_t) w].sample = {};
    processor.changeRack (copy, layers::snowLabel (w));
    say (layers::snowSaid (w));
}

void VuroTorvellaEditor::chooseSample (int wind)
{
    const int w = juce::jlimit (0, 3, wind);
    fileChooser = std::make_unique<juce::FileChooser> (layers::loadTitle (w), juce::File::getSpecialLocation (juce::File::userMusicDirectory),
                                                       layers::loadPatterns, true);
    juce::Component::SafePointer<VuroTorvellaEditor> editor (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [editor, w] (const juce::FileChooser& chooser) {
                                  if (editor != nullptr)
                                      editor->loadSample (w, chooser.getResult());
                              });
}

void VuroTorvellaEditor::loadSample (int wind, const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return;

    const int w = juce::jlimit (0, 3, wind);

    // Into the cache before the rack changes, so the compile finds it and reads no file again.
    const auto path = file.getFullPathName();
    const auto read = processor.samples.read (path);
    if (read.sample == nullptr)
    {
        say (read.wantedRoom() ? vuro::tooLargeLine (file) : juce::String (layers::unreadableSaid));
        return;
    }

    auto copy = processor.rack;
    copy.patches[(size_t) w].sample = path;
    processor.changeRack (copy, layers::loadLabel (w, file));
    say (layers::loadSaid (w, file));
}
