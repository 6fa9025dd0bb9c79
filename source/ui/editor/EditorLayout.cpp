/*
 * Gives the editor's components their bounds on the canvas, and fits the canvas to the window by a
 * transform. Resizing therefore changes one scale and never moves a control within the canvas. The
 * layout pass first fills the section boxes, which later steps read and which the painting code
 * uses for panels, labels and caption places. Many controls stand at absolute coordinates, so
 * moving a section box does not move them along. Controls that take turns, such as the four lanes'
 * settings or the winds' FRONT panels, share the same places and rely on visibility to keep them
 * apart.
 */
#include "ui/editor/VuroTorvellaEditor.h"

#include "params/MainRows.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/EditorSettings.h"
#include "ui/editor/FrontTable.h"

#include <algorithm>

// Everything lives on one design canvas of 1200 x 1124 units, scaled as a whole to the
// window; the layout places every component at fixed canvas coordinates, visible or not.
// Which of them show is the page switch's business; the layout only decides BALUNDA's face
// and whether TEMPO can be turned.

namespace settings = vuro::torvella::ui::settings;
namespace row = vuro::torvella::row;
namespace front = vuro::torvella::ui::front;
using vuro::torvella::LookAndFeel;
using Box = juce::Rectangle<int>;

namespace
{
/** The width of the title ("VURO", a gap of 0.45 of the font's height, "TORVELLA") in the
    heading font of the current skin, truncated. */
int titleWidth()
{
    // Has to match paintContent(), which draws the title with the same font size and gap; if one
    // changes alone, the preset row no longer follows the title.
    const auto font = LookAndFeel::heading (24.0f);
    return (int) (font.getStringWidthFloat ("VURO") + 0.45f * font.getHeight() + font.getStringWidthFloat ("TORVELLA"));
}

// The index is the section's number less one, so BALUNDA, section 12, is at 11. The rightmost
// boxes end at x 1176, which leaves the same 24 units of margin as on the left. Indices 9 to 11
// are painted on every page, and the wind pages reuse 8, 12 and 13.
const std::array<Box, 14> torvellaSections { {
    { 24, 112, 716, 420 },  { 752, 112, 424, 136 }, { 752, 254, 424, 136 }, { 752, 396, 424, 136 }, { 24, 540, 216, 144 },
    { 248, 540, 236, 144 }, { 492, 540, 456, 144 }, { 956, 540, 220, 144 }, { 24, 692, 330, 224 },  { 362, 692, 330, 224 },
    { 700, 692, 130, 224 }, { 838, 692, 338, 224 }, { 24, 924, 1152, 100 }, { 24, 1032, 1152, 80 },
} };

/** A wind page: tab row, view, card, the seven FRONT sections; MORPH, THE KEYS and
    VARIATIONS are copies of sections 09, 13 and 14. */
const std::array<Box, 10> windUpperSections { {
    { 24, 112, 1152, 28 }, { 24, 144, 800, 168 }, { 832, 144, 344, 168 }, { 24, 320, 500, 176 }, { 532, 320, 372, 176 },
    { 912, 320, 264, 176 }, { 24, 504, 240, 180 }, { 272, 504, 300, 180 }, { 580, 504, 300, 180 }, { 888, 504, 288, 180 },
} };

/** Where a FRONT control of layer row k stands; every wind's panel uses the same places. */
struct FrontPlace
{
    // The lookup key: places are found by this value and not by position, so the table's order is
    // free.
    int k;
    Box bounds;
};

// Holds each k from 6 to 47 once, in canvas coordinates and not relative to a section. A box
// changed in windUpperSections needs its controls moved here as well: k 12 at (38, 350), for one,
// lies in the section that starts at (24, 320).
const std::array<FrontPlace, 42> frontPlaces { {
    { 12, { 38, 350, 100, 22 } },   { 13, { 146, 350, 116, 22 } },  { 14, { 40, 396, 42, 42 } },    { 15, { 100, 396, 42, 42 } },
    { 16, { 160, 396, 42, 42 } },   { 17, { 220, 396, 42, 42 } },   { 18, { 280, 396, 42, 42 } },   { 19, { 340, 396, 42, 42 } },
    { 21, { 400, 396, 42, 42 } },   { 20, { 460, 396, 42, 42 } },   { 22, { 546, 350, 104, 22 } },  { 23, { 548, 382, 56, 56 } },
    { 24, { 622, 382, 56, 56 } },   { 25, { 710, 350, 34, 34 } },   { 26, { 756, 350, 34, 34 } },   { 27, { 802, 350, 34, 34 } },
    { 28, { 848, 350, 34, 34 } },   { 6, { 926, 350, 104, 22 } },   { 7, { 932, 382, 34, 34 } },    { 8, { 988, 382, 34, 34 } },
    { 9, { 1044, 382, 34, 34 } },   { 10, { 932, 438, 34, 34 } },   { 11, { 988, 438, 34, 34 } },   { 29, { 40, 534, 38, 38 } },
    { 30, { 94, 534, 38, 38 } },    { 31, { 148, 534, 38, 38 } },   { 32, { 202, 534, 38, 38 } },   { 33, { 288, 534, 38, 38 } },
    { 34, { 342, 534, 38, 38 } },   { 35, { 396, 534, 38, 38 } },   { 36, { 450, 534, 38, 38 } },   { 37, { 504, 534, 38, 38 } },
    { 38, { 594, 534, 100, 22 } },  { 40, { 702, 534, 80, 22 } },   { 41, { 790, 534, 76, 22 } },   { 39, { 730, 578, 44, 44 } },
    { 42, { 796, 578, 44, 44 } },   { 43, { 902, 534, 56, 22 } },   { 44, { 966, 534, 104, 22 } },  { 45, { 1078, 534, 80, 22 } },
    { 46, { 928, 588, 44, 44 } },   { 47, { 1000, 588, 44, 44 } },
} };

// These two are placed directly, not through a k. They continue the line of k 12 and 13, which
// ends at x 262.
const Box frontLoad { 272, 350, 52, 22 };
const Box frontSnow { 330, 350, 52, 22 };

// An unknown k gives an empty box, so its control gets no size and does not show.
Box frontPlace (int k)
{
    const auto* place = std::find_if (frontPlaces.begin(), frontPlaces.end(), [k] (const FrontPlace& p) { return p.k == k; });
    return place != frontPlaces.end() ? place->bounds : Box();
}

/** Sets `bounds` on each component, left to right, `step` units apart. */
void placeRow (std::initializer_list<juce::Component*> components, Box first, int step)
{
    // The step runs from left edge to left edge, not from gap to gap: boxes 34 wide with a step of
    // 52 stand 18 apart. The pointers are used unchecked, so none may be null.
    for (auto* c : components)
    {
        c->setBounds (first);
        first.translate (step, 0);
    }
}
} // namespace

void VuroTorvellaEditor::resized()
{
    content.setBounds (0, 0, settings::canvasWidth, settings::canvasHeight);
    // The width alone sets the scale, for both directions. At a width of 600 the factor is 0.5 and
    // the 1124 units of height take 562, so the window has to keep the canvas's proportions for
    // the bottom to fit.
    content.setTransform (juce::AffineTransform::scale ((float) getWidth() / (float) settings::canvasWidth));
}

// layoutTorvellaSections() must come before layoutBalunda() and layoutWindPage(), which read the
// boxes it stores in sections; run earlier, they would place their controls from old or empty
// ones.
void VuroTorvellaEditor::layoutContent()
{
    layoutHeader();
    layoutTorvellaSections();
    layoutBalunda();
    layoutLayers();
    layoutWindPage();
    layoutOverlays();
}

void VuroTorvellaEditor::layoutHeader()
{
    // The preset row follows the title, whose width depends on the skin's heading font; the
    // keys stand at the right.
    const int t = titleWidth();
    // The title is painted from x 24, so this box reaches 4 units beyond it on either side.
    nameSpot.setBounds (20, 12, t + 8, 32);
    prevPresetButton.setBounds (t + 38, 16, 24, 26);
    presetButton.setBounds (t + 88, 14, 220, 30);
    nextPresetButton.setBounds (t + 310, 16, 24, 26);
    saveButton.setBounds (t + 342, 17, 46, 24);

    // Seven keys of 26 units with no gap between them end at x 1150, just before the skin button.
    placeRow ({ &randomKey, &undoKey, &redoKey, &historyKey, &resetKey, &padKey, &midiButton }, { 968, 16, 26, 26 }, 26);
    skinButton.setBounds (1151, 16, 26, 26);
}

void VuroTorvellaEditor::layoutTorvellaSections()
{
    sections = torvellaSections;

    // 01: the picture; below it the shown lane's row (all four lanes share it), then DID
    // ADURO's globals.
    const auto s1 = sections[0];
    // With section 01 at (24, 112) the view ends at y 432, and the two rows below are measured
    // from that edge. A taller view pushes them down towards the section's bottom at 532.
    torvellaView.setBounds (s1.getX() + 12, s1.getY() + 30, 692, 290);
    const int under = torvellaView.getBottom();
    for (auto& lane : lanes)
    {
        // The lanes' controls lie exactly on top of one another, so just the shown lane's may be
        // visible. The labels beneath are placed from that lane's own bounds.
        lane.dest.setBounds (s1.getX() + 60, under + 12, 128, 24);
        lane.amount.setBounds (s1.getX() + 200, under + 8, 34, 34);
        lane.length.setBounds (s1.getX() + 250, under + 8, 34, 34);
        lane.rate.setBounds (s1.getX() + 298, under + 12, 70, 24);
        lane.direction.setBounds (s1.getX() + 376, under + 12, 92, 24);
        lane.mutate.setBounds (s1.getX() + 482, under + 8, 34, 34);
        lane.chance.setBounds (s1.getX() + 532, under + 8, 34, 34);
    }
    recButton.setBounds (s1.getX() + 584, under + 13, 52, 22);
    hold.setBounds (s1.getRight() - 74, under + 13, 60, 22);
    seqOn.setBounds (s1.getX() + 60, under + 58, 48, 22);
    trig.setBounds (s1.getX() + 116, under + 58, 96, 22);
    scale.setBounds (s1.getX() + 220, under + 58, 106, 22);
    keyReset.setBounds (s1.getX() + 334, under + 58, 82, 22);
    swing.setBounds (s1.getX() + 432, under + 52, 30, 30);

    // 02 OSC, 03 WAVES, 04 FILTER.
    placeRow ({ &osc1Pitch, &osc1Fine, &osc1Wave, &osc1Pw, &osc1Level }, { 792, 140, 34, 34 }, 52);
    placeRow ({ &osc2Pitch, &osc2Fine, &osc2Wave, &osc2Pw, &osc2Level }, { 792, 192, 34, 34 }, 52);
    sync.setBounds (1062, 146, 54, 22);
    slop.setBounds (1062, 192, 34, 34);
    noise.setBounds (1114, 192, 34, 34);
    wave3Table.setBounds (792, 287, 92, 22);
    placeRow ({ &wave3Pitch, &wave3Fine, &wave3Scan, &wave3Level }, { 894, 282, 34, 34 }, 50);
    wave4Table.setBounds (792, 339, 92, 22);
    placeRow ({ &wave4Pitch, &wave4Fine, &wave4Scan, &wave4Level }, { 894, 334, 34, 34 }, 50);
    wavesOn.setBounds (1102, 288, 66, 22);
    ring.setBounds (1116, 334, 34, 34);
    cutoff.setBounds (770, 424, 50, 50);
    resonance.setBounds (832, 424, 50, 50);
    placeRow ({ &filterDrive, &envAmount, &keyTrack }, { 900, 432, 34, 34 }, 52);
    poles.setBounds (1066, 436, 90, 22);
    placeRow ({ &split, &highPass, &velocity }, { 900, 482, 34, 34 }, 52);

    // 05 FEEDBACK, 06 HEAT, 07 ENVELOPES, 08 VOICES.
    fbOn.setBounds (38, 570, 84, 22);
    placeRow ({ &fbTune, &fbAmount, &fbDamp }, { 46, 610, 34, 34 }, 64);
    heatOn.setBounds (262, 570, 70, 22);
    placeRow ({ &heat, &escoria, &bits, &heatTone }, { 268, 610, 34, 34 }, 54);
    for (int e = 0; e < 3; ++e)
        for (int j = 0; j < 4; ++j)
            envelopes[(size_t) e][(size_t) j].setBounds (598 + 44 * j, 568 + 38 * e, 26, 26);
    env3Dest.setBounds (786, 570, 140, 22);
    env3Amount.setBounds (866, 602, 30, 30);
    env3On.setBounds (786, 646, 60, 22);
    voiceMode.setBounds (970, 570, 96, 22);
    wheelDest.setBounds (1074, 570, 88, 22);
    placeRow ({ &unison, &detune, &glide, &bend, &wheelAmount }, { 970, 604, 30, 30 }, 40);
    tempo.setBounds (972, 652, 26, 26);
    // In a host the tempo is the song's; only the application keeps a clock of its own.
    tempo.setEnabled (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone);

    // 09 TAPS, 10 ECHO · SPACE, 11 THE MIXER.
    tapsOn.setBounds (38, 724, 64, 22);
    for (int t = 0; t < 3; ++t)
    {
        // The level knob is centred under its time box: (88 - 34) / 2 = 27, hence 65 against 38.
        tapTimes[(size_t) t].setBounds (38 + 100 * t, 760, 88, 22);
        tapLevels[(size_t) t].setBounds (65 + 100 * t, 790, 34, 34);
    }
    tapsFeedback.setBounds (98, 848, 34, 34);
    tapsTone.setBounds (206, 848, 34, 34);
    echoOn.setBounds (376, 724, 64, 22);
    echoType.setBounds (448, 724, 92, 22);
    echoTime.setBounds (548, 724, 72, 22);
    echoFeedback.setBounds (436, 756, 34, 34);
    echoLevel.setBounds (506, 756, 34, 34);
    spaceOn.setBounds (376, 814, 64, 22);
    spaceType.setBounds (448, 814, 92, 22);
    placeRow ({ &spaceSize, &spaceDecay, &spaceLevel }, { 416, 846, 34, 34 }, 70);
    spread.setBounds (718, 724, 36, 36);
    width.setBounds (770, 724, 36, 36);
    output.setBounds (738, 786, 50, 50);
    mixLock.setBounds (736, 864, 54, 22);

    // 13 LFO, 14 STEPS.
    for (int i = 0; i < row::numLfos; ++i)
    {
        const auto l = (size_t) i;
        // The 288 step matches the dividers that paintContent() draws at 292, 580 and 868 from the
        // section's left edge. Column 0 ends at 304, the first divider is at 316 and column 1
        // starts at 326. Change the step and the dividers together. A fourth column ends at 1168,
        // inside the section's edge at 1176.
        const int x = 38 + 288 * i;
        lfoOn[l].setBounds (x, 954, 54, 22);
        lfoWave[l].setBounds (x + 60, 954, 86, 22);
        lfoRate[l].setBounds (x + 152, 954, 70, 22);
        lfoTarget[l].setBounds (x, 984, 146, 22);
        lfoScopes[l].setBounds (x + 152, 984, 70, 22);
        lfoDepth[l].setBounds (x + 230, 958, 36, 36);
    }
    // The top 22 units are left to the panel's title, which gives a strip from y 1054 to 1108.
    stepKeys.setBounds (sections[13].reduced (14, 0).withTrimmedTop (22).withTrimmedBottom (4));
}

// Reads the pad parameter itself, so it has to run again whenever that changes, or the old face
// stays. The crossing and tide controls serve both faces and move between them. Widths taken from
// w0 keep the right margin at 14 units.
void VuroTorvellaEditor::layoutBalunda()
{
    // 12: BALUNDA in one of two faces: the shores on a line with the ferry knob, or on a
    // square pad with its two faders, the choices squeezed beside the pad.
    const auto s12 = sections[11];
    const int x0 = s12.getX(), y0 = s12.getY(), w0 = s12.getWidth();
    padFace = processor.raw[(size_t) row::balundaPad]->load() > 0.5f;

    balundaOn.setBounds (x0 + 14, y0 + 32, 84, 24);
    balundaRoute.setBounds (x0 + 106, y0 + 32, 96, 24);
    balundaPad.setBounds (x0 + 210, y0 + 32, 48, 24);
    keepButton.setBounds (x0 + w0 - 66, y0 + 32, 52, 24);

    // paintTorvellaLabels() picks its BALUNDA text by whether balundaPos is visible, so these
    // flags also choose the label.
    balundaRoute.setVisible (! padFace);
    balundaPos.setVisible (! padFace);
    balundaPadX.setVisible (padFace);
    balundaPadY.setVisible (padFace);

    if (padFace)
    {
        // The strip spans the panel's inner width, but the pad's faders frame a square of 132
        // units at its left: one runs 2 units below it, the other 2 units to its right. The
        // choices start beyond that second fader, at x0 + 174.
        balundaStrip.setBounds (x0 + 14, y0 + 62, w0 - 28, 132);
        balundaPadX.setBounds (x0 + 14, y0 + 196, 132, 18);
        balundaPadY.setBounds (x0 + 148, y0 + 62, 18, 132);
        balundaCrossing.setBounds (x0 + 174, y0 + 150, 70, 22);
        balundaTide.setBounds (x0 + 250, y0 + 150, w0 - 264, 22);
        balundaTideRate.setBounds (x0 + 174, y0 + 176, 74, 22);
        balundaTideShape.setBounds (x0 + 252, y0 + 176, w0 - 266, 22);
        // The small controls lie on the pad, so the strip goes just behind the lowest of them:
        // above it, yet still under every overlay and the thanks page, which a move to the
        // front would cover.
        juce::Component* lowest = nullptr;
        // A lower child index is further back in JUCE, so the smallest index among the six is the
        // lowest control.
        for (juce::Component* c : { static_cast<juce::Component*> (&balundaPadX), static_cast<juce::Component*> (&balundaPadY),
                                    static_cast<juce::Component*> (&balundaCrossing), static_cast<juce::Component*> (&balundaTide),
                                    static_cast<juce::Component*> (&balundaTideRate),
                                    static_cast<juce::Component*> (&balundaTideShape) })
            if (lowest == nullptr || content.getIndexOfChildComponent (c) < content.getIndexOfChildComponent (lowest))
                lowest = c;
        // Moved just when it stands above that control. With the strip at index 40 and the lowest
        // at 35 it goes directly behind the latter; already beneath, it stays where it is.
        if (content.getIndexOfChildComponent (&balundaStrip) > content.getIndexOfChildComponent (lowest))
            balundaStrip.toBehind (lowest);
    }
    else
    {
        balundaStrip.setBounds (x0 + 14, y0 + 66, w0 - 28, 52);
        balundaPos.setBounds (x0 + 18, y0 + 130, 40, 40);
        balundaCrossing.setBounds (x0 + 74, y0 + 138, 86, 24);
        balundaTide.setBounds (x0 + 172, y0 + 138, 56, 24);
        balundaTideRate.setBounds (x0 + 234, y0 + 138, w0 - 248, 24);
        balundaTideShape.setBounds (x0 + 234, y0 + 168, w0 - 248, 24);
    }
}

void VuroTorvellaEditor::layoutLayers()
{
    layerStrip = { 24, 66, 1152, 38 };
    for (int c = 0; c < (int) layerChips.size(); ++c)
    {
        const auto i = (size_t) c;
        // Areas of 224 units with gaps of 8 repeat every 232, so five of them fill the strip
        // exactly: the fifth runs from 952 to 1176.
        chipAreas[i] = { 24 + 232 * c, 66, 224, 38 };
        auto& chip = layerChips[i];
        if (c == 0)
        {
            // The first chip is 8 units wider than the others and its level 8 narrower, so both
            // kinds end 202 units into their area.
            chip.chip.setBounds (32, 72, 92, 26);
            chip.on.setBounds (128, 75, 38, 20);
            chip.level.setBounds (170, 78, 56, 14);
        }
        else
        {
            const int x = chipAreas[i].getX();
            chip.chip.setBounds (x + 8, 72, 84, 26);
            chip.on.setBounds (x + 96, 75, 38, 20);
            chip.level.setBounds (x + 138, 78, 64, 14);
        }
    }
}

void VuroTorvellaEditor::layoutWindPage()
{
    // Fills indices 0 to 9; the three boxes copied from sections complete the thirteen.
    std::copy (windUpperSections.begin(), windUpperSections.end(), windSections.begin());
    windSections[10] = sections[8];
    windSections[11] = sections[12];
    windSections[12] = sections[13];

    frontTab.setBounds (24, 112, 84, 26);
    rackTab.setBounds (112, 112, 100, 26);
    tolvaneView.setBounds (windSections[1]);
    for (auto& card : windCards)
        placeRow ({ &card.pan, &card.octave, &card.keyLow, &card.keyHigh }, { 862, 236, 40, 40 }, 74);

    // Covers the area of the view, the card and the FRONT sections, down to y 684, so the rack and
    // those take turns.
    rackViewport.setBounds (24, 144, 1152, 540);
    // At least as tall as the viewport, so a short rack leaves no uncovered strip below it; a
    // taller one scrolls.
    rackView.setSize (1152, juce::jmax (vuro::tolvane::ui::RackView::kHeight, rackViewport.getHeight()));

    for (auto& panel : fronts)
    {
        for (size_t i = 0; i < panel.combos.size(); ++i)
            panel.combos[i].setBounds (frontPlace (front::choices[i].k));
        for (size_t i = 0; i < panel.knobs.size(); ++i)
            panel.knobs[i].setBounds (frontPlace (front::knobs[i].k));
        panel.arp.setBounds (frontPlace (front::arpK));
        panel.load.setBounds (frontLoad);
        panel.snow.setBounds (frontSnow);
    }

    // MORPH (over section 09), THE KEYS (13) and VARIATIONS (14).
    const auto morph = windSections[10];
    for (int g = 0; g < 8; ++g)
    {
        // Four to a row: g = 5 falls in column 1 of row 1, so x is 38 + 76 = 114, and y is 692 +
        // 62 = 754 before the offsets for the button and its source box.
        const int x = morph.getX() + 14 + 76 * (g % 4);
        const int y = morph.getY() + 62 * (g / 4);
        morphButtons[(size_t) g].setBounds (x, y + 30, 70, 22);
        sourceBoxes[(size_t) g].setBounds (x, y + 56, 70, 20);
    }
    // These buttons and the macro knobs stand at fixed coordinates, while the grid above follows
    // the section's box.
    morphEditButton.setBounds (38, 852, 64, 22);
    morphClearButton.setBounds (108, 852, 64, 22);
    macroKnobs[0].setBounds (242, 844, 30, 30);
    macroKnobs[1].setBounds (298, 844, 30, 30);
    keysStrip.setBounds (windSections[11].reduced (14, 0).withTrimmedTop (26).withTrimmedBottom (6));
    for (int n = 0; n < 8; ++n)
        variationButtons[(size_t) n].setBounds (38 + 141 * n, 1058, 133, 40);
}

// A panel that does not exist yet is skipped and gets no bounds from this pass, so one created
// later needs another.
void VuroTorvellaEditor::layoutOverlays()
{
    // The docks grow upwards with their rows of part chips; their bottom stays at y 1100.
    for (auto* dock : { randomDock.get(), resetPanel.get() })
    {
        if (dock == nullptr)
            continue;
        const int chips = dock->getNumChips();
        const int perRow = juce::jmin (chips, 8);
        // Division rounded up: 10 chips at 8 to a row give (10 + 7) / 8 = 2 rows, so the dock
        // starts at y 924 and is 176 high. With no chips perRow is 0; the inner jmax prevents a
        // division by zero and the outer one turns the resulting -1 into 0 rows.
        const int rows = juce::jmax (0, (chips + perRow - 1) / juce::jmax (perRow, 1));
        dock->setBounds (24, 984 - 30 * rows, 716, 116 + 30 * rows);
    }
    if (historyPanel != nullptr)
        historyPanel->setBounds (856, 112, 320, 400);
    if (padPanel != nullptr)
        padPanel->setBounds (250, 800, 700, 300);
}
