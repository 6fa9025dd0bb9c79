/*
 * Checks the tie between the processor and its editor: an editor installs three callbacks in the
 * processor while it lives, and takes them out again when it is destroyed. Notices sent through
 * the processor end up as the editor's status line, which is then looked for in painted images.
 * The editor also sets itself up as the owner of JUCE's default look-and-feel for its lifetime.
 * The processor must outlive each editor, so the tests keep editors in inner scopes or declare
 * them after it.
 */
#include "processor/VuroTorvellaProcessor.h"
#include "support/TempHome.h"
#include "support/gui/PixelProbe.h"
#include "ui/editor/VuroTorvellaEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class EditorHooks : public ::testing::Test
{
protected:
    // Declared before the processor, so it is set up first and destroyed last, and the processor
    // lives wholly within it.
    vt::test::TempHome home;
    std::unique_ptr<VuroTorvellaProcessor> processor = std::make_unique<VuroTorvellaProcessor>();
};

TEST_F (EditorHooks, TheProcessorMakesTheEditorWhichInstallsAndClearsTheThreeHooks)
{
    auto& p = *processor;
    EXPECT_FALSE (p.hasEditor());
    // Without a factory in makeEditor the processor reports no editor and hands out null.
    EXPECT_EQ (p.createEditor(), nullptr);

    // As the application does.
    p.makeEditor = VuroTorvellaEditor::make;
    EXPECT_TRUE (p.hasEditor());
    {
        // Owns the editor, whose destruction at the end of this scope is what clears the hooks
        // checked below.
        std::unique_ptr<juce::AudioProcessorEditor> made (p.createEditor());
        auto* editor = dynamic_cast<VuroTorvellaEditor*> (made.get());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getAudioProcessor(), &p);
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);

        // These stop the test if a hook is missing, because two of them are called right after.
        ASSERT_TRUE (p.onNotice);
        ASSERT_TRUE (p.onRackChanged);
        ASSERT_TRUE (p.onShowLane);

        p.onShowLane (3);
        EXPECT_EQ (editor->getShownLane(), 3);
        // Called twice to show that the changes are counted and not just flagged.
        p.onRackChanged();
        p.onRackChanged();
        EXPECT_EQ (editor->getRackChanges(), 2);
    }

    EXPECT_FALSE (p.onNotice);
    EXPECT_FALSE (p.onRackChanged);
    EXPECT_FALSE (p.onShowLane);
}

TEST_F (EditorHooks, TheLastNoticeIsTheStatusLine)
{
    auto& p = *processor;
    VuroTorvellaEditor editor (p);
    EXPECT_TRUE (editor.getStatus().isEmpty());

    // Taken before the notices, so it is a lower bound for the time of the status.
    const auto before = juce::Time::getMillisecondCounter();
    p.onNotice ("MIDI  |  HOLD  |  THE NOTES STAY");
    p.onNotice ("REC  |  VETA 2  |  PLAY THE NOTES");
    EXPECT_EQ (editor.getStatus(), "REC  |  VETA 2  |  PLAY THE NOTES");
    EXPECT_GE (editor.getStatusTimeMs(), before);
}

// Until the interface is built, the window shows the program's name, the sound held and the
// status line: each probed where the placeholder draws it, in the palette's colours.
TEST_F (EditorHooks, ThePlaceholderShowsTheNameTheSoundAndTheStatusLine)
{
    auto& p = *processor;
    VuroTorvellaEditor editor (p);
    const auto& palette = vuro::torvella::currentPalette();
    // Given as x, y, width and height: the status line is probed from y 308 to 336.
    const juce::Rectangle<int> name (24, 24, 400, 44), sound (40, 140, 400, 32), line (34, 308, 600, 28);

    // Painted over magenta, so an area the editor left unpainted would not pass for a palette
    // colour.
    const auto quiet = vt::test::paintOnto (editor, juce::Colours::magenta);
    EXPECT_GT (vt::test::countNear (quiet, name, palette.ink, 24), 150) << "the program's name";
    EXPECT_GT (vt::test::countNear (quiet, sound, palette.ink, 24), 40) << "the sound held";
    EXPECT_EQ (vt::test::countNear (quiet, line, palette.warn, 24), 0) << "no status yet";

    p.onNotice ("MIDI  |  HOLD  |  THE NOTES STAY");
    const auto told = vt::test::paintOnto (editor, juce::Colours::magenta);
    EXPECT_GT (vt::test::countNear (told, line, palette.warn, 24), 40) << "the status line";
    // A notice must leave the name as it was, pixel for pixel.
    EXPECT_TRUE (vt::test::sameImage (told.getClippedImage (name), quiet.getClippedImage (name)));

    // Another sound held shows its name.
    p.held.presetName = "CAVE BASS";
    // No hook was called for the new name, so painting has to read it from the processor each
    // time.
    const auto held = vt::test::paintOnto (editor, juce::Colours::magenta);
    EXPECT_FALSE (vt::test::sameImage (held.getClippedImage (sound), told.getClippedImage (sound)));
}

TEST_F (EditorHooks, AnEditorCanComeAndGoManyTimes)
{
    auto& p = *processor;
    // Each round needs the hooks installed anew, since the round before left them empty.
    for (int round = 0; round < 3; ++round)
    {
        {
            VuroTorvellaEditor editor (p);
            p.onNotice ("MIDI  |  ROUND " + juce::String (round));
            EXPECT_EQ (editor.getStatus(), "MIDI  |  ROUND " + juce::String (round));
        }
        EXPECT_FALSE (p.onNotice);
    }

    // With no editor open the processor works the same; nothing is left to call.
    p.timerCallback();
    // Destroyed here, inside the test and with no editor open, rather than in the fixture's
    // teardown.
    processor.reset();
}

TEST_F (EditorHooks, TheEditorWearsTheLookAndTakesItOffWhenItGoes)
{
    auto& p = *processor;
    {
        VuroTorvellaEditor editor (p);
        auto* look = dynamic_cast<vuro::torvella::LookAndFeel*> (&editor.getLookAndFeel());
        ASSERT_NE (look, nullptr);
        // JUCE falls back on the default look for components that have none of their own or from a
        // parent, so it has to be the same object as the editor's.
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), look);
        EXPECT_TRUE (look->hasCondensedFace());
        // A plain font gets its typeface through the default look, so this shows that the
        // embedding reaches text which names no typeface.
        EXPECT_EQ (juce::Font (14.0f).getTypefacePtr()->getName(), "Saira Condensed");

        // Painted in the current skin: the window colour at a corner, the field of the status line.
        const auto& palette = vuro::torvella::currentPalette();
        const auto image = vt::test::paintOnto (editor, juce::Colours::magenta);
        EXPECT_TRUE (vt::test::colourNear (vt::test::pixel (image, 3, 3), palette.window));
        EXPECT_TRUE (vt::test::colourNear (vt::test::pixel (image, editor.getWidth() - 30, editor.getHeight() - 38), palette.well));
    }
    // The default must not stay on the editor's look, which is gone by now; the cast gives null
    // for any look of another class.
    EXPECT_EQ (dynamic_cast<vuro::torvella::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}
} // namespace
