#pragma once

#include "ParallelRenders.h"

#include "audition/Audition.h"
#include "support/Wav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

// What the render tests of both banks check as a listener would: every sound plays, it stays
// clear of the output's soft clip on its phrase and on a held chord, its category sits at one
// level on both (loudness by libebur128, ITU-R BS.1770), it has its category's shape, and no
// two sounds are the same sound.
namespace vt::test
{
/** Each sound of a list played through the processor for `seconds`, and heard in the list's
    order (renders run in parallel). */
inline std::vector<vuro::audition::Heard> hearEach (const std::vector<vuro::audition::Sound>& sounds,
                                                   const std::function<vuro::audition::Phrase (const vuro::audition::Sound&)>& phraseOf,
                                                   double sampleRate)
{
    namespace au = vuro::audition;
    std::vector<au::Heard> heard (sounds.size());
    forEachInParallel (sounds.size(), [&] (size_t i)
    {
        const auto audio = au::render (sounds[i], phraseOf (sounds[i]), sampleRate);
        listen (audio, sampleRate, sounds[i].name);
        heard[i] = au::hear (audio, sampleRate);
    });
    return heard;
}

/** A bank's sounds played with their category's phrase and with the held chord. */
struct BankHeard
{
    std::vector<vuro::audition::Heard> phrases;
    std::vector<vuro::audition::Heard> chords;
};

inline BankHeard hearBank (const std::vector<vuro::audition::Sound>& sounds, double sampleRate)
{
    namespace au = vuro::audition;
    const double seconds = au::kListeningSeconds;
    return { hearEach (sounds, [seconds] (const au::Sound& s) { return au::phraseFor (s.category, seconds); }, sampleRate),
             hearEach (sounds, [seconds] (const au::Sound&) { return au::heldChord (seconds); }, sampleRate) };
}

/** How far a sound may sit from the middle of its category, in LU. */
inline constexpr double kCategoryBandLu = 3.0;

/** How many samples of a held chord may reach past the soft clip's knee: a stray peak or two
    of a transient, never a sustained bend. */
inline constexpr int kFewSamplesPastKnee = 8;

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

/** Each category of a bank within `kCategoryBandLu` of its middle loudness, on one phrase;
    the sounds in `pinned` are left out. */
inline void expectCategoriesLevel (const std::vector<vuro::audition::Sound>& sounds,
                                   const std::vector<vuro::audition::Heard>& heard, const char* phrase,
                                   const std::set<juce::String>& pinned)
{
    namespace au = vuro::audition;
    std::vector<au::Sound> levelled;
    std::vector<au::Heard> levelledHeard;
    for (size_t i = 0; i < std::min (sounds.size(), heard.size()); ++i)
        if (pinned.count (sounds[i].name) == 0)
        {
            levelled.push_back (sounds[i]);
            levelledHeard.push_back (heard[i]);
        }

    for (const auto& [category, span] : au::loudnessSpans (levelled, levelledHeard))
    {
        const auto where = category.toStdString() + ", " + phrase + ": " + std::to_string (span.quietest) + " .. "
                           + std::to_string (span.median) + " .. " + std::to_string (span.loudest) + " LUFS";
        EXPECT_LE (span.loudest - span.median, kCategoryBandLu) << where;
        EXPECT_LE (span.median - span.quietest, kCategoryBandLu) << where;
    }
}

/** A bank heard sound by sound (`heard.phrases[i]` and `heard.chords[i]` from `sounds[i]`):
    each one finite and audible; on its phrase its peak at most `peakLimit` and its category's
    shape; on the chord at most a few samples past the soft clip's knee; no true peak above
    0 dBTP on either; each category within `kCategoryBandLu` of its middle on both; and no two
    sounds nearer than 1.5 dB by their fingerprints. The sounds in `pinned`, whose voice is
    fixed value by value and cannot be levelled, are spared the knee and the category's band. */
inline void expectBankSoundsRight (const std::vector<vuro::audition::Sound>& sounds, const BankHeard& heard,
                                   double peakLimit, const std::set<juce::String>& pinned = {})
{
    namespace au = vuro::audition;
    ASSERT_EQ (heard.phrases.size(), sounds.size());
    ASSERT_EQ (heard.chords.size(), sounds.size());

    for (size_t i = 0; i < sounds.size(); ++i)
    {
        const auto& m = heard.phrases[i].measures;
        const auto& chord = heard.chords[i].measures;
        const std::string where = sounds[i].name.toStdString();

        EXPECT_TRUE (m.finite && chord.finite) << where;
        if (! m.finite || ! chord.finite)
            continue;

        EXPECT_LE (m.peak, peakLimit) << where << ": into the soft clip";
        EXPECT_GT (m.peak, 0.05) << where;
        EXPECT_GT (m.lufs, -30.0) << where << ": barely audible";
        EXPECT_GT (chord.lufs, -30.0) << where << ": the chord barely audible";
        expectCategoryShape (m, sounds[i].category, where);

        if (pinned.count (sounds[i].name) == 0)
        {
            EXPECT_LE (chord.pastKnee, kFewSamplesPastKnee) << where << ": the chord bends in the soft clip";
        }
        EXPECT_LE (m.truePeakDb, 0.0) << where;
        EXPECT_LE (chord.truePeakDb, 0.0) << where << ": the chord";
    }

    expectCategoriesLevel (sounds, heard.phrases, "its phrase", pinned);
    expectCategoriesLevel (sounds, heard.chords, "the held chord", pinned);

    const auto closest = au::closestPair (heard.phrases);
    ASSERT_GE (closest.a, 0);
    const auto pair = sounds[(size_t) closest.a].name + " / " + sounds[(size_t) closest.b].name;
    ::testing::Test::RecordProperty ("closestPair", pair.toStdString());
    std::printf ("closest pair: %s, %.2f dB apart\n", pair.toRawUTF8(), closest.distance);
    EXPECT_GT (closest.distance, 1.5) << pair << " render nearly the same";
}
} // namespace vt::test
