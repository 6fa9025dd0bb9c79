#include "processor/VuroTorvellaProcessor.h"
#include "support/TempHome.h"
#include "support/gui/PixelProbe.h"
#include "ui/editor/VuroTorvellaEditor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
class EditorHooks : public ::testing::Test
{
protected:
    vt::test::TempHome home;
    std::unique_ptr<VuroTorvellaProcessor> processor = std::make_unique<VuroTorvellaProcessor>();
};

TEST_F (EditorHooks, TheProcessorMakesTheEditorWhichInstallsAndClearsTheThreeHooks)
{
    auto& p = *processor;
    EXPECT_FALSE (p.hasEditor());
    EXPECT_EQ (p.createEditor(), nullptr);

    // As the application does.
    p.makeEditor = VuroTorvellaEditor::make;
    EXPECT_TRUE (p.hasEditor());
    {
        std::unique_ptr<juce::AudioProcessorEditor> made (p.createEditor());
        auto* editor = dynamic_cast<VuroTorvellaEditor*> (made.get());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getAudioProcessor(), &p);
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);

        ASSERT_TRUE (p.onNotice);
        ASSERT_TRUE (p.onRackChanged);
        ASSERT_TRUE (p.onShowLane);

        p.onShowLane (3);
        EXPECT_EQ (editor->getShownLane(), 3);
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

    const auto before = juce::Time::getMillisecondCounter();
    p.onNotice ("MIDI  |  HOLD  |  THE NOTES STAY");
    p.onNotice ("REC  |  VETA 2  |  PLAY THE NOTES");
    EXPECT_EQ (editor.getStatus(), "REC  |  VETA 2  |  PLAY THE NOTES");
    EXPECT_GE (editor.getStatusTimeMs(), before);
}

/** The editor painted into an image, as no window is needed for it. */
juce::Image paint (VuroTorvellaEditor& editor)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paint (g);
    return image;
}

/** Pixels of `area` within a small distance of `colour`. */
int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (std::abs (c.getRed() - colour.getRed()) + std::abs (c.getGreen() - colour.getGreen())
                    + std::abs (c.getBlue() - colour.getBlue()) < 24)
                ++count;
        }
    return count;
}

// Until the interface is built, the window shows the program's name, the sound held and the
// status line: probed where the placeholder draws each.
TEST_F (EditorHooks, ThePlaceholderShowsTheNameTheSoundAndTheStatusLine)
{
    auto& p = *processor;
    VuroTorvellaEditor editor (p);
    const juce::Colour background (0xff15171a), text (0xffe8e2d6), strip (0xff2a2d32), status (0xffd8a24a);

    const juce::Rectangle<int> name (32, 32, 400, 56), sound (32, 140, 400, 32), line (32, 296, 600, 32);
    const auto quiet = paint (editor);
    EXPECT_EQ (quiet.getPixelAt (2, 2), background);
    EXPECT_EQ (quiet.getPixelAt (editor.getWidth() - 3, editor.getHeight() - 3), background);
    EXPECT_GT (pixelsNear (quiet, name, text), 200) << "the program's name";
    EXPECT_GT (pixelsNear (quiet, sound, text), 50) << "the sound held";
    EXPECT_GT (pixelsNear (quiet, line, strip), 600 * 32 / 2) << "the status strip";
    EXPECT_EQ (pixelsNear (quiet, line, status), 0) << "no status yet";

    p.onNotice ("MIDI  |  HOLD  |  THE NOTES STAY");
    const auto told = paint (editor);
    EXPECT_GT (pixelsNear (told, line, status), 50) << "the status line";
    EXPECT_EQ (pixelsNear (told, name, text), pixelsNear (quiet, name, text));
}

TEST_F (EditorHooks, AnEditorCanComeAndGoManyTimes)
{
    auto& p = *processor;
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
    processor.reset();
}
TEST_F (EditorHooks, TheEditorWearsTheLookAndTakesItOffWhenItGoes)
{
    auto& p = *processor;
    {
        VuroTorvellaEditor editor (p);
        auto* look = dynamic_cast<vuro::torvella::LookAndFeel*> (&editor.getLookAndFeel());
        ASSERT_NE (look, nullptr);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), look);
        EXPECT_TRUE (look->hasCondensedFace());
        EXPECT_EQ (juce::Font (14.0f).getTypefacePtr()->getName(), "Saira Condensed");

        // Painted in the current skin: the window colour at a corner, the field of the status line.
        const auto& palette = vuro::torvella::currentPalette();
        const auto image = vt::test::paintOnto (editor, juce::Colours::magenta);
        EXPECT_TRUE (vt::test::colourNear (vt::test::pixel (image, 3, 3), palette.window));
        EXPECT_TRUE (vt::test::colourNear (vt::test::pixel (image, editor.getWidth() - 30, editor.getHeight() - 38), palette.well));
    }
    EXPECT_EQ (dynamic_cast<vuro::torvella::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}
} // namespace
