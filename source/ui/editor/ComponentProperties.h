#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** How the editor decides the "heard" property of a bound control from what the last audio
    block played (the shown value) and what the control stands at. The property is present only
    while the two differ, so a control with nothing to tell draws as usual. While the shown values
    are stale (the processor's `shownIsFresh`), no mark stands. */
namespace vuro::torvella::ui::heard
{
inline constexpr double knobTolerance = 0.004;   // normalised: closer than this is no difference
inline constexpr double knobStep = 0.0015;       // a mark moved less than this is not rewritten

/** A knob's mark: the heard position (normalised) while fresh and further than 0.004 from the
    knob's own; none otherwise. A heard value that is not a number gives none. */
std::optional<double> knobMark (bool isFresh, double heardNorm, double ownNorm) noexcept;

/** Whether a knob's mark must be written: it comes, goes, or moves by more than 0.0015. */
bool knobMarkChanged (std::optional<double> before, std::optional<double> after) noexcept;

/** A toggle's mark: the heard state (heard >= 0.5) while fresh and it differs from the toggle's
    own state (own >= 0.5); none otherwise. */
std::optional<bool> toggleMark (bool isFresh, float heardPlain, float ownPlain) noexcept;

/** A choice's nearest whole index; a value that is not a number gives -1 (no choice). */
int choiceIndex (float plain) noexcept;

/** A combo box's mark: fresh and the heard choice differs from its own. */
bool comboMark (bool isFresh, float heardPlain, float ownPlain) noexcept;

/** The "heard" a control carries now: a knob's position, none when absent or not a number. */
std::optional<double> knobMarkOf (const juce::Component& control);

/** A toggle's heard state, none when absent. */
std::optional<bool> toggleMarkOf (const juce::Component& control);

/** Writes a mark onto a control, or takes it away; true when the property changed. */
bool putKnobMark (juce::Component& control, std::optional<double> mark);
bool putToggleMark (juce::Component& control, std::optional<bool> mark);
bool putComboMark (juce::Component& control, bool mark);

/** The text a combo box shows in its label, without selecting anything: the framework's
    `setText` would select the matching item. Nothing when the box has no label. */
void showComboText (juce::ComboBox& box, const juce::String& text);

/** The text a combo box's label shows now; empty when it has none. */
juce::String shownComboText (const juce::ComboBox& box);
} // namespace vuro::torvella::ui::heard
