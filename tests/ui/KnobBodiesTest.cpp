#include "support/gui/GuiHarness.h"

#include "ui/look/ControlProperties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// ACERO's knobs with their standing parts kept and copied against the same knobs painted
// whole every time: byte for byte the same at every scale and origin, after the values and
// what is heard move, over a backdrop that changed, within a clip that cuts knobs, and for a
// knob disabled; and the copies are really made.

using namespace vt::test;

namespace
{
/** A board of knobs of several sizes over a backdrop of its own, a gradient in `tone`. */
struct Board : juce::Component
{
    Board()
    {
        const int sizes[] = { 60, 44, 36, 52, 30, 72 };
        int x = 4;
        for (size_t i = 0; i < std::size (sizes); ++i)
        {
            auto& s = *knobs.emplace_back (std::make_unique<juce::Slider>());
            s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            s.setRange (0.0, 1.0);
            s.setValue (0.1 + 0.15 * (double) i, juce::dontSendNotification);
            if (i % 2 == 1)
                s.getProperties().set (vuro::torvella::property::bipolar, true);
            s.setBounds (x, 5 + (int) i % 3 * 7, sizes[i], sizes[i]);
            x += sizes[i] + 3;
            addAndMakeVisible (s);
        }
        setSize (x + 4, 96);
    }

    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient (tone, 0.0f, 0.0f, tone.darker (0.6f), (float) getWidth(), (float) getHeight(), false));
        g.fillAll();
    }

    juce::Colour tone { 0xff3a3d42u };
    std::vector<std::unique_ptr<juce::Slider>> knobs;
};

::testing::AssertionResult sameBytes (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    int differ = 0;
    juce::String first;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (std::memcmp (da.getPixelPointer (x, y), db.getPixelPointer (x, y), (size_t) da.pixelStride) != 0 && differ++ == 0)
                first << "(" << x << ", " << y << ") " << a.getPixelAt (x, y).toString() << " against " << b.getPixelAt (x, y).toString();
    if (differ == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ, the first " << first;
}

class KnobBodiesTest : public GuiFixture
{
protected:
    /** The board painted at `scale` with its origin at `origin`, within `clip` when given. */
    juce::Image paint (bool keeps, float scale, juce::Point<int> origin, juce::Rectangle<int> clip = {})
    {
        lookAndFeel.standingParts.keeps = keeps;
        juce::Image image (juce::Image::ARGB, (int) std::ceil ((float) board.getWidth() * scale) + origin.x + 2,
                           (int) std::ceil ((float) board.getHeight() * scale) + origin.y + 2, true);
        juce::Graphics g (image);
        if (! clip.isEmpty())
            g.reduceClipRegion (clip);
        g.setOrigin (origin);
        g.addTransform (juce::AffineTransform::scale (scale));
        board.paintEntireComponent (g, false);
        lookAndFeel.standingParts.keeps = true;
        return image;
    }

    /** A paint with the parts kept, the first and a second, each as the whole paint gives it. */
    void expectKeptIsWhole (float scale, juce::Point<int> origin, juce::Rectangle<int> clip = {})
    {
        const auto whole = paint (false, scale, origin, clip);
        EXPECT_TRUE (sameBytes (paint (true, scale, origin, clip), whole)) << "the paint that keeps them";
        EXPECT_TRUE (sameBytes (paint (true, scale, origin, clip), whole)) << "the paint that copies them";
    }

    Board board;
};

TEST_F (KnobBodiesTest, KeptPartsGiveTheWholePaintAtEveryScaleAndOrigin)
{
    ASSERT_TRUE (palette().isAcero);
    for (const float scale : { 1.0f, 0.85f, 1.15f, 2.0f })
        for (const auto origin : { juce::Point<int> (0, 0), juce::Point<int> (3, 7) })
        {
            SCOPED_TRACE (juce::String (scale) + " at " + origin.toString());
            const int before = lookAndFeel.standingParts.copies;
            expectKeptIsWhole (scale, origin);
            EXPECT_EQ (lookAndFeel.standingParts.copies - before, (int) board.knobs.size()) << "the second paint copies every knob";
        }
}

TEST_F (KnobBodiesTest, MovedValuesAndHeardMarksArePaintedOverTheCopies)
{
    paint (true, 2.0f, {});
    for (size_t i = 0; i < board.knobs.size(); ++i)
    {
        board.knobs[i]->setValue (0.9 - 0.13 * (double) i, juce::dontSendNotification);
        if (i % 3 == 0)
            board.knobs[i]->getProperties().set (vuro::torvella::property::heard, 0.2 + 0.1 * (double) i);
    }
    const int before = lookAndFeel.standingParts.copies;
    EXPECT_TRUE (sameBytes (paint (true, 2.0f, {}), paint (false, 2.0f, {})));
    EXPECT_EQ (lookAndFeel.standingParts.copies - before, (int) board.knobs.size());
}

TEST_F (KnobBodiesTest, AnotherBackdropOrLookIsPaintedAfresh)
{
    paint (true, 1.15f, {});
    board.tone = juce::Colour (0xff6a4a30u);
    const int before = lookAndFeel.standingParts.copies;
    EXPECT_TRUE (sameBytes (paint (true, 1.15f, {}), paint (false, 1.15f, {}))) << "over another backdrop";
    EXPECT_EQ (lookAndFeel.standingParts.copies, before) << "nothing beneath is what it was";

    board.knobs[2]->setEnabled (false);
    board.knobs[3]->getProperties().set (vuro::torvella::property::bipolar, false);
    EXPECT_TRUE (sameBytes (paint (true, 1.15f, {}), paint (false, 1.15f, {}))) << "a knob disabled, another no longer bipolar";
    EXPECT_TRUE (sameBytes (paint (true, 1.15f, {}), paint (false, 1.15f, {})));

    useSkin (vuro::torvella::Skin::vuro);   // the lamp rings are painted whole
    EXPECT_TRUE (sameBytes (paint (true, 1.15f, {}), paint (false, 1.15f, {})));
}

TEST_F (KnobBodiesTest, AClipThatCutsKnobsLeavesWhatTheWholePaintLeaves)
{
    // Through the first knob and the second's middle; then a repaint of a part of the third after
    // a paint of it all.
    expectKeptIsWhole (2.0f, {}, { 30, 0, 100, 60 });
    paint (true, 2.0f, {});
    expectKeptIsWhole (2.0f, {}, { 250, 40, 30, 30 });
}
} // namespace
