#include "ProcessorRig.h"
#include "params/MainRows.h"
#include "ui/views/TorvellaView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using vuro::torvella::Skin;
using vuro::torvella::ui::TorvellaView;
namespace row = vuro::torvella::row;
using namespace vt::test;

namespace
{
/** The largest difference of any channel of any pixel between two images of one size. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            largest = std::max (largest, channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)));
    return largest;
}

// At 692 x 290: lane L's row begins at 110.4 + 44.9 L, its drawing is 32.9 high, the act strip
// follows; step s's bar spans x 33 + 20.25 s .. 51.25 + 20.25 s, with a clean gap before it.
int barX (int s) { return (int) (32.0f + 20.25f * (float) s + 10.0f); }
int gapX (int s) { return (int) std::ceil (32.0f + 20.25f * (float) s - 1.0f); }   // clear of bars and beat ticks
float rowTop (int lane) { return 110.4f + 44.9f * (float) lane; }
int baselineY (int lane) { return (int) std::round (rowTop (lane) + 32.9f); }

/** THE TORVELLA's view at the editor's size on a processor in a fixed state: SEQ on, lane 1
    moving PITCH, lane 2 a wave row over all 32 steps, lane 3 off, lane 4 of length 5; steps
    drawn in a pattern with every act; a View with voices, HOLD, a running clock and trails. */
class TorvellaPaint : public ProcessorUiTest, public ::testing::WithParamInterface<Skin>
{
protected:
    TorvellaPaint()
    {
        useSkin (GetParam());
        view.setSize (692, 290);
        processor->shownAtMs.store (juce::Time::getMillisecondCounter() - 5000);   // no audio: raw values show
    }

    void fixedState()
    {
        setPlain (row::seqOn, 1.0f);
        const float dests[] = { 1.0f, 6.0f, 0.0f, 10.0f }, lengths[] = { 12.0f, 32.0f, 16.0f, 5.0f };
        for (int lane = 0; lane < 4; ++lane)
        {
            setPlain (row::laneDest (lane), dests[lane]);
            setPlain (row::laneAmount (lane), lane == 0 ? 0.5f : -0.25f);
            setPlain (row::laneLength (lane), lengths[lane]);
            setPlain (row::laneRate (lane), (float) (4 + 2 * lane));
            for (int s = 0; s < 32; ++s)
            {
                setPlain (row::stepValue (lane, s), (float) ((s * 7 + lane * 3) % 11) / 10.0f);
                setPlain (row::stepAct (lane, s), (float) ((s + lane) % 8));
            }
        }

        view.meltText = [] { return juce::String ("CUTOFF  1.40 kHz"); };
        auto& v = view.view;
        v.glow = 0.5f;
        v.scopePeak = 0.5f;
        v.activeVoices = 3;
        v.hold = true;
        v.clockRunning = true;
        for (int lane = 0; lane < 4; ++lane)
        {
            v.step[lane] = 3 + lane;
            v.value[lane] = 0.25f * (float) lane + 0.1f;
            v.flash[lane] = 0.5f;
            v.mutation[lane][5] = 0.15f;
        }
        for (int f = 0; f < 9; ++f)
            for (int s = 0; s < 1024; ++s)
                view.trails[(size_t) f][(size_t) s] = 0.5f * std::sin ((float) s * 0.03f + 0.4f * (float) f);
        view.trailIndex = 4;
        view.phase = 1.2f;
        view.runningTime = 75.5f;
        view.pickLane (0);
    }

    /** Every step of lane `lane` at `value` and ON, or as given for one step. */
    void plainLane (int lane, float value)
    {
        setPlain (row::seqOn, 1.0f);
        setPlain (row::laneDest (lane), 6.0f);
        setPlain (row::laneLength (lane), 16.0f);
        for (int s = 0; s < 32; ++s)
        {
            setPlain (row::stepValue (lane, s), value);
            setPlain (row::stepAct (lane, s), 0.0f);
        }
    }

    juce::Image paint() { return paintOnto (view, juce::Colours::black); }

    TorvellaView view { *processor };
};

TEST_P (TorvellaPaint, TwoPaintsOfOneStateAreTheSame)
{
    fixedState();
    const auto first = paint();
    const auto second = paint();
    EXPECT_TRUE (sameImage (first, second));
}

TEST_P (TorvellaPaint, ATickRepaintsTheMeltOrTheLanesAloneAndLeavesTheWholePicture)
{
    // The editor's tick repaints the melt alone, and the lanes alone when they change. Over a
    // picture of the state before, repainting that band (as a window does: the pixels it
    // touches, its own background first) must leave what a whole paint of the new state
    // leaves, also at a scale where the view's units fall between pixels.
    const auto paintAt = [this] (float scale, juce::Image* over, juce::Rectangle<int> band) {
        juce::Image image = over != nullptr ? *over
                                            : juce::Image (juce::Image::ARGB, (int) std::ceil ((float) view.getWidth() * scale),
                                                           (int) std::ceil ((float) view.getHeight() * scale), true);
        image.duplicateIfShared();
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (over != nullptr)
            g.reduceClipRegion (band);
        g.fillAll (juce::Colours::black);
        view.paintEntireComponent (g, true);
        return image;
    };
    const auto moveTheMelt = [this] {
        view.phase += 0.04f;
        view.trailIndex = (view.trailIndex + 1) % 9;
        view.runningTime += 1.0f / 30.0f;
        view.faults.update (0.9f, 1.0f / 30.0f);
        view.view.activeVoices = 5;
    };
    const auto moveALane = [this] { setPlain (row::stepValue (1, 9), 0.95f); };

    for (const float scale : { 1.0f, 2.0f, 0.85f, 0.7f })
    {
        fixedState();
        auto before = paintAt (scale, nullptr, {});
        moveTheMelt();
        auto meltOnly = paintAt (scale, &before, view.meltBand());
        EXPECT_FALSE (sameImage (before, meltOnly)) << "scale " << scale;
        EXPECT_TRUE (sameImage (paintAt (scale, nullptr, {}), meltOnly)) << "the melt, scale " << scale;

        moveALane();
        const auto lanesOnly = paintAt (scale, &meltOnly, view.lanesBand());
        EXPECT_TRUE (sameImage (paintAt (scale, nullptr, {}), lanesOnly)) << "the lanes, scale " << scale;
    }
    EXPECT_TRUE (view.getLocalBounds().contains (view.meltBand()));
    EXPECT_TRUE (view.meltBand().toFloat().contains (view.geometry().meltArea()));
}

TEST_P (TorvellaPaint, TicksRepaintWhereTheMeltMovedAndLeaveTheWholePicture)
{
    // A window keeps what it showed and repaints, in whole display pixels, what a tick asks
    // for. After every tick that must equal a whole paint of the new state, whatever moved: a
    // silent melt swaying, a sound arriving and tearing it, the readout, the hover plate; and
    // a silent tick asks for a part of the melt only.
    fixedState();
    view.setVisible (true);
    auto& recorder = recordRepaints (view);
    juce::String readout ("CUTOFF  1.40 kHz");
    view.meltText = [&readout] { return readout; };

    const vuro::torvella::View silent {};
    auto loud = view.view;
    loud.scopePeak = 0.9f;
    for (int s = 0; s < 1024; ++s)
        loud.scope[s] = 0.8f * std::sin ((float) s * 0.05f);

    for (const float scale : { 1.0f, 0.85f, 2.0f })
    {
        const auto device = [scale] (juce::Rectangle<int> r) { return (r.toFloat() * scale).getSmallestIntegerContainer(); };
        const auto whole = [&] (juce::Image* over, const juce::RectangleList<int>& clip) {
            juce::Image image = over != nullptr ? *over
                                                : juce::Image (juce::Image::ARGB, (int) std::ceil ((float) view.getWidth() * scale),
                                                               (int) std::ceil ((float) view.getHeight() * scale), true);
            juce::Graphics g (image);
            if (over != nullptr)
                g.reduceClipRegion (clip);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.fillAll (juce::Colours::black);
            view.paintEntireComponent (g, true);
            return image;
        };

        auto screen = whole (nullptr, {});
        const int meltPixels = device (view.meltBand()).getWidth() * device (view.meltBand()).getHeight();
        int partTicks = 0;
        double now = 1000.0;
        // Nine silent ticks fill the trails' ring; the next three sway alone.
        for (int t = 0; t < 20; ++t)
        {
            if (t == 12)
                readout = "CUTOFF  2.10 kHz";
            if (t == 13)
            {
                view.pointerZone = TorvellaView::drawing;
                view.hoverText = "LANE 2  STEP 4  50 %";
            }
            if (t == 14)
                view.hoverText.clear();

            recorder.clear();
            view.advance (t == 15 || t == 16 ? loud : silent, now += 1000.0 / 30.0, true);
            juce::RectangleList<int> asked;
            for (const auto& r : recorder.areas)
                asked.add (device (r));
            if (recorder.whole)
                asked.add (device (view.getLocalBounds()));

            screen = whole (&screen, asked);
            // Where clip rectangles meet, an edge's coverage may round one step differently.
            EXPECT_LE (largestDifference (screen, whole (nullptr, {})), 1) << "scale " << scale << ", tick " << t;

            int pixels = 0;
            for (const auto& r : asked)
                pixels += r.getWidth() * r.getHeight();
            if (t >= 9 && t <= 11 && pixels < meltPixels / 2)
                ++partTicks;
        }
        EXPECT_EQ (partTicks, 3) << "scale " << scale;
    }
}

TEST_P (TorvellaPaint, AQuietMeltComposesItsGlowOnEverySecondTickAndASoundAtOnce)
{
    // Silent trails only sway: once the ring holds nothing but silence, every second tick
    // holds the glow as it stands and repaints only the captions (the clock runs on every
    // tick). A sound, or a flash, ends the quiet on the tick it comes.
    fixedState();
    view.setVisible (true);
    auto& recorder = recordRepaints (view);
    const vuro::torvella::View silent {};
    auto loud = view.view;
    loud.scopePeak = 0.9f;
    for (int s = 0; s < 1024; ++s)
        loud.scope[s] = 0.8f * std::sin ((float) s * 0.05f);

    const auto geo = view.geometry();
    // The row the silent trails sway about, away from the captions in the corners.
    const auto middle = juce::Rectangle<float> (geo.meltW * 0.3f, 2.0f + geo.meltH / 2.0f - 1.0f, geo.meltW * 0.4f, 2.0f)
                            .getSmallestIntegerContainer();
    double now = 1000.0;
    const auto tick = [&] (const vuro::torvella::View& snapshot) {
        recorder.clear();
        view.advance (snapshot, now += 1000.0 / 30.0, true);
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);   // the paint the repaint brings
        bool glowAsked = recorder.whole;
        for (const auto& r : recorder.areas)
            glowAsked = glowAsked || r.intersects (middle);
        return glowAsked;
    };

    std::vector<bool> asked;
    for (int t = 0; t < 16; ++t)
        asked.push_back (tick (silent));
    EXPECT_TRUE (view.glowQuiet());
    // Until the ring is silent (tick 8 writes the ninth silent frame) every tick composes; then
    // every second one.
    for (int t = 0; t <= 8; ++t)
        EXPECT_TRUE (asked[(size_t) t]) << "tick " << t;
    int held = 0;
    for (int t = 9; t < 16; ++t)
    {
        EXPECT_NE (asked[(size_t) t], asked[(size_t) t - 1]) << "tick " << t;
        held += asked[(size_t) t] ? 0 : 1;
    }
    EXPECT_GE (held, 3);

    // A sound ends the quiet at once, whichever tick it comes on; so does a flash.
    for (int offset = 0; offset < 2; ++offset)
    {
        for (int t = 0; t < 9 + offset; ++t)
            tick (silent);
        EXPECT_TRUE (tick (loud)) << "offset " << offset;
        EXPECT_FALSE (view.glowQuiet());
    }
    for (int t = 0; t < 12; ++t)
        tick (silent);
    ASSERT_TRUE (view.glowQuiet());
    view.faults.flash = 0.5f;
    EXPECT_FALSE (view.glowQuiet());
    EXPECT_TRUE (tick (silent));
}

TEST_P (TorvellaPaint, ASilentTrailSwaysAsAnyLevelTrailIsTraced)
{
    // A frame of silence is drawn as one level run; a frame of samples that are not numbers,
    // read as silence, goes the way of any trail, point by point. Both must leave the same
    // pixels: at widths where the trail's points fall between columns and where every one
    // falls on a whole column (1039: a point a column), at scales between pixels, in torn
    // bands and whole ones.
    fixedState();
    view.setVisible (true);
    const auto paintAt = [this] (float scale) {
        juce::Image image (juce::Image::ARGB, (int) std::ceil ((float) view.getWidth() * scale),
                           (int) std::ceil ((float) view.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        view.paintEntireComponent (g, true);
        return image;
    };
    const auto fillTrails = [this] (float v) {
        for (auto& frame : view.trails)
            frame.fill (v);
    };

    for (const int width : { 692, 1039 })
        for (const float scale : { 1.0f, 0.85f, 2.0f })
            for (const float flash : { 0.0f, 0.9f })
                for (int t = 0; t < 6; ++t)
                {
                    view.setSize (width, 290);
                    view.faults.flash = flash;
                    view.faults.ticks = 7 * t;
                    view.phase = 0.3f + 0.7f * (float) t;
                    fillTrails (0.0f);
                    const auto silent = paintAt (scale);
                    fillTrails (std::numeric_limits<float>::quiet_NaN());
                    EXPECT_TRUE (sameImage (paintAt (scale), silent)) << width << " at " << scale << ", flash " << flash << ", " << t;
                }
}

TEST_P (TorvellaPaint, MatchesItsReference)
{
    fixedState();
    EXPECT_TRUE (matchesReference (paint(), "torvella-view-" + juce::String (vuro::torvella::skinName (GetParam())).toLowerCase()));
}

TEST_P (TorvellaPaint, AZeroStepIsOnePixelAndTheDrawingIsBackgroundAboveIt)
{
    plainLane (1, 0.5f);
    setPlain (row::stepValue (1, 3), 0.0f);
    const auto image = paint();
    const int x = barX (3), base = baselineY (1);
    const auto background = pixel (image, gapX (3), base - 12);

    if (GetParam() == Skin::acero)
    {
        // Too small for one segment: only the faint column stands there.
        EXPECT_LE (channelDistance (pixel (image, x, base - 2), pixel (image, x, base - 12)), 2);
    }
    else
    {
        EXPECT_GT (channelDistance (pixel (image, x, base - 1), background), 20);
        EXPECT_LE (channelDistance (pixel (image, x, base - 3), background), 2);
        EXPECT_LE (channelDistance (pixel (image, x, base - 12), background), 2);
    }
    // Its neighbour at 0.5 stands up to half the drawing.
    EXPECT_GT (channelDistance (pixel (image, barX (4), base - 12), background), 20);
}

TEST_P (TorvellaPaint, ALanesCaptionPlateLiesOverItsStepBars)
{
    // Full bars under the caption: the plate's left margin, left of the text, shows the plate.
    plainLane (1, 1.0f);
    const auto image = paint();
    const auto& p = palette();
    const auto plate = p.isAcero ? juce::Colours::black : p.well;
    const int y = (int) std::ceil (rowTop (1)) + 1;
    EXPECT_TRUE (colourNear (pixel (image, 34, y), plate, 24));
    EXPECT_GT (channelDistance (pixel (image, barX (0), baselineY (1) - 4), plate), 40) << "the bar itself, below the plate";
}

TEST_P (TorvellaPaint, TheLengthBracketStandsAfterTheLastStep)
{
    plainLane (1, 0.5f);
    const int y = baselineY (1) - 8, x = 133;   // 32 + 5 x 20.25 = 133.25: in the gap before step 6
    const auto atSixteen = paint();
    setPlain (row::laneLength (1), 5.0f);
    const auto atFive = paint();

    EXPECT_LE (channelDistance (pixel (atSixteen, x, y), pixel (atSixteen, gapX (3), y)), 2);
    EXPECT_GT (channelDistance (pixel (atFive, x, y), pixel (atFive, gapX (3), y)), 40);
    // Steps past the length are drawn dim.
    EXPECT_LT (channelDistance (pixel (atFive, barX (8), y), pixel (atFive, gapX (8), y)),
               channelDistance (pixel (atSixteen, barX (8), y), pixel (atSixteen, gapX (8), y)));
}

TEST_P (TorvellaPaint, ARestStepIsAnOutlineOnTheFlatSkins)
{
    plainLane (1, 1.0f);
    setPlain (row::stepAct (1, 6), 1.0f);
    const auto image = paint();
    const int y = baselineY (1) - 8;
    const auto background = pixel (image, gapX (6), y);
    const int restInside = channelDistance (pixel (image, barX (6), y), background);
    const int onInside = channelDistance (pixel (image, barX (7), y), background);

    if (GetParam() == Skin::acero)
        EXPECT_LT (restInside, onInside);   // a faint ladder of segments
    else
    {
        EXPECT_LE (restInside, 2);
        EXPECT_GT (onInside, 20);
        // Its outline is drawn where the bar's left edge lies.
        EXPECT_GT (channelDistance (pixel (image, gapX (6) + 1, y), background), 4);
    }
}

TEST_P (TorvellaPaint, AnInactiveLaneIsFainterThanAnActiveOne)
{
    plainLane (1, 0.5f);
    plainLane (2, 0.5f);
    setPlain (row::laneDest (2), 0.0f);   // OFF
    view.pickLane (0);                    // neither is the shown lane
    const auto image = paint();

    const auto contrast = [&image] (int lane) {
        const int y = baselineY (lane) - 8;
        return channelDistance (pixel (image, barX (5), y), pixel (image, gapX (5), y));
    };
    EXPECT_GT (contrast (1), contrast (2) + 10);

    // SEQ off makes every lane inactive.
    setPlain (row::seqOn, 0.0f);
    const auto off = paint();
    const int y = baselineY (1) - 8;
    EXPECT_LT (channelDistance (pixel (off, barX (5), y), pixel (off, gapX (5), y)), contrast (1));
}

TEST_P (TorvellaPaint, StaleHeardValuesAreDrawnAsTheParametersOwn)
{
    plainLane (3, 0.0f);
    for (int r = 0; r <= row::lastRow; ++r)
        processor->shownValues[(size_t) r].store (processor->raw[(size_t) r]->load());
    processor->shownValues[(size_t) row::stepValue (3, 4)].store (1.0f);   // heard: the step at the top

    // Steps 4 and 5 are both 0 on their knobs; only step 4 was heard at the top.
    const int y = baselineY (3) - 10;
    const auto heardContrast = [y] (const juce::Image& image) {
        return channelDistance (pixel (image, barX (4), y), pixel (image, barX (5), y));
    };

    processor->shownAtMs.store (juce::Time::getMillisecondCounter() - 400);
    EXPECT_LE (heardContrast (paint()), 2);

    processor->shownAtMs.store (juce::Time::getMillisecondCounter());
    EXPECT_GT (heardContrast (paint()), 20);
}

TEST_P (TorvellaPaint, TheGlowFollowsTheTrailsAndTheLightIsBounded)
{
    fixedState();
    paint();
    // The newest trail's line passes the melt's middle row near its left end: light lands there.
    const float k = 1.0f;
    float lit = 0.0f;
    for (int y = 0; y < view.light.getHeight(); ++y)
        lit = std::max (lit, view.light.sumAt ((int) (8.0f * k), y)[3]);
    EXPECT_GT (lit, 0.1f);
    EXPECT_EQ (view.light.getWidth(), 688);
    EXPECT_EQ (view.light.getHeight(), 100);
}

INSTANTIATE_TEST_SUITE_P (Skins, TorvellaPaint,
                          ::testing::Values (Skin::vuro, Skin::noche, Skin::acero, Skin::rojo), vt::test::skinTestName);
} // namespace
