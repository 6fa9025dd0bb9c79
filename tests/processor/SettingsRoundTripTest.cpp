/*
 * Each corpus seed goes to disk, through one settings object that saves it, and into a second
 * object whose properties must match the first's.
 */
#include "ProcessorFixture.h"

#include "fuzz/Seeds.h"
#include "platform/SettingsFile.h"
#include "platform/WindowSettings.h"
#include "support/SettingsTexts.h"

#include <gtest/gtest.h>

// Both settings files, for every input of the settings fuzzer's first corpus their reader
// takes: what is written reads back the same. (The hard texts go round in SettingsFileRules.)
namespace
{
using vt::test::processor::ProcessorFixture;

TEST_F (ProcessorFixture, EverySettingsFileOfTheCorpusTheReaderTakesIsWrittenAndReadBackTheSame)
{
    const auto corpus = vt::fuzz::xmlSeeds (home.folder().getChildFile ("sample.wav")).at ("settings");
    const auto file = home.folder().getChildFile ("round.settings");

    int taken = 0;
    for (const auto& seed : corpus)
    {
        SCOPED_TRACE (seed.name);
        for (const auto cap : { vuro::SettingsFile::kDefaultMaxBytes, vuro::WindowSettings::kMaxBytes })
        {
            // Written afresh for each cap, since the pass before has saved over this file or had
            // it refused.
            ASSERT_TRUE (file.replaceWithData (seed.bytes.data(), seed.bytes.size()));
            // Outlives the block below, which destroys the first object before the second opens
            // the same file.
            vt::test::SettingsBytes read;
            {
                vuro::SettingsFile settings (file, -1, cap);
                if (! settings.wasRead())
                {
                    settings.setAsideAs().deleteFile();
                    continue;
                }
                ++taken;
                read = vt::test::bytesOf (settings.getAllProperties());
                // A key put in and taken out leaves the properties as `read` holds them; a seed
                // with its own "again" would lose it here and fail the comparison.
                settings.setValue ("again", 1);
                settings.removeValue ("again");
                ASSERT_TRUE (settings.save());
            }
            vuro::SettingsFile again (file, -1, cap);
            EXPECT_TRUE (again.wasRead());
            EXPECT_EQ (vt::test::bytesOf (again.getAllProperties()), read);
        }
    }
    // Counts pairs of seed and cap: six seeds taken under both make 12.
    EXPECT_GE (taken, 12) << "the corpus's own files are taken under both caps";
}
} // namespace
