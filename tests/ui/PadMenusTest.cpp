/*
 * Exercises the pad panel's menus without showing one: a test builds a menu, flattens it with
 * inspectMenu, or hands an id straight to the matching chosen method and looks at what changed.
 * Results are read from the pad's property tree, the user template file on disk and the status
 * lines gathered in said, with learns doing the same for MIDI learn requests. SetUp applies the
 * first factory template and then opens the panel, so the targets are known at the start of a
 * test. The list in said keeps growing, so a loop that checks messages clears it before its step.
 */
#include "ui/PadPanelRig.h"

#include "pad/Drive.h"
#include "pad/Letters.h"
#include "pad/TemplateFile.h"

#include <gtest/gtest.h>

#include <set>
#include <unistd.h>

namespace vt::test
{
namespace
{
using namespace vuro::torvella;
using vuro::pad::Panel;

class PadMenus : public PadPanelTest
{
protected:
    void SetUp() override
    {
        engine().applyTemplate (engine().setup.templates.front(), false);   // THE MELT
        open();
    }

    // A property that is missing reads as an empty string too, so an empty result does not tell a
    // cleared key from one that was never set.
    juce::String stored (const char* key) { return padTree().getProperty (key).toString(); }
    juce::File templateFile() { return engine().setup.userTemplatesFile; }

    static vuro::pad::Template userTemplate (const juce::String& name, bool corners = false)
    {
        vuro::pad::Template t;
        t.name = name;
        t.corners = corners;
        t.t = { "cutoff", "heat", "", "" };
        t.c = { "resonance", "", "", "bits" };
        t.d = { false, false, false, true };
        return t;
    }

    void writeTemplates (const std::vector<vuro::pad::Template>& list)
    {
        // A failed ASSERT in a helper ends the helper and not the test, which goes on with the
        // failure recorded.
        ASSERT_TRUE (vuro::pad::writeTemplateFile (templateFile(), list));
    }

    /** The ids of every line that can be chosen, at any depth. */
    static std::vector<int> ids (const juce::PopupMenu& menu)
    {
        std::vector<int> out;
        for (const auto& line : inspectMenu (menu))
            if (line.id > 0)
                out.push_back (line.id);
        return out;
    }
};

//==============================================================================
TEST_F (PadMenus, TargetMenuHeadersLearnItemAndTicksFollowTheMode)
{
    struct Case
    {
        bool corners;
        int slot;
        juce::String header;
        bool learn;
    } cases[] = {
        { false, 0, "X (left / right)", true },        { false, 1, "Y (down / up)", true },
        { false, 2, "Z (scroll, Middle-drag)", true }, { false, 3, "W (Shift+scroll, Shift-drag)", true },
        { true, 0, "CORNER W", false },                { true, 2, "CORNER Y", false },
    };
    for (const auto& c : cases)
    {
        engine().set ("corners", c.corners);
        const auto lines = inspectMenu (panel->targetMenu (c.slot));
        // The checks below read up to lines[3]: with the learn line, next is 2 and the separator
        // sits at next + 1.
        ASSERT_GE (lines.size(), 4u);
        EXPECT_TRUE (lines[0].header);
        EXPECT_EQ (lines[0].text, c.header);
        size_t next = 1;
        if (c.learn)
        {
            EXPECT_EQ (lines[1].id, Panel::learnItem);
            EXPECT_EQ (lines[1].text, "MIDI LEARN " + c.header.substring (0, 1) + "  -  right-click the pad for all four");
            next = 2;
        }
        EXPECT_EQ (lines[next].id, Panel::nothingItem);
        EXPECT_EQ (lines[next].text, "NOTHING");
        EXPECT_TRUE (lines[next + 1].separator);

        // Exactly one candidate is ticked (THE MELT's X is CUTOFF; corners have none yet).
        const int target = engine().target (c.slot);
        int ticked = 0;
        for (const auto& line : lines)
            if (line.ticked)
            {
                ++ticked;
                // An id is the parameter index plus one, which keeps 0 free for a dismissed menu;
                // a negative target means no parameter, and then NOTHING carries the tick.
                EXPECT_EQ (line.id, target < 0 ? Panel::nothingItem : target + 1) << c.header;
            }
        EXPECT_EQ (ticked, 1) << c.header;
    }
}

TEST_F (PadMenus, TargetMenuGroupsEveryCandidateIntoSectionsInTableOrder)
{
    const auto menu = panel->targetMenu (0);
    juce::StringArray sections;
    std::vector<int> candidateIds;
    for (const auto& line : inspectMenu (menu))
    {
        if (line.hasSubMenu)
            sections.add (line.text);
        else if (line.depth == 1)
            candidateIds.push_back (line.id);
    }
    EXPECT_EQ (sections.joinIntoString (","), "DID ADURO,OSC,WAVES,FILTER,FEEDBACK,HEAT,ENVELOPES,VOICES,TAPS,ECHO SPACE,"
                                              "THE MIXER,LFO,THE LAYERS,NORTE,SUR,ORIENTE,PONIENTE");
    ASSERT_EQ (candidateIds.size(), engine().setup.params.size());
    // Read across all sections, the ids run 1, 2, 3 and so on without a gap. The grouping must not
    // reorder or skip a parameter, as the id minus one is its index.
    for (size_t k = 0; k < candidateIds.size(); ++k)
        EXPECT_EQ (candidateIds[k], (int) k + 1);

    const auto cutoff = findItem (menu, "CUTOFF");
    ASSERT_TRUE (cutoff.has_value());
    EXPECT_TRUE (cutoff->ticked);
    EXPECT_EQ (cutoff->depth, 1);
}

TEST_F (PadMenus, ChoosingATargetWritesTheModesSetEndsTheTouchAndForgetsTheTemplate)
{
    const int heat = indexOf (row::heat);
    // Without this stop a missing parameter would give -1, and heat + 1 would be 0, which is the
    // dismissed menu and a different test.
    ASSERT_GE (heat, 0);
    struct Case
    {
        bool corners;
        int slot;
        int result;
        const char* key;
        juce::String id;
    } cases[] = {
        { false, 2, heat + 1, "t2", "heat" },
        { false, 2, Panel::nothingItem, "t2", "" },
        { true, 1, heat + 1, "c1", "heat" },
        { true, 1, 99999, "c1", "" },   // past the list: nothing
    };
    for (const auto& c : cases)
    {
        // Applying the template again gives each case a template name to lose and undoes the
        // target written by the case before.
        engine().applyTemplate (engine().setup.templates.front(), false);
        engine().set ("corners", c.corners);
        engine().beginTouch();
        ASSERT_TRUE (engine().touching);
        const auto otherSet = stored (c.corners ? "t2" : "c1");

        panel->targetChosen (c.slot, c.result);
        EXPECT_FALSE (engine().touching);
        EXPECT_EQ (stored (c.key), c.id);
        EXPECT_EQ (stored ("template"), "");
        EXPECT_EQ (stored (c.corners ? "t2" : "c1"), otherSet);
        EXPECT_EQ (panel->targetButtons[(size_t) c.slot].getButtonText().endsWith (c.id.isEmpty() ? "-" : "HEAT AMOUNT"), true)
            << panel->targetButtons[(size_t) c.slot].getButtonText();
    }

    // Dismissed: nothing at all.
    const auto before = padTree().createCopy();
    // The comparison needs createCopy: a ValueTree is a handle to shared data, so a plain copy
    // would change along with the tree and match it whatever happened.
    panel->targetChosen (0, 0);
    EXPECT_TRUE (padTree().isEquivalentTo (before));
}

TEST_F (PadMenus, MidiLearnItemHandsTheOneAxisToTheHook)
{
    for (int slot = 0; slot < 4; ++slot)
    {
        learns.clear();
        panel->targetChosen (slot, Panel::learnItem);
        ASSERT_EQ (learns.size(), 1u);
        EXPECT_EQ (learns[0].axes, std::vector<int> { slot });
        EXPECT_EQ (learns[0].name, "PAD " + vuro::pad::axisLetter (slot));
        EXPECT_EQ (learns[0].anchor, &panel->targetButtons[(size_t) slot]);
    }
    EXPECT_EQ (stored ("t0"), "cutoff");   // learning changes no target
}

//==============================================================================
TEST_F (PadMenus, RandomPicksFourDifferentFineCandidatesForTheCurrentModeOnly)
{
    for (const bool corners : { false, true, false, true })
    {
        engine().applyTemplate (engine().setup.templates.front(), false);
        engine().set ("corners", corners);
        said.clear();
        const auto untouchedKey = corners ? "t" : "c";
        juce::StringArray untouched;
        for (int i = 0; i < 4; ++i)
            untouched.add (stored ((untouchedKey + juce::String (i)).toRawUTF8()));

        panel->rollTargets();

        std::set<int> picked;
        juce::StringArray names;
        for (int i = 0; i < 4; ++i)
        {
            const int k = corners ? engine().cornerTarget (i) : engine().axisTarget (i);
            ASSERT_GE (k, 0);
            picked.insert (k);
            // A picked parameter needs at least 17 steps, which keeps switches and short choice
            // lists out of the roll.
            EXPECT_GE (engine().setup.params[(size_t) k]->getNumSteps(), 17);
            names.add (engine().setup.params[(size_t) k]->getName (40).toUpperCase());
            EXPECT_EQ (stored (((juce::String (untouchedKey)) + juce::String (i)).toRawUTF8()), untouched[i]);
        }
        EXPECT_EQ (picked.size(), 4u);
        EXPECT_EQ (stored ("template"), "");
        EXPECT_EQ (engine().isCorners(), corners);
        ASSERT_EQ (said.size(), 1);
        EXPECT_EQ (said[0], "PAD  |  RANDOM  |  " + names.joinIntoString (" / "));
    }
}

TEST_F (PadMenus, RandomWithFewerThanFourFineCandidatesOrNotOfferedChangesNothing)
{
    // A pad over three fine candidates and a switch.
    for (const bool offer : { true, false })
    {
        vuro::pad::Engine::Setup setup;
        // The first three are fine enough to be picked and the switch is not, so a roll finds
        // three where it needs four, whether or not RANDOM is offered.
        setup.params = { processor->params[row::cutoff], processor->params[row::resonance], processor->params[row::heat],
                         processor->params[row::fbOn] };
        setup.offerRandom = offer;
        setup.userTemplatesFile = templateFile();
        vuro::pad::Engine small (processor->apvts, setup);
        small.stopTimer();
        vuro::pad::Panel few (small, {}, {}, [this] (const juce::String& t) { said.add (t); });
        few.setBounds (0, 0, 700, 300);
        EXPECT_EQ (few.randomButton.isVisible(), offer);
        EXPECT_EQ (few.templatesButton.getWidth(), offer ? 96 : 194);

        said.clear();
        const auto before = padTree().createCopy();
        few.rollTargets();
        EXPECT_TRUE (padTree().isEquivalentTo (before));
        EXPECT_TRUE (said.isEmpty());
    }
}

TEST_F (PadMenus, ResetCentresTheDotZeroesZAndWStopsTheDriveAndKeepsTargets)
{
    setAxis (0, 0.9f);
    setAxis (1, 0.1f);
    setAxis (2, 0.7f);
    setAxis (3, 0.3f);
    // A tick takes the moved axes through the engine before the drive starts, so that the reset
    // has real positions and a held touch to undo.
    tick();
    engine().setDrive (true);
    tick();
    ASSERT_TRUE (engine().touching);   // the running drive holds its touch

    panel->resetPad();
    EXPECT_FALSE (engine().isDriveOn());
    // Stopping the drive also has to end the touch it held, or the engine would stay in a touch
    // that nobody is making.
    EXPECT_FALSE (engine().touching);
    const float home[] = { 0.5f, 0.5f, 0.0f, 0.0f };
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (axis (i), home[i]);
    EXPECT_EQ (said.joinIntoString ("\n"), "PAD  |  RESET  |  THE DOT IN THE MIDDLE, Z / W AT 0, DRIVE OFF");
    EXPECT_EQ (stored ("t0"), "cutoff");
    EXPECT_EQ (panel->driveButton.getButtonText(), "DRIVE");

    // The engine follows at its next tick: the targets go where the axes went.
    tick();
    EXPECT_NEAR (value (row::cutoff), 0.5f, 1e-5f);
    EXPECT_NEAR (value (row::filterDrive), 0.0f, 1e-5f);
}

//==============================================================================
TEST_F (PadMenus, TemplatesMenuListsFactoryAndUserTemplatesWithIdsThatNeverMeet)
{
    struct Case
    {
        // The counts stand for no user templates, a few, exactly as many as the menu lists, and
        // more than that; 1200 - 999 leaves the 201 named in the note at the end of the list.
        int users;
        bool more;
    } cases[] = { { 0, false }, { 3, false }, { 999, false }, { 1200, true } };

    for (const auto& c : cases)
    {
        std::vector<vuro::pad::Template> list;
        for (int i = 0; i < c.users; ++i)
            list.push_back (userTemplate ("MINE " + juce::String (i)));
        engine().set ("template", c.users > 0 ? "MINE 1" : "THE MELT");

        const auto menu = panel->templatesMenu (list);
        const auto lines = inspectMenu (menu);
        EXPECT_EQ (lines.front().text, "PAD TEMPLATES");

        // Twelve factory items, the CORNERS ones marked.
        for (int i = 0; i < 12; ++i)
        {
            const auto& t = engine().setup.templates[(size_t) i];
            EXPECT_EQ (lines[(size_t) i + 1].id, i + 1);
            EXPECT_EQ (lines[(size_t) i + 1].text, t.corners ? t.name + "   (CORNERS)" : t.name);
            EXPECT_EQ (lines[(size_t) i + 1].ticked, c.users == 0 && i == 0);
        }
        EXPECT_EQ (lines.back().id, Panel::saveItem);
        EXPECT_EQ (lines.back().text, "SAVE THIS PAD AS A TEMPLATE...");
        EXPECT_TRUE (lines[lines.size() - 2].separator);

        const auto all = ids (menu);
        // Ids count up from one base for applying and another for deleting, so a list that ran too
        // long could reach into the next range. The set comes out smaller than the vector if an id
        // appears twice.
        EXPECT_EQ (std::set<int> (all.begin(), all.end()).size(), all.size()) << c.users << " templates: an id used twice";

        const int listed = std::min (c.users, Panel::maxListedTemplates);
        // A listed user template has two lines, one to apply and one to delete it, and SAVE adds
        // the last id: for 1200 templates that is 12 + 2 * 999 + 1 = 2011. The note about the rest
        // therefore has no id to choose.
        EXPECT_EQ ((int) all.size(), 12 + 2 * listed + 1);
        EXPECT_EQ (findItem (menu, "YOURS").has_value(), c.users > 0);
        EXPECT_EQ (findItem (menu, "DELETE ONE OF YOURS").has_value(), c.users > 0);
        if (c.users > 0)
        {
            EXPECT_TRUE (findItem (menu, "MINE 1")->ticked);
            EXPECT_EQ (findItem (menu, "MINE 0")->id, Panel::firstUserItem);
        }
        const auto more = findItem (menu, "... AND 201 MORE IN PAD TEMPLATES.XML");
        EXPECT_EQ (more.has_value(), c.more);
        if (more)
        {
            EXPECT_FALSE (more->enabled);
        }
    }
}

TEST_F (PadMenus, ChoosingATemplateAppliesItAsOneStepAndSaysSo)
{
    const auto user = userTemplate ("BOTH SETS", true);
    const std::vector<vuro::pad::Template> list { user };
    struct Case
    {
        int result;
        juce::String name;
        bool corners;
        juce::String t0;
    } cases[] = {
        { 10, "INTO THE CAVE", true, "" },
        { 1, "THE MELT", false, "cutoff" },
        { Panel::firstUserItem, "BOTH SETS", true, "cutoff" },
    };
    for (const auto& c : cases)
    {
        // A target that none of the cases applies, so the undo at the end has a distinct value to
        // bring back.
        engine().set ("t0", "bits");
        engine().beginTouch();
        flush();
        // A new transaction keeps the setup above apart from the choice. Without it the undo below
        // could take the setup back as well, and t0 would not return to bits.
        processor->undoManager.beginNewTransaction ("pick");
        said.clear();

        panel->templateChosen (c.result, list);
        EXPECT_FALSE (engine().touching);
        EXPECT_EQ (stored ("template"), c.name);
        EXPECT_EQ (engine().isCorners(), c.corners);
        EXPECT_EQ (stored ("t0"), c.t0);
        EXPECT_EQ (said.joinIntoString ("\n"), "PAD  |  " + c.name);
        EXPECT_EQ (panel->modeButton.getButtonText(), c.corners ? "CORNERS" : "AXES");

        processor->undoManager.undo();
        EXPECT_EQ (stored ("t0"), "bits");
    }

    // Ids that name nothing do nothing.
    said.clear();
    const auto before = padTree().createCopy();
    // In order: the dismissed menu, one past the twelve factory items, a number further out, and
    // the second place in the apply and delete ranges when the list holds a single template.
    for (const int r : { 0, 13, 999, Panel::firstUserItem + 1, Panel::firstDeleteItem + 1 })
        panel->templateChosen (r, list);
    EXPECT_TRUE (padTree().isEquivalentTo (before));
    EXPECT_TRUE (said.isEmpty());
}

TEST_F (PadMenus, SavingTrimsAndCapitalisesReplacesByNameAndTicksTheSavedTemplate)
{
    writeTemplates ({ userTemplate ("OLD ONE") });
    // This change is not part of the applied template, so finding it in the saved one shows that
    // the pad was saved as it stands.
    engine().set ("t1", "heat");

    panel->saveTemplateAs ("  my pad ");
    EXPECT_EQ (said.joinIntoString ("\n"), "PAD  |  SAVED AS MY PAD");
    EXPECT_EQ (stored ("template"), "MY PAD");
    auto list = engine().userTemplates();
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[1].name, "MY PAD");
    EXPECT_EQ (list[1].t[1], "heat");
    EXPECT_TRUE (findItem (panel->templatesMenu (list), "MY PAD")->ticked);

    // A second save of a name, once the user said to replace (the question is a desktop
    // matter), replaces the first and goes last.
    panel->storeTemplate ("OLD ONE");
    // storeTemplate capitalises the name itself, so My Pad replaces MY PAD and does not become a
    // third entry.
    panel->storeTemplate ("My Pad");
    list = engine().userTemplates();
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[0].name, "OLD ONE");
    EXPECT_EQ (list[1].name, "MY PAD");

    // An empty or blank name saves nothing and says nothing.
    said.clear();
    const auto bytes = templateFile().loadFileAsString();
    panel->saveTemplateAs ("   ");
    EXPECT_TRUE (said.isEmpty());
    EXPECT_EQ (templateFile().loadFileAsString(), bytes);

    // SAVE from the menu asks for the name (the dialog itself is a desktop matter).
    EXPECT_EQ (findItem (panel->templatesMenu (list), "SAVE THIS PAD AS A TEMPLATE...")->id, Panel::saveItem);
}

TEST_F (PadMenus, DeletingRemovesEveryTemplateOfThatNameFromTheFileAsItIsNow)
{
    writeTemplates ({ userTemplate ("TWIN"), userTemplate ("KEEP"), userTemplate ("TWIN") });
    const auto shown = engine().userTemplates();
    // Another instance adds one after the menu was read: it is kept.
    writeTemplates ({ userTemplate ("TWIN"), userTemplate ("KEEP"), userTemplate ("TWIN"), userTemplate ("NEW") });

    // The id picks index 2 in the list the menu was built from, and that gives the name TWIN. The
    // file is then read again and both TWIN entries go, while NEW, absent from the shown list,
    // stays. Writing back the shown list without TWIN would lose NEW.
    panel->templateChosen (Panel::firstDeleteItem + 2, shown);
    EXPECT_EQ (said.joinIntoString ("\n"), "PAD  |  TEMPLATE DELETED");
    const auto list = engine().userTemplates();
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[0].name, "KEEP");
    EXPECT_EQ (list[1].name, "NEW");
}

TEST_F (PadMenus, ARefusedFileIsSetAsideAndTheStatusLineSaysWhere)
{
    // Three ways to be unreadable: a tag cut short, text that is no XML, and well-formed XML with
    // the wrong root element.
    const char* malformed[] = { "<PADTEMPLATES><TEMPLATE name=\"MINE\"", "not xml at all", "<a><b></a>" };
    // The files set aside in earlier rounds stay where they are, so the next one takes a new
    // number and does not replace them.
    const char* asides[] = { "Pad Templates.xml.refused", "Pad Templates.xml.refused-2", "Pad Templates.xml.refused-3" };
    templateFile().getParentDirectory().createDirectory();
    for (size_t i = 0; i < std::size (malformed); ++i)
    {
        // This also removes the MINE saved in the round before, so the name is free again and no
        // question about replacing it comes up.
        ASSERT_TRUE (templateFile().replaceWithText (malformed[i]));
        engine().set ("template", "THE MELT");
        said.clear();

        panel->saveTemplateAs ("MINE");
        EXPECT_EQ (said.joinIntoString ("\n"), "PAD  |  SAVED AS MINE  |  PAD TEMPLATES.XML COULD NOT BE READ  |  IT IS KEPT AS "
                                                    + juce::String (asides[i]).toUpperCase());
        EXPECT_EQ (templateFile().getSiblingFile (asides[i]).loadFileAsString(), malformed[i]);
        EXPECT_EQ (stored ("template"), "MINE");
        EXPECT_EQ (engine().userTemplates().size(), 1u);
    }

    ASSERT_TRUE (templateFile().replaceWithText (malformed[0]));
    said.clear();
    // Deleting treats an unreadable file as saving does: it goes aside under the next free number,
    // here 4, and the pad is left with no user templates. The list is made by hand, as the file
    // cannot supply one.
    panel->templateChosen (Panel::firstDeleteItem, { userTemplate ("MINE") });
    EXPECT_EQ (said.joinIntoString ("\n"), "PAD  |  TEMPLATE DELETED  |  PAD TEMPLATES.XML COULD NOT BE READ  |  IT IS KEPT AS PAD TEMPLATES.XML.REFUSED-4");
    EXPECT_TRUE (engine().userTemplates().empty());
}

TEST_F (PadMenus, AFileThatCannotBeSetAsideIsNeverWrittenOver)
{
    // A folder in the file's place cannot go aside.
    ASSERT_TRUE (templateFile().createDirectory());
    engine().set ("template", "THE MELT");
    said.clear();

    panel->saveTemplateAs ("MINE");
    panel->templateChosen (Panel::firstDeleteItem, { userTemplate ("MINE") });
    EXPECT_TRUE (templateFile().isDirectory());
    // A failed save leaves the old template name in place, as the pad would otherwise claim a
    // template that is in no file.
    EXPECT_EQ (stored ("template"), "THE MELT");
    ASSERT_EQ (said.size(), 2);
    EXPECT_EQ (said[0], "PAD  |  PAD TEMPLATES.XML CANNOT BE READ, SO IT IS LEFT AS IT IS  |  NOTHING SAVED");
    EXPECT_EQ (said[1], "PAD  |  PAD TEMPLATES.XML CANNOT BE READ, SO IT IS LEFT AS IT IS  |  NOTHING DELETED");
}

TEST_F (PadMenus, ASaveThatWouldMakeAFileTooLargeToReadBackIsRefusedAndTheFileKept)
{
    // Long names, as many as still fit: the next one would take the file over its cap.
    std::vector<vuro::pad::Template> list;
    const auto longName = juce::String::repeatedString ("N", 50000);
    // Twenty names of 50000 letters come to 1000000 characters, which puts the file close under
    // its size limit.
    while (list.size() < 20)
        list.push_back (userTemplate (longName + juce::String ((int) list.size())));
    writeTemplates (list);
    const auto before = templateFile().loadFileAsString();
    // These two checks pin the setup: the file is under the limit now, but another 50000 bytes
    // would take it over. If the limit or the file format changes, they fail here and show that
    // the list needs a new length.
    ASSERT_LT (templateFile().getSize(), (juce::int64) vuro::pad::kMaxTemplateFileBytes);
    ASSERT_GT (templateFile().getSize() + 50000, (juce::int64) vuro::pad::kMaxTemplateFileBytes);

    engine().set ("template", "THE MELT");
    said.clear();
    // The bare name differs from the numbered ones, so this is a 21st entry and not a replacement
    // of one.
    panel->saveTemplateAs (longName);
    EXPECT_EQ (said.joinIntoString ("\n"), "PAD  |  PAD TEMPLATES.XML WOULD BE TOO LARGE TO BE READ BACK  |  NOTHING SAVED");
    EXPECT_EQ (stored ("template"), "THE MELT");
    EXPECT_EQ (templateFile().loadFileAsString(), before);
    EXPECT_EQ (engine().userTemplates().size(), list.size());
}

TEST_F (PadMenus, AFolderThatCannotBeWrittenIsReportedAndTheNameStays)
{
    const auto folder = templateFile().getParentDirectory();
    // Each way of blocking is a function, so that it is set up just before its own save, after the
    // previous one was cleared away. A failed ASSERT inside leaves the lambda, not the test.
    std::vector<std::function<void()>> blockers {
        [&] {   // a file where the folder should be
            folder.getParentDirectory().createDirectory();
            folder.deleteRecursively();
            ASSERT_TRUE (folder.replaceWithText ("in the way"));
        },
    };
    if (::geteuid() != 0)   // permissions bind everyone but the superuser
        blockers.push_back ([&] {
            folder.deleteRecursively();
            folder.createDirectory();
            ASSERT_TRUE (folder.setReadOnly (true));
        });

    for (const auto& block : blockers)
    {
        block();
        engine().set ("template", "THE MELT");
        said.clear();
        panel->saveTemplateAs ("MINE");
        EXPECT_EQ (said.joinIntoString ("\n"), "PAD  |  PAD TEMPLATES.XML COULD NOT BE WRITTEN  |  NOTHING SAVED");
        EXPECT_EQ (stored ("template"), "THE MELT");
        EXPECT_FALSE (templateFile().existsAsFile());
        // Write permission comes back first, then the folder or the file in its place is removed,
        // so the next way of blocking starts from an empty spot.
        folder.setReadOnly (false);
        folder.deleteRecursively();
        folder.deleteFile();
    }
}

//==============================================================================
TEST_F (PadMenus, DriveChoicesListSixTickTheCurrentAndClampWhatTheyStore)
{
    const auto shapes = panel->choiceMenu ("DRIVE SHAPE", 6, 4, vuro::pad::driveShapeName);
    EXPECT_EQ (itemTexts (shapes).joinIntoString (","), "CIRCLE,FIGURE 8,SWEEP,BOUNCE,SQUARE,DRIFT");
    const auto lines = inspectMenu (shapes);
    EXPECT_EQ (lines[0].text, "DRIVE SHAPE");
    EXPECT_TRUE (lines[5].ticked);
    EXPECT_EQ (lines[5].id, 5);
    EXPECT_EQ (itemTexts (panel->choiceMenu ("ONE TURN TAKES", 6, 0, vuro::pad::driveRateName)).joinIntoString (","),
               "1/4,1/2,1 BAR,2 BARS,4 BARS,8 BARS");

    // Stands for a drift under way: choosing a shape sets the segment back to -1, so the old
    // segment is not carried into the new choice.
    engine().driftSegment = 7;
    // 9 is past the last of the six shapes and is held to 5, DRIFT; the rate of -3 below is held
    // to 0, the quarter.
    panel->shapeChosen (9);
    EXPECT_EQ ((int) padTree().getProperty ("shape"), 5);
    EXPECT_EQ (engine().driftSegment, -1);
    panel->rateChosen (-3);
    EXPECT_EQ ((int) padTree().getProperty ("rate"), 0);
    panel->refresh();
    EXPECT_EQ (panel->shapeButton.getButtonText(), "DRIFT");
    EXPECT_EQ (panel->rateButton.getButtonText(), "1/4");
}
} // namespace
} // namespace vt::test
