#pragma once

#include "ParallelRenders.h"

#include "audition/Audition.h"
#include "support/Wav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// What the render tests of both banks check as a listener would: every sound plays, it stays
// clear of the output's soft clip on its phrase and on a held chord, short and long, its
// category sits at one level on all three (loudness by libebur128, ITU-R BS.1770), the
// categories sit near each other, it has its category's shape, and no two sounds are the same
// sound.
namespace vt::test
{
/** Each sound of a list played through the processor, and heard in the list's order (renders
    run in parallel); without `fingerprints` only the render's figures are taken, its
    fingerprint left empty. */
inline std::vector<vuro::audition::Heard> hearEach (const std::vector<vuro::audition::Sound>& sounds,
                                                   const std::function<vuro::audition::Phrase (const vuro::audition::Sound&)>& phraseOf,
                                                   double sampleRate, bool fingerprints = true)
{
    namespace au = vuro::audition;
    std::vector<au::Heard> heard (sounds.size());
    forEachInParallel (sounds.size(), [&] (size_t i)
    {
        const auto audio = au::render (sounds[i], phraseOf (sounds[i]), sampleRate);
        listen (audio, sampleRate, sounds[i].name);
        heard[i] = fingerprints ? au::hear (audio, sampleRate) : au::Heard { au::measure (audio, sampleRate), {} };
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

/** A bank's sounds each holding the chord for as long as a player may hold one; only their
    figures are taken (no two long holds are compared with each other). */
inline std::vector<vuro::audition::Heard> hearLongHolds (const std::vector<vuro::audition::Sound>& sounds,
                                                         double sampleRate)
{
    namespace au = vuro::audition;
    return hearEach (sounds, [] (const au::Sound&) { return au::heldChord (au::kLongHoldSeconds); }, sampleRate, false);
}

/** How far a sound may sit from the middle of its category, in LU. */
inline constexpr double kCategoryBandLu = 3.0;

/** How far apart the middles of a bank's categories may lie, in LU: stepping from one
    category to the next never asks for the volume knob. */
inline constexpr double kCategoriesSpreadLu = 6.0;

/** How many samples of a held chord may reach past the soft clip's knee, however long it is
    held: a stray peak or two of a transient, never a sustained bend. */
inline constexpr int kFewSamplesPastKnee = 8;

/** A sound left out of the level checks, and why: its voice is fixed value by value and
    cannot be levelled with the rest. It is spared the soft clip's knee and its category's
    band, and its category's middle is taken without it; it must still play, stay finite and
    never pass 0 dBTP. */
struct Spared
{
    juce::String name;
    std::string why;
};

using SparedList = std::vector<Spared>;

inline bool isSpared (const SparedList& spared, const juce::String& name)
{
    return std::any_of (spared.begin(), spared.end(), [&name] (const Spared& s) { return s.name == name; });
}

/** Names the spared sounds in the test's output and its XML record, so that every exception
    is read with its reason wherever the results are read; a spared name that is no sound of
    the list (a sound renamed, a typo) fails rather than spares nothing. */
inline void announceSpared (const std::vector<vuro::audition::Sound>& sounds, const SparedList& spared)
{
    for (const auto& s : spared)
    {
        std::printf ("spared: %s, %s\n", s.name.toRawUTF8(), s.why.c_str());
        ::testing::Test::RecordProperty ("spared " + s.name.toStdString(), s.why);
        EXPECT_TRUE (std::any_of (sounds.begin(), sounds.end(), [&s] (const vuro::audition::Sound& sound) { return sound.name == s.name; }))
            << s.name << " is spared but is no sound of the bank";
    }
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

/** On one phrase, each category of a bank within `kCategoryBandLu` of its middle loudness,
    and the middles of all categories within `kCategoriesSpreadLu` of each other; the spared
    sounds are left out. */
inline void expectCategoriesLevel (const std::vector<vuro::audition::Sound>& sounds,
                                   const std::vector<vuro::audition::Heard>& heard, const std::string& phrase,
                                   const SparedList& spared)
{
    namespace au = vuro::audition;
    std::vector<au::Sound> levelled;
    std::vector<au::Heard> levelledHeard;
    for (size_t i = 0; i < std::min (sounds.size(), heard.size()); ++i)
        if (! isSpared (spared, sounds[i].name))
        {
            levelled.push_back (sounds[i]);
            levelledHeard.push_back (heard[i]);
        }

    const auto spans = au::loudnessSpans (levelled, levelledHeard);
    for (const auto& [category, span] : spans)
    {
        const auto where = category.toStdString() + ", " + phrase + ": " + std::to_string (span.quietest) + " .. "
                           + std::to_string (span.median) + " .. " + std::to_string (span.loudest) + " LUFS";
        EXPECT_LE (span.loudest - span.median, kCategoryBandLu) << where;
        EXPECT_LE (span.median - span.quietest, kCategoryBandLu) << where;
    }

    const auto spread = au::medianSpread (spans);
    EXPECT_LE (spread.lu, kCategoriesSpreadLu) << phrase << ": the middle of " << spread.quietest << " lies " << spread.lu
                                               << " LU below that of " << spread.loudest;
}

/** Chords held by every sound of a bank (`chords[i]` from `sounds[i]`), for `what`: each one
    finite and audible, at most a few samples past the soft clip's knee, no true peak above
    0 dBTP, and its category level and near the others by `expectCategoriesLevel`. */
inline void expectChordsRight (const std::vector<vuro::audition::Sound>& sounds,
                               const std::vector<vuro::audition::Heard>& chords, const std::string& what,
                               const SparedList& spared)
{
    ASSERT_EQ (chords.size(), sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i)
    {
        const auto& chord = chords[i].measures;
        const std::string where = sounds[i].name.toStdString() + ", " + what;
        EXPECT_TRUE (chord.finite) << where;
        if (! chord.finite)
            continue;

        EXPECT_GT (chord.lufs, -30.0) << where << ": barely audible";
        if (! isSpared (spared, sounds[i].name))
        {
            EXPECT_LE (chord.pastKnee, kFewSamplesPastKnee) << where << ": bends in the soft clip";
        }
        EXPECT_LE (chord.truePeakDb, 0.0) << where;
    }
    expectCategoriesLevel (sounds, chords, what, spared);
}

/** A bank heard sound by sound (`heard.phrases[i]` and `heard.chords[i]` from `sounds[i]`):
    each one finite and audible; on its phrase its peak at most `peakLimit`, no true peak above
    0 dBTP and its category's shape; the chord right by `expectChordsRight`; each category
    within `kCategoryBandLu` of its middle and the middles within `kCategoriesSpreadLu` on
    both; and no two sounds nearer than 1.5 dB by their fingerprints. */
inline void expectBankSoundsRight (const std::vector<vuro::audition::Sound>& sounds, const BankHeard& heard,
                                   double peakLimit, const SparedList& spared = {})
{
    namespace au = vuro::audition;
    ASSERT_EQ (heard.phrases.size(), sounds.size());
    announceSpared (sounds, spared);

    for (size_t i = 0; i < sounds.size(); ++i)
    {
        const auto& m = heard.phrases[i].measures;
        const std::string where = sounds[i].name.toStdString();

        EXPECT_TRUE (m.finite) << where;
        if (! m.finite)
            continue;

        EXPECT_LE (m.peak, peakLimit) << where << ": into the soft clip";
        EXPECT_GT (m.peak, 0.05) << where;
        EXPECT_GT (m.lufs, -30.0) << where << ": barely audible";
        expectCategoryShape (m, sounds[i].category, where);
        EXPECT_LE (m.truePeakDb, 0.0) << where;
    }

    expectCategoriesLevel (sounds, heard.phrases, "its phrase", spared);
    expectChordsRight (sounds, heard.chords, "the held chord", spared);

    const auto closest = au::closestPair (heard.phrases);
    ASSERT_GE (closest.a, 0);
    const auto pair = sounds[(size_t) closest.a].name + " / " + sounds[(size_t) closest.b].name;
    ::testing::Test::RecordProperty ("closestPair", pair.toStdString());
    std::printf ("closest pair: %s, %.2f dB apart\n", pair.toRawUTF8(), closest.distance);
    EXPECT_GT (closest.distance, 1.5) << pair << " render nearly the same";
}

/** The chord held for `kLongHoldSeconds` by every sound of a bank, checked as the short one
    is (`expectChordsRight`): what swells, drifts or builds up over a long hold stays clear of
    the soft clip and with its category. */
inline void expectLongHoldsRight (const std::vector<vuro::audition::Sound>& sounds,
                                  const std::vector<vuro::audition::Heard>& held, const SparedList& spared = {})
{
    announceSpared (sounds, spared);
    expectChordsRight (sounds, held, "the chord held " + std::to_string ((int) vuro::audition::kLongHoldSeconds) + " s",
                       spared);
}
} // namespace vt::test
