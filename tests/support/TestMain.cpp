#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// Every runner gets a message manager, so timers, value trees and the parameter machinery work
// headless, without a display.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
