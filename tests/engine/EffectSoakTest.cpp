/*
 * Builds one parameterised test out of a table of effect, type and sample rate. Each case prepares
 * a fresh effect and hands it to a shared loop, which feeds it slice by slice and boils the output
 * down to a few figures. The test then judges those figures together with the effect's own lines
 * and filter states, which must be read after the loop, once the silence has run through them.
 */
#include "engine/SpaceReverb.h"
#include "engine/TapeEcho.h"

#include "support/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// A minute of loud noise, then silence, through every type at three rates, with the settings
// the main effect chain uses: nothing may come out as NaN, infinity or a subnormal number, and
// the tail must end in exact silence with every memory of the effect back at zero.
namespace
{
struct SoakCase
{
    bool isEcho;
    // Counts from 0 within its own effect, so the same number means different types for an echo
    // and a reverb.
    int type;
    double rate;
};

// GoogleTest prints a failing case's parameter through this.
std::ostream& operator<< (std::ostream& os, const SoakCase& c)
{
    return os << (c.isEcho ? "echo" : "space") << " type " << c.type << " at " << c.rate << " Hz";
}

// Test names must be unique and hold no dots or spaces, so the rate is cut to an integer: echo
// type 0 at 44100.0 becomes TapeAt44100. The tables are indexed by type and must keep its order.
std::string nameOf (const ::testing::TestParamInfo<SoakCase>& info)
{
    static const char* echoes[] = { "Tape", "Digital", "Bucket", "Reverse" };
    static const char* spaces[] = { "Hall", "Room", "Plate", "Spring", "Shimmer", "Cloud" };
    return std::string (info.param.isEcho ? echoes[info.param.type] : spaces[info.param.type]) + "At"
           + std::to_string ((int) info.param.rate);
}

struct Result
{
    bool badSample = false;
    double loudest = 0.0;
    double lastSound = 0.0;   // seconds
};

template <typename Effect, typename Params>
Result soak (Effect& effect, const Params& params, double rate, double noiseSeconds, double totalSeconds)
{
    constexpr int slice = 16;
    float inL[slice], inR[slice], outL[slice], outR[slice];
    std::uint32_t seed = 12345;
    // The top 24 bits of the seed fit a float exactly and map to −0.7 up to just below 0.7. The
    // seed starts the same in each run, so a failure repeats.
    auto noise = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return 0.7f * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    };

    Result result;
    const auto noiseEnd = (size_t) (noiseSeconds * rate), total = (size_t) (totalSeconds * rate);
    for (size_t start = 0; start < total; start += slice)
    {
        for (int i = 0; i < slice; ++i)
        {
            const bool loud = start + (size_t) i < noiseEnd;
            inL[i] = loud ? noise() : 0.0f;
            inR[i] = loud ? noise() : 0.0f;
            // The effects add their wet signal to these buffers, so what the last slice left would
            // otherwise count as sound.
            outL[i] = outR[i] = 0.0f;
        }
        effect.process (inL, inR, outL, outR, slice, params);

        result.badSample = result.badSample || vt::test::hasBadSamples (outL, slice) || vt::test::hasBadSamples (outR, slice);
        for (int i = 0; i < slice; ++i)
        {
            // A NaN loses every comparison here and leaves the maximum as it was, so badSample has
            // to report it.
            result.loudest = std::max ({ result.loudest, (double) std::abs (outL[i]), (double) std::abs (outR[i]) });
            if (outL[i] != 0.0f || outR[i] != 0.0f)
                result.lastSound = (double) (start + (size_t) i) / rate;
        }
    }
    return result;
}

// −0 counts as zero, a subnormal does not.
bool allZero (const std::vector<float>& v)
{
    return std::all_of (v.begin(), v.end(), [] (float x) { return x == 0.0f; });
}

class EffectSoak : public ::testing::TestWithParam<SoakCase>
{
};

TEST_P (EffectSoak, AMinuteOfNoiseThenSilenceEndsInExactSilence)
{
    const auto c = GetParam();
    const double noiseSeconds = 60.0, totalSeconds = 90.0;
    Result result;

    if (c.isEcho)
    {
        vuro::TapeEcho echo;
        echo.prepare (c.rate, 512);
        vuro::TapeEcho::Params p;
        p.type = c.type;
        p.time = 0.25 * c.rate;   // an eighth note at 120 BPM
        // For a plain repeat, 20 s hold 80 passes of 0.25 s, and 0.6 to the 80th is about −355 dB.
        p.feedback = 0.6f;
        p.tone = 4500.0f;
        p.wow = 0.25f;
        p.level = 0.7f;
        result = soak (echo, p, c.rate, noiseSeconds, totalSeconds);
        // An effect at rest moves only its clocks, so a remnant in a line when it came to rest
        // would still be here.
        EXPECT_TRUE (allZero (echo.lineL) && allZero (echo.lineR));
        EXPECT_EQ (echo.toneL, 0.0f);
        EXPECT_EQ (echo.lowL, 0.0f);
        EXPECT_EQ (echo.tone2R, 0.0f);
    }
    else
    {
        vuro::SpaceReverb reverb;
        reverb.prepare (c.rate, 512);
        vuro::SpaceReverb::Params p;
        p.type = c.type;
        p.size = 0.6f;
        p.decay = 3.0f;
        p.damping = 0.45f;
        p.preDelay = 18.0f;
        p.level = 0.5f;
        result = soak (reverb, p, c.rate, noiseSeconds, totalSeconds);
        for (const auto& line : reverb.lines)
            EXPECT_TRUE (allZero (line));
        for (const auto& diffuser : reverb.allpass)
            EXPECT_TRUE (allZero (diffuser));
        EXPECT_TRUE (allZero (reverb.shimmerLine));
        EXPECT_EQ (reverb.springHigh, 0.0f);
        EXPECT_EQ (reverb.shimmerLow, 0.0f);
    }

    EXPECT_FALSE (result.badSample);
    EXPECT_LT (result.loudest, 4.0);
    // An effect that gave no output would pass the silence checks; this floor rules it out.
    EXPECT_GT (result.loudest, 0.05);
    // At these settings the tail falls below −300 dB, and so to exact zeros, within 20 s.
    EXPECT_LT (result.lastSound, noiseSeconds + 20.0);
}

// Ten types at three rates make 30 cases. The loop bounds must match the name tables in nameOf,
// which are indexed without a check.
std::vector<SoakCase> everyTypeAtEveryRate()
{
    std::vector<SoakCase> cases;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int type = 0; type < 4; ++type)
            cases.push_back ({ true, type, rate });
        for (int type = 0; type < 6; ++type)
            cases.push_back ({ false, type, rate });
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Effects, EffectSoak, ::testing::ValuesIn (everyTypeAtEveryRate()), nameOf);
} // namespace
