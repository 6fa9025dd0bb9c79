#include "ProcessorFixture.h"

#include "processor/SampleCache.h"
#include "support/CraftedFlac.h"
#include "support/Wav.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace
{
using vuro::SampleCache;
using vuro::tolvane::SampleData;

/** A loader that counts its reads and makes samples of `frames` frames, or of the frames a
    path "big<N>" names; paths starting with "bad" cannot be read. Like the real loader, it
    refuses a sample that needs more than the room it is given, before making it. */
struct CountingLoader
{
    std::map<juce::String, int> reads;
    size_t frames = 1024;

    SampleCache::Loader loader()
    {
        return [this] (const juce::String& path, size_t room) -> vuro::tolvane::SampleRead
        {
            ++reads[path];
            if (path.startsWith ("bad"))
                return {};
            const size_t n = path.startsWith ("big") ? (size_t) path.substring (3).getLargeIntValue() : frames;
            const size_t needed = sizeof (SampleData) + n * sizeof (float);
            if (needed > room)
                return { nullptr, needed };
            auto s = std::make_shared<SampleData>();
            s->data.assign (n, 0.25f);
            s->name = path;
            return { s, 0 };
        };
    }
};

/** The frames of a sample that takes `bytes` of the budget with its record. */
size_t framesTaking (size_t bytes)
{
    return (bytes - sizeof (SampleData)) / sizeof (float);
}

juce::String big (size_t bytes)
{
    return "big" + juce::String ((juce::int64) framesTaking (bytes));
}

TEST (SampleCache, ReadsEachPathOnceFailuresIncluded)
{
    CountingLoader counting;
    SampleCache cache (counting.loader());

    const auto first = cache.get ("a");
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (cache.get ("a"), first);
    EXPECT_EQ (cache.get ("bad"), nullptr);
    EXPECT_EQ (cache.get ("bad"), nullptr);
    EXPECT_EQ (counting.reads["a"], 1);
    EXPECT_EQ (counting.reads["bad"], 1);
    EXPECT_EQ (cache.size(), 2u);
    EXPECT_EQ (cache.bytes(), sizeof (SampleData) + 1024 * sizeof (float));
}

TEST (SampleCache, KeepsWhatIsNamedAndSparesWithinTheAllowanceLeastRecentFirstOut)
{
    CountingLoader counting;
    counting.frames = framesTaking (SampleCache::kSpareBytes / 4);   // four spares fill the allowance
    SampleCache cache (counting.loader());

    // Named samples stay whatever they weigh.
    std::set<juce::String> named;
    for (int i = 0; i < 10; ++i)
    {
        named.insert ("named" + juce::String (i));
        cache.get ("named" + juce::String (i));
    }
    for (int i = 0; i < 6; ++i)
        cache.get ("old" + juce::String (i));
    cache.get ("old0");   // used again: now the most recent of the old ones

    cache.keepOnly (named);
    for (const auto& path : named)
        EXPECT_TRUE (cache.holds (path)) << path;

    // Of the six no longer named, the four most recently used fit.
    const struct
    {
        const char* path;
        bool kept;
    } spares[] = { { "old0", true }, { "old5", true }, { "old4", true }, { "old3", true }, { "old2", false }, { "old1", false } };
    for (const auto& s : spares)
        EXPECT_EQ (cache.holds (s.path), s.kept) << s.path;

    // A path let go of is read again when it is asked for.
    cache.get ("old1");
    EXPECT_EQ (counting.reads["old1"], 2);

    // Failures weigh nothing but count: no more than the allowance of entries is spared.
    for (int i = 0; i < 200; ++i)
        cache.get ("bad" + juce::String (i));
    cache.keepOnly ({});
    EXPECT_LE (cache.size(), SampleCache::kSpareEntries);
    EXPECT_LE (cache.bytes(), SampleCache::kSpareBytes);
    EXPECT_TRUE (cache.holds ("bad199"));
    EXPECT_FALSE (cache.holds ("bad0"));
}

TEST (SampleCache, KeepsItsSamplesWithinTheBudgetAndTellsEachRefusalOnce)
{
    CountingLoader counting;
    SampleCache cache (counting.loader());
    const auto third = SampleCache::kBudgetBytes / 3 - 16;

    // Three samples of a third of the budget each, all named: the third fits, the fourth not.
    std::set<juce::String> named { big (third), big (third + 4), big (third + 8), big (third + 12) };
    cache.keepOnly (named);
    for (const auto& path : named)
        cache.get (path);

    EXPECT_LE (cache.bytes(), SampleCache::kBudgetBytes);
    EXPECT_EQ (cache.get (big (third + 12)), nullptr);
    EXPECT_EQ (cache.takeRefusals(), std::vector<juce::String> { big (third + 12) });

    // Remembered while named: neither read nor told again at the next edit.
    cache.keepOnly (named);
    EXPECT_EQ (cache.get (big (third + 12)), nullptr);
    EXPECT_EQ (counting.reads[big (third + 12)], 1);
    EXPECT_TRUE (cache.takeRefusals().empty());

    // Once no rack names it, the refusal is not kept: named again, it is tried anew, and it
    // fits now that the others are spares that make room for it.
    cache.keepOnly ({});
    EXPECT_FALSE (cache.holds (big (third + 12)));
    cache.keepOnly ({ big (third + 12) });
    EXPECT_NE (cache.get (big (third + 12)), nullptr);
    EXPECT_EQ (counting.reads[big (third + 12)], 2);
    EXPECT_TRUE (cache.takeRefusals().empty());
    EXPECT_LE (cache.bytes(), SampleCache::kBudgetBytes);
}

TEST (SampleCache, LetsSparesGoLeastRecentFirstToMakeRoomButNeverWhatIsNamed)
{
    CountingLoader counting;
    SampleCache cache (counting.loader());
    const auto quarter = SampleCache::kBudgetBytes / 4, eighth = quarter / 2;

    // Two named quarters of the budget, and two spares of an eighth each, the older first.
    const juce::String named[] = { big (quarter), big (quarter - 4) }, spares[] = { big (eighth), big (eighth - 4) };
    cache.keepOnly ({ named[0], named[1], spares[0], spares[1] });
    for (const auto& path : { named[0], named[1], spares[0], spares[1] })
        cache.get (path);
    cache.keepOnly ({ named[0], named[1] });
    ASSERT_EQ (cache.size(), 4u);

    // A quarter and a bit more: the older spare goes to make room, the other stays.
    cache.keepOnly ({ named[0], named[1], big (quarter + 1024) });
    EXPECT_NE (cache.get (big (quarter + 1024)), nullptr);
    EXPECT_FALSE (cache.holds (spares[0]));
    EXPECT_TRUE (cache.holds (spares[1]));

    // More than letting every spare go would free: refused, and nothing goes for it.
    cache.keepOnly ({ named[0], named[1], big (quarter + 1024), big (quarter + 2048) });
    EXPECT_EQ (cache.get (big (quarter + 2048)), nullptr);
    EXPECT_TRUE (cache.holds (spares[1]));
    for (const auto& path : { named[0], named[1], big (quarter + 1024) })
        EXPECT_NE (cache.get (path), nullptr) << path;
    EXPECT_LE (cache.bytes(), SampleCache::kBudgetBytes);
}

TEST (SampleCache, WhatOnlyRacksNotPlayingNameGoesForWhatPlaysAndIsTriedAnewWhenItPlaysAgain)
{
    CountingLoader counting;
    SampleCache cache (counting.loader());
    const auto third = SampleCache::kBudgetBytes / 3 - 4096;
    const juce::String a[] = { big (third), big (third - 4) }, b[] = { big (third - 8), big (third - 12) };

    // A variation's two samples play, then another's: the first two are still named (their
    // slot keeps them) but only one of them can stay beside the two that play now.
    cache.keepOnly ({ a[0], a[1] });
    for (const auto& path : a)
        ASSERT_NE (cache.get (path), nullptr);
    cache.keepOnly ({ a[0], a[1], b[0], b[1] }, { b[0], b[1] });
    for (const auto& path : b)
        EXPECT_NE (cache.get (path), nullptr) << path;
    EXPECT_TRUE (cache.takeRefusals().empty());
    EXPECT_FALSE (cache.holds (a[0])) << "the least recently used goes first";
    EXPECT_TRUE (cache.holds (a[1]));

    // Back again: what went is read anew, and what plays no more makes room for it.
    cache.keepOnly ({ a[0], a[1], b[0], b[1] }, { a[0], a[1] });
    for (const auto& path : a)
        EXPECT_NE (cache.get (path), nullptr) << path;
    EXPECT_TRUE (cache.takeRefusals().empty());
    EXPECT_GT (counting.reads[a[0]], 1);   // (the loader counts the try without room too)
    EXPECT_EQ (counting.reads[a[1]], 1);
    EXPECT_LE (cache.bytes(), SampleCache::kBudgetBytes);

    // What plays is never let go: a third one, a little larger, refused beside two that play,
    // and remembered while it plays.
    const auto c = big (third + 65536);
    cache.keepOnly ({ a[0], a[1], c }, { a[0], a[1], c });
    EXPECT_EQ (cache.get (c), nullptr);
    EXPECT_EQ (cache.takeRefusals(), std::vector<juce::String> { c });
    const int triedOnce = counting.reads[c];
    cache.keepOnly ({ a[0], a[1], c }, { a[0], a[1], c });
    EXPECT_EQ (cache.get (c), nullptr);
    EXPECT_EQ (counting.reads[c], triedOnce);

    // Still named by a slot but no longer playing, the refusal is forgotten: playing again
    // after another sound, it is tried anew, and now fits.
    cache.keepOnly ({ a[0], a[1], c }, { a[0] });
    cache.keepOnly ({ a[0], a[1], c }, { a[0], c });
    EXPECT_NE (cache.get (c), nullptr);
    EXPECT_GT (counting.reads[c], triedOnce);
    EXPECT_TRUE (cache.holds (a[0]));
    EXPECT_LE (cache.bytes(), SampleCache::kBudgetBytes);
}

TEST (SampleCache, ReadsAFileAnewWithinTheBudgetAndKeepsTheOldReadingWhenItCannot)
{
    CountingLoader counting;
    SampleCache cache (counting.loader());
    const auto half = SampleCache::kBudgetBytes / 2 + 64;

    cache.keepOnly ({ "a", big (half) });
    const auto first = cache.get ("a");
    ASSERT_NE (cache.get (big (half)), nullptr);

    // A reading anew replaces the entry.
    const auto again = cache.read ("a");
    ASSERT_NE (again.sample, nullptr);
    EXPECT_NE (again.sample, first);
    EXPECT_EQ (cache.get ("a"), again.sample);

    // A file that does not fit beside what is named says so and changes nothing.
    const auto tooBig = cache.read (big (half + 4));
    EXPECT_EQ (tooBig.sample, nullptr);
    EXPECT_TRUE (tooBig.wantedRoom());
    EXPECT_FALSE (cache.holds (big (half + 4)));
    EXPECT_FALSE (cache.read ("bad").wantedRoom());
    EXPECT_FALSE (cache.holds ("bad"));
    EXPECT_TRUE (cache.takeRefusals().empty()) << "the editor tells its own";
}

//==============================================================================
using vt::test::processor::ProcessorFixture;

/** A one-second WAV of a steady level. */
bool writeLevel (const juce::File& file, float level)
{
    juce::AudioBuffer<float> b (1, 48000);
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (0, i, level);
    return vt::test::writeWav (file, b, 48000.0);
}

TEST_F (ProcessorFixture, TheSampleCacheLetsGoOfSamplesNoRackNamesAnyMore)
{
    auto& p = *processor;

    // A sample SUR played and a variation keeps, then a hundred others tried one after another
    // on NORTE.
    const auto kept = home.folder().getChildFile ("kept.wav");
    ASSERT_TRUE (writeLevel (kept, 0.5f));
    auto withKept = p.rack;
    withKept.patches[1].sample = kept.getFullPathName();
    p.changeRack (withKept, "SAMPLE");
    p.variations[3] = VuroTorvellaProcessor::Variation { {}, p.rack };
    auto withoutKept = p.rack;
    withoutKept.patches[1].sample = {};
    p.changeRack (withoutKept, "SAMPLE");

    juce::String last;
    for (int i = 0; i < 100; ++i)
    {
        const auto file = home.folder().getChildFile ("take" + juce::String (i) + ".wav");
        ASSERT_TRUE (writeLevel (file, 0.25f));
        auto next = p.rack;
        next.patches[0].sample = last = file.getFullPathName();
        p.changeRack (next, "SAMPLE");
    }

    EXPECT_LE (p.samples.size(), SampleCache::kSpareEntries + 2);
    EXPECT_TRUE (p.samples.holds (last));
    EXPECT_TRUE (p.samples.holds (kept.getFullPathName()));

    // Undo all the way back: every rack comes back with its own sample, read again if need be.
    for (int i = 99; i > 0; --i)
    {
        ASSERT_TRUE (p.undoManager.undo());
        const auto& sample = p.compiled.back()->layers[0].sample;
        ASSERT_NE (sample, vuro::tolvane::getBuiltInSnow()) << i;
        EXPECT_EQ (sample->name, "take" + juce::String (i - 1));
    }
    EXPECT_LE (p.samples.size(), SampleCache::kSpareEntries + 2);
}

TEST_F (ProcessorFixture, AStateNamingFourHugeFilesReadsWhatFitsTheBudgetAndTellsTheRest)
{
    // Four 18 KB files of constant FLAC frames whose headers claim 768 kHz: each decodes to a
    // minute at that rate, 184 MB. Such a state once froze loading for seconds and took 740 MB.
    VuroTorvellaProcessor writer;
    for (size_t wind = 0; wind < 4; ++wind)
    {
        const auto file = home.folder().getChildFile ("huge" + juce::String ((int) wind) + ".flac");
        const auto bytes = vt::test::constantFlac (18000, 768000, 1000000000);
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        writer.rack.patches[wind].sample = file.getFullPathName();
    }
    juce::MemoryBlock state;
    writer.getStateInformation (state);

    auto& p = *processor;
    p.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_LE (p.samples.bytes(), SampleCache::kBudgetBytes);
    const auto& layers = p.compiled.back()->layers;
    EXPECT_EQ (layers[0].sample->data.size(), (size_t) 60 * 768000);
    for (size_t wind = 1; wind < 4; ++wind)
        EXPECT_EQ (layers[wind].sample, vuro::tolvane::getBuiltInSnow()) << wind;

    // No editor listened yet: each refusal waits for the one the window makes.
    for (int wind = 1; wind < 4; ++wind)
        EXPECT_EQ (p.takeWaitingNotice(), "SAMPLE  |  HUGE" + juce::String (wind) + "  |  TOO LARGE FOR THE 256 MB ALL SAMPLES SHARE");
    EXPECT_TRUE (p.takeWaitingNotice().isEmpty());

    // The next edit of the rack neither reads them again nor tells them again.
    auto rack = p.rack;
    rack.patches[0].sample = {};
    p.changeRack (rack, "SNOW");
    EXPECT_TRUE (p.takeWaitingNotice().isEmpty());
}
/** One one-second WAV per wind for each of two variations ("a0".."a3", "b0".."b3"), each of a
    level of its own. */
struct TwoVariationsOfSamples
{
    std::array<juce::File, 4> a, b;

    explicit TwoVariationsOfSamples (const juce::File& folder)
    {
        for (int w = 0; w < 4; ++w)
        {
            a[(size_t) w] = folder.getChildFile ("a" + juce::String (w) + ".wav");
            b[(size_t) w] = folder.getChildFile ("b" + juce::String (w) + ".wav");
            EXPECT_TRUE (writeLevel (a[(size_t) w], 0.1f + 0.1f * (float) w));
            EXPECT_TRUE (writeLevel (b[(size_t) w], 0.5f + 0.1f * (float) w));
        }
    }

    static vuro::tolvane::Rack rackOf (const std::array<juce::File, 4>& files)
    {
        auto rack = vuro::tolvane::makeDefaultRack();
        for (size_t w = 0; w < files.size(); ++w)
            rack.patches[w].sample = files[w].getFullPathName();
        return rack;
    }
};

TEST_F (ProcessorFixture, ComingBackToAVariationFindsEveryWindsOwnSample)
{
    const TwoVariationsOfSamples files (home.folder());
    const auto held = vuro::tolvane::heldBytes (*vuro::tolvane::readSample (files.a[0], SampleCache::kBudgetBytes).sample);
    const auto needed = vuro::tolvane::readSample (files.a[0], 1).neededBytes;
    ASSERT_GE (needed, held);

    // Budgets shrunk to a few of these samples, and no spares at all: the switches alone
    // must keep what the way back needs.
    const struct
    {
        const char* name;
        size_t budget;
        bool readOnce;   // every file read once over all the switches
    } cases[] = {
        { "room for both variations", 8 * held + needed, true },
        { "room for six samples", 5 * held + needed + held / 2, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VuroTorvellaProcessor p;
        std::map<juce::String, int> reads;
        p.samples = SampleCache ([&reads] (const juce::String& path, size_t room)
                                 {
                                     ++reads[path];
                                     return vuro::tolvane::readSample (juce::File (path), room);
                                 },
                                 { c.budget, 0, 0 });

        // Variation 1 plays the a-files, never stored in its slot yet; variation 2 holds the
        // b-files.
        p.changeRack (TwoVariationsOfSamples::rackOf (files.a), "A");
        p.variations[1] = VuroTorvellaProcessor::Variation { p.currentValues(), TwoVariationsOfSamples::rackOf (files.b) };

        for (const int n : { 1, 0, 1, 0 })
        {
            SCOPED_TRACE (n + 1);
            p.selectVariation (n);
            ASSERT_EQ (p.currentVariation, n);

            const auto& layers = p.compiled.back()->layers;
            for (size_t w = 0; w < 4; ++w)
            {
                ASSERT_NE (layers[w].sample, vuro::tolvane::getBuiltInSnow()) << "wind " << w;
                EXPECT_EQ (layers[w].sample->name, (n == 0 ? files.a : files.b)[w].getFileNameWithoutExtension());
            }
            for (auto line = p.takeWaitingNotice(); line.isNotEmpty(); line = p.takeWaitingNotice())
                ADD_FAILURE() << line;
            EXPECT_LE (p.samples.bytes(), c.budget);
        }

        if (c.readOnce)
            for (const auto& [path, count] : reads)
                EXPECT_EQ (count, 1) << path;
    }
}
} // namespace
