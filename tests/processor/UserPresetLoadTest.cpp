/*
 * Checks that loading a preset file replaces the sound as one undoable step, and that a refused
 * file leaves the processor as it was. Each test makes a file, either from the processor's own
 * state tree or from raw text, and puts the processor into a different known state. It then loads
 * the file and compares snapshots taken before and after. The snapshots matter because a load is
 * meant to touch several things together: parameter rows, rack, held name and history. The
 * parameter timer is ticked by hand, so a test decides when pending parameter writes reach the
 * state.
 */
#include "SavedStateFixture.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "presets/UserPresets.h"
#include "rack/RackTree.h"
#include "support/TempFolder.h"

#include <chrono>
#include <string>

// A user preset file becoming the sound: the rows a preset never takes, the rack, the held
// name, one undo step for all of them, and files that are no preset leaving everything alone.
namespace
{
namespace row = vuro::torvella::row;
using vt::test::processor::everythingOf;
using vt::test::processor::sameEverything;
using vt::test::processor::sameSound;
using vt::test::processor::SavedStateFixture;

// Gives the tests two ways to put a file on disk: `savedWith` for a well-formed preset and
// `writeText` for content the writer would not produce. Both write into `folder`, so a name used
// twice means the same file.
class UserPresetLoad : public SavedStateFixture
{
protected:
    /** The current sound with `rows` moved to `fraction` of their ranges, written as the file
        `name`.torvella the way SAVE writes it; the processor goes back to what it had. */
    juce::File savedWith (const juce::String& name, const std::vector<int>& rows, float fraction,
                          const vuro::tolvane::Rack& withRack)
    {
        // Taken before any edit: the changes below go into the tree alone, and the check after
        // writing holds that the live sound did not move.
        const auto before = sound();
        auto tree = processor->makeStateTree();
        // A ValueTree is a handle to shared data, so setting a property on the copied `child`
        // changes `tree` itself. The null undo manager keeps these edits out of the history.
        for (auto child : tree)
            for (int r : rows)
                if (child.getProperty ("id").toString() == vuro::torvella::getParamSpec (r).id)
                    child.setProperty ("value", valueAt (r, fraction), nullptr);
        tree.setProperty ("presetName", name, nullptr);
        // The old RACK goes first, since appending alone would leave two children of that name in
        // the file.
        tree.removeChild (tree.getChildWithName ("RACK"), nullptr);
        tree.appendChild (vuro::tolvane::rackToTree (withRack), nullptr);

        const auto file = folder.child (name + ".torvella");
        EXPECT_TRUE (vuro::torvella::presets::writePresetFile (file, tree));
        EXPECT_TRUE (sameSound (sound(), before));
        return file;
    }

    juce::File writeText (const juce::String& name, const std::string& text)
    {
        // The size is passed along with the bytes, so text with invalid UTF-8 reaches the disk
        // unchanged.
        const auto file = folder.child (name);
        EXPECT_TRUE (file.replaceWithData (text.data(), text.size()));
        return file;
    }

    vt::test::TempFolder folder { "vt-user-presets" };
};

// Rows a load sets from the file whether MIX LOCK is on or off.
const std::vector<int> kSoundRows { row::cutoff, row::resonance, 290, 303 };
// Rows that keep the player's values through a load, even when the file carries others. MIX LOCK
// is one of them, so a file cannot switch it.
const std::vector<int> kKeptAlways { row::hold, row::mixLock, row::tempo, row::balundaOn, row::balundaPos, row::balundaRoute,
                                     row::balundaTide, row::balundaTideRate, row::balundaTideShape, row::balundaCrossing,
                                     row::balundaPad, row::balundaPadX, row::balundaPadY };
// Rows taken from the file only while MIX LOCK is off.
const std::vector<int> kMixRows { row::spread, row::width, row::output };

TEST_F (UserPresetLoad, TakesTheSoundButNeverHowItIsPlayed)
{
    for (const bool mixLocked : { false, true })
    {
        SCOPED_TRACE (mixLocked ? "MIX LOCK on" : "MIX LOCK off");
        freshProcessor();

        // The file carries all three groups at 0.8 of their ranges while the processor is later
        // set to 0.3, so a kept row and a taken row end at different values. A stepped row from 0
        // to 1 would be 1 in the file and 0 in the processor.
        std::vector<int> fileRows = kSoundRows;
        fileRows.insert (fileRows.end(), kKeptAlways.begin(), kKeptAlways.end());
        fileRows.insert (fileRows.end(), kMixRows.begin(), kMixRows.end());
        const auto file = savedWith ("Dusty Keys", fileRows, 0.8f, movedRack (2.0f));

        setRows (kKeptAlways, 0.3f, "PLAYING");
        setRows (kMixRows, 0.3f, "MIX");
        if (mixLocked)
            turnKnob (row::mixLock, 1.0f, "MIX LOCK");
        // The tick comes before the snapshot, so the knob turn is already written when the load
        // starts.
        parameterTimerTick();
        const auto before = plainValues();

        ASSERT_TRUE (processor->loadPresetFile (file));

        // The expected value goes through `storable` because the parameter converts to 0..1 and
        // back, which can change the last digits.
        for (int r : kSoundRows)
            EXPECT_FLOAT_EQ (plain (r), storable (r, valueAt (r, 0.8f))) << r;
        for (int r : kKeptAlways)
            EXPECT_FLOAT_EQ (plain (r), before[(size_t) r]) << r;
        for (int r : kMixRows)
            EXPECT_FLOAT_EQ (plain (r), mixLocked ? before[(size_t) r] : storable (r, valueAt (r, 0.8f))) << r;

        EXPECT_TRUE (processor->rack == movedRack (2.0f));
        EXPECT_EQ (processor->held.presetName, "Dusty Keys");
        EXPECT_EQ (processor->held.factory, 0);
        // Labels are listed newest first, so the front one belongs to the load.
        EXPECT_EQ (undoLabels().front(), "PRESET  Dusty Keys");
    }
}

TEST_F (UserPresetLoad, UndoBringsBackValuesRackAndNameTogetherAndRedoTakesThemAgain)
{
    const auto file = savedWith ("My Pad", kSoundRows, 0.9f, movedRack (1.0f));

    // A factory preset gives undo a held name to bring back besides values and rack.
    processor->loadFactoryPreset (3);
    rememberPreRoll();
    // One slot is filled so that the later comparison covers a stored variation and not just empty
    // slots.
    processor->variations[2] = VuroTorvellaProcessor::Variation {};
    const auto variationsBefore = processor->variations;
    const auto before = sound();
    const int stepsBefore = undoSteps();

    ASSERT_TRUE (processor->loadPresetFile (file));
    const auto loaded = sound();
    EXPECT_EQ (undoSteps(), stepsBefore + 1);
    EXPECT_TRUE (preRollDropped());
    // Variations are not part of a preset file's load.
    EXPECT_TRUE (vt::test::processor::sameSlots (processor->variations, variationsBefore));

    // Ticking between load and undo gives a late parameter write its chance to appear. A single
    // undo must still bring everything back.
    parameterTimerTick();
    processor->undoManager.undo();
    EXPECT_TRUE (sameSound (sound(), before));

    processor->undoManager.redo();
    EXPECT_TRUE (sameSound (sound(), loaded));
}

TEST_F (UserPresetLoad, AFileWithoutARackGivesTheDefaultRackAndOutOfRangeValuesLandOnTheirBounds)
{
    // The rack is moved first, otherwise finding the default rack after the load would prove
    // nothing.
    processor->changeRack (movedRack (3.0f), "MOVE");
    // The root has no `presetName`, so the held name must come from the file name without its
    // extension: "Bare".
    const auto file = writeText ("Bare.torvella",
                                 "<?xml version=\"1.0\"?>\r\n<VURO_TORVELLA>"
                                 "<PARAM id=\"cutoff\" value=\"99999\"/><PARAM id=\"resonance\" value=\"-4\"/>"
                                 "</VURO_TORVELLA>");

    ASSERT_TRUE (processor->loadPresetFile (file));
    EXPECT_TRUE (processor->rack == vuro::tolvane::makeDefaultRack());
    EXPECT_FLOAT_EQ (plain (row::cutoff), vuro::torvella::getParamSpec (row::cutoff).max);
    EXPECT_FLOAT_EQ (plain (row::resonance), vuro::torvella::getParamSpec (row::resonance).min);
    EXPECT_EQ (processor->held.presetName, "Bare");
}

TEST_F (UserPresetLoad, HostileFilesAreNoPresetQuicklyAndChangeNothing)
{
    const std::string root = "VURO_TORVELLA";
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\">";
    for (int i = 1; i < 10; ++i)
        laughs += "<!ENTITY " + std::string (1, (char) ('a' + i)) + " \"" + std::string (10, '&') + "\">";
    laughs += "]><" + root + "><PARAM id=\"cutoff\" value=\"&j;\"/></" + root + ">";

    std::string oversized = "<" + root + ">";
    // The loop stops with the text just past `kMaxBytes`. Its content is well formed, so size is
    // the reason for refusal.
    while (oversized.size() <= vuro::xml::kMaxBytes)
        oversized += "<PARAM id=\"cutoff\" value=\"100\"/>";
    oversized += "</" + root + ">";

    const struct
    {
        const char* what;
        std::string text;
    } files[] = {
        { "an outside DOCTYPE", "<?xml version=\"1.0\"?><!DOCTYPE x SYSTEM \"/etc/passwd\"><" + root + "/>" },
        { "an entity loop", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><" + root
                                + "><PARAM id=\"cutoff\" value=\"&a;\"/></" + root + ">" },
        { "nested entities", laughs },
        { "more than the reader takes", oversized },
        { "bytes that are no UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + " presetName=\"\xff\xfe\xc3\"><PARAM id=\"cutoff\" value=\"\xff\"/></" + root + ">" },
        { "a foreign root", "<?xml version=\"1.0\"?><PRESET><PARAM id=\"cutoff\" value=\"100\"/></PRESET>" },
        { "no XML at all", "cutoff=100" },
        { "nothing", "" },
    };

    // The preset is loaded and ticked before the snapshot, so the ticks in the loop have nothing
    // of its own left to write.
    processor->loadFactoryPreset (5);
    parameterTimerTick();
    const auto before = everythingOf (*processor);
    const int stepsBefore = undoSteps();

    for (const auto& f : files)
    {
        SCOPED_TRACE (f.what);
        const auto file = writeText ("hostile.torvella", f.text);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE (processor->loadPresetFile (file));
        // The limit is checked after the call returns: a slow refusal fails here, but a load that
        // hangs is not interrupted.
        EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (5));
        // The tick brings out a change that a refused load had left pending.
        parameterTimerTick();
        EXPECT_TRUE (sameEverything (everythingOf (*processor), before));
        EXPECT_EQ (undoSteps(), stepsBefore);
    }

    // A missing file and a folder named like a preset are no preset either.
    EXPECT_FALSE (processor->loadPresetFile (folder.child ("gone.torvella")));
    ASSERT_TRUE (folder.child ("folder.torvella").createDirectory());
    EXPECT_FALSE (processor->loadPresetFile (folder.child ("folder.torvella")));
    EXPECT_TRUE (sameEverything (everythingOf (*processor), before));
}
} // namespace
