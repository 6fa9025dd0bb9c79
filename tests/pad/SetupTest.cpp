/*
 * Checks how makeSetup turns a table of parameter pointers, one slot per main row, and the presets
 * folder into the setup an Engine runs on. The candidate rows set the order that params and
 * groupOf share, and a null slot drops out of both. The user template file is placed beside the
 * presets folder. The last test builds a processor and an engine from such a setup and shows that
 * this leaves the disk untouched.
 */
#include "PadFixture.h"

#include "pad/Candidates.h"
#include "pad/FactoryTemplates.h"
#include "params/LayerParams.h"

namespace
{
namespace rows = vuro::torvella::row;

TEST (PadSetup, BuiltFromTheMainParametersByRow)
{
    // One parameter object per main row, as the processor holds them.
    std::vector<std::unique_ptr<juce::AudioParameterFloat>> owned;
    std::array<juce::RangedAudioParameter*, vuro::torvella::kNumParams> byRow {};
    for (int r = 0; r < vuro::torvella::kNumParams; ++r)
    {
        owned.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID (vuro::torvella::getParamSpec (r).id, 1), "p", 0.0f, 1.0f, 0.0f));
        // The pointer stays valid while owned grows: a reallocation moves the unique_ptrs, not the
        // parameters they hold.
        byRow[(size_t) r] = owned.back().get();
    }

    const auto folder = juce::File ("/somewhere/Music/Vellmor/VURO TORVELLA/Presets");
    const auto setup = vuro::pad::makeSetup (byRow, folder);

    const auto rows = vuro::pad::padCandidates();
    ASSERT_EQ (setup.params.size(), rows.size());
    for (size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ (setup.params[k], byRow[(size_t) rows[k]]);

    EXPECT_EQ (setup.params.front()->paramID, "swing");
    EXPECT_EQ (setup.groupOf (0), "DID ADURO");
    EXPECT_EQ (setup.groupOf (-1), "");
    EXPECT_EQ (setup.groupOf ((int) rows.size()), "");
    for (size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ (setup.groupOf ((int) k), vuro::pad::sectionOfRow (rows[k]));

    EXPECT_EQ (setup.templates, vuro::pad::padTemplates());
    EXPECT_TRUE (setup.offerRandom);
    EXPECT_EQ (setup.idPrefix, "pad");
    EXPECT_EQ (setup.userTemplatesFile.getFullPathName(), "/somewhere/Music/Vellmor/VURO TORVELLA/Pad Templates.xml");
}

TEST (PadSetup, MissingParametersAreLeftOutWithTheirSections)
{
    // Value-initialised, so rows not filled in below are null. They must leave no gap: cutoff gets
    // index 0 and norteCutoff index 1.
    std::array<juce::RangedAudioParameter*, vuro::torvella::kNumParams> byRow {};
    juce::AudioParameterFloat cutoff ({ "cutoff", 1 }, "CUTOFF", 0.0f, 1.0f, 0.0f);
    juce::AudioParameterFloat norte ({ "norteCutoff", 1 }, "NORTE CUTOFF", 0.0f, 1.0f, 0.0f);
    byRow[rows::cutoff] = &cutoff;
    byRow[rows::wind (0, vuro::tolvane::rowCutoff)] = &norte;

    const auto setup = vuro::pad::makeSetup (byRow, juce::File ("/x/Presets"));
    ASSERT_EQ (setup.params.size(), 2u);
    EXPECT_EQ (setup.groupOf (0), "FILTER");
    EXPECT_EQ (setup.groupOf (1), "NORTE");
}

TEST (PadSetup, AProcessorStartsWithTheMeltAndWritesNothingIntoHome)
{
    vt::test::TempHome home;
    const auto presets = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Vellmor/VURO TORVELLA/Presets");
    // Without this, a write outside the temporary home would go unseen by the count at the end.
    ASSERT_TRUE (presets.isAChildOf (home.folder()));

    {
        vt::test::pad::MiniProcessor processor (vt::test::pad::defaultRows());
        vuro::pad::Engine engine (processor.apvts, vuro::pad::makeSetup (processor.byRow, presets));
        EXPECT_EQ (engine.setup.userTemplatesFile, presets.getSiblingFile ("Pad Templates.xml"));
        EXPECT_EQ (engine.templateName(), "THE MELT");
        EXPECT_TRUE (engine.userTemplates().empty());
        // Called by hand so that one tick is covered by the check below as well.
        engine.timerCallback();
    }
    // Counted after the inner scope closes, so the destructors of engine and processor are covered
    // too.
    EXPECT_EQ (home.folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}
} // namespace
