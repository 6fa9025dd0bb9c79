#include "../EditorFixture.h"

#include "params/MainRows.h"
#include "ui/editor/EditorSettings.h"
#include "support/gui/DesktopWait.h"

#include <gtest/gtest.h>

#include <functional>

// What the editor's timer repaints. A window left open with nothing playing must cost next to
// nothing, so a tick repaints only what moves by design (THE TORVELLA's melt: its trails sway
// and its clock runs) and what has changed since the last tick. The ticks are called directly
// and the repaint requests recorded: no timing.

using namespace vt::test;
namespace row = vuro::torvella::row;
namespace settings = vuro::torvella::ui::settings;

namespace
{
juce::String describe (const juce::RectangleList<int>& areas)
{
    juce::String text;
    for (const auto& r : areas)
        text << r.toString() << "; ";
    return text;
}

class EditorRepaint : public EditorFixture
{
protected:
    void SetUp() override
    {
        editor = openEditor();
        editor->stopTimer();
        editor->addToDesktop (0);
        editor->setVisible (true);
        pump (50);
        ASSERT_TRUE (editor->torvellaView.isShowing());
        recorder = &recordRepaints (*editor);
        tick (3);   // the first ticks bring the window up to date
        recorder->clear();
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
        editor.reset();
    }

    void tick (int count)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }

    /** An area of a component in the editor's coordinates, grown by a pixel for the canvas's
        scaling. */
    juce::Rectangle<int> inEditor (juce::Component& c, juce::Rectangle<int> area) const
    {
        return editor->getLocalArea (&c, area).expanded (1);
    }

    std::unique_ptr<VuroTorvellaEditor> editor;
    RepaintRecorder* recorder = nullptr;
};

TEST_F (EditorRepaint, ASilentUnchangedWindowRepaintsOnlyTheMelt)
{
    auto& view = editor->torvellaView;
    const auto melt = inEditor (view, view.meltBand());

    tick (30);
    EXPECT_FALSE (recorder->whole);
    EXPECT_TRUE (recorder->touched (melt)) << "the melt moves every tick";
    const auto rest = recorder->outside (melt);
    EXPECT_TRUE (rest.isEmpty()) << "repainted besides the melt: " << describe (rest);
}

TEST_F (EditorRepaint, AnAreaAcrossTheMeltLeavesNothingBeneathShowing)
{
    // The window's colour is left out under the scaled canvas's opaque melt. An area crossing
    // the melt's edge, painted alone over one colour and then over another, must come out the
    // same: no pixel left out that the melt does not paint over wholly.
    const auto paintOf = [&] (juce::Rectangle<int> area, juce::Colour beneath) {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (beneath);
        g.reduceClipRegion (area);
        editor->paintEntireComponent (g, false);
        return image;
    };

    for (const int width : { 1020, 1200, 1800, 733 })
    {
        editor->setSize (width, width * settings::canvasHeight / settings::canvasWidth);
        auto& view = editor->torvellaView;
        const auto melt = editor->getLocalArea (&view, view.meltBand());
        for (const auto& area : { melt.expanded (5), melt.withHeight (9).translated (0, -4), melt.withWidth (7).translated (-3, 0),
                                  melt.withLeft (melt.getRight() - 4).withWidth (7), melt.withTop (melt.getBottom() - 4).withHeight (7) })
        {
            const auto over = paintOf (area, juce::Colour (0xffff00ff)), under = paintOf (area, juce::Colour (0xff00ff00));
            int differing = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    differing += over.getPixelAt (x, y) != under.getPixelAt (x, y) ? 1 : 0;
            EXPECT_EQ (differing, 0) << "width " << width << ", area " << area.toString();
        }
    }
}

TEST_F (EditorRepaint, ASilentWindPageRepaintsOnlyTheWindsPicture)
{
    editor->showPage (1);
    tick (3);
    recorder->clear();
    const auto picture = inEditor (editor->tolvaneView, editor->tolvaneView.getLocalBounds());

    tick (30);
    EXPECT_FALSE (recorder->whole);
    const auto rest = recorder->outside (picture);
    EXPECT_TRUE (rest.isEmpty()) << "repainted besides the winds' picture: " << describe (rest);

    // ... until the card has something new to show.
    processor->params[(size_t) row::wind (1, 43)]->setValueNotifyingHost (1.0f);   // SUR's ARP
    tick (1);
    EXPECT_TRUE (recorder->touched (editor->getLocalArea (&editor->content, editor->windSections[2]).reduced (4)));
}

TEST_F (EditorRepaint, AChangeIsRepaintedOnTheNextTick)
{
    using Change = std::function<void (VuroTorvellaProcessor&)>;
    using Area = std::function<juce::Rectangle<int> (VuroTorvellaEditor&)>;
    const struct
    {
        const char* what;
        Change change;
        Area area;
        bool settles;   // no longer repainted a tick later (a scope scrolls on)
    } cases[] = {
        { "a step value of lane 1: the lanes",
          [] (VuroTorvellaProcessor& p) { p.params[(size_t) row::stepValue (0, 3)]->setValueNotifyingHost (0.9f); },
          [] (VuroTorvellaEditor& e) { return e.getLocalArea (&e.torvellaView, e.torvellaView.lanesBand()); }, true },
        { "lane 4's length: the lanes",
          [] (VuroTorvellaProcessor& p) { p.params[(size_t) row::laneLength (3)]->setValueNotifyingHost (0.1f); },
          [] (VuroTorvellaEditor& e) { return e.getLocalArea (&e.torvellaView, e.torvellaView.lanesBand()); }, true },
        { "an act of the shown lane: the step keys",
          [] (VuroTorvellaProcessor& p) { p.params[(size_t) row::stepAct (0, 2)]->setValueNotifyingHost (0.5f); },
          [] (VuroTorvellaEditor& e) { return e.getLocalArea (&e.stepKeys, e.stepKeys.getLocalBounds()); }, true },
        { "LFO 2 moving: its scope",
          [] (VuroTorvellaProcessor& p) { p.lfoValues[1] = 0.5f; },
          [] (VuroTorvellaEditor& e) { return e.getLocalArea (&e.lfoScopes[1], e.lfoScopes[1].getLocalBounds()); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        tick (2);
        recorder->clear();
        c.change (*processor);
        tick (1);
        EXPECT_TRUE (recorder->touched (c.area (*editor).reduced (6)));
        recorder->clear();
        tick (1);
        if (c.settles)
        {
            EXPECT_FALSE (recorder->touched (c.area (*editor).reduced (6))) << "still repainted a tick later";
        }
    }
}
} // namespace
