#include "FuzzSupport.h"

#include "rack/Samples.h"

#include <cmath>

// The bytes of a sample file, as a wind's sample path or the sample LOAD names one.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    vt::fuzz::initialiseOnce();

    const auto sample = vuro::tolvane::decodeSample (data, size, "fuzz");
    if (sample == nullptr)
        return 0;

    using Limits = vuro::tolvane::SampleLimits;
    vt::fuzz::require (sample->data.size() >= (size_t) Limits::minFrames, "at least 16 frames");
    vt::fuzz::require (sample->sampleRate > 0.0 && sample->sampleRate <= Limits::maxRate, "a rate within bounds");
    vt::fuzz::require ((double) sample->data.size() <= sample->sampleRate * Limits::maxSeconds, "at most 60 seconds");
    for (const float x : sample->data)
        vt::fuzz::require (std::isfinite (x) && std::abs (x) <= 1.0f, "samples finite within -1..1");
    return 0;
}
