/*
 * Binds knobs, combo boxes and toggles to rows of the parameter table and puts them on the canvas.
 * A binder sets the control up from its row, has attach() link it to the parameter, makes it a
 * visible child of content, and notes it in the lists that other code walks, such as captions,
 * which paintCaptions() reads. Those lists hold plain pointers, so a bound control must outlive
 * them. The two column methods add no binding of their own; they call the binders with fixed
 * captions and tooltips.
 */
#include "ui/editor/VuroTorvellaEditor.h"

#include "params/MainParams.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/look/ControlProperties.h"

// The three binders that make a control live on one row of the main parameter table, and the
// two columns of THE TORVELLA page bound through them. A control is attached to its parameter
// through the parameter tree, so every change made on it is undoable, and every change of the
// parameter from anywhere else (undo, a preset, MIDI, the pad) moves it.

namespace property = vuro::torvella::property;

namespace
{
/** The BALUNDA rows (and, for knobs, TEMPO) never show a "heard" mark. */
bool keepsNoHeardMark (int row, int lastRow)
{
    // Both ends count: with lastRow 388, rows 378 to 388 go unmarked, while with 387 row 388 would
    // get its mark.
    return row >= 378 && row <= lastRow;
}
} // namespace

// Gives null when the tree has no parameter of that id. The binders store the null all the same,
// so the control still appears but drives nothing. An attachment refers to both the tree and the
// control, and must be destroyed before either.
template <typename Attachment, typename Control>
std::unique_ptr<Attachment> VuroTorvellaEditor::attach (int row, Control& control)
{
    const auto& id = vuro::torvella::getParamSpec (row).id;
    if (processor.apvts.getParameter (id) == nullptr)
        return nullptr;
    return std::make_unique<Attachment> (processor.apvts, id, control);
}

void VuroTorvellaEditor::knob (Knob& control, int row, const juce::String& caption, const juce::String& tooltip,
                               const juce::String& side)
{
    control.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    control.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // There is no text box, so the value is read from this popup, on drag and on hover; the hover
    // one times out after 2000 ms.
    control.setPopupDisplayEnabled (true, true, nullptr, 2000);
    control.setTooltip (tooltip);
    control.getProperties().set (property::side, side);
    control.getProperties().set (property::midiTarget, row);
    sliderAttachments.push_back (attach<SliderAttachment> (row, control));
    // Attaching a slider sets a double-click value too, so this comes after it to let the table's
    // default stand.
    control.setDoubleClickReturnValue (true, vuro::torvella::getParamSpec (row).def);   // and alt-click
    content.addAndMakeVisible (control);

    if (! keepsNoHeardMark (row, 388))
        heardKnobs.emplace_back (&control, row);
    if (caption.isNotEmpty())
        captions.emplace_back (&control, caption);
}

void VuroTorvellaEditor::choice (juce::ComboBox& control, int row, const juce::String& tooltip)
{
    const auto& words = vuro::torvella::getParamSpec (row).choices;
    // The items must exist before the attachment is made, since that selects the current one at
    // once. Ids start at 1 because JUCE keeps 0 for nothing selected.
    for (int i = 0; i < words.size(); ++i)
        control.addItem (words[i], i + 1);
    control.setTooltip (tooltip);
    control.getProperties().set (property::midiTarget, row);
    comboAttachments.push_back (attach<ComboBoxAttachment> (row, control));
    content.addAndMakeVisible (control);

    if (! keepsNoHeardMark (row, 387))
        heardCombos.emplace_back (&control, row);
}

void VuroTorvellaEditor::toggle (Toggle& control, int row, const juce::String& tooltip, const juce::String& style)
{
    // The attachment writes the button's toggle state on a click, so the click itself has to flip
    // it.
    control.setClickingTogglesState (true);
    control.getProperties().set (property::style, style);
    control.setTooltip (tooltip);
    if (control.getButtonText().isEmpty())
        control.setButtonText (vuro::torvella::getParamSpec (row).name);
    // A MIDI target set before this call wins over the row.
    if (! control.getProperties().contains (property::midiTarget))
        control.getProperties().set (property::midiTarget, row);
    buttonAttachments.push_back (attach<ButtonAttachment> (row, control));
    content.addAndMakeVisible (control);

    if (! keepsNoHeardMark (row, 387))
        heardToggles.emplace_back (&control, row);
}

// The n goes into the tooltips alone: "1" gives "OSC 1 PITCH", while the caption stays "PITCH".
void VuroTorvellaEditor::oscColumn (Knob& pitch, int pitchRow, Knob& fine, int fineRow, Knob& wave, int waveRow, Knob& pw,
                                    int pwRow, Knob& level, int levelRow, const juce::String& n)
{
    knob (pitch, pitchRow, "PITCH", "OSC " + n + " PITCH: in semitones (-24 .. +24)", "text");
    knob (fine, fineRow, "FINE", "OSC " + n + " FINE: up to half a semitone either way (a few cents apart is where the fat starts)", "text");
    knob (wave, waveRow, "WAVE", "OSC " + n + " WAVE: SAW (0) to TRI (1) to PULSE (2) to SAW + PULSE (3), smoothly. A lane on WAVE morphs it in time", "text");
    knob (pw, pwRow, "PW", "PW " + n + ": the pulse's width (heard when WAVE is near PULSE)", "text");
    knob (level, levelRow, "LEVEL", "LEVEL " + n + ": into the filter. The mixer feeds the filter hot: both up = the ladder saturates, as hardware does", "text");
    fine.getProperties().set (property::bipolar, true);
}

// The table gets no caption, as choice() takes none.
void VuroTorvellaEditor::waveColumn (juce::ComboBox& table, int tableRow, Knob& pitch, int pitchRow, Knob& fine, int fineRow,
                                     Knob& scan, int scanRow, Knob& level, int levelRow, const juce::String& n)
{
    choice (table, tableRow,
            "WAVE " + n + " TABLE: HARMONIC (round to saw), HOLLOW (odd harmonics), THROAT (a mouth opening), NARROW (a pulse narrowing), "
            "UNDERTONE (a dark organ), ASH (scattered harmonics), RESO (a resonant peak), STEPS (a sine cut into stairs)");
    knob (pitch, pitchRow, "PITCH", "WAVE " + n + " PITCH: in semitones (-24 .. +24)", "text");
    knob (fine, fineRow, "FINE", "WAVE " + n + " FINE", "text");
    fine.getProperties().set (property::bipolar, true);
    knob (scan, scanRow, "SCAN", "SCAN " + n + ": through the table's eight frames, smoothly. A lane on SCAN is shape sequencing", "roll");
    knob (level, levelRow, "LEVEL", "LEVEL " + n + ": into the filter", "text");
}
