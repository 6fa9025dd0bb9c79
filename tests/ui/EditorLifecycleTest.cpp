/*
 * Follows the editor from its making to its end: what it installs in the processor, the state it
 * opens with, how it scales, and what it must leave behind when destroyed. Inner scopes end an
 * editor's life at a chosen point, and the lines after them look at the processor that outlives
 * it. The two are joined by three callbacks, the processor's stored page and the pacing of its
 * timer, and each has to be handed back. Several steps have no expectation of their own and pass
 * simply by not crashing.
 */
#include "EditorFixture.h"

#include "processor/MidiMap.h"
#include "ui/look/ControlProperties.h"

#include <gtest/gtest.h>

using namespace vt::test;
using vuro::torvella::Skin;

namespace
{
class EditorLifecycle : public EditorFixture
{
};

// The processor does not know the editor's type. Until makeEditor is set it reports no editor and
// createEditor returns null.
TEST_F (EditorLifecycle, TheProcessorMakesTheEditorWhichInstallsAndEmptiesTheThreeHooks)
{
    auto& p = *processor;
    EXPECT_FALSE (p.hasEditor());
    EXPECT_EQ (p.createEditor(), nullptr);

    // As the application does.
    p.makeEditor = VuroTorvellaEditor::make;
    EXPECT_TRUE (p.hasEditor());
    {
        // Owned by this scope, whose end destroys the editor and with it has to empty the hooks
        // checked afterwards.
        std::unique_ptr<juce::AudioProcessorEditor> made (p.createEditor());
        auto* editor = dynamic_cast<VuroTorvellaEditor*> (made.get());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getAudioProcessor(), &p);

        ASSERT_TRUE (p.onNotice);
        ASSERT_TRUE (p.onShowLane);
        ASSERT_TRUE (p.onRackChanged);

        p.onNotice ("MIDI  |  HOLD  |  THE NOTES STAY");
        EXPECT_EQ (editor->statusText, "MIDI  |  HOLD  |  THE NOTES STAY");

        p.onShowLane (2);
        EXPECT_EQ (editor->shownLane, 2);
        EXPECT_EQ (editor->torvellaView.getShownLane(), 2);
        // Lanes run from 0 to 3, so a number past the end shows the last one.
        p.onShowLane (9);
        EXPECT_EQ (editor->shownLane, 3);

        p.onRackChanged();
    }

    EXPECT_FALSE (p.onNotice);
    EXPECT_FALSE (p.onShowLane);
    EXPECT_FALSE (p.onRackChanged);

    // The processor's own message-thread work after the editor is gone calls nothing.
    p.timerCallback();
    p.toggleRecord (0);
    p.toggleRecord (0);
}

TEST_F (EditorLifecycle, WhatTheProcessorToldBeforeTheWindowOpenedIsOnTheStatusLine)
{
    // A MIDI map refused at start is set aside before any window exists.
    const auto mapFile = processor->midiMap->defaultFile();
    // The folder may not exist yet in the test's surroundings, and writing the file would then
    // fail.
    ASSERT_TRUE (mapFile.getParentDirectory().createDirectory());
    // Broken off inside an attribute, so it cannot be parsed. It has to be on disk before the next
    // line, since the map is read while the processor starts.
    ASSERT_TRUE (mapFile.replaceWithText ("<MIDI_MAP><LINK channel=\"1\" cc=\"7"));
    processor = std::make_unique<VuroTorvellaProcessor>();

    auto editor = openEditor();
    EXPECT_EQ (editor->statusText, "MIDI  |  MIDI MAP.XML COULD NOT BE READ  |  IT IS KEPT AS MIDI MAP.XML.REFUSED");

    // Said once: the next window has nothing waiting.
    editor.reset();
    // The temporary editor lives until the end of this statement, long enough for its text to be
    // read.
    EXPECT_TRUE (openEditor()->statusText.isEmpty());
}

TEST_F (EditorLifecycle, AFirstStartOpensAtTheDefaultSizeInAceroOnTheStoredPageWithLaneOne)
{
    auto editor = openEditor();
    // The default is 0.85 of the canvas: 1200 gives 1020, and 1124 gives 955.4, cut to 955.
    EXPECT_EQ (editor->getWidth(), 1020);
    EXPECT_EQ (editor->getHeight(), 955);
    EXPECT_EQ (vuro::torvella::currentSkin(), Skin::acero);
    EXPECT_EQ (editor->page, -1);
    EXPECT_FALSE (editor->rackMode);
    EXPECT_EQ (editor->shownLane, 0);
    EXPECT_EQ (editor->torvellaView.getShownLane(), 0);
    EXPECT_EQ (editor->morphGroup, 0);
    EXPECT_FALSE (editor->morphEdit);
    EXPECT_EQ (editor->lastRecLane, -2);
    EXPECT_TRUE (editor->statusText.isEmpty());
    EXPECT_EQ (editor->padPanel, nullptr);
    EXPECT_EQ (editor->randomDock, nullptr);
    EXPECT_EQ (editor->resetPanel, nullptr);
    EXPECT_EQ (editor->historyPanel, nullptr);
    EXPECT_EQ (editor->fileChooser, nullptr);
    ASSERT_NE (editor->settingsFile, nullptr);
}

TEST_F (EditorLifecycle, TheStoredPageIsShownClamped)
{
    const struct
    {
        int stored;
        int shown;
    } cases[] = { { -1, -1 }, { 0, 0 }, { 2, 2 }, { 3, 3 }, { 7, 3 }, { -5, -1 } };

    for (const auto& c : cases)
    {
        // Written before the editor is opened, because the page is read, clamped and stored back
        // while it opens.
        processor->shownPage = c.stored;
        // A mark to see who writes it: a wind page replaces it with its own number, while page -1
        // must leave the 1 alone.
        processor->focusLayer = 1;
        auto editor = openEditor();
        EXPECT_EQ (editor->page, c.shown) << c.stored;
        EXPECT_EQ (processor->shownPage, c.shown) << c.stored;
        EXPECT_EQ (processor->focusLayer, c.shown >= 0 ? c.shown : 1) << c.stored;
        // The chips are one ahead of the pages: chip 0 belongs to page -1, so page 2 lights chip 3
        // and no other.
        for (int chip = 0; chip < 5; ++chip)
            EXPECT_EQ (editor->layerChips[(size_t) chip].chip.getToggleState(), chip == c.shown + 1) << c.stored;
        EXPECT_EQ (editor->osc1Pitch.isVisible(), c.shown == -1) << c.stored;
        if (c.shown >= 0)
        {
            EXPECT_TRUE (editor->fronts[(size_t) c.shown].knobs[0].isVisible());
            EXPECT_TRUE (editor->tolvaneView.isVisible());
            EXPECT_EQ (editor->tolvaneView.layer, c.shown);
        }
    }
}

TEST_F (EditorLifecycle, TheCanvasIsTheFirstChildAndScalesAsAWhole)
{
    auto editor = openEditor();
    ASSERT_GE (editor->getNumChildComponents(), 1);
    EXPECT_EQ (editor->getChildComponent (0), &editor->content);
    // The tooltip window joins it only while the pointer is over the editor.
    EXPECT_EQ (editor->tooltips.window(), nullptr);
    for (auto* child : editor->getChildren())
        EXPECT_EQ (dynamic_cast<juce::TooltipWindow*> (child), nullptr);
    EXPECT_TRUE (editor->content.isVisible());
    EXPECT_EQ (&editor->content.owner, editor.get());

    const struct
    {
        // The scale comes from the width alone. At 840 it is 0.7, which makes the canvas 786.8
        // high in a window of 787, so the corner's height is compared more loosely below than its
        // width.
        int width, height;
        float scale;
    } sizes[] = { { 840, 787, 0.7f }, { 1200, 1124, 1.0f }, { 2100, 1967, 1.75f }, { 1020, 955, 0.85f } };
    for (const auto& s : sizes)
    {
        editor->setSize (s.width, s.height);
        EXPECT_EQ (editor->content.getBounds(), juce::Rectangle<int> (0, 0, 1200, 1124)) << s.width;
        const auto transform = editor->content.getTransform();
        EXPECT_FLOAT_EQ (transform.mat00, s.scale) << s.width;
        EXPECT_FLOAT_EQ (transform.mat11, s.scale) << s.width;
        EXPECT_FLOAT_EQ (transform.mat02, 0.0f);
        EXPECT_FLOAT_EQ (transform.mat12, 0.0f);
        // The canvas's corner lands on the editor's corner.
        const auto corner = editor->getLocalPoint (&editor->content, juce::Point<int> (1200, 1124));
        EXPECT_NEAR (corner.x, s.width, 1) << s.width;
        EXPECT_NEAR (corner.y, s.height, 2) << s.width;
    }
}

TEST_F (EditorLifecycle, ResizingKeepsTheProportionBetweenTheLimits)
{
    auto editor = openEditor();
    EXPECT_TRUE (editor->isResizable());
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 840);
    // 840 * 1124 / 1200 is 786.8, cut down to 786; the largest width gives exactly 1967.
    EXPECT_EQ (constrainer->getMinimumHeight(), 786);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2100);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1967);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1200.0 / 1124.0);

    // What a drag of the corner asks for is brought back into proportion and into the limits.
    const struct
    {
        juce::Rectangle<int> asked;
    } drags[] = { { { 0, 0, 1500, 900 } }, { { 0, 0, 500, 500 } }, { { 0, 0, 4000, 4000 } }, { { 0, 0, 1300, 1400 } } };
    for (const auto& d : drags)
    {
        // A copy, since checkBounds changes the rectangle it is given.
        auto bounds = d.asked;
        // The four flags stand for the top, left, bottom and right edges; with the last two set,
        // this is a drag of the lower right corner.
        constrainer->checkBounds (bounds, editor->getBounds(), juce::Desktop::getInstance().getDisplays().getTotalBounds (true),
                                  false, false, true, true);
        EXPECT_GE (bounds.getWidth(), 840) << d.asked.toString();
        EXPECT_LE (bounds.getWidth(), 2100) << d.asked.toString();
        EXPECT_GE (bounds.getHeight(), 786) << d.asked.toString();
        EXPECT_LE (bounds.getHeight(), 1967) << d.asked.toString();
        // Whole pixels cannot meet the ratio exactly. One pixel of height near 786 changes it by
        // about 0.0014, which the tolerance has to admit.
        EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 1200.0 / 1124.0, 0.002) << d.asked.toString();
    }
}

TEST_F (EditorLifecycle, TheEditorWearsTheLookAndTakesItOffWhenItGoes)
{
    {
        auto editor = openEditor();
        EXPECT_EQ (&editor->getLookAndFeel(), &editor->lookAndFeel);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor->lookAndFeel);
        EXPECT_EQ (&editor->osc1Pitch.getLookAndFeel(), &editor->lookAndFeel);
        EXPECT_TRUE (editor->lookAndFeel.hasCondensedFace());
        // A font that names no typeface is resolved through the default look, so this shows the
        // editor's look at work outside its own components.
        EXPECT_EQ (juce::Font (14.0f).getTypefacePtr()->getName(), "Saira Condensed");

        // The editor fills itself with the window colour; the canvas paints over it.
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (image);
        // Calls the editor's own paint without its children, so the pixel shows the fill and not
        // the canvas.
        editor->paint (g);
        EXPECT_TRUE (colourNear (pixel (image, 10, 10), vuro::torvella::currentPalette().window));
    }
    // The default look is global and was a member of the editor. Left in place, it would point to
    // a destroyed object.
    EXPECT_EQ (dynamic_cast<vuro::torvella::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F (EditorLifecycle, TheWindowDiesCleanlyWithEveryOverlayOpenManyTimesInARow)
{
    // Twelve rounds pair each of the four overlay choices with the history both open and closed,
    // as 4 and 3 share no factor. The odd rounds also show page 1 or 3.
    for (int round = 0; round < 12; ++round)
    {
        {
            auto editor = openEditor();
            switch (round % 4)
            {
                case 0: editor->toggleVuroPad(); break;
                case 1: editor->toggleRandomDock(); break;
                case 2: editor->toggleResetPanel(); break;
                default: break;
            }
            if (round % 3 == 0)
                editor->toggleHistory();
            if (round % 2 == 1)
                editor->showPage (round % 4);
            editor->setSize (1200, 1124);
            editor->timerCallback();
            processor->onNotice ("ROUND " + juce::String (round));
            EXPECT_EQ (editor->statusText, "ROUND " + juce::String (round));
        }
        EXPECT_FALSE (processor->onNotice);
        EXPECT_FALSE (processor->onShowLane);
        EXPECT_FALSE (processor->onRackChanged);
    }

    // A close request an overlay posted while the editor was alive arrives after it is gone.
    {
        auto editor = openEditor();
        editor->toggleRandomDock();
        // Asks to close while the editor lives, but the request is only carried out by the message
        // loop, which runs after the scope has ended.
        editor->randomDock->onClose();
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    processor->timerCallback();
    processor.reset();
}

TEST_F (EditorLifecycle, TheRackViewLivesInItsViewportWithoutBelongingToIt)
{
    auto editor = openEditor();
    // The view is a member of the editor, so the viewport may show it but must not delete it.
    EXPECT_EQ (editor->rackViewport.getViewedComponent(), &editor->rackView);
    EXPECT_EQ (editor->rackViewport.getParentComponent(), &editor->content);
    EXPECT_EQ (editor->rackView.getWidth(), 1152);
    EXPECT_GE (editor->rackView.getHeight(), 434);
    EXPECT_EQ (editor->rackViewport.getName(), juce::String());
}

TEST_F (EditorLifecycle, TheRefreshPacesTheProcessorsTimerWorkUntilTheWindowOrTheEditorGoes)
{
    auto& p = *processor;
    {
        auto editor = openEditor();
        ASSERT_TRUE (p.isTimerRunning());

        // A program change from MIDI waits in the map: the refresh loads it and shows it on
        // the same tick, with both timers stopped.
        juce::MidiBuffer block;
        block.addEvent (juce::MidiMessage::programChange (1, 7), 0);
        // Leaves the program change waiting in the map; nothing is loaded until the tick below.
        p.midiMap->handleMidi (block);
        editor->refreshTick();
        EXPECT_FALSE (p.isTimerRunning());
        EXPECT_FALSE (editor->isTimerRunning());
        EXPECT_EQ (p.held.factory, 7);
        EXPECT_EQ (editor->presetButton.getButtonText(), p.held.presetName);

        // The window gone, no refresh comes: both timers tick again.
        editor->parentHierarchyChanged();
        // Called by hand, as the framework does when the editor's parents change. Without this
        // restart neither timer would run again and the processor's work would stand still.
        EXPECT_TRUE (p.isTimerRunning());
        EXPECT_TRUE (editor->isTimerRunning());

        editor->refreshTick();
        EXPECT_FALSE (p.isTimerRunning());
    }

    // The editor gone, the processor's own timer does its work again.
    EXPECT_TRUE (p.isTimerRunning());
    // The usual interval has to be back as well, not just a running timer.
    EXPECT_EQ (p.getTimerInterval(), VuroTorvellaProcessor::timerIntervalMs);
}
} // namespace
