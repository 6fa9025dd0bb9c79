/*
 * Checks where the pad panel puts its parts, how the pad square turns values into pixels, and how
 * the controls and the pad settings stay in step. The first two tests are plain arithmetic on
 * rectangles and need no processor. The other two open a real panel on a real engine and go both
 * ways: settings changed through the engine must show after a refresh, and clicks or slider moves
 * must end up in the stored PAD tree.
 */
#include "ui/PadPanelRig.h"

#include <gtest/gtest.h>

namespace vt::test
{
namespace
{
using namespace vuro::torvella;
using vuro::pad::layoutPanel;
using R = juce::Rectangle<int>;

TEST (PadPanelLayout, AtItsPlaceOnTheCanvasInBothModes)
{
    for (const bool corners : { false, true })
    {
        const auto l = layoutPanel (700, 300, corners, true);
        EXPECT_EQ (l.close, R (624, 13, 64, 22));
        // Rows are 24 high with a gap of 4, so each starts 28 below the last.
        const int ys[] = { 44, 72, 100, 128 };
        for (size_t i = 0; i < 4; ++i)
        {
            // CORNERS narrows the target button to make room for its direction button: 168 + a gap
            // of 3 + 25 is again 196, so both modes end at x = 208. In AXES the corner rectangles
            // stay empty.
            EXPECT_EQ (l.targets[i], R (12, ys[i], corners ? 168 : 196, 24));
            EXPECT_EQ (l.corners[i], corners ? R (183, ys[i], 25, 24) : R()) << i;
        }
        EXPECT_EQ (l.on, R (13, 164, 47, 22));
        EXPECT_EQ (l.mode, R (62, 164, 47, 22));
        EXPECT_EQ (l.hold, R (111, 164, 47, 22));
        EXPECT_EQ (l.reset, R (160, 164, 47, 22));
        EXPECT_EQ (l.templates, R (13, 190, 96, 22));
        EXPECT_EQ (l.random, R (111, 190, 96, 22));
        EXPECT_EQ (l.drive, R (560, 42, 128, 30));
        EXPECT_EQ (l.shape, R (560, 78, 128, 24));
        EXPECT_EQ (l.rate, R (560, 106, 128, 24));
        EXPECT_EQ (l.size, R (560, 152, 128, 22));
        // The pad takes what the side columns leave: 10 pixels from each (208 to 218, 550 to 560)
        // and 12 from the bottom edge.
        EXPECT_EQ (l.pad, R (218, 42, 332, 246));
    }
    // With the last argument false there is no RANDOM button, and templates takes the whole row:
    // 96 + 2 + 96 = 194.
    EXPECT_EQ (layoutPanel (700, 300, false, false).templates, R (13, 190, 194, 22));

    // A panel too small for its parts gives nothing negative.
    const auto tiny = layoutPanel (40, 30, true, true);
    for (const auto& r : { tiny.pad, tiny.size, tiny.templates, tiny.targets[3] })
    {
        EXPECT_GE (r.getWidth(), 0);
        EXPECT_GE (r.getHeight(), 0);
    }
}

TEST (PadPanelLayout, PadSquareMapsBothWaysWithYUp)
{
    const auto square = vuro::pad::PadSquare::of (R (218, 42, 332, 246));
    // The usable square lies 8 pixels inside the pad, so x runs from 226 to 542 and y from 280 up
    // to 50.
    EXPECT_EQ (square.pointOf (0.0f, 0.0f), juce::Point<float> (226.0f, 280.0f));
    EXPECT_EQ (square.pointOf (1.0f, 1.0f), juce::Point<float> (542.0f, 50.0f));
    // (384 - 226) / 316 and (280 - 165) / 230 both give 0.5.
    EXPECT_EQ (square.valuesAt ({ 384.0f, 165.0f }), juce::Point<float> (0.5f, 0.5f));
    EXPECT_EQ (square.valuesAt ({ 0.0f, 999.0f }), juce::Point<float> (0.0f, 0.0f));   // held to the edges
    EXPECT_EQ (square.valuesAt ({ 999.0f, -5.0f }), juce::Point<float> (1.0f, 1.0f));
    EXPECT_EQ (square.labelArea(), R (230, 54, 308, 222));
    // Two insets of 8 leave nothing of a 10-pixel pad; the answer must be 0, not a division by an
    // empty span.
    EXPECT_EQ (vuro::pad::PadSquare::of (R (0, 0, 10, 10)).valuesAt ({ 3.0f, 3.0f }), juce::Point<float> (0.0f, 0.0f));
}

class PadPanelControls : public PadPanelTest
{
protected:
    void SetUp() override
    {
        // Applied before the panel opens, so its first display already shows this template without
        // a refresh.
        engine().applyTemplate (engine().setup.templates.front(), false);
        open();
    }
    // Reads the saved state rather than the engine. A missing property also reads as an empty
    // string.
    juce::String stored (const char* key) { return padTree().getProperty (key).toString(); }
};

TEST_F (PadPanelControls, RefreshShowsTheSettingsInBothModes)
{
    auto& p = *panel;
    EXPECT_EQ (p.targetButtons[0].getButtonText(), "X   CUTOFF");
    EXPECT_EQ (p.targetButtons[3].getButtonText(), "W   ENV AMOUNT");
    EXPECT_EQ (p.targetButtons[0].getTooltip(), "What X moves (click to choose; MIDI LEARN is in the same menu)");
    EXPECT_FALSE (p.cornerButtons[0].isVisible());
    EXPECT_EQ (p.targetButtons[0].getWidth(), 196);
    EXPECT_EQ (p.onButton.getButtonText(), "ON");
    EXPECT_TRUE (p.onButton.getToggleState());
    EXPECT_EQ (p.modeButton.getButtonText(), "AXES");
    EXPECT_EQ (p.driveButton.getButtonText(), "DRIVE");
    EXPECT_EQ (p.shapeButton.getButtonText(), "CIRCLE");
    EXPECT_EQ (p.rateButton.getButtonText(), "1 BAR");
    // The setting is held as a float, so the expected value is the float widened to double; a
    // plain 0.7 would differ.
    EXPECT_DOUBLE_EQ (p.sizeSlider.getValue(), 0.7f);
    EXPECT_TRUE (p.randomButton.isVisible());

    engine().applyTemplate (engine().setup.templates[10], false);   // ESCORIA: Z pulls CUTOFF down
    engine().set ("on", false);
    engine().set ("hold", true);
    engine().setDrive (true);
    engine().set ("shape", 99);
    engine().set ("rate", 4);
    engine().set ("size", 0.25);
    p.refresh();
    // The four slots are named X, Y, Z, W in AXES but W, X, Y, Z in CORNERS, so the first button
    // changes its letter with the mode.
    EXPECT_EQ (p.targetButtons[0].getButtonText(), "W   ESCORIA");
    EXPECT_EQ (p.targetButtons[0].getTooltip(), "What W moves (click to choose; MIDI LEARN is in the same menu)");
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE (p.cornerButtons[i].isVisible());
    EXPECT_EQ (p.cornerButtons[3].getButtonText(), "-");
    EXPECT_EQ (p.cornerButtons[0].getButtonText(), "+");
    EXPECT_EQ (p.targetButtons[0].getWidth(), 168);   // laid out again for CORNERS
    EXPECT_EQ (p.onButton.getButtonText(), "OFF");
    EXPECT_FALSE (p.onButton.getToggleState());
    EXPECT_TRUE (p.holdButton.getToggleState());
    EXPECT_EQ (p.driveButton.getButtonText(), "DRIVE ON");
    EXPECT_TRUE (p.driveButton.getToggleState());
    EXPECT_EQ (p.shapeButton.getButtonText(), "DRIFT");   // an unknown shape shows as the last
    EXPECT_EQ (p.rateButton.getButtonText(), "4 BARS");
    EXPECT_DOUBLE_EQ (p.sizeSlider.getValue(), 0.25f);

    // An empty target is shown as a dash, and c2 belongs to the third slot, which is Y here.
    engine().set ("c2", "");
    p.refresh();
    EXPECT_EQ (p.targetButtons[2].getButtonText(), "Y   -");
}

TEST_F (PadPanelControls, ButtonsWriteSettingsEndTheTouchAndKeepOrForgetTheTemplate)
{
    auto& p = *panel;
    struct Case
    {
        juce::Button* button;
        const char* key;
        juce::var after;
        bool endsTouch;
        bool forgetsTemplate;
    } cases[] = {
        { &p.holdButton, "hold", true, false, false },
        { &p.modeButton, "corners", true, true, false },
        { &p.cornerButtons[2], "d2", true, true, true },
        { &p.onButton, "on", false, true, false },
        { &p.driveButton, "drive", true, false, false },
    };
    // The cases share one panel and only some settings are put back, so order counts: the mode
    // case leaves CORNERS on for the d2 case after it.
    for (const auto& c : cases)
    {
        engine().set ("template", "THE MELT");
        // Set again each time, because the ON case switches the pad off.
        engine().set ("on", true);
        engine().beginTouch();
        ASSERT_TRUE (engine().touching);
        c.button->triggerClick();
        // triggerClick only posts a message, so the loop has to run before the click takes effect.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (padTree().getProperty (c.key), c.after) << c.key;
        EXPECT_EQ (engine().touching, ! c.endsTouch) << c.key;
        EXPECT_EQ (stored ("template"), c.forgetsTemplate ? "" : "THE MELT") << c.key;
        // HOLD and DRIVE leave the touch open; closing it here lets the next case start its own.
        engine().endTouch();
    }

    // The size slider writes on every change, clamped; showing a value writes nothing.
    p.sizeSlider.setValue (0.05, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ ((double) padTree().getProperty ("size"), 0.1f);
    p.sizeSlider.setValue (0.5, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ ((double) padTree().getProperty ("size"), 0.5f);
    engine().set ("size", 0.8);
    // The count is taken after the engine's own write, so a refresh that wrote the value back
    // would show as a difference.
    const auto changes = engine().changeCount;
    p.refresh();
    EXPECT_EQ (engine().changeCount, changes);
    EXPECT_DOUBLE_EQ (p.sizeSlider.getValue(), 0.8f);

    // CLOSE asks the editor.
    int closes = 0;
    p.onClose = [&] { ++closes; };
    p.closeButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (closes, 1);
}
} // namespace
} // namespace vt::test
