#pragma once

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

/** The main function of a benchmark of the processor: its timers and parameter machinery need
    a message manager, as in the tests. */
inline int runBenchmarksWithJuce (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
