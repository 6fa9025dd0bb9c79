#include "ProcessorFixture.h"

#include "processor/SampleCache.h"
#include "support/Wav.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using vuro::SampleCache;
using vuro::tolvane::SampleData;

/** A loader that counts its reads and makes samples of `frames` frames; paths starting with
    "bad" cannot be read. */
struct CountingLoader
{
    std::map<juce::String, int> reads;
    size_t frames = 1024;

    SampleCache::Loader loader()
    {
        return [this] (const juce::String& path) -> std::shared_ptr<const SampleData>
        {
            ++reads[path];
            if (path.startsWith ("bad"))
                return nullptr;
            auto s = std::make_shared<SampleData>();
            s->data.assign (frames, 0.25f);
            s->name = path;
            return s;
        };
    }
};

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
    EXPECT_EQ (cache.bytes(), 1024 * sizeof (float));
}

TEST (SampleCache, KeepsWhatIsNamedAndSparesWithinTheAllowanceLeastRecentFirstOut)
{
    CountingLoader counting;
    counting.frames = SampleCache::kSpareBytes / sizeof (float) / 4;   // four spares fill the allowance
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
} // namespace
