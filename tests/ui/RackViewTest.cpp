/*
 * Checks what the rack view reports without any edit gesture: its starting state, the names and
 * values it writes on modules and knobs, which part lies under a point, and the hint for it. The
 * tests share the fixture's processor and view. A knob's value comes from the processor's
 * parameter when the knob is bound to a front row, and otherwise from the module's own p array in
 * the rack. The view's layer picks the wind whose patch is looked up, so a test sets it before it
 * places or finds anything on another wind.
 */
#include "RackFixture.h"

using namespace vt::test;
using namespace vt::test::rack;

namespace
{
// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class RackViewBasics : public RackFixture
{
};

} // namespace

TEST_F (RackViewBasics, StartsOnTheFirstWindAtItsOwnSizeWithNothingInHand)
{
    EXPECT_EQ (view->getWidth(), 1152);
    EXPECT_EQ (view->getHeight(), 434);
    EXPECT_EQ (view->layer, 0);
    EXPECT_EQ (view->dragMode, RackView::noGesture);
    // -1 stands for none in the drag and hover fields, because 0 is a real knob or port index.
    EXPECT_EQ (view->dragModule, -1);
    EXPECT_EQ (view->dragPort, -1);
    EXPECT_EQ (view->dragKnob, -1);
    EXPECT_EQ (view->hoverModule, -1);
    EXPECT_EQ (view->hoverKnob, -1);
    EXPECT_TRUE (view->hint.isEmpty());
    // Before any press the snapshot is a default-built Rack, not a copy of the rack the processor
    // holds.
    EXPECT_TRUE (view->rackAtPress == Rack {});
    EXPECT_EQ (view->rackAtPress.patches[0].next, 1);

    // It never moves itself: the viewport places it.
    view->setTopLeftPosition (30, 40);
    // A second view on the same processor starts at the origin, and building it leaves the first
    // at 30, 40.
    RackView second (*processor);
    EXPECT_EQ (second.getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (view->getPosition(), juce::Point<int> (30, 40));
}

// The other tests address modules by these fixed ids, so a changed default patch shows up here by
// id instead of as odd failures elsewhere.
TEST_F (RackViewBasics, TheDefaultPatchIsWhereTheTestsExpectIt)
{
    const std::pair<int, int> roles[] = { { keyboardId, roleKeyboard }, { lfoId, roleLfo },       { oscId, roleOsc },
                                          { noiseId, roleNoise },       { filterEnvId, roleFilterEnv }, { filterId, roleFilter },
                                          { ampEnvId, roleAmpEnv },     { vcaId, roleVca },        { outId, roleOut } };
    for (const auto& [id, role] : roles)
        EXPECT_EQ (module (id).role, role) << id;
}

TEST_F (RackViewBasics, NamesOfModulesAndKnobs)
{
    EXPECT_EQ (RackView::nameOf (module (ampEnvId)), "AMP ENV");
    EXPECT_EQ (RackView::nameOf (module (filterEnvId)), "FILTER ENV");
    EXPECT_EQ (RackView::nameOf (module (oscId)), "OSC");
    EXPECT_EQ (RackView::nameOf (module (lfoId)), "LFO");
    // An envelope placed by hand has no front role to name it, so it falls back to the plain ENV.
    const int bareEnv = place (typeEnv, 2, 3);
    EXPECT_EQ (RackView::nameOf (module (bareEnv)), "ENV");

    // The OSC's SHAPE and MOD follow its mode, read from the front for the front's OSC.
    EXPECT_EQ (view->knobLabel (module (oscId), 4), "SHAPE");
    EXPECT_EQ (view->knobLabel (module (oscId), 6), "SYNC");
    // Mode 2 renames knobs 4 and 6 only; PITCH and WAVE keep their names.
    processor->setParameterPlain (frontRow (rowOscMode), 2.0f);
    EXPECT_EQ (view->knobLabel (module (oscId), 4), "START");
    EXPECT_EQ (view->knobLabel (module (oscId), 6), "LENGTH");
    EXPECT_EQ (view->knobLabel (module (oscId), 2), "PITCH");
    EXPECT_EQ (view->knobLabel (module (oscId), 1), "WAVE");

    // An OSC off the front reads its own MODE.
    const int bareOsc = place (typeOsc, 0, 2);
    // The module just placed is the last in the patch, and its p[0] is its mode. The front is
    // still at mode 2, so FEEDBACK and DEPTH instead of START and LENGTH prove that the front was
    // not read.
    processor->rack.patches[0].modules.back().p[0] = 3.0f;
    EXPECT_EQ (view->knobLabel (module (bareOsc), 4), "FEEDBACK");
    EXPECT_EQ (view->knobLabel (module (bareOsc), 6), "DEPTH");
    EXPECT_EQ (view->knobLabel (module (vcaId), 0), "GAIN");
}

TEST_F (RackViewBasics, BoundKnobsReadTheirFrontRowUnboundTheirOwnValue)
{
    struct Case
    {
        int id;
        int knob;
        int frontKey;   // -1: not bound
    };
    // Binding goes by the module's role and not just by its kind: knob 4 of the amp envelope has a
    // front row, while knob 4 of the filter envelope has none.
    const Case cases[] = {
        { oscId, 0, rowOscMode },      { oscId, 7, rowOscLevel },        { noiseId, 1, rowNoiseLevel },
        { filterId, 1, rowCutoff },    { filterEnvId, 3, rowFilterRelease }, { ampEnvId, 4, rowAmpVel },
        { lfoId, 3, rowLfoAmount },    { filterEnvId, 4, -1 },            { lfoId, 4, -1 },
        { vcaId, 0, -1 },              { outId, 1, -1 },                  { keyboardId, 0, -1 },
    };
    // A second wind is needed to show that the row follows the layer; a row fixed to wind 0 would
    // pass on the first round alone.
    for (int wind : { 0, 2 })
    {
        view->layer = wind;
        for (const auto& c : cases)
            EXPECT_EQ (view->boundRow (module (c.id), c.knob), c.frontKey < 0 ? -1 : row::wind (wind, c.frontKey))
                << "wind " << wind << " module " << c.id << " knob " << c.knob;
    }

    // The loop leaves the view on wind 2, while the lines below write to patch 0.
    view->layer = 0;
    processor->setParameterPlain (frontRow (rowCutoff), 1000.0f);
    EXPECT_FLOAT_EQ (view->knobOf (module (filterId), 1), modToKnob (typeFilter, 1, 1000.0f));
    EXPECT_EQ (view->valueText (module (filterId), 1), "1.00 kHz");

    // The rack's own copy of a bound knob is not what it plays.
    processor->rack.patches[0].modules[(size_t) filterId - 1].p[1] = 300.0f;
    EXPECT_EQ (view->valueText (module (filterId), 1), "1.00 kHz");

    // Ids count from 1 and the modules are stored from 0, hence the minus one. The VCA's GAIN has
    // no front row, so 0.5 written here is shown directly as 50%.
    processor->rack.patches[0].modules[(size_t) vcaId - 1].p[0] = 0.5f;
    EXPECT_FLOAT_EQ (view->knobOf (module (vcaId), 0), modToKnob (typeVca, 0, 0.5f));
    EXPECT_EQ (view->valueText (module (vcaId), 0), "50%");

    // The WAVE field names the wave of the front's mode.
    processor->setParameterPlain (frontRow (rowOscMode), 3.0f);
    processor->setParameterPlain (frontRow (rowOscWave), 3.0f);
    EXPECT_EQ (view->valueText (module (oscId), 1), "1 : 2");
}

TEST_F (RackViewBasics, EachWindShowsItsOwnPatch)
{
    // Set before placing, so that the MIX lands in the second wind's patch. The same point must
    // then find nothing on wind 0.
    view->layer = 1;
    const int mixId = place (typeMix, 2, 2);
    const auto mixBox = box (mixId);

    EXPECT_EQ (view->moduleAt (mixBox.getCentre()), mixId);
    view->layer = 0;
    EXPECT_EQ (view->moduleAt (mixBox.getCentre()), std::nullopt);

    view->layer = 1;
    int id = -1;
    // The knob's index is the return value, and the module's id comes back through the second
    // argument.
    EXPECT_EQ (view->findKnobAt (knobAt (mixId, 3), id), 3);
    EXPECT_EQ (id, mixId);
    EXPECT_EQ (view->inputAt (inputAt (mixId, 2)), (ui::Jack { mixId, 2 }));
    EXPECT_EQ (view->outputAt (outputAt (mixId, 0)), (ui::Jack { mixId, 0 }));

    // A value no lookup here would give, so a write on a miss would show.
    id = 77;
    EXPECT_EQ (view->findKnobAt ({ 5, 400 }, id), -1);
    EXPECT_EQ (id, 77);   // left alone without a hit
}

TEST_F (RackViewBasics, HoverExplainsWhatIsUnderTheMouse)
{
    // The filter's ENV knob is the row that expects a help text in its hint; the assert below
    // stops the test if that text is empty, as the row would then prove nothing.
    const auto& filterEnvHelp = juce::String (getModuleSpec (typeFilter).params[4].help);
    ASSERT_TRUE (filterEnvHelp.isNotEmpty());

    struct Case
    {
        const char* what;
        juce::Point<float> at;
        int module, knob;
        juce::String hint;
    };
    // A jack sets the hovered module but leaves the knob at -1. The box row aims 4 px above the
    // bottom edge to hit the module's bare face. The floor comes last, so it also shows that the
    // hint left by the title bar is cleared.
    const Case cases[] = {
        { "input with two cables", inputAt (filterId, 0), filterId, -1,
          "FILTER  IN  (IN)  |  2 CABLES  |  CLICK: AMOUNT, MUTE, PULL" },
        { "input with one cable", inputAt (vcaId, 1), vcaId, -1, "VCA  CTRL  (IN)  |  1 CABLE  |  CLICK: AMOUNT, MUTE, PULL" },
        { "input with a front cable only", inputAt (vcaId, 2), vcaId, -1, "VCA  AM  (IN)  |  1 CABLE  |  CLICK: AMOUNT, MUTE, PULL" },
        { "input without cables", inputAt (oscId, 1), oscId, -1, "OSC  MOD  (IN)  |  0 CABLES  |  CLICK: AMOUNT, MUTE, PULL" },
        { "output", outputAt (ampEnvId, 0), ampEnvId, -1, "AMP ENV  ENV  (OUT)  |  DRAG IT TO AN INPUT" },
        { "bound knob with help", knobAt (filterId, 4), filterId, 4,
          "FILTER  ENV  " + view->valueText (module (filterId), 4) + "  |  " + filterEnvHelp + "  |  THE FRONT PANEL'S KNOB" },
        { "unbound knob without help", knobAt (vcaId, 0), vcaId, 0, "VCA  GAIN  100%" },
        { "box", box (vcaId).getCentre().withY (box (vcaId).getBottom() - 4), vcaId, -1, getModuleSpec (typeVca).help },
        { "title bar", titleAt (noiseId), noiseId, -1, getModuleSpec (typeNoise).help },
        { "floor", { 600, 300 }, -1, -1, "" },
    };
    for (const auto& c : cases)
    {
        hover (c.at);
        EXPECT_EQ (view->hoverModule, c.module) << c.what;
        EXPECT_EQ (view->hoverKnob, c.knob) << c.what;
        EXPECT_EQ (view->hint, c.hint) << c.what;
    }
}
