/*
 * Tests the right-click menu of a panel module along the path of a click: the zones of the canvas,
 * the controls gathered from one zone, the menu built for it and the effect of a chosen item.
 * Gathering yields rows, which a reset writes, and lights, the switches the menu turns on and off.
 * The later stages are called directly with hand-made input, so a test can combine rows and lights
 * that no real zone holds. The undo history is the main witness of a choice, so it has to be
 * emptied after the set-up and before the choice.
 */
#include "EditorFixture.h"
#include "MenuSketch.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "platform/JuceAdapter.h"
#include "processor/HistoryNames.h"
#include "ui/look/ControlProperties.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vt::test;
namespace row = vuro::torvella::row;
namespace property = vuro::torvella::property;

namespace
{
class ModuleMenu : public EditorFixture
{
protected:
    /** A component on the canvas at `bounds` carrying `target` (none when `target` is
        `noTarget`), visible unless said otherwise. */
    juce::Component& place (VuroTorvellaEditor& e, juce::Rectangle<int> bounds, int target, bool visible = true)
    {
        // The fixture owns the component, since a JUCE parent does not delete its children. Each
        // one has its own heap allocation, so the returned reference stays valid when the vector
        // grows.
        auto& c = *parts.emplace_back (std::make_unique<juce::Component>());
        if (target != noTarget)
            c.getProperties().set (property::midiTarget, target);
        c.setBounds (bounds);
        c.setVisible (visible);
        // addAndMakeVisible would switch a hidden part back on and undo the setVisible above.
        e.content.addChildComponent (c);
        return c;
    }

    /** Plays the right click's zone on an empty stretch beside the canvas. */
    static VuroTorvellaEditor::ModuleZone zoneAt (const juce::String& name, std::vector<int> lights = {})
    {
        // Covers x from 1300 up to 1500 and y from 0 up to 100. The real zones end at x = 24 +
        // 1152 = 1176, so the parts a test places here stay apart from them.
        return { name, { 1300, 0, 200, 100 }, std::move (lights) };
    }

    int undoSteps() const { return processor->undoManager.getUndoDescriptions().size(); }
    juce::String newestLabel() const
    {
        return vuro::torvella::HistoryNames::labelOf (processor->undoManager.getUndoDescription());
    }

    // Must differ from -1, which a test sets as a real property value: a part with -1 has a target
    // of its own, a part with noTarget has none.
    static constexpr int noTarget = -1000;
    std::vector<std::unique_ptr<juce::Component>> parts;
};

TEST_F (ModuleMenu, ThirteenZonesWithTheirNamesAreasAndLights)
{
    auto editor = openEditor();
    const auto zones = editor->moduleZones();

    const struct
    {
        const char* name;
        juce::Rectangle<int> bounds;
        // Rows of the switches the zone names itself. An empty list leaves it to collectModule to
        // find them among the controls.
        std::vector<int> lights;
    } expected[] = {
        { "LA FUNDICI\xc3\x93N", { 24, 112, 716, 420 }, { 0 } },
        { "OSC", { 752, 112, 424, 136 }, {} },
        { "WAVES", { 752, 254, 424, 136 }, {} },
        { "FILTER", { 752, 396, 424, 136 }, {} },
        { "FEEDBACK", { 24, 540, 216, 144 }, {} },
        { "HEAT", { 248, 540, 236, 144 }, {} },
        { "ENVELOPES", { 492, 540, 456, 144 }, { 340 } },
        { "VOICES", { 956, 540, 220, 144 }, {} },
        { "TAPS", { 24, 692, 330, 224 }, {} },
        { "ECHO", { 362, 692, 330, 224 }, { 364, 369 } },
        { "THE MIXER", { 700, 692, 130, 224 }, {} },
        { "BALUNDA", { 838, 692, 338, 224 }, { 378, 381 } },
        { "LFO", { 24, 924, 1152, 100 }, { 389, 394, 399, 404 } },
    };

    // Has to stop the test on a mismatch, because the loop indexes the expected table by the
    // number of zones.
    ASSERT_EQ (zones.size(), std::size (expected));
    for (size_t i = 0; i < zones.size(); ++i)
    {
        // The first name holds bytes above 127, which a plain juce::String built from a char
        // pointer does not read as UTF-8.
        EXPECT_EQ (zones[i].name, juce::String::fromUTF8 (expected[i].name)) << i;
        EXPECT_EQ (zones[i].bounds, expected[i].bounds) << i;
        EXPECT_EQ (zones[i].lights, expected[i].lights) << i;
    }

    // A click on the right or bottom edge belongs to the next zone, not this one.
    EXPECT_FALSE (zones[1].bounds.contains (juce::Point<int> { 752 + 424, 150 }));
    // OSC ends at y = 112 + 136 = 248, and a JUCE rectangle does not contain its own right and
    // bottom edges.
    EXPECT_FALSE (zones[1].bounds.contains (juce::Point<int> { 800, 112 + 136 }));
    // The left and top edges do belong to the zone.
    EXPECT_TRUE (zones[1].bounds.contains (juce::Point<int> { 752, 112 }));
}

TEST_F (ModuleMenu, TheVisibleControlsCentredInTheZoneAreCollectedOnce)
{
    auto editor = openEditor();
    auto& e = *editor;

    place (e, { 1310, 10, 20, 20 }, row::cutoff);                 // inside
    place (e, { 1480, 10, 40, 20 }, row::resonance);              // centre on the right edge: x = 1500
    place (e, { 1350, 80, 20, 60 }, row::filterDrive);            // mostly inside, centre below: y = 110
    place (e, { 1320, 40, 20, 20 }, row::envAmount, false);       // hidden
    place (e, { 1340, 10, 20, 20 }, row::cutoff);                 // the same row again
    place (e, { 1360, 10, 20, 20 }, row::echoOn);                 // a light
    place (e, { 1380, 10, 20, 20 }, row::sync);                   // a switch whose id has no "On"
    place (e, { 1400, 10, 20, 20 }, 615);                         // a pad axis: no row
    auto& holder = place (e, { 1420, 10, 30, 30 }, noTarget);     // its child carries the target
    auto& inner = *parts.emplace_back (std::make_unique<juce::Component>());
    inner.getProperties().set (property::midiTarget, row::keyTrack);
    holder.addAndMakeVisible (inner);
    auto& own = place (e, { 1460, 10, 20, 20 }, -1);              // its own target (-1) wins over its child's
    auto& ownChild = *parts.emplace_back (std::make_unique<juce::Component>());
    ownChild.getProperties().set (property::midiTarget, row::split);
    own.addAndMakeVisible (ownChild);

    std::vector<int> rows, lights;
    e.collectModule (zoneAt ("TEST"), rows, lights);
    // The rows come in the order the parts were placed, with the second cutoff dropped. The target
    // without a row, 615, is left out, and so is split, hidden behind its parent's own -1.
    EXPECT_EQ (rows, (std::vector<int> { row::cutoff, row::echoOn, row::sync, row::keyTrack }));
    // Sync is a switch too but does not count as a light, so a module menu would not offer to turn
    // it off.
    EXPECT_EQ (lights, (std::vector<int> { row::echoOn }));

    // Given lights replace the found ones.
    rows.clear();
    lights.clear();
    // Neither of these two rows has a part in the zone, so given lights need not be among the rows
    // found.
    e.collectModule (zoneAt ("TEST", { row::spaceOn, row::env3On }), rows, lights);
    EXPECT_EQ (lights, (std::vector<int> { row::spaceOn, row::env3On }));
}

TEST_F (ModuleMenu, TheMenuOffersEachLightAndReset)
{
    auto editor = openEditor();
    // The current values pick the wording: a light that is on is offered as TURN OFF, one that is
    // off as TURN ON.
    setPlain (row::echoOn, 1.0f);
    setPlain (row::spaceOn, 0.0f);
    setPlain (row::env3On, 1.0f);

    const struct
    {
        const char* name;
        // With several lights each item names its own, as in TURN ON SPACE. A single light stands
        // for the whole module, so its item carries no name.
        std::vector<int> lights;
        juce::StringArray lines;
    } cases[] = {
        { "ECHO", { row::echoOn, row::spaceOn },
          { "## ECHO", "[100] TURN OFF ECHO  (every setting stays)", "[101] TURN ON SPACE",
            "[1] RESET ECHO  (back to the start; UNDO takes it back)" } },
        { "ENVELOPES", { row::env3On }, { "## ENVELOPES", "[100] TURN OFF  (every setting stays)", "[1] RESET ENVELOPES  (back to the start; UNDO takes it back)" } },
        { "OSC", {}, { "## OSC", "[1] RESET OSC  (back to the start; UNDO takes it back)" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sketchMenu (editor->buildModuleMenu (zoneAt (c.name), c.lights)), c.lines) << c.name;
}

TEST_F (ModuleMenu, ChoicesAreOneNamedStepAndSaySo)
{
    auto editor = openEditor();
    const std::vector<int> rows { row::echoOn, row::echoLevel, row::spaceOn, row::spaceSize };
    auto def = [] (int r) { return vuro::torvella::getParamSpec (r).def; };
    constexpr float size = 0.33f;
    // If the default were 0.33, a reset would leave the size as it was and the reset cases would
    // prove nothing about it.
    ASSERT_NE (def (row::spaceSize), size);

    const struct
    {
        const char* what;
        const char* zone;
        std::vector<int> lights;
        // 1 resets, and 100 plus the index in the lights list switches that light. With two lights
        // 101 is the last, so 102 must change nothing.
        int id;
        float echoOn, spaceOn, spaceSize;   // after the choice
        // A single light takes the zone's name in label and status: echoOn alone in ENVELOPES
        // gives ENVELOPES OFF, while with two lights it gives ECHO OFF.
        const char* label;                  // nullptr: no step
        const char* status;                 // nullptr: nothing said
    } cases[] = {
        { "reset: every row to its default, then the first light on", "ECHO", { row::echoOn, row::spaceOn }, 1, 1.0f,
          def (row::spaceOn), def (row::spaceSize), "RESET  ECHO", "RESET  ECHO   (UNDO TAKES IT BACK)" },
        { "the first of two lights off", "ECHO", { row::echoOn, row::spaceOn }, 100, 0.0f, 1.0f, size, "ECHO  OFF",
          "ECHO  OFF   (EVERY SETTING STAYS)" },
        { "the second of two lights off", "ECHO", { row::echoOn, row::spaceOn }, 101, 1.0f, 0.0f, size, "SPACE  OFF",
          "SPACE  OFF   (EVERY SETTING STAYS)" },
        { "the only light off", "ENVELOPES", { row::echoOn }, 100, 0.0f, 1.0f, size, "ENVELOPES  OFF",
          "ENVELOPES  OFF   (EVERY SETTING STAYS)" },
        { "reset without lights", "TAPS", {}, 1, def (row::echoOn), def (row::spaceOn), def (row::spaceSize), "RESET  TAPS",
          "RESET  TAPS   (UNDO TAKES IT BACK)" },
        { "past the lights", "ECHO", { row::echoOn, row::spaceOn }, 102, 1.0f, 1.0f, size, nullptr, nullptr },
        { "dismissed", "ECHO", { row::echoOn, row::spaceOn }, 0, 1.0f, 1.0f, size, nullptr, nullptr },
    };

    for (const auto& c : cases)
    {
        setPlain (row::echoOn, 1.0f);
        setPlain (row::spaceOn, 1.0f);
        setPlain (row::spaceSize, size);
        // The order matters: set the values, flush them, then clear the history. Otherwise the
        // set-up's own changes could be counted as steps of the choice.
        vuro::compat::flushParameterState (processor->apvts);
        processor->undoManager.clearUndoHistory();
        const auto before = processor->currentValues();
        // Empties the status line, so that a case which says nothing is not compared with the text
        // of the case before.
        editor->say ({});

        editor->moduleMenuChosen (c.zone, rows, c.lights, c.id);

        EXPECT_EQ (plain (row::echoOn), c.echoOn) << c.what;
        EXPECT_EQ (plain (row::spaceOn), c.spaceOn) << c.what;
        // The size passes through the parameter's range and back, so 0.33 may return with a small
        // rounding error.
        EXPECT_NEAR (plain (row::spaceSize), c.spaceSize, 1.0e-5f) << c.what;
        // However many rows a reset writes, it must count as one step.
        EXPECT_EQ (undoSteps(), c.label == nullptr ? 0 : 1) << c.what;
        if (c.label != nullptr)
        {
            EXPECT_EQ (newestLabel(), c.label) << c.what;
            // One single undo has to bring back all values, the light as well as the settings. It
            // runs on the undo manager directly, and the status compared below must still be the
            // choice's.
            processor->undoManager.undo();
            EXPECT_EQ (processor->currentValues(), before) << c.what << ": undo takes it all back";
        }
        EXPECT_EQ (editor->statusText, c.status == nullptr ? juce::String() : juce::String (c.status)) << c.what;
    }
}

TEST_F (ModuleMenu, AResetThatChangesNothingLeavesNoStepButIsSaid)
{
    auto editor = openEditor();
    const std::vector<int> rows { row::cutoff, row::resonance };
    // With each row at its default already, the reset finds nothing to change.
    for (const int r : rows)
        setPlain (r, vuro::torvella::getParamSpec (r).def);
    vuro::compat::flushParameterState (processor->apvts);
    processor->undoManager.clearUndoHistory();

    // The lights are empty on purpose: a reset also turns the first light on, which could be a
    // change and so leave a step.
    editor->moduleMenuChosen ("FILTER", rows, {}, 1);

    EXPECT_EQ (undoSteps(), 0);
    // The status text is the same as after a reset that did change something, so it does not tell
    // whether a step was made.
    EXPECT_EQ (editor->statusText, "RESET  FILTER   (UNDO TAKES IT BACK)");
}
} // namespace
