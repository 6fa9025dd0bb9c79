#include "support/gui/GuiHarness.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** A 60 x 60 knob whose travel is turned so that segment 0 of the 28 lies at twelve o'clock
    and segment 7 at three: their lines run along the pixel grid, so whole pixels can be
    probed. d = 56, r = 28, centre (30, 30). */
struct Knob
{
    explicit Knob (double position)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRotaryParameters (-pi / 28.0f, 2.0f * pi - pi / 28.0f, true);
        slider.setRange (0.0, 1.0);
        slider.setValue (position, juce::dontSendNotification);
        slider.setSize (60, 60);
    }

    static double positionAtAngle (float angle) { return (angle + pi / 28.0f) / (2.0f * pi); }

    juce::Slider slider;
};

class KnobPaint : public SkinTest
{
protected:
    juce::Image paint (Knob& k) { return paintOnto (k.slider, palette().panel); }
};

TEST_P (KnobPaint, TheLampRingLightsTheSegmentsUpToTheValue)
{
    const auto& p = palette();
    if (p.isAcero)
        GTEST_SKIP() << "ACERO draws the machined knob";

    Knob low (0.0), high (1.0), half (0.5);
    const auto lowImage = paint (low), highImage = paint (high), halfImage = paint (half);

    // Segment 0 (twelve o'clock), its lit line from radius 22 to 27 over x 29..31.
    const auto textAccent = over (p.ink.withAlpha ((juce::uint8) 0xcc), p.panel);
    EXPECT_TRUE (colourNear (pixel (highImage, 29, 5), textAccent));
    EXPECT_TRUE (colourNear (pixel (halfImage, 29, 5), textAccent));
    EXPECT_GT (lightness (pixel (highImage, 29, 5)), lightness (pixel (lowImage, 29, 5)));
    // Unlit segments are short and thin: nothing at radius 23.
    EXPECT_TRUE (colourNear (pixel (lowImage, 29, 7), p.panel));

    // Segment 14 (six o'clock) lights only at the top of the travel.
    EXPECT_TRUE (colourNear (pixel (highImage, 29, 54), textAccent));
    EXPECT_FALSE (colourNear (pixel (halfImage, 29, 54), textAccent, 20));

    // The body in the well colour, away from the pointer.
    EXPECT_TRUE (colourNear (pixel (halfImage, 23, 34), p.well));
}

TEST_P (KnobPaint, SideRollLightsInTheAccentAndAnythingElseLikeText)
{
    const auto& p = palette();
    if (p.isAcero)
        GTEST_SKIP() << "ACERO draws no arc";

    Knob roll (1.0), text (1.0), other (1.0);
    roll.slider.getProperties().set ("side", "roll");
    text.slider.getProperties().set ("side", "text");
    other.slider.getProperties().set ("side", "left");
    EXPECT_TRUE (colourNear (pixel (paint (roll), 29, 5), p.accent));
    EXPECT_TRUE (sameImage (paint (text), paint (other)));
}

TEST_P (KnobPaint, TheHeardTickMarksWhatIsHeardAndTheRingFollowsIt)
{
    const auto& p = palette();
    const double threeOClock = Knob::positionAtAngle (pi / 2.0f);

    Knob plain (0.0), heard (0.0), same (0.0);
    heard.slider.getProperties().set ("heard", threeOClock);
    const auto plainImage = paint (plain), heardImage = paint (heard);

    if (p.isAcero)
    {
        // The heard dot at radius 26.5 on three o'clock.
        EXPECT_TRUE (colourNear (pixel (heardImage, 56, 29), p.glow));
        EXPECT_FALSE (colourNear (pixel (plainImage, 56, 29), p.glow, 40));
        return;
    }

    // The heard tick crosses the ring at three o'clock from radius 21 to 29, 2.2 thick.
    EXPECT_TRUE (colourNear (pixel (heardImage, 55, 29), p.glow));
    EXPECT_FALSE (colourNear (pixel (plainImage, 55, 29), p.glow, 40));
    // The ring shows the heard value: twelve o'clock is lit although the knob is at 0.
    EXPECT_TRUE (colourNear (pixel (heardImage, 29, 5), over (p.ink.withAlpha ((juce::uint8) 0xcc), p.panel)));
    EXPECT_TRUE (colourNear (pixel (plainImage, 29, 5), p.panel, 60));
}

TEST_P (KnobPaint, ADisabledKnobIsUnlitWithAFaintPointer)
{
    const auto& p = palette();
    const double twelve = Knob::positionAtAngle (0.0f);
    Knob on (twelve), off (twelve);
    off.slider.setEnabled (false);
    const auto onImage = paint (on), offImage = paint (off);

    if (p.isAcero)
    {
        // The pointer, 2.2 thick, straight up over the cap.
        EXPECT_TRUE (colourNear (pixel (onImage, 29, 18), p.ink));
        EXPECT_TRUE (colourNear (pixel (offImage, 29, 18), over (p.ink.withAlpha ((juce::uint8) 0x59), juce::Colour (0xff141516))));
        EXPECT_TRUE (colourNear (pixel (onImage, 22, 38), juce::Colour (0xff141516)));   // the cap
        return;
    }

    Knob full (1.0), fullOff (1.0);
    fullOff.slider.setEnabled (false);
    EXPECT_FALSE (colourNear (pixel (paint (fullOff), 29, 5), over (p.ink.withAlpha ((juce::uint8) 0xcc), p.panel), 20));
    EXPECT_GT (lightness (pixel (onImage, 29, 19)), lightness (pixel (offImage, 29, 19)));
}

TEST_P (KnobPaint, BipolarKnobsLightFromTheMiddle)
{
    const auto& p = palette();
    Knob middle (0.5), atStart (0.0);
    middle.slider.getProperties().set ("bipolar", true);
    atStart.slider.getProperties().set ("bipolar", true);
    Knob plainStart (0.0);

    if (p.isAcero)
    {
        // On ACERO the middle tick (at about (33, 56) here) turns bright.
        const auto bright = paint (atStart), dull = paint (plainStart);
        EXPECT_GT (lightness (meanColour (bright, { 31, 54, 4, 4 })), lightness (meanColour (dull, { 31, 54, 4, 4 })));
        return;
    }

    const auto textAccent = over (p.ink.withAlpha ((juce::uint8) 0xcc), p.panel);
    EXPECT_FALSE (colourNear (pixel (paint (middle), 29, 54), textAccent, 20));   // the middle lights nothing
    EXPECT_TRUE (colourNear (pixel (paint (atStart), 29, 5), textAccent));         // start to middle is lit
    EXPECT_FALSE (colourNear (pixel (paint (plainStart), 29, 5), textAccent, 20));
}

INSTANTIATE_SKIN_TESTS (KnobPaint);

class FaderPaint : public SkinTest
{
protected:
    juce::Image vertical (juce::Slider& s, float sliderPos)
    {
        return paintWith (30, 200, palette().panel, [&] (juce::Graphics& g) {
            lookAndFeel.drawLinearSlider (g, 0, 10, 30, 180, sliderPos, 0, 0, juce::Slider::LinearVertical, s);
        });
    }

    juce::Image horizontal (juce::Slider& s, float sliderPos)
    {
        return paintWith (200, 30, palette().panel, [&] (juce::Graphics& g) {
            lookAndFeel.drawLinearSlider (g, 0, 0, 200, 30, sliderPos, 0, 0, juce::Slider::LinearHorizontal, s);
        });
    }
};

TEST_P (FaderPaint, AVerticalFaderFillsFromTheBottomToItsLevel)
{
    const auto& p = palette();
    juce::Slider s (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    s.setSize (30, 200);
    const auto image = vertical (s, 100.0f);
    const auto fill = over (p.accent.withAlpha ((juce::uint8) 0xbf), p.well);
    EXPECT_TRUE (colourNear (pixel (image, 14, 150), fill));      // below the level
    EXPECT_TRUE (colourNear (pixel (image, 14, 50), p.well));     // the empty groove above
    EXPECT_TRUE (colourNear (pixel (image, 8, 99), over (p.ink.withAlpha ((juce::uint8) 0xd9), p.panel)));   // the thumb
    EXPECT_TRUE (colourNear (pixel (image, 3, 150), p.panel));    // outside the groove

    // Heard at a quarter: the fill stops at 145 and a mark sits there; the thumb stays.
    s.getProperties().set ("heard", 0.25);
    const auto heard = vertical (s, 100.0f);
    EXPECT_TRUE (colourNear (pixel (heard, 14, 120), p.well));
    EXPECT_TRUE (colourNear (pixel (heard, 14, 170), fill));
    EXPECT_TRUE (colourNear (pixel (heard, 10, 144), p.accent == p.glow ? p.ink : p.glow));
    EXPECT_TRUE (colourNear (pixel (heard, 8, 99), over (p.ink.withAlpha ((juce::uint8) 0xd9), p.panel)));

    s.getProperties().remove ("heard");
    s.setEnabled (false);
    EXPECT_TRUE (colourNear (pixel (vertical (s, 100.0f), 14, 150), over (p.dimText.withAlpha ((juce::uint8) 0x66), p.well)));
}

TEST_P (FaderPaint, AHorizontalFaderDrawsItsBarFromTheOrigin)
{
    const auto& p = palette();
    // Rows 14 and 15 of the bar each lie half over the 1-pixel track.
    const auto bar = over (p.ink.withAlpha ((juce::uint8) 0xcc), over (p.dim.withAlpha ((juce::uint8) 0x80), p.panel));

    juce::Slider bipolar (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    bipolar.setRange (-1.0, 1.0);
    const auto right = horizontal (bipolar, 150.0f), left = horizontal (bipolar, 50.0f);
    EXPECT_TRUE (colourNear (pixel (right, 125, 14), bar));
    EXPECT_FALSE (colourNear (pixel (right, 75, 14), bar, 20));
    EXPECT_TRUE (colourNear (pixel (left, 75, 14), bar));
    EXPECT_FALSE (colourNear (pixel (left, 125, 14), bar, 20));
    EXPECT_TRUE (colourNear (pixel (right, 149, 19), over (p.ink.withAlpha ((juce::uint8) 0xcc), p.panel)));   // the thumb

    juce::Slider plain (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    plain.setRange (0.0, 1.0);
    EXPECT_TRUE (colourNear (pixel (horizontal (plain, 50.0f), 25, 14), bar));
}

INSTANTIATE_SKIN_TESTS (FaderPaint);
} // namespace
