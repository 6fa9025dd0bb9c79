/*
 * Plays mouse drags over the rack view and checks the edit in the processor's first patch, the
 * label of the undo step it leaves and, for a cable, the status message. Positions come from the
 * view's own geometry functions and are given in its coordinates, scrolled or not.
 */
#include "platform/JuceAdapter.h"
#include "processor/HistoryNames.h"
#include "processor/VuroTorvellaProcessor.h"
#include "support/gui/GuiHarness.h"
#include "support/gui/MouseDriver.h"
#include "ui/winds/RackView.h"

#include <gtest/gtest.h>

using namespace vt::test;
using namespace vuro::tolvane;

namespace
{
/** DI RAZUR scrolled inside a viewport in a real window, played through the window's peer: the
    road the user's own mouse takes. */
class RackDesktop : public GuiFixture
{
protected:
    RackDesktop()
    {
        window.setSize (700, 260);
        viewport.setScrollBarsShown (false, false, true, true);
        viewport.setViewedComponent (&view, false);
        viewport.setBounds (window.getLocalBounds());
        window.addAndMakeVisible (viewport);
        // Comes after the content and the bounds, since the viewport limits the position by both
        // sizes. View x 500 now lies at window x 100.
        viewport.setViewPosition (400, 0);
        view.status = [this] (const juce::String& text) { said.add (text); };
    }

    // The view is a member of the fixture and not owned by the viewport, so it is only detached
    // here, never deleted.
    ~RackDesktop() override { viewport.setViewedComponent (nullptr, false); }

    juce::String lastStep()
    {
        // Parameter changes still waiting to be written must be in the history before its newest
        // step is read.
        vuro::compat::flushParameterState (processor.apvts);
        return vuro::torvella::HistoryNames::labelOf (processor.undoManager.getUndoDescription());
    }

    const Module& module (int id) const { return *ui::findModule (processor.rack.patches[0], id); }

    VuroTorvellaProcessor processor;
    ui::RackView view { processor };
    juce::Component window;
    juce::Viewport viewport;
    juce::StringArray said;
    MouseDriver mouse { window };
};

constexpr int filterId = 6, vcaId = 8;
} // namespace

TEST_F (RackDesktop, ACableDrawnInAScrolledViewportLandsOnTheInputUnderTheMouse)
{
    const auto from = ui::outputJackCentre (ui::moduleBox (module (filterId)), 0);
    const auto to = ui::inputJackCentre (ui::moduleBox (module (vcaId)), 2);
    mouse.drag (view, from, to);

    const auto& cable = processor.rack.patches[0].cables.back();
    EXPECT_EQ (cable.a, filterId);
    EXPECT_EQ (cable.b, vcaId);
    EXPECT_EQ (cable.bp, 2);
    EXPECT_EQ (lastStep(), "CABLE  FILTER OUT > VCA AM");
    EXPECT_EQ (said.joinIntoString ("/"), "CABLE  |  FILTER OUT > VCA AM  |  UNDO TAKES IT BACK");
}

TEST_F (RackDesktop, AKnobTurnsWithTheMouseAndFinerWithShift)
{
    const auto gain = ui::knobCentre (ui::moduleBox (module (vcaId)), 0);
    mouse.drag (view, gain, gain.translated (0, 40));            // a quarter of the range down
    EXPECT_NEAR (module (vcaId).p[0], 0.5f, 1.0e-4f);
    EXPECT_EQ (lastStep(), "VCA  GAIN  50%");

    // Carries on from the 0.5 that the first drag left: 40 pixels move the gain by 0.5 without
    // shift and by a fifth of that, 0.1, with it, which gives 0.6.
    mouse.drag (view, gain, gain.translated (0, -40),             // a fifth of that, up
                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (module (vcaId).p[0], 0.6f, 1.0e-4f);
    EXPECT_EQ (lastStep(), "VCA  GAIN  60%");
}
