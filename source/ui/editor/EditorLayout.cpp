#include "ui/editor/VuroTorvellaEditor.h"

#include "ui/editor/EditorSettings.h"

// Everything lives on one design canvas of 1200 x 1124 units, scaled as a whole to the
// window; the layout places every component at fixed canvas coordinates, visible or not.

namespace settings = vuro::torvella::ui::settings;
using vuro::torvella::LookAndFeel;

namespace
{
/** The width of the title ("VURO", a gap of 0.45 of the font's height, "TORVELLA") in the
    heading font of the current skin, truncated. */
int titleWidth()
{
    const auto font = LookAndFeel::heading (24.0f);
    return (int) (font.getStringWidthFloat ("VURO") + 0.45f * font.getHeight() + font.getStringWidthFloat ("TORVELLA"));
}

const std::array<juce::Rectangle<int>, 14> torvellaSections { {
    { 24, 112, 716, 420 },  { 752, 112, 424, 136 }, { 752, 254, 424, 136 }, { 752, 396, 424, 136 }, { 24, 540, 216, 144 },
    { 248, 540, 236, 144 }, { 492, 540, 456, 144 }, { 956, 540, 220, 144 }, { 24, 692, 330, 224 },  { 362, 692, 330, 224 },
    { 700, 692, 130, 224 }, { 838, 692, 338, 224 }, { 24, 924, 1152, 100 }, { 24, 1032, 1152, 80 },
} };

/** A wind page: tab row, view, card, the seven FRONT sections; MORPH, THE KEYS and
    VARIATIONS are copies of sections 09, 13 and 14. */
const std::array<juce::Rectangle<int>, 10> windUpperSections { {
    { 24, 112, 1152, 28 }, { 24, 144, 800, 168 }, { 832, 144, 344, 168 }, { 24, 320, 500, 176 }, { 532, 320, 372, 176 },
    { 912, 320, 264, 176 }, { 24, 504, 240, 180 }, { 272, 504, 300, 180 }, { 580, 504, 300, 180 }, { 888, 504, 288, 180 },
} };
} // namespace

void VuroTorvellaEditor::resized()
{
    content.setBounds (0, 0, settings::canvasWidth, settings::canvasHeight);
    content.setTransform (juce::AffineTransform::scale ((float) getWidth() / (float) settings::canvasWidth));
}

void VuroTorvellaEditor::layoutContent()
{
    // The header: the preset row follows the title; the keys stand at the right.
    const int t = titleWidth();
    nameSpot.setBounds (20, 12, t + 8, 32);
    prevPresetButton.setBounds (t + 38, 16, 24, 26);
    presetButton.setBounds (t + 88, 14, 220, 30);
    nextPresetButton.setBounds (t + 310, 16, 24, 26);
    saveButton.setBounds (t + 342, 17, 46, 24);

    int x = 968;
    for (juce::Component* key : { static_cast<juce::Component*> (&randomKey), static_cast<juce::Component*> (&undoKey),
                                  static_cast<juce::Component*> (&redoKey), static_cast<juce::Component*> (&historyKey),
                                  static_cast<juce::Component*> (&resetKey), static_cast<juce::Component*> (&padKey),
                                  static_cast<juce::Component*> (&midiButton) })
    {
        key->setBounds (x, 16, 26, 26);
        x += 26;
    }
    skinButton.setBounds (1151, 16, 26, 26);

    sections = torvellaSections;
    torvellaView.setBounds (36, 142, 692, 290);
    stepKeys.setBounds (38, 1054, 1124, 54);

    // OSC and WAVES.
    const std::array<Knob*, 5> osc1 { &osc1Pitch, &osc1Fine, &osc1Wave, &osc1Pw, &osc1Level };
    const std::array<Knob*, 5> osc2 { &osc2Pitch, &osc2Fine, &osc2Wave, &osc2Pw, &osc2Level };
    for (int j = 0; j < 5; ++j)
    {
        osc1[(size_t) j]->setBounds (792 + 52 * j, 140, 34, 34);
        osc2[(size_t) j]->setBounds (792 + 52 * j, 192, 34, 34);
    }
    const std::array<Knob*, 4> wave3 { &wave3Pitch, &wave3Fine, &wave3Scan, &wave3Level };
    const std::array<Knob*, 4> wave4 { &wave4Pitch, &wave4Fine, &wave4Scan, &wave4Level };
    wave3Table.setBounds (792, 287, 92, 22);
    wave4Table.setBounds (792, 339, 92, 22);
    for (int j = 0; j < 4; ++j)
    {
        wave3[(size_t) j]->setBounds (894 + 50 * j, 282, 34, 34);
        wave4[(size_t) j]->setBounds (894 + 50 * j, 334, 34, 34);
    }

    balundaStrip.setBounds (852, 758, 310, 52);

    for (int i = 0; i < 4; ++i)
        lfoScopes[(size_t) i].setBounds (190 + 288 * i, 984, 70, 22);

    // The layer strip and its chips.
    layerStrip = { 24, 66, 1152, 38 };
    for (int c = 0; c < 5; ++c)
        chipAreas[(size_t) c] = { 24 + 232 * c, 66, 224, 38 };

    // A wind page.
    for (size_t i = 0; i < windUpperSections.size(); ++i)
        windSections[i] = windUpperSections[i];
    windSections[10] = sections[8];
    windSections[11] = sections[12];
    windSections[12] = sections[13];
    frontTab.setBounds (24, 112, 84, 26);
    rackTab.setBounds (112, 112, 100, 26);
    tolvaneView.setBounds (windSections[1]);
    keysStrip.setBounds (38, 950, 1124, 68);
    rackViewport.setBounds (24, 144, 1152, 540);
    rackView.setSize (1152, juce::jmax (vuro::tolvane::ui::RackView::kHeight, rackViewport.getHeight()));

    // The overlays that are open.
    for (auto* dock : { randomDock.get(), resetPanel.get() })
    {
        if (dock == nullptr)
            continue;
        const int chips = dock->getNumChips();
        const int perRow = juce::jmin (chips, 8);
        const int rows = juce::jmax (0, (chips + perRow - 1) / juce::jmax (perRow, 1));
        dock->setBounds (24, 984 - 30 * rows, 716, 116 + 30 * rows);
    }
    if (historyPanel != nullptr)
        historyPanel->setBounds (856, 112, 320, 400);
    if (padPanel != nullptr)
        padPanel->setBounds (250, 800, 700, 300);
}
