/*
 * Holds the editor's geometry against rectangles written out by hand in the units of a 1200 by
 * 1124 canvas. The fixture turns an open editor into a list of components with their expected
 * bounds, and the tests resize it, switch its page, face or skin, and compare. The numbers are
 * literals, not read from the layout code, so a control moved there fails here until its entry is
 * changed too. Sections, the preset row and the overlays have tests of their own, because they are
 * plain rectangles, depend on a font, or exist only while open.
 */
#include "EditorFixture.h"

#include "ui/look/LookAndFeel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vt::test;
using Box = juce::Rectangle<int>;

namespace
{
// One expectation. The component pointer is not owned and points into the editor the list was
// built from, so a list must not outlive that editor.
struct Place
{
    juce::Component* component;
    Box bounds;
    // Used only in failure messages. Components placed by one row call share a label, so the
    // reported rectangle tells which of them is meant.
    const char* what;
};

class EditorLayout : public EditorFixture
{
protected:
    // The row setPadFace writes 1 or 0 to. The first test compares e.padFace with the face it
    // asked for, so a number that no longer fits shows up there.
    static constexpr int balundaPadRow = 385;

    /** Where every component of THE TORVELLA page and the wind pages stands, by design,
        BALUNDA's face apart. */
    static std::vector<Place> designPlaces (VuroTorvellaEditor& e)
    {
        std::vector<Place> p;
        // Lays equally sized components from left to right. The rectangle is taken by value and
        // moved after each entry, so step is the distance between left edges and not the gap: 34
        // wide with step 52 leaves 18 free, while 26 wide with step 26 makes neighbours touch.
        auto row = [&p] (std::vector<juce::Component*> cs, Box first, int step, const char* what) {
            for (auto* c : cs)
            {
                p.push_back ({ c, first, what });
                first.translate (step, 0);
            }
        };

        // The header: the tool keys stand still; the preset row follows the title.
        row ({ &e.randomKey, &e.undoKey, &e.redoKey, &e.historyKey, &e.resetKey, &e.padKey, &e.midiButton }, { 968, 16, 26, 26 }, 26, "tool keys");
        // Seven tool keys of 26 from x 968 end at 968 + 7 * 26 = 1150, so this key stands one unit
        // after them.
        p.push_back ({ &e.skinButton, { 1151, 16, 26, 26 }, "view key" });

        // 01.
        p.push_back ({ &e.torvellaView, { 36, 142, 692, 290 }, "page view" });
        // The lanes share one strip: the same seven places are expected for each lane, so their
        // controls lie on top of one another and can be shown for one lane at a time only.
        for (auto& lane : e.lanes)
        {
            p.push_back ({ &lane.dest, { 84, 444, 128, 24 }, "lane DEST" });
            p.push_back ({ &lane.amount, { 224, 440, 34, 34 }, "lane AMOUNT" });
            p.push_back ({ &lane.length, { 274, 440, 34, 34 }, "lane LENGTH" });
            p.push_back ({ &lane.rate, { 322, 444, 70, 24 }, "lane RATE" });
            p.push_back ({ &lane.direction, { 400, 444, 92, 24 }, "lane DIRECTION" });
            p.push_back ({ &lane.mutate, { 506, 440, 34, 34 }, "lane MUTATE" });
            p.push_back ({ &lane.chance, { 556, 440, 34, 34 }, "lane CHANCE" });
        }
        p.push_back ({ &e.recButton, { 608, 445, 52, 22 }, "REC" });
        p.push_back ({ &e.hold, { 666, 445, 60, 22 }, "HOLD" });
        p.push_back ({ &e.seqOn, { 84, 490, 48, 22 }, "SEQ" });
        p.push_back ({ &e.trig, { 140, 490, 96, 22 }, "TRIG" });
        p.push_back ({ &e.scale, { 244, 490, 106, 22 }, "SCALE" });
        p.push_back ({ &e.keyReset, { 358, 490, 82, 22 }, "KEY RESET" });
        p.push_back ({ &e.swing, { 456, 484, 30, 30 }, "SWING" });

        // 02 .. 04.
        row ({ &e.osc1Pitch, &e.osc1Fine, &e.osc1Wave, &e.osc1Pw, &e.osc1Level }, { 792, 140, 34, 34 }, 52, "OSC 1");
        // The columns of OSC 1, 52 lower. The left edges run 792, 844, 896, 948, 1000, and the
        // last knob ends at 1034, short of SLOP at 1062.
        row ({ &e.osc2Pitch, &e.osc2Fine, &e.osc2Wave, &e.osc2Pw, &e.osc2Level }, { 792, 192, 34, 34 }, 52, "OSC 2");
        p.push_back ({ &e.sync, { 1062, 146, 54, 22 }, "SYNC" });
        p.push_back ({ &e.slop, { 1062, 192, 34, 34 }, "SLOP" });
        p.push_back ({ &e.noise, { 1114, 192, 34, 34 }, "NOISE" });
        p.push_back ({ &e.wave3Table, { 792, 287, 92, 22 }, "WAVE 3 TABLE" });
        // Step 50 here, not 52: the knobs start at 894, 944, 994 and 1044 and end at 1078, which
        // leaves room for WAVES at 1102.
        row ({ &e.wave3Pitch, &e.wave3Fine, &e.wave3Scan, &e.wave3Level }, { 894, 282, 34, 34 }, 50, "WAVE 3");
        p.push_back ({ &e.wave4Table, { 792, 339, 92, 22 }, "WAVE 4 TABLE" });
        row ({ &e.wave4Pitch, &e.wave4Fine, &e.wave4Scan, &e.wave4Level }, { 894, 334, 34, 34 }, 50, "WAVE 4");
        p.push_back ({ &e.wavesOn, { 1102, 288, 66, 22 }, "WAVES" });
        p.push_back ({ &e.ring, { 1116, 334, 34, 34 }, "RING" });
        p.push_back ({ &e.cutoff, { 770, 424, 50, 50 }, "CUTOFF" });
        p.push_back ({ &e.resonance, { 832, 424, 50, 50 }, "RESONANCE" });
        row ({ &e.filterDrive, &e.envAmount, &e.keyTrack }, { 900, 432, 34, 34 }, 52, "DRIVE ENV KEY");
        p.push_back ({ &e.poles, { 1066, 436, 90, 22 }, "POLES" });
        // Uses the columns of DRIVE, ENV and KEY above (900, 952, 1004), so the two rows have to
        // be moved together to stay aligned.
        row ({ &e.split, &e.highPass, &e.velocity }, { 900, 482, 34, 34 }, 52, "SPLIT HIGH PASS VELOCITY");

        // 05 .. 08.
        p.push_back ({ &e.fbOn, { 38, 570, 84, 22 }, "FEEDBACK" });
        row ({ &e.fbTune, &e.fbAmount, &e.fbDamp }, { 46, 610, 34, 34 }, 64, "FB knobs");
        p.push_back ({ &e.heatOn, { 262, 570, 70, 22 }, "HEAT on" });
        row ({ &e.heat, &e.escoria, &e.bits, &e.heatTone }, { 268, 610, 34, 34 }, 54, "HEAT knobs");
        // One line of four knobs for each envelope, 38 apart: y is 568, 606 and 644. The last
        // column ends at 730 + 26 = 756, before the ENV 3 controls at 786.
        for (int n = 0; n < 3; ++n)
        {
            auto& env = e.envelopes[(size_t) n];
            row ({ &env[0], &env[1], &env[2], &env[3] }, { 598, 568 + 38 * n, 26, 26 }, 44, "ENV");
        }
        p.push_back ({ &e.env3Dest, { 786, 570, 140, 22 }, "ENV 3 DEST" });
        p.push_back ({ &e.env3Amount, { 866, 602, 30, 30 }, "ENV 3 AMOUNT" });
        p.push_back ({ &e.env3On, { 786, 646, 60, 22 }, "ENV 3" });
        p.push_back ({ &e.voiceMode, { 970, 570, 96, 22 }, "VOICES" });
        p.push_back ({ &e.wheelDest, { 1074, 570, 88, 22 }, "WHEEL DEST" });
        row ({ &e.unison, &e.detune, &e.glide, &e.bend, &e.wheelAmount }, { 970, 604, 30, 30 }, 40, "VOICES knobs");
        p.push_back ({ &e.tempo, { 972, 652, 26, 26 }, "TEMPO" });

        // 09 .. 11.
        p.push_back ({ &e.tapsOn, { 38, 724, 64, 22 }, "TAPS" });
        row ({ &e.tapTimes[0], &e.tapTimes[1], &e.tapTimes[2] }, { 38, 760, 88, 22 }, 100, "TAP TIME");
        // Each knob is centred under its time box: 38 + 88 / 2 and 65 + 34 / 2 both give 82, and
        // the shared step of 100 keeps that true for the other two.
        row ({ &e.tapLevels[0], &e.tapLevels[1], &e.tapLevels[2] }, { 65, 790, 34, 34 }, 100, "TAP level");
        p.push_back ({ &e.tapsFeedback, { 98, 848, 34, 34 }, "TAPS FEEDBACK" });
        p.push_back ({ &e.tapsTone, { 206, 848, 34, 34 }, "TAPS TONE" });
        p.push_back ({ &e.echoOn, { 376, 724, 64, 22 }, "ECHO" });
        p.push_back ({ &e.echoType, { 448, 724, 92, 22 }, "ECHO TYPE" });
        p.push_back ({ &e.echoTime, { 548, 724, 72, 22 }, "ECHO TIME" });
        p.push_back ({ &e.echoFeedback, { 436, 756, 34, 34 }, "ECHO FEEDBACK" });
        p.push_back ({ &e.echoLevel, { 506, 756, 34, 34 }, "ECHO LEVEL" });
        p.push_back ({ &e.spaceOn, { 376, 814, 64, 22 }, "SPACE" });
        p.push_back ({ &e.spaceType, { 448, 814, 92, 22 }, "SPACE TYPE" });
        row ({ &e.spaceSize, &e.spaceDecay, &e.spaceLevel }, { 416, 846, 34, 34 }, 70, "SPACE knobs");
        p.push_back ({ &e.spread, { 718, 724, 36, 36 }, "SPREAD" });
        p.push_back ({ &e.width, { 770, 724, 36, 36 }, "WIDTH" });
        p.push_back ({ &e.output, { 738, 786, 50, 50 }, "OUT" });
        p.push_back ({ &e.mixLock, { 736, 864, 54, 22 }, "MIX LOCK" });

        // 12, on both faces.
        p.push_back ({ &e.balundaOn, { 852, 724, 84, 24 }, "BALUNDA" });
        p.push_back ({ &e.balundaRoute, { 944, 724, 96, 24 }, "ROUTE" });
        p.push_back ({ &e.balundaPad, { 1048, 724, 48, 24 }, "PAD" });
        p.push_back ({ &e.keepButton, { 1110, 724, 52, 24 }, "KEEP" });

        // 13, 14.
        for (int i = 0; i < 4; ++i)
        {
            // The index is converted for the arrays only; i stays signed for the arithmetic on
            // coordinates.
            const auto l = (size_t) i;
            p.push_back ({ &e.lfoOn[l], { 38 + 288 * i, 954, 54, 22 }, "LFO" });
            p.push_back ({ &e.lfoWave[l], { 98 + 288 * i, 954, 86, 22 }, "LFO WAVE" });
            p.push_back ({ &e.lfoRate[l], { 190 + 288 * i, 954, 70, 22 }, "LFO RATE" });
            p.push_back ({ &e.lfoTarget[l], { 38 + 288 * i, 984, 146, 22 }, "LFO TARGET" });
            p.push_back ({ &e.lfoScopes[l], { 190 + 288 * i, 984, 70, 22 }, "LFO scope" });
            // The blocks repeat every 288 units. For i = 3 this knob starts at 268 + 864 = 1132
            // and ends at 1168, still inside the section, whose right edge is 1176.
            p.push_back ({ &e.lfoDepth[l], { 268 + 288 * i, 958, 36, 36 }, "LFO DEPTH" });
        }
        p.push_back ({ &e.stepKeys, { 38, 1054, 1124, 54 }, "step keys" });

        // The layer strip.
        p.push_back ({ &e.layerChips[0].chip, { 32, 72, 92, 26 }, "chip 0" });
        p.push_back ({ &e.layerChips[0].on, { 128, 75, 38, 20 }, "chip 0 ON" });
        p.push_back ({ &e.layerChips[0].level, { 170, 78, 56, 14 }, "chip 0 LEVEL" });
        // Chip 0 is listed apart because its button is 92 wide and the others 84, which shifts
        // what follows it. For c = 1 the area begins at 24 + 232 = 256, so the chip stands at 264,
        // its ON at 352 and its LEVEL at 394.
        for (int c = 1; c < 5; ++c)
        {
            auto& chip = e.layerChips[(size_t) c];
            p.push_back ({ &chip.chip, { 24 + 232 * c + 8, 72, 84, 26 }, "chip" });
            p.push_back ({ &chip.on, { 24 + 232 * c + 96, 75, 38, 20 }, "chip ON" });
            p.push_back ({ &chip.level, { 24 + 232 * c + 138, 78, 64, 14 }, "chip LEVEL" });
        }

        // A wind page: every wind's card and FRONT at the same places.
        p.push_back ({ &e.frontTab, { 24, 112, 84, 26 }, "FRONT tab" });
        p.push_back ({ &e.rackTab, { 112, 112, 100, 26 }, "DI RAZUR tab" });
        p.push_back ({ &e.tolvaneView, { 24, 144, 800, 168 }, "winds' view" });
        // Starts at the same corner as the winds' view and covers it, so the two cannot be shown
        // together; the overlap test opens a page with the rack to check that.
        p.push_back ({ &e.rackViewport, { 24, 144, 1152, 540 }, "DI RAZUR viewport" });
        // As with the lanes, the cards are stacked on one place. The knobs start at 862, 936, 1010
        // and 1084, and the last ends at 1124, inside the section that reaches to 1176.
        for (auto& card : e.windCards)
            row ({ &card.pan, &card.octave, &card.keyLow, &card.keyHigh }, { 862, 236, 40, 40 }, 74, "card");
        // The controls of a front are reached by index, knobs 0 to 31 and combos 0 to 8. The
        // labels here record which index is which control, so whoever reorders those arrays has to
        // reorder this table as well.
        for (auto& f : e.fronts)
        {
            p.push_back ({ &f.combos[0], { 38, 350, 100, 22 }, "OSC MODE" });
            p.push_back ({ &f.combos[1], { 146, 350, 116, 22 }, "OSC WAVE" });
            p.push_back ({ &f.load, { 272, 350, 52, 22 }, "LOAD" });
            p.push_back ({ &f.snow, { 330, 350, 52, 22 }, "SNOW" });
            row ({ &f.knobs[0], &f.knobs[1], &f.knobs[2], &f.knobs[3], &f.knobs[4], &f.knobs[5] }, { 40, 396, 42, 42 }, 60, "OSC knobs");
            p.push_back ({ &f.knobs[6], { 400, 396, 42, 42 }, "NOISE LEVEL" });
            p.push_back ({ &f.knobs[7], { 460, 396, 42, 42 }, "NOISE COLOUR" });
            p.push_back ({ &f.combos[2], { 546, 350, 104, 22 }, "FILTER TYPE" });
            p.push_back ({ &f.knobs[8], { 548, 382, 56, 56 }, "CUTOFF" });
            p.push_back ({ &f.knobs[9], { 622, 382, 56, 56 }, "RES" });
            row ({ &f.knobs[10], &f.knobs[11], &f.knobs[12], &f.knobs[13] }, { 710, 350, 34, 34 }, 46, "DRIVE ENV KEY VEL");
            p.push_back ({ &f.combos[3], { 926, 350, 104, 22 }, "VOICE MODE" });
            row ({ &f.knobs[14], &f.knobs[15], &f.knobs[16] }, { 932, 382, 34, 34 }, 56, "VOICES UNISON DETUNE");
            row ({ &f.knobs[17], &f.knobs[18] }, { 932, 438, 34, 34 }, 56, "GLIDE BEND");
            row ({ &f.knobs[19], &f.knobs[20], &f.knobs[21], &f.knobs[22] }, { 40, 534, 38, 38 }, 54, "FILTER ENV");
            // Five knobs against the four of the filter envelope: the left edges run from 288 to
            // 504 and the last ends at 542, inside the section that ends at 572.
            row ({ &f.knobs[23], &f.knobs[24], &f.knobs[25], &f.knobs[26], &f.knobs[27] }, { 288, 534, 38, 38 }, 54, "AMP ENV");
            p.push_back ({ &f.combos[4], { 594, 534, 100, 22 }, "LFO WAVE" });
            p.push_back ({ &f.combos[5], { 702, 534, 80, 22 }, "LFO SYNC" });
            p.push_back ({ &f.combos[6], { 790, 534, 76, 22 }, "LFO DEST" });
            p.push_back ({ &f.knobs[28], { 730, 578, 44, 44 }, "LFO RATE" });
            p.push_back ({ &f.knobs[29], { 796, 578, 44, 44 }, "LFO AMOUNT" });
            p.push_back ({ &f.arp, { 902, 534, 56, 22 }, "ARP" });
            p.push_back ({ &f.combos[7], { 966, 534, 104, 22 }, "ARP MODE" });
            p.push_back ({ &f.combos[8], { 1078, 534, 80, 22 }, "ARP RATE" });
            p.push_back ({ &f.knobs[30], { 928, 588, 44, 44 }, "ARP OCT" });
            p.push_back ({ &f.knobs[31], { 1000, 588, 44, 44 }, "ARP GATE" });
        }
        // The groups form two lines of four, g % 4 giving the column and g / 4 the line: g = 5
        // puts its button at x 114, y 784 and its source box 26 below. The variations stay on a
        // single line, the last from 1025 to 1158.
        for (int g = 0; g < 8; ++g)
        {
            p.push_back ({ &e.morphButtons[(size_t) g], { 38 + 76 * (g % 4), 722 + 62 * (g / 4), 70, 22 }, "MORPH group" });
            p.push_back ({ &e.sourceBoxes[(size_t) g], { 38 + 76 * (g % 4), 748 + 62 * (g / 4), 70, 20 }, "SOURCE" });
            p.push_back ({ &e.variationButtons[(size_t) g], { 38 + 141 * g, 1058, 133, 40 }, "VARIATION" });
        }
        p.push_back ({ &e.morphEditButton, { 38, 852, 64, 22 }, "MORPH EDIT" });
        p.push_back ({ &e.morphClearButton, { 108, 852, 64, 22 }, "CLEAR" });
        p.push_back ({ &e.macroKnobs[0], { 242, 844, 30, 30 }, "MACRO 1" });
        p.push_back ({ &e.macroKnobs[1], { 298, 844, 30, 30 }, "MACRO 2" });
        p.push_back ({ &e.keysStrip, { 38, 950, 1124, 68 }, "keys strip" });
        return p;
    }

    /** BALUNDA's face-dependent places: the shores on a line, or on the pad. */
    static std::vector<Place> balundaPlaces (VuroTorvellaEditor& e, bool padFace)
    {
        // The strip fills the area down to y 886, and PAD Y, CROSSING and the tide controls stand
        // on it. The ferry knob is not listed, since this face hides it.
        if (padFace)
            return { { &e.balundaStrip, { 852, 754, 310, 132 }, "shore strip" },  { &e.balundaPadX, { 852, 888, 132, 18 }, "PAD X" },
                     { &e.balundaPadY, { 986, 754, 18, 132 }, "PAD Y" },          { &e.balundaCrossing, { 1012, 842, 70, 22 }, "CROSSING" },
                     { &e.balundaTide, { 1088, 842, 74, 22 }, "TIDE" },            { &e.balundaTideRate, { 1012, 868, 74, 22 }, "TIDE RATE" },
                     { &e.balundaTideShape, { 1090, 868, 72, 22 }, "TIDE SHAPE" } };
        // The strip is only 52 high and ends at y 810, while the controls begin at 822, so on this
        // face nothing overlaps. PAD X and PAD Y are hidden and therefore not listed.
        return { { &e.balundaStrip, { 852, 758, 310, 52 }, "shore strip" },     { &e.balundaPos, { 856, 822, 40, 40 }, "FERRY" },
                 { &e.balundaCrossing, { 912, 830, 86, 24 }, "CROSSING" },     { &e.balundaTide, { 1010, 830, 56, 24 }, "TIDE" },
                 { &e.balundaTideRate, { 1072, 830, 90, 24 }, "TIDE RATE" },   { &e.balundaTideShape, { 1072, 860, 90, 24 }, "TIDE SHAPE" } };
    }

    // Sets the value and then lays out at once, so the bounds and visibility belong to the new
    // face when it returns. The value has to be written first, since the layout follows it.
    void setPadFace (VuroTorvellaEditor& e, bool on)
    {
        setPlain (balundaPadRow, on ? 1.0f : 0.0f);
        e.layoutContent();
    }

    /** The visible children of the canvas. */
    static std::vector<juce::Component*> shown (VuroTorvellaEditor& e)
    {
        std::vector<juce::Component*> list;
        // Looks at direct children and at their own visible flag, which does not ask whether a
        // window is on the screen. The order is that of drawing, back to front.
        for (auto* c : e.content.getChildren())
            if (c->isVisible())
                list.push_back (c);
        return list;
    }
};

// Every component at its place, on both faces of BALUNDA, at scale 1 and at 150 %: the
// canvas keeps its design units and only its transform scales.
TEST_F (EditorLayout, EveryComponentStandsAtItsPlaceOnBothFacesAtAnyScale)
{
    auto editor = openEditor();
    auto& e = *editor;

    for (const int editorWidth : { 1200, 1800 })
    {
        // Multiplied before dividing, as 1124 / 1200 in integers would be 0. Width 1800 gives
        // height 1686 and a scale of 1.5.
        e.setSize (editorWidth, editorWidth * 1124 / 1200);
        const float s = (float) editorWidth / 1200.0f;
        // Bounds leave a component's transform out, so this stays the same at both sizes. An
        // assertion, because the places below mean nothing on a canvas of another size.
        ASSERT_EQ (e.content.getBounds(), Box (0, 0, 1200, 1124));

        for (const bool padFace : { false, true })
        {
            setPadFace (e, padFace);
            EXPECT_EQ (e.padFace, padFace);
            // Built anew for each face, then joined with the few entries that depend on it, so one
            // loop checks both kinds.
            auto places = designPlaces (e);
            const auto face = balundaPlaces (e, padFace);
            places.insert (places.end(), face.begin(), face.end());

            for (const auto& place : places)
            {
                EXPECT_EQ (place.component->getBounds(), place.bounds) << place.what << " at width " << editorWidth << (padFace ? " pad" : " line");
                // On the window, the place scaled by the editor's width / 1200.
                if (place.component->getParentComponent() != &e.content)
                    continue;   // not on the canvas yet (the layer panels bind later)
                // Goes through the canvas's transform, unlike getBounds above. Floats keep half
                // pixels: the view key's left edge 1151 lands on 1726.5 at scale 1.5, which an
                // integer rectangle could not hold.
                const auto onWindow = e.getLocalArea (place.component, place.component->getLocalBounds().toFloat());
                EXPECT_NEAR (onWindow.getX(), place.bounds.getX() * s, 0.01f) << place.what;
                EXPECT_NEAR (onWindow.getBottom(), place.bounds.getBottom() * s, 0.01f) << place.what;
            }

            // The face decides which of its controls show; the layout leaves the rest alone.
            EXPECT_EQ (e.balundaRoute.isVisible(), ! padFace);
            EXPECT_EQ (e.balundaPos.isVisible(), ! padFace);
            EXPECT_EQ (e.balundaPadX.isVisible(), padFace);
            EXPECT_EQ (e.balundaPadY.isVisible(), padFace);
        }
    }

    // On the pad face the small controls lie above the strip they stand on, and an overlay
    // or the thanks page, opened before or after, above them all.
    e.toggleVuroPad();
    e.thanksPage.showOver (e.content);
    // Two rounds, because the face is already the pad in the first. The second comes back from the
    // line face with both overlays open, and that switch must not lift the small controls above
    // them.
    for (int round = 0; round < 2; ++round)
    {
        setPadFace (e, true);
        // The index among the children is the stacking order, a higher one lying further in front.
        // The wanted order is strip, small controls, then overlays.
        const int strip = e.content.getIndexOfChildComponent (&e.balundaStrip);
        for (juce::Component* c : { static_cast<juce::Component*> (&e.balundaPadX), static_cast<juce::Component*> (&e.balundaPadY),
                                    static_cast<juce::Component*> (&e.balundaCrossing), static_cast<juce::Component*> (&e.balundaTide),
                                    static_cast<juce::Component*> (&e.balundaTideRate), static_cast<juce::Component*> (&e.balundaTideShape) })
        {
            const int index = e.content.getIndexOfChildComponent (c);
            EXPECT_GT (index, strip);
            EXPECT_LT (index, e.content.getIndexOfChildComponent (e.padPanel.get()));
            EXPECT_LT (index, e.content.getIndexOfChildComponent (&e.thanksPage));
        }
        // Asks for the frontmost component at a point, as a mouse click would. The thanks page has
        // children of its own, so one of them is as good an answer as the page itself.
        auto* hit = e.content.getComponentAt (e.balundaPadX.getBounds().getCentre());
        EXPECT_TRUE (hit == &e.thanksPage || e.thanksPage.isParentOf (hit));
        setPadFace (e, false);
    }
}

// The last three sections of a wind page must equal sections 09, 13 and 14 of THE TORVELLA page,
// so those frames stay put when the page changes.
TEST_F (EditorLayout, TheSectionsAndTheWindPagesLowerSectionsCoincide)
{
    auto editor = openEditor();
    auto& e = *editor;

    // In the page's order, which is why the message adds 1 to the index. The lines of sections all
    // end at x 1176: 752 + 424, 956 + 220, 838 + 338 and 24 + 1152.
    const Box expected[14] = { { 24, 112, 716, 420 }, { 752, 112, 424, 136 }, { 752, 254, 424, 136 }, { 752, 396, 424, 136 },
                               { 24, 540, 216, 144 }, { 248, 540, 236, 144 }, { 492, 540, 456, 144 }, { 956, 540, 220, 144 },
                               { 24, 692, 330, 224 }, { 362, 692, 330, 224 }, { 700, 692, 130, 224 }, { 838, 692, 338, 224 },
                               { 24, 924, 1152, 100 }, { 24, 1032, 1152, 80 } };
    for (size_t i = 0; i < 14; ++i)
        EXPECT_EQ (e.sections[i], expected[i]) << "section " << i + 1;

    const Box wind[10] = { { 24, 112, 1152, 28 }, { 24, 144, 800, 168 }, { 832, 144, 344, 168 }, { 24, 320, 500, 176 },
                           { 532, 320, 372, 176 }, { 912, 320, 264, 176 }, { 24, 504, 240, 180 }, { 272, 504, 300, 180 },
                           { 580, 504, 300, 180 }, { 888, 504, 288, 180 } };
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ (e.windSections[i], wind[i]) << "wind section " << i;
    EXPECT_EQ (e.windSections[10], e.sections[8]);
    EXPECT_EQ (e.windSections[11], e.sections[12]);
    EXPECT_EQ (e.windSections[12], e.sections[13]);

    EXPECT_EQ (e.layerStrip, Box (24, 66, 1152, 38));
    // Areas of 224 with gaps of 8 fill the strip exactly: the fifth starts at 24 + 928 = 952 and
    // ends at 1176, the strip's own right edge.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ (e.chipAreas[(size_t) c], Box (24 + 232 * c, 66, 224, 38));

    // Every section lies inside the canvas, and none of THE TORVELLA page's overlaps another.
    for (size_t i = 0; i < 14; ++i)
    {
        EXPECT_TRUE (e.content.getLocalBounds().contains (e.sections[i]));
        // Starting at i + 1 takes each pair once, 91 in all. Rectangles that merely share an edge
        // do not count as intersecting.
        for (size_t j = i + 1; j < 14; ++j)
            EXPECT_FALSE (e.sections[i].intersects (e.sections[j])) << i << " " << j;
    }
}

// The preset row follows the title, whose width depends on the skin's heading font.
TEST_F (EditorLayout, ThePresetRowFollowsTheTitleInEverySkin)
{
    auto editor = openEditor();
    auto& e = *editor;
    using vuro::torvella::Skin;

    for (const auto skin : { Skin::vuro, Skin::noche, Skin::acero, Skin::rojo })
    {
        // The skin has to be set before the layout and before the font is fetched below, or the
        // title would be measured in the previous skin's font.
        useSkin (skin);
        e.layoutContent();
        const auto font = vuro::torvella::LookAndFeel::heading (24.0f);
        // The two words and a gap of 0.45 of the font's height are summed first and cut to a whole
        // number once. Cutting each part by itself could come out a unit or two smaller.
        const int t = (int) (font.getStringWidthFloat ("VURO") + 0.45f * font.getHeight() + font.getStringWidthFloat ("TORVELLA"));

        EXPECT_EQ (e.nameSpot.getBounds(), Box (20, 12, t + 8, 32));
        // From here on each place is reckoned from the measured right edge of its neighbour, so
        // these lines check the gaps. If t were 189, the name spot would end at 217, this button
        // would start at 227 and SAVE would end at 577.
        EXPECT_EQ (e.prevPresetButton.getBounds(), Box (e.nameSpot.getRight() + 10, 16, 24, 26));
        EXPECT_EQ (e.presetButton.getBounds(), Box (e.prevPresetButton.getRight() + 26, 14, 220, 30));
        EXPECT_EQ (e.nextPresetButton.getBounds(), Box (e.presetButton.getRight() + 2, 16, 24, 26));
        EXPECT_EQ (e.saveButton.getBounds(), Box (e.nextPresetButton.getRight() + 8, 17, 46, 24));
        // SAVE ends at t + 388, so the row keeps clear of the tool keys as long as the title is
        // narrower than 580 units.
        EXPECT_LT (e.saveButton.getRight(), e.randomKey.getX());
        EXPECT_EQ (e.randomKey.getX(), 968);
    }
}

// On each page and face, the visible components lie inside the canvas and none overlaps
// another, but for what stands on BALUNDA's pad by design.
TEST_F (EditorLayout, NoTwoShownComponentsOfOnePageOverlap)
{
    auto editor = openEditor();
    auto& e = *editor;

    struct Case
    {
        int page;
        bool rack;
        bool padFace;
    };
    // Page -1 is THE TORVELLA page and is tried with both faces; 0 to 3 are wind pages, the last
    // one here with the rack in place of the front.
    const Case cases[] = { { -1, false, false }, { -1, false, true }, { 0, false, false }, { 2, false, true }, { 3, true, false } };
    for (const auto& c : cases)
    {
        setPadFace (e, c.padFace);
        e.showRack (c.rack);
        e.showPage (c.page);
        const auto visible = shown (e);
        // Guards against an empty pass: with few or no visible children the loops below would have
        // next to nothing to compare and would succeed.
        ASSERT_GT (visible.size(), 30u);

        for (size_t i = 0; i < visible.size(); ++i)
        {
            const auto a = visible[i]->getBounds();
            EXPECT_TRUE (e.content.getLocalBounds().contains (a)) << visible[i]->getName();
            // An empty rectangle intersects nothing, so a component that was never given a place
            // would slip through the overlap check.
            EXPECT_FALSE (a.isEmpty());
            for (size_t j = i + 1; j < visible.size(); ++j)
            {
                // Excuses only pairs that include the strip. The controls standing on it are still
                // compared with one another, as PAD Y, ending at 1004, with CROSSING, starting at
                // 1012.
                const bool onThePad = c.padFace && (visible[i] == &e.balundaStrip || visible[j] == &e.balundaStrip);
                if (! onThePad)
                {
                    EXPECT_FALSE (a.intersects (visible[j]->getBounds()))
                        << "page " << c.page << ": " << i << " " << a.toString() << " and " << visible[j]->getBounds().toString();
                }
            }
        }
    }
}

// The overlays, each when it is open: the docks grow upwards from y 1100 with their rows of
// part chips (eight to a row); HISTORY top right; the PAD panel bottom centre.
TEST_F (EditorLayout, OverlaysTakeTheirPlacesWhenOpen)
{
    auto editor = openEditor();
    auto& e = *editor;
    using vuro::torvella::ui::RandomDock;

    auto dockWith = [] (int chips) {
        // Makes a dock with a chosen number of chips and nothing else in it, so the height can be
        // tried for counts the editor's own dock does not have.
        std::vector<RandomDock::Chip> list;
        for (int i = 0; i < chips; ++i)
            list.push_back ({ "PART " + juce::String (i), {} });
        return std::make_unique<RandomDock> (std::move (list), std::vector<RandomDock::Quick> {}, juce::StringArray {}, RandomDock::Words {});
    };
    struct Case
    {
        int chips;
        juce::Rectangle<int> bounds;
    };
    // The height is 116 plus 30 for each started row of eight, and y is 1100 less the height. 17
    // chips make three rows: 116 + 90 = 206, so y is 894. 8 and 9 lie on either side of a new row,
    // and 0 leaves the bare dock.
    const Case cases[] = { { 15, { 24, 924, 716, 176 } }, { 17, { 24, 894, 716, 206 } }, { 8, { 24, 954, 716, 146 } },
                           { 9, { 24, 924, 716, 176 } },  { 1, { 24, 954, 716, 146 } },  { 0, { 24, 984, 716, 116 } } };
    for (const auto& c : cases)
    {
        // Put straight into the editor's members instead of through the toggles, so one layout has
        // both docks to place and must give them the same bounds.
        e.randomDock = dockWith (c.chips);
        e.resetPanel = dockWith (c.chips);
        e.layoutContent();
        EXPECT_EQ (e.randomDock->getBounds(), c.bounds) << c.chips;
        EXPECT_EQ (e.resetPanel->getBounds(), c.bounds) << c.chips;
        EXPECT_EQ (e.randomDock->getBottom(), 1100);
    }
    // Emptied so that the toggle below starts from a closed dock and opens the editor's own.
    e.randomDock.reset();
    e.resetPanel.reset();

    e.toggleRandomDock();
    ASSERT_NE (e.randomDock, nullptr);
    EXPECT_EQ (e.randomDock->getParentComponent(), &e.content);
    // Only the bottom edge is checked here, since the height follows from however many parts the
    // editor lists.
    EXPECT_EQ (e.randomDock->getBottom(), 1100);
    e.toggleVuroPad();
    ASSERT_NE (e.padPanel, nullptr);
    // Centred on the canvas, (1200 - 700) / 2 = 250, with its lower edge at 1100 like the docks.
    EXPECT_EQ (e.padPanel->getBounds(), Box (250, 800, 700, 300));
    e.toggleHistory();
    ASSERT_NE (e.historyPanel, nullptr);
    // Its right edge is 856 + 320 = 1176, and its top is that of the first sections.
    EXPECT_EQ (e.historyPanel->getBounds(), Box (856, 112, 320, 400));

    e.setSize (840, 787);   // smallest: the canvas keeps its units
    EXPECT_EQ (e.padPanel->getBounds(), Box (250, 800, 700, 300));
    EXPECT_EQ (e.historyPanel->getBounds(), Box (856, 112, 320, 400));
}

// TEMPO turns only in the application, where the tempo is the program's own.
TEST_F (EditorLayout, TempoCanBeTurnedOnlyInTheApplication)
{
    {
        // The inner scope closes this editor before its processor is destroyed below.
        auto editor = openEditor();
        EXPECT_FALSE (editor->tempo.isEnabled());
    }

    processor.reset();
    // The wrapper type is taken over while a processor is being constructed, so it has to be set
    // before the new one is made. It is put back right after, or later processors in the same run
    // would count as standalone too.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    processor = std::make_unique<VuroTorvellaProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    auto editor = openEditor();
    EXPECT_TRUE (editor->tempo.isEnabled());
    EXPECT_TRUE (editor->cutoff.isEnabled());
}
} // namespace
