#pragma once

#include "ParallelRenders.h"

#include "audition/Audition.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// What the render tests of both banks check as a listener would: every sound plays, it stays
// clear of the output's soft clip, its category sits at one level, it has its category's
// shape, and no two sounds are the same sound.
namespace vt::test
{
/** Each sound played with its category's phrase for `seconds` through the processor, heard in
    the list's order (renders run in parallel). */
inline std::vector<vuro::audition::Heard> hearEach (const std::vector<vuro::audition::Sound>& sounds, double seconds,
                                                   double sampleRate)
{
    namespace au = vuro::audition;
    std::vector<au::Heard> heard (sounds.size());
    forEachInParallel (sounds.size(), [&] (size_t i)
    {
        heard[i] = au::hear (au::render (sounds[i], au::phraseFor (sounds[i].category, seconds), sampleRate), sampleRate);
    });
    return heard;
}

/** The shape a category promises, where it promises one: a bass mostly below 150 Hz, a hit
    that comes at once and falls away, a pluck that does too, a key that speaks when struck, a
    pad that swells in. */
inline void expectCategoryShape (const vuro::audition::Measures& m, const juce::String& category, const std::string& where)
{
    if (category == "BASS")
    {
        EXPECT_GE (m.lowShare, 0.5) << where << ": most of a bass lies below 150 Hz";
        EXPECT_LT (m.centroidHz, 250.0) << where;
    }
    if (category == "PERC")
    {
        EXPECT_LE (m.attackMs, 20.0) << where << ": the hit comes at once";
        EXPECT_LE (m.decayMs, 250.0) << where << ": and falls away";
    }
    if (category == "PLUCK")
    {
        EXPECT_LE (m.attackMs, 20.0) << where;
        EXPECT_LE (m.decayMs, 400.0) << where;
    }
    if (category == "KEYS")
    {
        EXPECT_LE (m.attackMs, 40.0) << where << ": a key speaks when struck";
    }
    if (category == "PAD")
    {
        EXPECT_GE (m.attackMs, 150.0) << where << ": a pad swells in";
    }
}

/** A bank heard sound by sound (`heard[i]` from `sounds[i]`): each one finite, audible, its
    peak at most `peakLimit` and its category's shape; each category's loudness within
    `spanLimitDb`; and no two sounds nearer than 1.5 dB by their fingerprints. */
inline void expectBankSoundsRight (const std::vector<vuro::audition::Sound>& sounds,
                                   const std::vector<vuro::audition::Heard>& heard, double peakLimit, double spanLimitDb)
{
    namespace au = vuro::audition;
    ASSERT_EQ (heard.size(), sounds.size());

    for (size_t i = 0; i < sounds.size(); ++i)
    {
        const auto& m = heard[i].measures;
        const std::string where = sounds[i].name.toStdString();

        EXPECT_TRUE (m.finite) << where;
        if (! m.finite)
            continue;

        EXPECT_LE (m.peak, peakLimit) << where << ": into the soft clip";
        EXPECT_GT (m.peak, 0.05) << where;
        EXPECT_GT (m.loudnessDb, -30.0) << where << ": barely audible";
        expectCategoryShape (m, sounds[i].category, where);
    }

    for (const auto& [category, span] : au::loudnessSpans (sounds, heard))
        EXPECT_LE (span.loudest - span.quietest, spanLimitDb)
            << category << " spans " << span.quietest << " .. " << span.loudest << " dB";

    const auto closest = au::closestPair (heard);
    ASSERT_GE (closest.a, 0);
    const auto pair = sounds[(size_t) closest.a].name + " / " + sounds[(size_t) closest.b].name;
    ::testing::Test::RecordProperty ("closestPair", pair.toStdString());
    std::printf ("closest pair: %s, %.2f dB apart\n", pair.toRawUTF8(), closest.distance);
    EXPECT_GT (closest.distance, 1.5) << pair << " render nearly the same";
}
} // namespace vt::test
