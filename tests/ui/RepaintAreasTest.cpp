#include "EditorFixture.h"
#include "ProcessorRig.h"
#include "RackFixture.h"

#include "params/MainRows.h"
#include "ui/editor/WindPictures.h"
#include "ui/look/StepKeyFaces.h"
#include "ui/views/TorvellaView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

// What a tick repaints when something moves, against the pixels that moved: every pixel that
// differs between a whole paint before a change and a whole paint after it lies in the areas
// the change asks to repaint, at the window's default scale and a larger one. The areas are
// pure functions of what was shown and what is shown.

using namespace vt::test;
using vuro::torvella::ui::TorvellaView;
namespace row = vuro::torvella::row;
namespace steps = vuro::torvella::ui::steps;

namespace
{
/** The pixels of `before` and `after` (painted at `scale`) that differ, outside `areas` (in the
    painted coordinates, taken to the pixels they touch); the first of them described. */
::testing::AssertionResult changesWithin (const juce::Image& before, const juce::Image& after, const juce::RectangleList<int>& areas,
                                          float scale, int& changed)
{
    juce::RectangleList<int> pixels;
    for (const auto& r : areas)
        pixels.add (r.toFloat().transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer());
    changed = 0;
    int outside = 0;
    juce::String first;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
            {
                ++changed;
                if (! pixels.containsPoint ({ x, y }) && outside++ == 0)
                    first << "(" << x << ", " << y << ")";
            }
    if (outside == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << outside << " of " << changed << " changed pixels lie outside the areas, the first " << first;
}

juce::Image paintedAt (float scale, int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    paint (g);
    return image;
}

/** What a window shows once it has repainted `areas` (the painted coordinates) over `shown`, as
    its paint does: the pixels they touch cleared, then painted by `paint` in a clip made of them
    all, far apart as they may be. */
juce::Image repaintedOver (const juce::Image& shown, const juce::RectangleList<int>& areas, float scale,
                           const std::function<void (juce::Graphics&)>& paint)
{
    auto image = shown.createCopy();
    juce::RectangleList<int> pixels;
    for (const auto& r : areas)
        pixels.add (r.toFloat().transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer());
    for (const auto& r : pixels)
        image.clear (r);
    juce::Graphics g (image);
    g.reduceClipRegion (pixels);
    g.addTransform (juce::AffineTransform::scale (scale));
    paint (g);
    return image;
}

/** The pixels of `a` and `b` that differ by more than `tolerance` in a channel (by anything, at
    the default 0); the first of them described. */
::testing::AssertionResult samePixels (const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    int differing = 0;
    juce::String first;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int most = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                         std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
            if (most > tolerance && differing++ == 0)
                first << "(" << x << ", " << y << ")";
        }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, the first " << first;
}

class LaneRepaints : public ProcessorUiTest
{
protected:
    void setPlain (int r, float value)
    {
        auto* p = processor->params[(size_t) r];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
};

TEST_F (LaneRepaints, WhatMovesInTheLanesLiesInTheAreasAsked)
{
    TorvellaView view (*processor);
    view.setSize (692, 290);
    setPlain (row::seqOn, 1.0f);
    for (int lane = 0; lane < 4; ++lane)
    {
        setPlain (row::laneDest (lane), (float) (1 + 5 * lane));
        setPlain (row::laneLength (lane), 12.0f);
        for (int s = 0; s < 32; ++s)
            setPlain (row::stepValue (lane, s), (float) ((s * 7 + lane) % 11) / 10.0f);
    }
    const auto playing = [&view] {
        view.view.clockRunning = true;
        for (int lane = 0; lane < 4; ++lane)
        {
            view.view.step[lane] = 3 + lane;
            view.view.flash[lane] = 0.5f;
            view.view.value[lane] = 0.4f;
        }
    };

    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        { "the playing step moves on", [&] { for (int lane = 0; lane < 4; ++lane) ++view.view.step[lane]; } },
        { "a flash fades", [&] { view.view.flash[2] = 0.1f; } },
        { "an output moves", [&] { view.view.value[1] = 0.9f; } },
        { "a step wanders", [&] { view.view.mutation[0][7] = 0.2f; } },
        { "a step value is drawn", [&] { setPlain (row::stepValue (3, 20), 0.95f); } },
        { "an act changes", [&] { setPlain (row::stepAct (1, 2), 4.0f); } },
        { "a lane's length changes", [&] { setPlain (row::laneLength (2), 20.0f); } },
        { "a lane's amount changes", [&] { setPlain (row::laneAmount (0), -0.5f); } },
        { "the clock stops", [&] { view.view.clockRunning = false; } },
        { "another lane is shown", [&] { view.pickLane (2); } },
        { "the sequencer goes off", [&] { setPlain (row::seqOn, 0.0f); } },
    };

    for (const auto& c : cases)
    {
        int changedAnywhere = 0;
        for (const auto skin : { vuro::torvella::Skin::acero, vuro::torvella::Skin::vuro })   // ACERO lights a playing step whatever its flash
        for (const float scale : { 0.85f, 1.5f })
        {
            SCOPED_TRACE (juce::String (c.what) + " on " + vuro::torvella::skinName (skin) + " at " + juce::String (scale));
            vuro::torvella::currentSkin() = skin;
            view.pickLane (0);
            setPlain (row::seqOn, 1.0f);
            setPlain (row::laneLength (2), 12.0f);
            setPlain (row::laneAmount (0), 0.5f);
            setPlain (row::stepValue (3, 20), 0.2f);
            setPlain (row::stepAct (1, 2), 0.0f);
            view.view = {};
            playing();

            const auto beforeFacts = view.laneFacts();
            const auto before = paintedAt (scale, 692, 290, [&] (juce::Graphics& g) { view.paint (g); });
            c.change();
            const auto afterFacts = view.laneFacts();
            const auto after = paintedAt (scale, 692, 290, [&] (juce::Graphics& g) { view.paint (g); });

            int changed = 0;
            EXPECT_TRUE (changesWithin (before, after, TorvellaView::lanesMoved (beforeFacts, afterFacts, view.geometry()), scale, changed));
            changedAnywhere += changed;
        }
        EXPECT_GT (changedAnywhere, 0) << c.what << ": the case changes nothing to see";
    }
    vuro::torvella::currentSkin() = vuro::torvella::Skin::acero;
}

TEST_F (LaneRepaints, AStepThatMovesOnRepaintsTwoColumnsOfALane)
{
    TorvellaView::LaneFacts before;
    before.seqOn = 1.0f;
    before.clockRunning = true;
    for (auto& lane : before.lanes)
        lane.length = 16.0f;
    before.lanes[0].step = 4;
    auto after = before;
    after.lanes[0].step = 5;

    const auto geometry = TorvellaView::Geometry::of (692.0f, 290.0f);
    const auto areas = TorvellaView::lanesMoved (before, after, geometry);
    const auto bounds = areas.getBounds();
    EXPECT_LE (bounds.getWidth(), (int) std::ceil (2.0f * geometry.stepW) + 4);
    EXPECT_LE (bounds.getHeight(), (int) std::ceil (geometry.rowH) + 4);
    EXPECT_TRUE (TorvellaView::lanesMoved (before, before, geometry).isEmpty());
}

/** The keys of a running lane `length` steps long playing step `playing`: every third step a
    rest, every fifth of the others an act with a name of its own, the rest on. */
steps::Shown runningKeys (int length, int playing)
{
    steps::Shown shown;
    shown.length = length;
    shown.clockRunning = true;
    shown.playingStep = playing;
    for (int j = 0; j < steps::stepsPerPage; ++j)
        shown.acts[(size_t) j] = j % 3 == 0 ? steps::actRest : (j % 5 == 0 ? 4 : steps::actOn);
    return shown;
}

TEST_F (LaneRepaints, WhatMovesOnTheStepKeysLiesInTheAreasAsked)
{
    const auto shown = runningKeys (12, 3);

    const struct
    {
        const char* what;
        std::function<void (steps::Shown&)> change;
    } cases[] = {
        { "the playing step moves on", [] (steps::Shown& s) { s.playingStep = 4; } },
        { "the playing step leaves the page", [] (steps::Shown& s) { s.playingStep = 20; } },
        { "an act changes", [] (steps::Shown& s) { s.acts[10] = steps::actRest; } },
        { "the length changes", [] (steps::Shown& s) { s.length = 14; } },
        { "the clock stops", [] (steps::Shown& s) { s.clockRunning = false; } },
        { "another lane is shown", [] (steps::Shown& s) { s.lane = 2; } },
        { "the other page", [] (steps::Shown& s) { s.page = 1; } },
    };

    const float width = 956.0f, height = 47.0f;
    for (const float scale : { 0.85f, 1.5f })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (scale));
            auto after = shown;
            c.change (after);
            const auto paintKeys = [&] (const steps::Shown& s) {
                return paintedAt (scale, (int) width, (int) height,
                                  [&] (juce::Graphics& g) { steps::paint (g, steps::faces (s, width), height, -1, -1); });
            };
            int changed = 0;
            const auto moved = steps::keysMoved (shown, after, width, height);
            const auto before = paintKeys (shown), whole = paintKeys (after);
            EXPECT_TRUE (changesWithin (before, whole, moved, scale, changed));
            EXPECT_GT (changed, 0) << "the case changes nothing to see";

            // Painted through those areas alone, each key within its own pixels, the keys are
            // what a whole paint makes.
            EXPECT_TRUE (samePixels (whole, repaintedOver (before, moved, scale, [&] (juce::Graphics& g) {
                                         steps::paint (g, steps::faces (after, width), height, -1, -1);
                                     })));
        }
}

TEST_F (LaneRepaints, EachKeyDrawnWithinItsOwnColumnIsTheKeyDrawnWhole)
{
    // The strip draws each key with its clip cut to the key's column: against every key drawn in
    // the whole clip, playing, lit, dim, hovered and pressed, on a wide strip and on a narrow one
    // whose keys' glow reaches past their bodies.
    const auto shown = runningKeys (14, 5);

    for (const float width : { 956.0f, 620.0f })
        for (const float scale : { 0.85f, 1.5f })
        {
            SCOPED_TRACE ("width " + juce::String (width) + " at " + juce::String (scale));
            const float height = 47.0f;
            const auto faces = steps::faces (shown, width);
            const auto strip = paintedAt (scale, (int) width, (int) height,
                                          [&] (juce::Graphics& g) { steps::paint (g, faces, height, 7, 9); });
            const auto keyByKey = paintedAt (scale, (int) width, (int) height, [&] (juce::Graphics& g) {
                g.setFont (vuro::torvella::LookAndFeel::font (10.5f));
                for (int key = 0; key < steps::numKeys; ++key)
                    steps::paintKey (g, faces[(size_t) key], key, height, 7, 9);
            });
            EXPECT_TRUE (samePixels (keyByKey, strip));
        }
}

class MeterRepaints : public EditorFixture
{
};

TEST_F (MeterRepaints, AMovingMeterChangesOnlyItsWell)
{
    auto editor = openEditor();
    for (const int page : { -1, 1 })
    {
        editor->showPage (page);
        for (const float scale : { 0.85f, 1.5f })
        {
            SCOPED_TRACE ("page " + juce::String (page) + " at " + juce::String (scale));
            const auto paintLayers = [&] (float level, float peak) {
                editor->view.level = level;
                editor->windSnapshot.peaks[2] = peak;
                return paintedAt (scale, 1200, 1124, [&] (juce::Graphics& g) { editor->paintLayers (g); });
            };
            const auto before = paintLayers (0.1f, 0.05f), after = paintLayers (0.5f, 0.3f);
            juce::RectangleList<int> wells;
            for (const int chip : { 0, 3 })
                wells.add (vuro::torvella::ui::windpictures::meterWell (editor->chipAreas[(size_t) chip].toFloat()).getSmallestIntegerContainer().expanded (2));
            int changed = 0;
            EXPECT_TRUE (changesWithin (before, after, wells, scale, changed));
            EXPECT_GT (changed, 0);

            // The wells repainted alone, with a step key's column far off in the same paint,
            // show what a whole paint shows.
            auto areas = wells;
            areas.add (editor->stepKeys.getBounds().withWidth (40));
            EXPECT_TRUE (samePixels (after, repaintedOver (before, areas, scale, [&] (juce::Graphics& g) { editor->paintLayers (g); })));
        }
    }
}
} // namespace

// DI RAZUR: a rack at rest repaints nothing; what moves repaints only where it moved.
namespace
{
class RackRepaints : public vt::test::rack::RackFixture
{
protected:
    /** A knob moved to `plain`: through its front row when it is bound to one, else in the rack. */
    void setKnob (int id, int knob, float plain)
    {
        const int bound = processor->boundParameter (0, id, knob);
        if (bound >= 0)
        {
            auto* p = processor->params[(size_t) bound];
            p->setValueNotifyingHost (p->convertTo0to1 (plain));
            return;
        }
        auto& patch = processor->rack.patches[0];
        vuro::tolvane::ui::findModule (patch, id)->p[(size_t) knob] = plain;
        processor->publish();
    }

    juce::Image painted (float scale) { return paintedAt (scale, view->getWidth(), view->getHeight(), [this] (juce::Graphics& g) { view->paint (g); }); }
};

TEST_F (RackRepaints, ARackAtRestRepaintsNothing)
{
    view->setSize (vuro::tolvane::ui::RackView::kWidth, vuro::tolvane::ui::RackView::kHeight);
    EXPECT_EQ (view->tick().getBounds(), view->getLocalBounds()) << "the first tick shows it all";
    for (int i = 0; i < 30; ++i)
    {
        view->display = {};   // the editor writes the same silence again on every tick
        ASSERT_TRUE (view->tick().isEmpty()) << "tick " << i;
    }
}

TEST_F (RackRepaints, WhatMovesOnTheFloorLiesInTheAreasAsked)
{
    using namespace vt::test::rack;
    const juce::Rectangle<int> floor { 0, 0, vuro::tolvane::ui::RackView::kWidth, vuro::tolvane::ui::RackView::kHeight };
    const struct
    {
        const char* what;
        std::function<void (int sine)> change;
        float mostShare;   // of the floor's area the tick may repaint
    } cases[] = {
        { "the OSC's output lights",
          [this] (int) { view->display.moduleCounts[0] = 1; view->display.moduleIds[0][0] = oscId; view->display.moduleLevels[0][0] = 0.8f; },
          0.002f },
        { "a SINE's output under a cable lights",
          [this] (int sine) { view->display.moduleCounts[0] = 1; view->display.moduleIds[0][0] = sine; view->display.moduleLevels[0][0] = -1.0f; },
          0.002f },
        { "a knob follows its front row", [this] (int) { setKnob (filterId, 1, 600.0f); }, 0.003f },
        { "a knob's own value moves, a cable over it", [this] (int sine) { setKnob (sine, 0, 7.0f); }, 0.003f },
        { "a toggle flips", [this] (int sine) { setKnob (sine, 2, 0.0f); }, 0.003f },
        { "a field shows another choice", [this] (int) { setKnob (lfoId, 0, 3.0f); }, 0.003f },
        { "the OSC's mode renames its knobs", [this] (int) { setKnob (oscId, 0, 1.0f); }, 0.07f },
        { "a cable is drawn",
          [this] (int sine) { processor->rack.patches[0].cables.push_back ({ noiseId, 0, sine, 1, 1.0f, false, -1 }); processor->publish(); },
          1.0f },
        { "a morph group with a reach is chosen",
          [this] (int sine) { processor->rack.morphs.push_back ({ 0, sine, 0, 2, 0.3f }); processor->publish(); chosenGroup = 2; },
          1.0f },
    };

    for (const auto& c : cases)
        for (const float scale : { 0.85f, 1.5f })
        {
            SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (scale));
            restart();
            view->setSize (floor.getWidth(), floor.getHeight());
            // A SINE of no role on row 2, with a cable from the LFO across its knobs.
            const int sine = place (typeSine, 2, 2);
            processor->rack.patches[0].cables.push_back ({ lfoId, 0, sine, 1, 1.0f, false, -1 });
            processor->publish();
            view->tick();

            const auto before = painted (scale);
            c.change (sine);
            const auto moved = view->tick();
            const auto after = painted (scale);

            int changed = 0;
            EXPECT_TRUE (changesWithin (before, after, moved, scale, changed));
            EXPECT_GT (changed, 0) << "the change shows";
            double area = 0.0;
            for (const auto& r : moved)
                area += (double) r.getWidth() * r.getHeight();
            EXPECT_LE (area, c.mostShare * floor.getWidth() * floor.getHeight() + 1.0);

            // Painting only the areas over the old picture gives the new one: nothing that lies in
            // them is skipped. Under a scale the renderer lays a shape over a pixel at the clip's
            // edge at 254 of 255 where it lays it at 255 unclipped, which no eye sees: hence 3.
            EXPECT_TRUE (samePixels (after, repaintedOver (before, moved, scale, [this] (juce::Graphics& g) { view->paint (g); }), 3));
            EXPECT_TRUE (view->tick().isEmpty()) << "and the next tick rests";
        }
}
} // namespace
