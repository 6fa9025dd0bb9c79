#pragma once

#include "ui/look/TextFit.h"
#include "ui/winds/ModuleLookup.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The face of one DI RAZUR module: where each of its texts stands among its controls. The
// controls keep their places on the floor (the jacks down the sides, the knob grid); the jack
// names and the knob captions are fitted into the room the controls and the other texts leave
// them, each beside its own control, narrowed and then cut with an ellipsis where the room runs
// out, never drawn lower than its font. A pure function of the box, the texts and their
// measure, so it is tested over every module kind as a table.
namespace vuro::tolvane::ui
{
namespace textfit = ::vuro::torvella::textfit;

namespace moduleFace
{
inline constexpr float textHeight = 10.0f;      // the data face's height: both jack names and captions
inline constexpr float nameInset = 13.0f;       // a jack name keeps this far in from its side, clear of the holes
inline constexpr float nameSlide = 7.0f;        // how far a jack name may move up or down off its jack to find room
inline constexpr float holeRadius = 5.75f;      // a jack's ring, its stroke included
inline constexpr float dialRadius = 12.2f;      // a knob's track and value arc, strokes included
inline constexpr float dialBottom = 10.1f;      // the arc's open ends below the centre (the body reaches 7)
inline constexpr float captionTop = 11.5f;      // a caption's line below its knob's centre
inline constexpr float gap = 1.0f;              // between a text and a control or another text
inline constexpr float captionGap = 4.0f;       // between two captions of a row, so neighbours never read as one word
inline constexpr float smallestScale = 0.6f;    // a text narrows this far before it loses letters
} // namespace moduleFace

/** One text of a face as it is drawn: the line fitted to its area (left, centred or right). */
struct FaceText
{
    textfit::Line line;
    juce::Rectangle<float> area;
    juce::Justification justification { juce::Justification::centred };
};

/** A module's face: the box of every control, and its texts. */
struct ModuleFace
{
    juce::Rectangle<float> titleBar;
    std::vector<juce::Rectangle<float>> inputHoles, outputHoles, knobs;
    std::vector<FaceText> inputNames, outputNames, captions;
};

/** What goes on a face: its jacks' names and its knobs' captions and looks, in catalogue order. */
struct FaceContent
{
    std::vector<juce::String> inputs, outputs, captions;
    std::vector<KnobLook> looks;
};

/** The box of a knob's picture around its centre. */
juce::Rectangle<float> knobPictureBox (juce::Point<float> centre, KnobLook look);

/** Lays out a module's face in its box (as moduleBox gives it), its texts measured by
    `measure` (the data face at textHeight). Jack names first: each beside its jack, moved up or
    down by at most nameSlide where that gives it more room, between the holes of its side and the
    nearest control, never into the title bar, another name or the least room a caption of its
    knob row needs; input names take the left half of the box at most and output names the right.
    Then each knob row's captions, on one line under the row between the names beside it, as near
    centred on their knobs as their neighbours let them (textfit::packRow). */
ModuleFace layOutFace (juce::Rectangle<float> box, const FaceContent& content, const textfit::Measure& measure);
} // namespace vuro::tolvane::ui
