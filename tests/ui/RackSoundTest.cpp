#include "RackFixture.h"

#include <cmath>

using namespace vt::test;
using namespace vt::test::rack;

// What the user hears: an edit made in DI RAZUR reaches the winds at once, and its undo
// brings the sound back.
namespace
{
constexpr int blockSize = 512;

class RackSound : public RackFixture
{
protected:
    RackSound()
    {
        processor->prepareToPlay (48000.0, blockSize);
        processor->setParameterPlain (row::torvellaOn, 0.0f);   // the winds alone
        for (int w = 0; w < row::numWinds; ++w)
            processor->setParameterPlain (row::wind (w, rowOn), w == 0 ? 1.0f : 0.0f);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
        juce::AudioBuffer<float> buffer (2, blockSize);
        processor->processBlock (buffer, midi);
    }

    /** The held note's level over the last blocks of a quarter of a second. */
    float level()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer none;
        double sum = 0.0;
        int counted = 0;
        for (int b = 0; b < 24; ++b)
        {
            processor->processBlock (buffer, none);
            if (b < 16)
                continue;
            for (int i = 0; i < blockSize; ++i)
                sum += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
            counted += blockSize;
        }
        return (float) std::sqrt (sum / counted);
    }
};
} // namespace

TEST_F (RackSound, PullingTheLastCableSilencesTheWindAndUndoBringsItBack)
{
    const float playing = level();
    ASSERT_GT (playing, 0.01f);

    click (inputAt (outId, 0));                     // OUT's L: the VCA's cable
    ASSERT_EQ (view->menus.size(), 1u);
    lastMenu().chosen (1000 + 101);                 // PULL IT OUT
    EXPECT_EQ (lastStep(), "CABLE PULLED");
    EXPECT_LT (level(), playing * 0.01f);

    ASSERT_TRUE (undo());
    EXPECT_NEAR (level(), playing, playing * 0.1f);
}

TEST_F (RackSound, TurningTheOutKnobDownIsHeardDuringTheDrag)
{
    const float playing = level();
    ASSERT_GT (playing, 0.01f);

    press (knobAt (outId, 0));
    dragTo (knobAt (outId, 0).translated (0, 160));   // to the bottom: LEVEL 0
    EXPECT_LT (level(), playing * 0.01f);             // live, before the release
    release (knobAt (outId, 0).translated (0, 160));
    EXPECT_EQ (lastStep(), "OUT  LEVEL  0%");

    ASSERT_TRUE (undo());
    EXPECT_NEAR (level(), playing, playing * 0.1f);
}
