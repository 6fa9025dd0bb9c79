/*
 * Drives pad templates through their XML file: the engine lists, saves and deletes them, and each
 * change starts from what is on disk at that moment and writes the whole list again. Content that
 * is refused is moved aside before a new file takes its place, and a path that cannot be cleared
 * is left alone. Engine calls answer with a FileResult, and the pad takes a template's name only
 * when the save succeeded. Tests plant files at the path directly to play another writer or a
 * damaged file.
 */
#include "PadFixture.h"

#include "pad/FactoryTemplates.h"
#include "pad/TemplateFile.h"
#include "platform/RegularFile.h"
#include "platform/SafeXml.h"
#include "support/Watchdog.h"

#include <sys/stat.h>

namespace
{
using vt::test::pad::PadFixture;
using vuro::pad::Engine;
using vuro::pad::Template;

// Adds the path under test and ready-made templates to the fixture, which supplies the engine.
class TemplateFile : public PadFixture
{
protected:
    // Taken from the engine's own setup, so the tests touch the very path the engine uses.
    juce::File file() const { return engine->setup.userTemplatesFile; }

    static Template sample (const juce::String& name, bool corners)
    {
        Template t;
        t.name = name;
        t.corners = corners;
        // Empty strings next to filled ones, plus characters XML has to escape, so a lost,
        // unescaped or shifted entry breaks an equality check.
        t.t = { "cutoff", "", "heat", "x & <y> \"z\"" };
        t.c = { "", "bits", "fbDamp", "cutoff" };
        t.d = { true, false, false, true };
        return t;
    }

    /** `count` templates as a user saves them: a name, real targets in every slot. */
    static std::vector<Template> realistic (int count)
    {
        std::vector<Template> list;
        list.reserve ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            Template t;
            t.name = "MY PAD " + juce::String (i);
            t.corners = i % 2 == 0;
            t.t = { "cutoff", "resonance", "heat", "l1Level" };
            t.c = { "fbDamp", "bits", "l2Cutoff", "l1Pan" };
            t.d = { true, false, false, true };
            list.push_back (t);
        }
        return list;
    }

    // Keeps file order and any duplicates, so tests can check the position of a template as well
    // as its presence.
    std::vector<juce::String> names()
    {
        std::vector<juce::String> list;
        for (const auto& t : engine->userTemplates())
            list.push_back (t.name);
        return list;
    }
};

TEST_F (TemplateFile, ARoundTripKeepsEveryField)
{
    // The name holds non-ASCII UTF-8. Its A is written as \x41 because a plain A straight after
    // \x8d would be read as another hex digit. The default Template at the end shows that this
    // direct write accepts an empty name, which saveUserTemplate does not.
    const std::vector<Template> list { sample ("ONE", false), sample (juce::CharPointer_UTF8 ("D\xc3\x8d\x41 \xe2\x80\x94 2"), true),
                                       vuro::pad::padTemplates()[9], Template {} };
    // Before the first write there is no file, and reading gives an empty list, not an error.
    EXPECT_FALSE (file().exists());
    EXPECT_EQ (engine->userTemplates().size(), 0u);

    EXPECT_EQ (engine->writeUserTemplates (list), Engine::FileResult::written);
    EXPECT_TRUE (file().existsAsFile());
    EXPECT_EQ (file().getParentDirectory().getFileName(), "VURO TORVELLA");
    EXPECT_EQ (engine->userTemplates(), list);

    // An empty list is a valid file too.
    EXPECT_EQ (engine->writeUserTemplates ({}), Engine::FileResult::written);
    EXPECT_TRUE (engine->userTemplates().empty());
}

TEST_F (TemplateFile, WrittenAsJuceWritesXmlWithEveryAttributeInOrder)
{
    ASSERT_EQ (engine->writeUserTemplates ({ sample ("ONE", true) }), Engine::FileResult::written);
    const auto text = file().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n"));

    // Parsed as plain XML and not through the template reader, which would hide the attribute
    // order and the written form of the flags.
    auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("PADTEMPLATES"));
    EXPECT_EQ (root->getNumAttributes(), 0);
    ASSERT_EQ (root->getNumChildElements(), 1);
    const auto* e = root->getChildElement (0);
    EXPECT_TRUE (e->hasTagName ("TEMPLATE"));
    // Two attributes for the template, then three for each of the four slots: 2 + 4 × 3 = 14.
    const char* order[] = { "name", "corners", "t0", "c0", "d0", "t1", "c1", "d1", "t2", "c2", "d2", "t3", "c3", "d3" };
    ASSERT_EQ (e->getNumAttributes(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ (e->getAttributeName (i), order[i]);
    EXPECT_EQ (e->getStringAttribute ("corners"), "1");
    EXPECT_EQ (e->getStringAttribute ("d1"), "0");
    EXPECT_EQ (e->getStringAttribute ("t1"), "");   // written although empty
}

TEST (TemplateFileReading, AnyTagsCountAndFlagsReadLeniently)
{
    // Four elements with different tags and one run of text between them. The text is a child node
    // too but must not become a template, hence a list of four. For the flags, yes, true, T and 1
    // count as set, even after a leading blank; no, 0, false and a missing attribute count as
    // unset.
    auto root = juce::parseXML (R"(<LIST>
        <A name="ONE" corners="yes" c0="cutoff" d0=" true"/>
        stray text
        <B corners="no" t1="heat" d1="T"/>
        <C name="THREE" d2="0" d3="Yes"/>
        <D name="FOUR" corners=" 1" d0="false"/>
      </LIST>)");
    ASSERT_NE (root, nullptr);
    const auto list = vuro::pad::templatesFromXml (*root);
    ASSERT_EQ (list.size(), 4u);

    EXPECT_EQ (list[0].name, "ONE");
    EXPECT_TRUE (list[0].corners);
    EXPECT_EQ (list[0].c[0], "cutoff");
    EXPECT_TRUE (list[0].d[0]);

    // A missing name gives an empty string; the element is still kept as a template.
    EXPECT_EQ (list[1].name, "");
    EXPECT_FALSE (list[1].corners);
    EXPECT_EQ (list[1].t[1], "heat");
    EXPECT_TRUE (list[1].d[1]);

    EXPECT_FALSE (list[2].corners);   // missing
    EXPECT_FALSE (list[2].d[2]);
    EXPECT_TRUE (list[2].d[3]);
    EXPECT_EQ (list[2].t[0], "");

    EXPECT_TRUE (list[3].corners);
    EXPECT_FALSE (list[3].d[0]);
}

TEST_F (TemplateFile, SavingStoresThePadUnderItsNameInCapitals)
{
    // Both target sets the pad holds go into the template.
    engine->set ("c1", "heat");
    engine->set ("d1", true);
    // The name is trimmed and put in capitals before use, so the file and the pad both show MY
    // PAD.
    EXPECT_EQ (engine->saveUserTemplate ("  my pad \t"), Engine::FileResult::written);
    EXPECT_EQ (engine->templateName(), "MY PAD");

    const auto list = engine->userTemplates();
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].name, "MY PAD");
    EXPECT_FALSE (list[0].corners);
    // The test never set these, so they are the targets the pad started with.
    EXPECT_EQ (list[0].t, (std::array<juce::String, 4> { "cutoff", "resonance", "filterDrive", "envAmount" }));
    EXPECT_EQ (list[0].c, (std::array<juce::String, 4> { "", "heat", "", "" }));
    EXPECT_EQ (list[0].d, (std::array<bool, 4> { false, true, false, false }));

    // Applying it from the file gives the same pad back.
    engine->applyTemplate (vuro::pad::padTemplates()[11], false);
    engine->applyTemplate (list[0], true);
    // The name is passed in so that the comparison covers the whole template, name included.
    EXPECT_EQ (engine->currentTemplate ("MY PAD"), list[0]);
}

TEST_F (TemplateFile, SavingAgainUnderANameReplacesItAtTheEnd)
{
    ASSERT_EQ (engine->saveUserTemplate ("MY PAD"), Engine::FileResult::written);
    ASSERT_EQ (engine->saveUserTemplate ("other"), Engine::FileResult::written);
    engine->applyTemplate (vuro::pad::padTemplates()[10], false);
    // Becomes MY PAD before the comparison, so it matches the first save. The old entry is dropped
    // and the new one appended: MY PAD, OTHER turns into OTHER, MY PAD.
    ASSERT_EQ (engine->saveUserTemplate ("my pad"), Engine::FileResult::written);

    EXPECT_EQ (names(), (std::vector<juce::String> { "OTHER", "MY PAD" }));
    // The first save had corners off and the template applied since has it on, so this shows the
    // content was replaced and not just moved.
    EXPECT_TRUE (engine->userTemplates().back().corners);
}

TEST_F (TemplateFile, AnEmptyNameSavesNothing)
{
    const auto before = engine->templateName();
    // Nothing is left after trimming, so the save stops before it touches the file or the pad's
    // name.
    EXPECT_EQ (engine->saveUserTemplate ("   "), Engine::FileResult::skipped);
    EXPECT_FALSE (file().exists());
    EXPECT_EQ (engine->templateName(), before);
}

TEST_F (TemplateFile, DeletingRemovesEveryTemplateOfThatNameAndKeepsOtherWriters)
{
    // Written as a list because saveUserTemplate replaces an equal name and so could not produce
    // two entries called TWIN.
    ASSERT_EQ (engine->writeUserTemplates ({ sample ("A", false), sample ("TWIN", true), sample ("B", false), sample ("TWIN", false) }),
               Engine::FileResult::written);

    // Another instance adds one between this menu's reading and its deleting.
    auto list = engine->userTemplates();
    list.push_back (sample ("FROM ELSEWHERE", true));
    // Goes past the engine. A delete that worked from an earlier reading would drop FROM
    // ELSEWHERE, so the engine has to read the file again before it writes.
    ASSERT_TRUE (vuro::pad::writeTemplateFile (file(), list));

    EXPECT_EQ (engine->deleteUserTemplate ("TWIN"), Engine::FileResult::written);
    EXPECT_EQ (names(), (std::vector<juce::String> { "A", "B", "FROM ELSEWHERE" }));

    EXPECT_EQ (engine->deleteUserTemplate ("twin"), Engine::FileResult::written);   // exact names only
    EXPECT_EQ (names().size(), 3u);
}

TEST_F (TemplateFile, AMissingOrZeroByteFileIsStartedAfresh)
{
    // With no file there is nothing to remove, yet the delete still writes, which leaves a valid
    // file holding no templates.
    EXPECT_EQ (engine->deleteUserTemplate ("NOTHING"), Engine::FileResult::written);
    EXPECT_TRUE (file().existsAsFile());
    EXPECT_TRUE (engine->userTemplates().empty());

    // Zero bytes is a state of its own, empty, and the next save simply fills the file. A file of
    // blanks only is refused instead, as a later test shows.
    ASSERT_TRUE (file().replaceWithText (""));
    EXPECT_EQ (vuro::pad::readTemplateFile (file()).state, vuro::pad::TemplateFileContent::State::empty);
    EXPECT_EQ (engine->saveUserTemplate ("FIRST"), Engine::FileResult::written);
    EXPECT_EQ (names(), (std::vector<juce::String> { "FIRST" }));
}

TEST_F (TemplateFile, AFailedWriteIsReportedAndThePadNamesNothing)
{
    // A plain file where the folder should be: the folder cannot be made.
    ASSERT_TRUE (file().getParentDirectory().getParentDirectory().createDirectory());
    ASSERT_TRUE (file().getParentDirectory().replaceWithText ("not a folder"));

    EXPECT_EQ (engine->saveUserTemplate ("MINE"), Engine::FileResult::writeFailed);
    // The name changes only after a successful write, so the pad still shows the template it
    // started with.
    EXPECT_EQ (engine->templateName(), "THE MELT");
    EXPECT_EQ (engine->deleteUserTemplate ("MINE"), Engine::FileResult::writeFailed);
    EXPECT_EQ (engine->writeUserTemplates ({}), Engine::FileResult::writeFailed);
    // The plain file in the way is neither removed nor changed to make room for the folder.
    EXPECT_EQ (file().getParentDirectory().loadFileAsString(), "not a folder");
}

TEST_F (TemplateFile, ARefusedFileIsSetAsideWholeBeforeANewOneIsWritten)
{
    // The exact UTF-8 bytes without a closing zero, so files set aside can be compared byte for
    // byte.
    auto bytesOf = [] (const juce::String& text) { return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()); };

    juce::MemoryBlock junk (4096);
    // A fixed seed gives the same junk on each run, so a failure can be repeated.
    juce::Random random (7);
    for (size_t i = 0; i < junk.getSize(); ++i)
        junk[i] = (char) random.nextInt (256);
    // A well-formed file of real templates, just over the size the program reads.
    juce::MemoryOutputStream big;
    big << "<PADTEMPLATES>";
    // Serialised without its XML header, since a declaration in the middle of the document would
    // make it malformed and spoil the point of this case.
    const auto one = vuro::pad::templatesToXml ({ sample ("BIG", false) })->getChildElement (0)->toString (juce::XmlElement::TextFormat().withoutHeader());
    // Stops at the first template past the limit, so the file is over by at most one entry and the
    // closing tag.
    while (big.getDataSize() <= vuro::pad::kMaxTemplateFileBytes)
        big << one;
    big << "</PADTEMPLATES>";

    // The bytes stay in the table because the loop after this one compares each file set aside
    // with its case. It pairs them by index, so each case must add exactly one entry to asides, in
    // order.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "doctype", bytesOf ("<?xml version=\"1.0\"?><!DOCTYPE PADTEMPLATES SYSTEM \"/dev/zero\"><PADTEMPLATES><TEMPLATE name=\"A\"/></PADTEMPLATES>") },
        { "entity bomb", bytesOf ("<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                                  "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]><PADTEMPLATES><TEMPLATE name=\"&lol3;\"/></PADTEMPLATES>") },
        { "huge", bytesOf (big.toString()) },
        { "more templates than a file may hold",
          bytesOf ("<PADTEMPLATES>" + juce::String::repeatedString ("<T/>", vuro::pad::kMaxTemplates + 1) + "</PADTEMPLATES>") },
        { "cut short", bytesOf ("<PADTEMPLATES><TEMPLATE name=\"A\"/><TEMPL") },
        { "a stylesheet line", bytesOf ("<?xml-stylesheet href=\"a.xsl\"?><PADTEMPLATES><TEMPLATE name=\"A\"/></PADTEMPLATES>") },
        { "blanks only", bytesOf ("  \n") },
        { "binary junk", junk },
    };

    // Nothing has been written yet in this test, so the folder has to be made before a file can be
    // planted in it.
    ASSERT_TRUE (file().getParentDirectory().createDirectory());
    juce::Array<juce::File> asides;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (file().replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        // The menu's reading moves the file aside whole, never over an earlier one.
        const auto content = engine->readUserTemplates();
        EXPECT_TRUE (content.templates.empty());
        // The path is free once the refused file has moved, and that is what makes writing there
        // acceptable.
        EXPECT_TRUE (content.safeToReplace());
        EXPECT_FALSE (file().exists());
        ASSERT_TRUE (content.setAside.existsAsFile());
        EXPECT_TRUE (content.setAside.getFileName().startsWith ("Pad Templates.xml.refused")) << content.setAside.getFileName();
        EXPECT_FALSE (asides.contains (content.setAside));
        asides.add (content.setAside);

        // A save then starts a new file.
        EXPECT_EQ (engine->saveUserTemplate ("MINE"), Engine::FileResult::written);
        EXPECT_EQ (names(), (std::vector<juce::String> { "MINE" }));
    }
    // Compared only after all the cases have run, so a later move that overwrote an earlier file
    // would be caught here.
    for (int i = 0; i < asides.size(); ++i)
    {
        juce::MemoryBlock kept;
        ASSERT_TRUE (asides[i].loadFileAsData (kept));
        EXPECT_TRUE (kept == cases[i].bytes) << cases[i].what;
    }

    // Refused on the save's own reading: the save goes ahead and says where the file went.
    ASSERT_TRUE (file().replaceWithText ("<PADTEMPLATES><TEMPL"));
    // The result compares like a plain FileResult and also carries the file that was moved aside,
    // so a caller can tell the user where it went.
    const auto change = engine->saveUserTemplate ("AFTER");
    EXPECT_EQ (change, Engine::FileResult::written);
    EXPECT_EQ (change.setAside.loadFileAsString(), "<PADTEMPLATES><TEMPL");
    EXPECT_EQ (names(), (std::vector<juce::String> { "AFTER" }));

    // Not a regular file at all: a FIFO (opening it would block) goes aside too.
    ASSERT_TRUE (file().deleteFile());
    ASSERT_EQ (mkfifo (file().getFullPathName().toRawUTF8(), 0600), 0);
    const auto fifo = engine->saveUserTemplate ("MINE");
    EXPECT_EQ (fifo, Engine::FileResult::written);
    // What was moved is still the FIFO, while the path itself now holds a regular file.
    EXPECT_FALSE (vuro::files::isRegularFile (fifo.setAside));
    EXPECT_TRUE (vuro::files::isRegularFile (file()));
}

TEST_F (TemplateFile, AFileThatCannotBeSetAsideIsNeverWrittenOver)
{
    // A folder where the file should be cannot go aside: nothing writes over it.
    ASSERT_TRUE (file().createDirectory());
    const auto name = engine->templateName();
    // The unreadable state tells callers to keep off the path: the save, the delete and the write
    // below all pass it on and change nothing.
    EXPECT_EQ (engine->readUserTemplates().state, vuro::pad::TemplateFileContent::State::unreadable);
    EXPECT_TRUE (engine->userTemplates().empty());
    EXPECT_EQ (engine->saveUserTemplate ("MINE"), Engine::FileResult::unreadable);
    EXPECT_EQ (engine->deleteUserTemplate ("A"), Engine::FileResult::unreadable);
    // Needs nothing from the old content, yet still has to look at what is there before it
    // replaces it.
    EXPECT_EQ (engine->writeUserTemplates ({ sample ("X", false) }), Engine::FileResult::unreadable);
    EXPECT_EQ (engine->templateName(), name);
    EXPECT_TRUE (file().isDirectory());
}

TEST_F (TemplateFile, ASaveThatWouldPassTheReadCapIsRefusedAndTheFileKept)
{
    // Being refused quickly is part of the test, so the saves run under a limit of 60 seconds.
    const vt::test::Watchdog watchdog ("template saves", std::chrono::seconds (60));
    const auto before = realistic (100);
    ASSERT_EQ (engine->writeUserTemplates (before), Engine::FileResult::written);
    // Kept as text so the check below shows the file itself is unchanged, not merely that it still
    // reads as an equal list.
    const auto bytes = file().loadFileAsString();

    // 6,277 realistic templates pass 1 MiB; 50,000 take far more, and as many entries as no
    // file may hold. Each is refused, quickly, and the templates saved before stay readable.
    for (const int count : { 6277, 50000 })
    {
        SCOPED_TRACE (count);
        EXPECT_EQ (engine->writeUserTemplates (realistic (count)), Engine::FileResult::tooLarge);
        EXPECT_EQ (file().loadFileAsString(), bytes);
        EXPECT_EQ (engine->userTemplates(), before);
    }
}

TEST_F (TemplateFile, AsManyTemplatesAsAFileMayHoldAreReadAndWrittenBack)
{
    const vt::test::Watchdog watchdog ("the most templates", std::chrono::seconds (60));
    // Default templates have only empty strings, but each is still written with all fourteen
    // attributes.
    std::vector<Template> most ((size_t) vuro::pad::kMaxTemplates);
    ASSERT_EQ (vuro::pad::writeTemplateFile (file(), most), vuro::xml::Outcome::written);
    // The two limits have to agree: a list of kMaxTemplates must fit in kMaxTemplateFileBytes, or
    // the count could never be reached through the writer.
    EXPECT_LE ((juce::int64) file().getSize(), (juce::int64) vuro::pad::kMaxTemplateFileBytes);
    EXPECT_EQ (engine->userTemplates().size(), most.size());

    // A file of as many of the shortest templates, written by hand, can lose one.
    ASSERT_TRUE (file().replaceWithText ("<PADTEMPLATES>" + juce::String::repeatedString ("<T/>", vuro::pad::kMaxTemplates) + "</PADTEMPLATES>"));
    // No name matches, so the count stays the same. The rewrite turns each four-byte element into
    // one with fourteen attributes, and that longer file must still be within the byte limit.
    EXPECT_EQ (engine->deleteUserTemplate ("NONE SUCH"), Engine::FileResult::written);
    EXPECT_EQ (engine->userTemplates().size(), most.size());
}

TEST_F (TemplateFile, AFileWithOtherTagsIsReadAndKeptWhenSaving)
{
    ASSERT_TRUE (file().getParentDirectory().createDirectory());
    ASSERT_TRUE (file().replaceWithText ("<MINE><PRESET name=\"OLD\" corners=\"yes\" c0=\"bits\"/></MINE>"));
    EXPECT_EQ (names(), (std::vector<juce::String> { "OLD" }));
    // The save reads the file first and appends to what it found. Had the unfamiliar tags been
    // refused, OLD would have been set aside and the list below would hold one entry.
    EXPECT_EQ (engine->saveUserTemplate ("NEW"), Engine::FileResult::written);
    const auto list = engine->userTemplates();
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[0].name, "OLD");
    EXPECT_TRUE (list[0].corners);
    EXPECT_EQ (list[0].c[0], "bits");
}
} // namespace
