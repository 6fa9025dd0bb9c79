#include "RackFixture.h"
#include "ui/winds/RackColours.h"

#include <cmath>

using namespace vt::test;
using namespace vt::test::rack;
namespace colours = vuro::tolvane::ui::rackColours;

namespace
{
constexpr int zoom = 4;   // thin lines and arcs, probed four times larger
constexpr float kPi = juce::MathConstants<float>::pi;

class RackPaint : public RackFixture, public ::testing::WithParamInterface<vuro::torvella::Skin>
{
protected:
    RackPaint() { useSkin (GetParam()); }

    juce::Image paint (int scale = 1) { return paintOnto (*view, juce::Colours::black, scale); }

    static juce::Colour at (const juce::Image& image, juce::Point<float> p, int scale = 1)
    {
        return pixel (image, (int) std::floor (p.x * (float) scale), (int) std::floor (p.y * (float) scale));
    }

    static juce::Colour brightenedFloor (juce::Colour c)
    {
        const auto lift = [] (int v) { return (juce::uint8) (int) (255.0 - (255.0 - v) / 1.06); };
        return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()));
    }

    /** The point at `angle` (clockwise from twelve) and `radius` from a knob's centre. */
    juce::Point<float> onKnob (int id, int knob, float angle, float radius) const
    {
        return knobAt (id, knob) + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
    }

    /** A source and a destination on one row, four cells apart, joined by one cable: its
        middle hangs level over the empty floor at (360, 313.3). */
    Cable& levelCable (float amount = 1.0f, int front = -1, bool muted = false)
    {
        emptyShownPatch();
        const int from = place (typeSine, 0, 2);
        const int to = place (typeVca, 4, 2);
        auto& p = processor->rack.patches[0];
        p.cables.push_back ({ from, 0, to, 0, amount, muted, front });
        processor->publish();
        return p.cables.back();
    }

    /** How many pixels of the column through the cable's middle are the colour itself. */
    static int solidRun (const juce::Image& image, juce::Colour colour)
    {
        return countNear (image, { 360 * zoom, 280 * zoom, 1, 70 * zoom }, colour, 3);
    }

    const juce::Colour audio = colours::signal (Port::audio);
};

INSTANTIATE_SKIN_TESTS (RackPaint);
} // namespace

TEST_P (RackPaint, TheFloorItsGridAndItsStillSnow)
{
    const auto image = paint();
    const auto floor = palette().floor;

    // Row 2 of the default patch is bare floor: a faint speck here and there.
    const juce::Rectangle<int> bare { 580, 215, 130, 90 };
    EXPECT_GT (countNear (image, bare, floor, 1), bare.getWidth() * bare.getHeight() * 97 / 100);

    const auto grid = over (juce::Colour (colours::kGrid), floor);
    EXPECT_GT (countNear (image, { 720, 215, 1, 90 }, grid, 1), 85);
    EXPECT_GT (countNear (image, { 580, 312, 130, 1 }, grid, 1), 125);
    EXPECT_EQ (countNear (image, { 721, 215, 1, 90 }, grid, 1) < 10, true);

    // The specks are where they were: the snow falls from the same seed at every paint.
    EXPECT_TRUE (sameImage (image, paint()));
    int specks = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < 20; ++x)
            specks += lightness (pixel (image, x, y)) > lightness (floor) + 0.002 ? 1 : 0;
    EXPECT_GT (specks, 0);
}

TEST_P (RackPaint, ModulesHaveABodyATitleBarInTheirCategoryColourAndAnOutline)
{
    const auto image = paint (zoom);
    const auto vcaBox = box (vcaId);
    const auto body = juce::Colour (colours::kBody);

    EXPECT_TRUE (colourNear (at (image, { vcaBox.getX() + 60, vcaBox.getY() + 85 }, zoom), body));

    // The title bar is one translucent layer over the body, the same at its top and bottom.
    const auto title = over (colours::category (categoryShapers).withAlpha ((juce::uint8) 0xE6), body);
    EXPECT_TRUE (colourNear (at (image, { vcaBox.getX() + 68, vcaBox.getY() + 3 }, zoom), title));
    EXPECT_TRUE (colourNear (at (image, { vcaBox.getX() + 68, vcaBox.getY() + 15 }, zoom), title));
    EXPECT_TRUE (colourNear (at (image, { vcaBox.getX() + 68, vcaBox.getY() + 18 }, zoom), body));
    const auto oscTitle = over (colours::category (categorySources).withAlpha ((juce::uint8) 0xE6), body);
    EXPECT_TRUE (colourNear (at (image, box (3).getTopLeft().translated (140, 12), zoom), oscTitle));

    // The name in dark ink on the bar, and the FRONT tag of a module with a role.
    const juce::Colour ink (colours::kTitleText);
    const auto titleArea = [&] (float from, float width)
    { return juce::Rectangle<int> ((int) ((vcaBox.getX() + from) * zoom), (int) (vcaBox.getY() * zoom), (int) (width * zoom), 17 * zoom); };
    EXPECT_GT (countNear (image, titleArea (6, 30), ink, 24), 40);
    EXPECT_GT (countNear (image, titleArea (100, 30), ink, 24), 40);
    const int mix = place (typeMix, 2, 2);
    const auto withoutRole = paint (zoom);
    EXPECT_LT (countNear (withoutRole, juce::Rectangle<int> ((int) ((box (mix).getRight() - 36) * zoom), (int) (box (mix).getY() * zoom),
                                                             30 * zoom, 17 * zoom), ink, 24), 5);

    // The outline: ink while the mouse is over the module.
    const juce::Point<float> edge { box (mix).getX() + 0.5f, box (mix).getY() + 90 };
    EXPECT_TRUE (colourNear (at (withoutRole, edge, zoom), juce::Colour (colours::kOutline)));
    hover (box (mix).getCentre().withY (box (mix).getBottom() - 4));
    EXPECT_TRUE (colourNear (at (paint (zoom), edge, zoom), over (palette().ink.withAlpha ((juce::uint8) 0x80), body)));
}

TEST_P (RackPaint, OutputJacksLightWithTheirModulesActivity)
{
    emptyShownPatch();
    const int noise = place (typeNoise, 2, 2);
    const int vca = place (typeVca, 4, 2);
    const auto jack = outputAt (noise, 0);
    const auto body = juce::Colour (colours::kBody);
    const auto control = colours::signal (getModuleSpec (typeNoise).outputs[0].kind);

    struct Case
    {
        int count;
        int id;
        float level;
        juce::uint8 alpha;
    };
    const Case cases[] = {
        { 0, noise, 1.0f, 64 },      // no entry: a quarter
        { 1, noise, 0.0f, 64 },
        { 1, noise, 0.5f, 159 },     // 0.25 + 0.75 x 0.5 of 255
        { 1, noise, 1.0f, 255 },
        { 1, noise, -3.0f, 255 },    // signed, and held at 1
        { 1, vca, 1.0f, 64 },        // another module's entry
        { 5000, noise, 1.0f, 255 },  // a count past the record's rows is held to them
        { -7, noise, 1.0f, 64 },
    };
    for (const auto& c : cases)
    {
        view->display = {};
        view->display.moduleCounts[0] = c.count;
        view->display.moduleIds[0][0] = c.id;
        view->display.moduleLevels[0][0] = c.level;
        EXPECT_TRUE (colourNear (at (paint(), jack), over (control.withAlpha (c.alpha), body), 3))
            << "count " << c.count << ", module " << c.id << ", level " << c.level;
    }

    // The last entry of a module counts; entries of other winds do not.
    view->display = {};
    view->display.moduleCounts[0] = 2;
    view->display.moduleIds[0][0] = noise;
    view->display.moduleLevels[0][0] = 1.0f;
    view->display.moduleIds[0][1] = noise;
    view->display.moduleLevels[0][1] = 0.0f;
    view->display.moduleCounts[1] = 1;
    view->display.moduleIds[1][0] = noise;
    view->display.moduleLevels[1][0] = 1.0f;
    EXPECT_TRUE (colourNear (at (paint(), jack), over (control.withAlpha ((juce::uint8) 64), body), 3));

    // Inputs are holes ringed in their signal's colour.
    EXPECT_TRUE (colourNear (at (paint(), inputAt (vca, 1)), juce::Colour (colours::kJackHole)));
    const auto ring = at (paint (zoom), inputAt (vca, 1).translated (0, -5), zoom);
    EXPECT_TRUE (colourNear (ring, colours::signal (Port::control), 3));
}

TEST_P (RackPaint, CablesGrowWithTheirAmountAndFadeWhenMuted)
{
    struct Case
    {
        float amount;
        bool muted;
        int least, most;
    };
    const Case cases[] = {
        { 0.0f, false, 3, 6 },     // 1.2 px, four times larger
        { 0.5f, false, 6, 9 },     // 1.85 px
        { 1.0f, false, 8, 11 },    // 2.5 px
        { -4.0f, false, 8, 11 },   // the size of the amount, held at 1
    };
    for (const auto& c : cases)
    {
        levelCable (c.amount, -1, c.muted);
        const int run = solidRun (paint (zoom), audio);
        EXPECT_GE (run, c.least) << "amount " << c.amount;
        EXPECT_LE (run, c.most) << "amount " << c.amount;
    }

    levelCable (1.0f, -1, true);
    const auto muted = paint (zoom);
    EXPECT_EQ (solidRun (muted, audio), 0);
    const auto shadow = over (juce::Colours::black.withAlpha ((juce::uint8) colours::kCableShadowAlpha), palette().floor);
    const auto faint = over (audio.withAlpha ((juce::uint8) 0x40), shadow);
    EXPECT_GE (countNear (muted, { 360 * zoom, 280 * zoom, 1, 70 * zoom }, faint, 3), 5);
}

TEST_P (RackPaint, FrontCablesAreDashedAndLitOnlyForTheLfosDestination)
{
    const auto dashesAlong = [] (const juce::Image& image, juce::Colour colour)
    {
        // Along the level middle of the cable: how many separate runs of its colour.
        int runs = 0;
        bool inRun = false;
        const int y = (int) std::round (313.3f * zoom);
        for (int x = 320 * zoom; x < 400 * zoom; ++x)
        {
            const bool on = colourNear (pixel (image, x, y), colour, 6);
            runs += on && ! inRun ? 1 : 0;
            inRun = on;
        }
        return runs;
    };

    levelCable (1.0f, frontCutoff);
    const auto lit = over (audio.withAlpha ((juce::uint8) 0xD9), palette().floor);
    const auto unlit = over (audio.withAlpha ((juce::uint8) 0x29), palette().floor);

    processor->setParameterPlain (frontRow (rowLfoDest), (float) frontCutoff);
    processor->setParameterPlain (frontRow (rowLfoAmount), 0.5f);
    EXPECT_GE (dashesAlong (paint (zoom), lit), 4);

    processor->setParameterPlain (frontRow (rowLfoAmount), 0.0f);   // no amount: faint
    EXPECT_EQ (dashesAlong (paint (zoom), lit), 0);
    EXPECT_GE (dashesAlong (paint (zoom), unlit), 4);

    processor->setParameterPlain (frontRow (rowLfoAmount), 0.5f);
    processor->setParameterPlain (frontRow (rowLfoDest), (float) frontPitch);   // another destination
    EXPECT_EQ (dashesAlong (paint (zoom), lit), 0);

    levelCable (1.0f, -1);   // an ordinary cable is one unbroken line
    EXPECT_EQ (dashesAlong (paint (zoom), audio), 1);
}

TEST_P (RackPaint, TheCableInHandRunsFromItsOutputToTheMouse)
{
    emptyShownPatch();
    const int sine = place (typeSine, 0, 2);
    press (outputAt (sine, 0));
    dragTo ({ 586, 238 });   // level with the output, four cells along: its middle at (360, 313.3)
    const auto image = paint (zoom);
    const auto loose = over (audio.withAlpha ((juce::uint8) 0xCC), palette().floor);
    const int run = countNear (image, { 360 * zoom, 280 * zoom, 1, 70 * zoom }, loose, 3);
    EXPECT_GE (run, 6);   // 2 px, four times larger
    EXPECT_LE (run, 9);
    release ({ 586, 238 });
    EXPECT_EQ (countNear (paint (zoom), { 360 * zoom, 280 * zoom, 1, 70 * zoom }, loose, 3), 0);
}

TEST_P (RackPaint, KnobsShowTheirValueFromTheirZeroAndTheirReach)
{
    const auto& p = palette();
    emptyShownPatch();
    const int constant = place (typeConstant, 2, 2);   // -1..1: its arc starts at the top
    const int vca = place (typeVca, 4, 2);             // 0..2: its arc starts at the lower left
    const auto track = juce::Colour (colours::kKnobTrack);
    ui::findModule (processor->rack.patches[0], constant)->p[0] = 0.5f;   // three quarters round
    processor->publish();

    auto image = paint (zoom);
    const auto inOut = colours::category (categoryInOut), shapers = colours::category (categoryShapers);
    EXPECT_TRUE (colourNear (at (image, onKnob (constant, 0, 2.2f * kPi, 11), zoom), inOut, 3));
    EXPECT_TRUE (colourNear (at (image, onKnob (constant, 0, 1.6f * kPi, 11), zoom), track, 3));
    EXPECT_TRUE (colourNear (at (image, onKnob (vca, 0, 1.6f * kPi, 11), zoom), shapers, 3));
    EXPECT_TRUE (colourNear (at (image, onKnob (vca, 0, 2.4f * kPi, 11), zoom), track, 3));
    // The pointer at the value, the body round it.
    EXPECT_TRUE (colourNear (at (image, onKnob (vca, 0, 2.0f * kPi, 5), zoom), p.ink, 3));
    EXPECT_TRUE (colourNear (at (image, onKnob (vca, 0, 1.5f * kPi, 5), zoom), juce::Colour (colours::kKnobBody), 3));

    // A reach arc in the glow colour only while its group is chosen.
    processor->rack.morphs.push_back ({ 0, vca, 0, 3, 0.25f });
    processor->publish();
    const auto reachPoint = onKnob (vca, 0, 2.2f * kPi, 14);
    EXPECT_TRUE (colourNear (at (paint (zoom), reachPoint, zoom), juce::Colour (colours::kBody), 3));
    chosenGroup = 3;
    EXPECT_TRUE (colourNear (at (paint (zoom), reachPoint, zoom), p.glow, 3));
    EXPECT_TRUE (colourNear (at (paint (zoom), onKnob (vca, 0, 1.8f * kPi, 14), zoom), juce::Colour (colours::kBody), 3));
    chosenGroup = 2;
    EXPECT_TRUE (colourNear (at (paint (zoom), reachPoint, zoom), juce::Colour (colours::kBody), 3));
}

TEST_P (RackPaint, FrontKnobsAreDrawnInInkAndTheirFieldsGlow)
{
    const auto& p = palette();
    processor->setParameterPlain (frontRow (rowCutoff), 8000.0f);
    auto image = paint (zoom);

    // The front's FILTER: its CUTOFF's value arc in ink.
    EXPECT_TRUE (colourNear (at (image, onKnob (filterId, 1, 1.3f * kPi, 11), zoom), p.ink, 3));

    // A choice field: its outline glows when it is the front's, its face lightens under the mouse.
    const auto fieldOf = [this] (int id, int knob)
    {
        const auto c = knobAt (id, knob);
        return juce::Rectangle<float> (c.x - 14.0f, c.y - 6.5f, 28.0f, 13.0f);
    };
    const auto front = fieldOf (lfoId, 0);
    EXPECT_TRUE (colourNear (at (image, { front.getCentreX(), front.getY() }, zoom),
                             over (p.glow.withAlpha ((juce::uint8) 0x99), juce::Colour (colours::kField)), 3));
    const int lfo = place (typeLfo, 2, 2);
    const auto own = fieldOf (lfo, 0);
    image = paint (zoom);
    EXPECT_TRUE (colourNear (at (image, { own.getCentreX(), own.getY() }, zoom), juce::Colour (colours::kFieldOutline), 3));
    EXPECT_TRUE (colourNear (at (image, { own.getCentreX(), own.getY() + 1.4f }, zoom), juce::Colour (colours::kField), 3));
    hover (knobAt (lfo, 0));
    EXPECT_TRUE (colourNear (at (paint (zoom), { own.getCentreX(), own.getY() + 1.4f }, zoom), juce::Colour (colours::kFieldHovered), 3));

    // A switch lamp: ink when on.
    const int sine = place (typeSine, 4, 2);
    EXPECT_TRUE (colourNear (at (paint (zoom), knobAt (sine, 2), zoom), p.ink, 3));
    ui::findModule (processor->rack.patches[0], sine)->p[2] = 0.0f;
    EXPECT_TRUE (colourNear (at (paint (zoom), knobAt (sine, 2), zoom), juce::Colour (colours::kField), 3));
}

TEST_P (RackPaint, TheHelpLineStaysAtTheBottomOfWhatTheViewportShows)
{
    const auto& p = palette();
    const auto strip = brightenedFloor (p.floor);
    view->hint = "X";

    // On its own: along the bottom of the view.
    auto image = paint();
    EXPECT_TRUE (colourNear (at (image, { 1100, 425 }), strip, 1));
    EXPECT_TRUE (colourNear (at (image, { 1100, 417 }), strip, 1));

    // Scrolled inside a smaller viewport: along the bottom of the visible part.
    juce::Viewport viewport;
    viewport.setScrollBarsShown (false, false, true, true);
    viewport.setViewedComponent (view.get(), false);
    viewport.setSize (600, 200);
    viewport.setViewPosition (300, 150);
    auto shown = paintOnto (viewport, juce::Colours::black);
    EXPECT_TRUE (colourNear (pixel (shown, 590, 191), strip, 1));
    EXPECT_TRUE (colourNear (pixel (shown, 590, 183), strip, 1));
    EXPECT_FALSE (colourNear (pixel (shown, 590, 180), strip, 1));

    // Less than 18 px shown: the strip is all of it.
    viewport.setSize (600, 12);
    shown = paintOnto (viewport, juce::Colours::black);
    EXPECT_TRUE (colourNear (pixel (shown, 590, 1), strip, 1));
    EXPECT_TRUE (colourNear (pixel (shown, 590, 10), strip, 1));

    // The default line while no hover or drag has written one, in faded ink on the strip.
    view->hint = {};
    viewport.setSize (1152, 200);
    viewport.setViewPosition (0, 0);
    shown = paintOnto (viewport, juce::Colours::black);
    const juce::Rectangle<int> text { 8, 182, 700, 18 };
    EXPECT_GT (countNear (shown, text, over (p.ink.withAlpha ((juce::uint8) 0xBF), strip), 24), 100);
    viewport.setViewedComponent (nullptr, false);
}

//==============================================================================
// Reference pictures, one of each rack per skin.

namespace
{
class RackPictures : public RackPaint
{
protected:
    /** A wind patched by a busy hand: twenty modules, cables of every amount, a muted one,
        the front LFO's lit cable, morph reaches of the chosen group, activity on the jacks,
        the mouse over a knob and a cable in hand. */
    void busy()
    {
        auto& p = processor->rack.patches[0];
        const auto add = [&p] (int type, float x, float y) { p.modules.push_back (makeModule (p, (ModuleType) type, x, y, roleNone)); return p.modules.back().id; };
        const int steps = add (typeSteps, 0, 2);
        const int clock = add (typeClock, 2, 2);
        const int mix = add (typeMix, 3, 2);
        const int drive = add (typeDrive, 4, 2);
        const int delay = add (typeDelay, 5, 2);
        const int sine = add (typeSine, 6, 2);
        const int random = add (typeRandom, 7, 2);
        const int constant = add (typeConstant, 0, 3);
        const int ad = add (typeAd, 1, 3);
        const int fold = add (typeFold, 2, 3);
        add (typeCompare, 3, 3);
        const int logic = add (typeLogic, 4, 3);
        add (typeQuantize, 5, 3);
        const int follow = add (typeFollow, 6, 3);
        add (typeBits, 7, 3);
        add (typeVowel, 7, 0);
        const int ring = add (typeRing, 7, 1);
        add (typeSampleHold, 4, 1);
        add (typeComb, 6, 1);
        add (typeXfade, 2, 1);

        p.modules[(size_t) constant - 1].p[0] = -0.6f;
        p.modules[(size_t) sine - 1].p[2] = 0.0f;
        p.modules[(size_t) ad - 1].p[2] = 1.0f;
        const auto cable = [&p] (int a, int ap, int b, int bp, float amount, bool muted = false)
        { p.cables.push_back ({ a, ap, b, bp, amount, muted, -1 }); };
        cable (clock, 0, steps, 0, 1.0f);
        cable (steps, 0, mix, 0, 0.25f);
        cable (mix, 0, drive, 0, 2.0f);
        cable (drive, 0, delay, 0, 0.5f);
        cable (delay, 0, sine, 1, -0.5f, true);
        cable (random, 0, fold, 1, 0.1f);
        cable (constant, 0, ad, 0, 1.0f);
        cable (ad, 0, logic, 0, 0.75f);
        cable (follow, 0, ring, 1, 1.0f);
        cable (sine, 0, ring, 0, 1.0f);
        processor->rack.morphs = { { 0, vcaId, 0, 0, 0.4f }, { 0, steps, 2, 0, -0.3f }, { 0, filterId, 1, 0, 0.5f },
                                   { 0, fold, 0, 1, 0.9f } };
        processor->publish();

        processor->setParameterPlain (frontRow (rowLfoDest), (float) frontCutoff);
        processor->setParameterPlain (frontRow (rowLfoAmount), 0.6f);
        chosenGroup = 0;

        view->display.moduleCounts[0] = 4;
        const int lit[] = { 3, steps, drive, sine };
        const float levels[] = { 1.0f, 0.4f, -0.8f, 0.1f };
        for (int i = 0; i < 4; ++i)
        {
            view->display.moduleIds[0][i] = lit[i];
            view->display.moduleLevels[0][i] = levels[i];
        }

        hover (knobAt (filterId, 1));
        press (outputAt (random, 0));
        dragTo ({ 560, 130 });
    }
};

INSTANTIATE_SKIN_TESTS (RackPictures);
} // namespace

TEST_P (RackPictures, TheDefaultRack)
{
    EXPECT_TRUE (matchesReference (paint(), "rack-default-" + vuro::torvella::skinName (GetParam()).toLowerCase()));
}

TEST_P (RackPictures, ABusyRack)
{
    busy();
    EXPECT_TRUE (matchesReference (paint(), "rack-busy-" + vuro::torvella::skinName (GetParam()).toLowerCase()));
}
