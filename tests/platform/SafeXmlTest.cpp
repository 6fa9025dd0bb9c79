#include "platform/ByteText.h"
#include "platform/RegularFile.h"
#include "platform/SafeXml.h"
#include "platform/XmlWriter.h"

#include "support/TempFolder.h"
#include "support/Watchdog.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using vt::test::TempFolder;

// Built as std::string: juce::String grows by exactly what each append needs.

/** <A a0="0" a1="1" .../>: one element with `count` attributes of distinct names. */
juce::String elementWithAttributes (int count)
{
    std::string text ("<A");
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";
    return juce::String (text + "/>");
}

/** <A><e1/><e2/>...</A>: `count` elements in all, named alike or each its own way. */
juce::String elements (int count, bool distinctNames)
{
    std::string text ("<A>");
    for (int i = 1; i < count; ++i)
        text += distinctNames ? "<e" + std::to_string (i) + "/>" : "<e/>";
    return juce::String (text + "</A>");
}

TEST (SafeXml, ParsesOrdinaryXml)
{
    auto xml = vuro::xml::parse ("<?xml version=\"1.0\"?><ROOT a=\"1 &amp; 2\"><CHILD/></ROOT>");
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("ROOT"));
    EXPECT_EQ (xml->getStringAttribute ("a"), "1 & 2");
    EXPECT_NE (xml->getChildByName ("CHILD"), nullptr);
}

TEST (SafeXml, RefusesHostileOrBrokenTexts)
{
    const juce::String bomb = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                              "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                              "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]><ROOT a=\"&lol3;\"/>";
    const juce::String cases[] = {
        bomb,
        "<!DOCTYPE ROOT SYSTEM \"/dev/zero\"><ROOT/>",
        "<!doctype root><ROOT/>",
        "<ROOT><!ENTITY x \"y\"></ROOT>",
        "<ROOT a=\"<\"><!EnTiTy x \"y\"></ROOT>",
        "<ROOT/><!DocType",
        "<?xml-stylesheet href=\"a.xsl\"?><ROOT/>",
        "<ROOT><?p?></ROOT>",
        "<ROOT/><?p?>",
        "<ROOT>&undefined;</ROOT>",
        "<ROOT a=\"1\" a=\"2\"/>",
        "<ROOT/><ROOT/>",
        "<ROOT>",
        "",
        "\x01\x02\x03 not xml at all",
    };
    for (const auto& text : cases)
        EXPECT_EQ (vuro::xml::parse (text), nullptr) << text;

    EXPECT_EQ (vuro::xml::parse ("<ROOT>" + juce::String::repeatedString ("x", 2000) + "</ROOT>", 1000), nullptr);
}

TEST (SafeXml, RefusesTextsNestedDeeperThanTheLimit)
{
    auto nested = [] (int depth, const juce::String& open, const juce::String& between = {})
    {
        return "<ROOT>" + juce::String::repeatedString (open + between, depth - 1) + juce::String::repeatedString ("</a>", depth - 1) + "</ROOT>";
    };

    // At the limit a text still parses; one level more, or a stack-breaking depth, is refused.
    const auto deepest = vuro::xml::parse (nested (vuro::xml::kMaxDepth, "<a q=\"&lt;e&gt;\">"));
    ASSERT_NE (deepest, nullptr);
    int depth = 1;
    for (auto* e = deepest.get(); (e = e->getChildByName ("a")) != nullptr;)
        ++depth;
    EXPECT_EQ (depth, vuro::xml::kMaxDepth);
    EXPECT_NE (vuro::xml::parse (nested (vuro::xml::kMaxDepth - 1, "<a>", "<g/>")), nullptr);
    EXPECT_EQ (vuro::xml::parse (nested (vuro::xml::kMaxDepth, "<a>", "<g/>")), nullptr);
    EXPECT_EQ (vuro::xml::parse (nested (vuro::xml::kMaxDepth + 1, "<a>")), nullptr);
    EXPECT_EQ (vuro::xml::parse ("<ROOT>" + juce::String::repeatedString ("<a>", 300000)), nullptr);

    // Width is no depth: self-closing elements, comments and CDATA side by side.
    const auto wide = "<ROOT>" + juce::String::repeatedString ("<a v='x>y' w=\"/>\"/><!-- <b> --><![CDATA[<c>]]>", 5000) + "</ROOT>";
    const auto parsed = vuro::xml::parse (wide);
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getNumChildElements(), 5000);
    EXPECT_EQ (parsed->getChildElement (4999)->getStringAttribute ("w"), "/>");
}

// Each of these once hung, crashed or froze JUCE's own XML parser; the gate in front of it did
// not stop them. They must be refused, quickly, on every road into the reader.
TEST (SafeXml, RefusesWhatOnceHungCrashedOrFrozeTheParser)
{
    const struct
    {
        const char* fault;
        juce::String text;
    } cases[] = {
        { "an endless loop on a processing instruction", "<A><?p?>x</A>" },
        { "a stack overflow past a stray quote", "<R><A b=\"\"\" x>" + juce::String::repeatedString ("<N>", 300000) },
        { "an over-read on a character reference cut short", "<A>&#x" },
        { "a freeze on distinct attribute names", elementWithAttributes (400000) },
        { "a freeze on distinct element names", elements (400000, true) },
    };

    TempFolder temp { "vt-xml" };
    for (const auto& c : cases)
    {
        const vt::test::Watchdog watchdog (c.fault, std::chrono::seconds (60));
        EXPECT_EQ (vuro::xml::parse (c.text), nullptr) << c.fault;

        juce::MemoryBlock block;
        const auto length = (juce::uint32) c.text.getNumBytesAsUTF8();
        block.append ("VC2!", 4);
        block.append (&length, 4);
        block.append (c.text.toRawUTF8(), length);
        block.append ("", 1);
        EXPECT_EQ (vuro::xml::parseBinary (block.getData(), block.getSize()), nullptr) << c.fault;

        const auto file = temp.child ("fault.xml");
        ASSERT_TRUE (file.replaceWithText (c.text));
        EXPECT_EQ (vuro::xml::readFile (file), nullptr) << c.fault;
    }
}

TEST (SafeXml, CapsDistinctNamesAndAttributesPerElement)
{
    // Names are counted over the whole text, elements and attributes together.
    auto withNames = [] (int names)
    {
        juce::String text ("<n0>");
        for (int i = 1; i < names; ++i)
            text << "<x n" << i << "=\"1\"/>";
        return text + "</n0>";
    };
    EXPECT_NE (vuro::xml::parse (withNames (vuro::xml::kMaxNames - 1)), nullptr);   // plus "x"
    EXPECT_EQ (vuro::xml::parse (withNames (vuro::xml::kMaxNames)), nullptr);

    const auto widest = vuro::xml::parse (elementWithAttributes (vuro::xml::kMaxAttributes));
    ASSERT_NE (widest, nullptr);
    EXPECT_EQ (widest->getNumAttributes(), vuro::xml::kMaxAttributes);
    EXPECT_EQ (widest->getIntAttribute ("a77"), 77);
    EXPECT_EQ (vuro::xml::parse (elementWithAttributes (vuro::xml::kMaxAttributes + 1)), nullptr);

    // Only attributes count: not the "=" of a values string, nor markup in comments or CDATA.
    juce::String values;
    for (int i = 0; i < 600; ++i)
        values << "r" << i << "=" << i << " ";
    const auto quoted = vuro::xml::parse ("<A><!-- " + elementWithAttributes (300) + " --><![CDATA[" + elementWithAttributes (300)
                                          + "]]><B values='" + values + "' other=\"'=\"/></A>");
    ASSERT_NE (quoted, nullptr);
    EXPECT_EQ (quoted->getChildByName ("B")->getStringAttribute ("values"), values);

    // Many attributes under few names are the program's own shape, and pass.
    std::string many ("<ROOT>");
    for (int i = 0; i < 20000; ++i)
        many += "<PARAM id=\"p" + std::to_string (i) + "\" value=\"" + std::to_string (i) + "\"/>";
    many += "</ROOT>";
    const auto params = vuro::xml::parse (juce::String (many));
    ASSERT_NE (params, nullptr);
    ASSERT_EQ (params->getNumChildElements(), 20000);
    EXPECT_EQ (params->getChildElement (12345)->getStringAttribute ("id"), "p12345");
}

TEST (SafeXml, CapsTheNumberOfElements)
{
    const auto most = vuro::xml::parse (elements (vuro::xml::kMaxElements, false));
    ASSERT_NE (most, nullptr);
    EXPECT_EQ (most->getNumChildElements(), vuro::xml::kMaxElements - 1);
    EXPECT_EQ (vuro::xml::parse (elements (vuro::xml::kMaxElements + 1, false)), nullptr);
}

TEST (SafeXml, KeepsElementsAndAttributesButNoTextNorBinaryProperties)
{
    const auto xml = vuro::xml::parse (juce::String::fromUTF8 ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                       "<!-- a comment -->\r\n"
                                       "<ROOT a=\"&lt;&#x41;&#66;&quot;&apos;&gt;\" base64:blob=\"-1.AAAA\">"
                                       "text<![CDATA[more]]><ONE/>between<TWO b=\"\xc3\xb1\"/>"
                                       "</ROOT>\r\n<!-- trailing -->"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("a"), "<AB\"'>");
    EXPECT_FALSE (xml->hasAttribute ("base64:blob"));
    EXPECT_EQ (xml->getNumAttributes(), 1);
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "ONE");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("b"), juce::String::fromUTF8 ("\xc3\xb1"));

    // The tree conversion would have decoded the dropped attribute into a block of (size_t) -1
    // bytes.
    const auto tree = juce::ValueTree::fromXml (*xml);
    EXPECT_EQ (tree.getNumProperties(), 1);
}

TEST (SafeXml, ReadsFilesInTheEncodingTheyDeclareOrMark)
{
    TempFolder temp { "vt-xml" };

    // UTF-16 with a byte order mark, as some editors save.
    const auto utf16 = temp.child ("utf16.xml");
    {
        juce::FileOutputStream out (utf16);
        ASSERT_TRUE (out.openedOk());
        out.writeText ("<MIDI_MAP><LINK channel=\"2\" param=\"cutoff\"/></MIDI_MAP>", true, true, nullptr);
    }
    const auto wide = vuro::xml::readFile (utf16);
    ASSERT_NE (wide, nullptr);
    EXPECT_EQ (wide->getChildByName ("LINK")->getStringAttribute ("param"), "cutoff");

    // The limits hold in UTF-16 too.
    const auto wideOverfull = temp.child ("overfull.xml");
    {
        juce::FileOutputStream out (wideOverfull);
        ASSERT_TRUE (out.openedOk());
        out.writeText (elementWithAttributes (vuro::xml::kMaxAttributes + 1), true, true, nullptr);
    }
    EXPECT_EQ (vuro::xml::readFile (wideOverfull), nullptr);

    // Latin-1, declared.
    const auto latin = temp.child ("latin.xml");
    const char bytes[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A n=\"\xf1\"/>";
    ASSERT_TRUE (latin.replaceWithData (bytes, sizeof (bytes) - 1));
    const auto read = vuro::xml::readFile (latin);
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getStringAttribute ("n"), juce::String::fromUTF8 ("\xc3\xb1"));
}

TEST (SafeXml, ReadsOnlyRegularFilesWithinTheCap)
{
    TempFolder temp { "vt-xml" };
    const auto good = temp.child ("good.xml");
    ASSERT_TRUE (good.replaceWithText ("<ROOT v=\"3\"/>"));
    auto xml = vuro::xml::readFile (good);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("v"), 3);

    EXPECT_EQ (vuro::xml::readFile (good, 5), nullptr);   // over the cap
    EXPECT_EQ (vuro::xml::readFile (temp.folder()), nullptr);  // a folder
    EXPECT_EQ (vuro::xml::readFile (temp.child ("missing.xml")), nullptr);

    // A FIFO must be refused without opening it (opening would block).
    const auto fifo = temp.child ("fifo.xml");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (vuro::files::isRegularFile (fifo));
    EXPECT_EQ (vuro::xml::readFile (fifo), nullptr);
}

TEST (SafeXml, BinaryWrapperRoundTripsAndChecksItsLength)
{
    juce::XmlElement root ("VURO_TORVELLA");
    root.setAttribute ("version", "0.2.3");
    root.createNewChildElement ("RACK")->setAttribute ("x", 1.5);

    juce::MemoryBlock block;
    vuro::xml::toBinary (root, block);
    auto back = vuro::xml::parseBinary (block.getData(), block.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->isEquivalentTo (&root, false));

    // Truncated, wrong magic, absurd length: nothing, and no read past the block.
    EXPECT_EQ (vuro::xml::parseBinary (block.getData(), 8), nullptr);
    EXPECT_EQ (vuro::xml::parseBinary (block.getData(), block.getSize() / 2), nullptr);
    juce::MemoryBlock bad (block);
    static_cast<char*> (bad.getData())[0] ^= 1;
    EXPECT_EQ (vuro::xml::parseBinary (bad.getData(), bad.getSize()), nullptr);
    juce::MemoryBlock huge (block);
    static_cast<juce::uint32*> (huge.getData())[1] = 0xffffffffu;
    EXPECT_EQ (vuro::xml::parseBinary (huge.getData(), huge.getSize()), nullptr);
}

TEST (SafeXml, ABlockLongerThanItsLengthIsReadAndKeptOnlyToItsLength)
{
    // A block a megabyte longer than its length field says: the text of that length is read,
    // and only 8 + length + 1 bytes are what a copy of the state keeps.
    juce::MemoryBlock block;
    ASSERT_TRUE (vuro::xml::toBinary (juce::XmlElement ("VURO_TORVELLA"), block));
    const auto used = block.getSize();
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (block.getData(), 4));
    EXPECT_EQ (used, 8 + length + 1);

    auto longer = block;
    longer.setSize (used + (1 << 20), true);
    std::memset (static_cast<char*> (longer.getData()) + used, '<', 1 << 20);
    const auto read = vuro::xml::parseBinary (longer.getData(), longer.getSize());
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (read->hasTagName ("VURO_TORVELLA"));

    EXPECT_EQ (vuro::xml::binaryExtent (longer.getData(), longer.getSize()), used);
    EXPECT_EQ (vuro::xml::binaryExtent (block.getData(), block.getSize()), used);
    EXPECT_EQ (vuro::xml::binaryExtent (block.getData(), used - 1), used - 1) << "no zero after the text";
    EXPECT_EQ (vuro::xml::binaryExtent (block.getData(), 8), 0u);
    EXPECT_EQ (vuro::xml::binaryExtent ("not the wrapper at all", 22), 0u);
    EXPECT_EQ (vuro::xml::binaryExtent (nullptr, 100), 0u);
}

TEST (SafeXml, BinaryWrapperRefusesTextThatIsNotUtf8)
{
    // Broken sequences inside an attribute value: a lead byte without its continuation, a
    // stray continuation byte, a lead byte promising more bytes than the text holds, a code
    // point past U+10FFFF. Well-formed text beyond ASCII still passes.
    const char* const broken[] = { "<A v=\"\xc3\x28\"/>", "<A v=\"\x80\"/>", "<A v=\"\xf0\x9f\x98\"/>",
                                   "<A v=\"\xf4\x90\x80\x80\"/>", "<A v=\"\xff\"/>" };

    auto wrap = [] (const char* text)
    {
        juce::MemoryBlock block;
        const auto length = (juce::uint32) std::strlen (text);
        block.append ("VC2!", 4);
        const auto le = juce::ByteOrder::swapIfBigEndian (length);
        block.append (&le, 4);
        block.append (text, length);
        block.append ("", 1);
        return block;
    };

    for (const auto* text : broken)
    {
        const auto block = wrap (text);
        EXPECT_EQ (vuro::xml::parseBinary (block.getData(), block.getSize()), nullptr) << text;
    }

    const auto good = wrap ("<A v=\"\xc3\x91\xe2\x88\x9e\"/>");
    const auto element = vuro::xml::parseBinary (good.getData(), good.getSize());
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("v"), juce::String::fromUTF8 ("\xc3\x91\xe2\x88\x9e"));
}

TEST (SafeXml, AtomicWriteReplacesOnlyWhenComplete)
{
    TempFolder temp { "vt-xml" };
    const auto file = temp.child ("sub").getChildFile ("map.xml");
    juce::XmlElement root ("MIDI_MAP");
    ASSERT_TRUE (vuro::xml::writeFile (file, root));
    ASSERT_NE (vuro::xml::readFile (file), nullptr);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);

    // A folder standing where the file should go: the write fails and says so.
    const auto blocked = temp.child ("blocked.xml");
    ASSERT_TRUE (blocked.createDirectory());
    EXPECT_FALSE (vuro::xml::writeFile (blocked, root));
    EXPECT_TRUE (blocked.isDirectory());

    // A parent that cannot be created.
    const auto plain = temp.child ("plain");
    ASSERT_TRUE (plain.replaceWithText ("x"));
    EXPECT_FALSE (vuro::xml::writeFile (plain.getChildFile ("inside.xml"), root));
}

TEST (SafeXml, WritingThroughASymbolicLinkKeepsTheLinkAndUpdatesItsTarget)
{
    // A settings file kept with the user's dotfiles and linked into place was replaced by a
    // regular file at the first save, and the dotfiles' copy stopped being updated.
    TempFolder temp { "vt-link" };
    const auto dotfiles = temp.child ("dotfiles");
    const auto config = temp.child ("config");
    ASSERT_TRUE (dotfiles.createDirectory() && config.createDirectory());
    const auto target = dotfiles.getChildFile ("VURO TORVELLA.settings");

    const struct
    {
        const char* why;
        juce::String linkText;   // as the link holds it
        bool targetExists;
    } cases[] = {
        { "an absolute link", target.getFullPathName(), true },
        { "a relative link", "../dotfiles/VURO TORVELLA.settings", true },
        { "a link to nowhere yet", target.getFullPathName(), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        target.deleteFile();
        if (c.targetExists)
        {
            ASSERT_TRUE (target.replaceWithText ("<PROPERTIES/>"));
        }
        const auto link = config.getChildFile ("VURO TORVELLA.settings");
        link.deleteFile();
        ASSERT_EQ (symlink (c.linkText.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

        juce::XmlElement root ("PROPERTIES");
        root.createNewChildElement ("VALUE")->setAttribute ("name", c.why);
        ASSERT_TRUE (vuro::xml::writeFile (link, root));

        EXPECT_TRUE (link.isSymbolicLink());
        const auto read = vuro::xml::readFile (target);
        ASSERT_NE (read, nullptr);
        EXPECT_TRUE (read->isEquivalentTo (&root, false));
        EXPECT_EQ (config.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 1);
        EXPECT_EQ (dotfiles.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file left";
    }

    // A link to a link: the last one's target is updated, both links stay.
    const auto first = config.getChildFile ("first.settings"), second = config.getChildFile ("second.settings");
    ASSERT_EQ (symlink ("second.settings", first.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (target.getFullPathName().toRawUTF8(), second.getFullPathName().toRawUTF8()), 0);
    juce::XmlElement chained ("CHAINED");
    ASSERT_TRUE (vuro::xml::writeFile (first, chained));
    EXPECT_TRUE (first.isSymbolicLink() && second.isSymbolicLink());
    EXPECT_NE (vuro::xml::readFile (target), nullptr);
    EXPECT_TRUE (vuro::xml::readFile (target)->hasTagName ("CHAINED"));

    // Links that go round in a loop: the write fails and says so, and both links stay.
    const auto a = config.getChildFile ("a.settings"), b = config.getChildFile ("b.settings");
    ASSERT_EQ (symlink ("b.settings", a.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("a.settings", b.getFullPathName().toRawUTF8()), 0);
    EXPECT_FALSE (vuro::xml::writeFile (a, chained));
    EXPECT_TRUE (a.isSymbolicLink() && b.isSymbolicLink());
}

/** Every entry of `folder`, by the system's bytes (JUCE's listing may cut a name it cannot hold). */
std::vector<std::string> entriesOf (const juce::File& folder)
{
    std::vector<std::string> names;
    if (auto* dir = ::opendir (folder.getFullPathName().toRawUTF8()))
    {
        while (const auto* entry = ::readdir (dir))
            if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                names.emplace_back (entry->d_name);
        ::closedir (dir);
    }
    std::sort (names.begin(), names.end());
    return names;
}

TEST (SafeXml, WritingThroughALinkToANameJuceCannotHoldIsRefused)
{
    // A link's target is any bytes. One ending in the lead byte 0xFF announces more bytes than
    // are left, and JUCE's step forward would pass the end of the path made of it: the write
    // fails and says so, and the link and the file it names stay as they were.
    TempFolder temp { "vt-link-bytes" };
    const auto folder = temp.child ("config");
    ASSERT_TRUE (folder.createDirectory());
    const std::string folderPath = folder.getFullPathName().toStdString();
    const std::string targetName = "VURO TORVELLA.settings\xFF";
    const std::string targetPath = folderPath + "/" + targetName;
    const std::string linkPath = folderPath + "/VURO TORVELLA.settings";
    ASSERT_FALSE (vuro::text::juceHoldsSafely (targetName.c_str()));

    // Removed by their bytes, not left to a listing by JUCE.
    struct Remover
    {
        std::string a, b;
        ~Remover() { ::unlink (a.c_str()), ::unlink (b.c_str()); }
    } remover { linkPath, targetPath };

    const std::string old = "<PROPERTIES/>";
    {
        std::unique_ptr<std::FILE, int (*) (std::FILE*)> out (std::fopen (targetPath.c_str(), "wb"), &std::fclose);
        ASSERT_NE (out, nullptr);
        ASSERT_EQ (std::fwrite (old.data(), 1, old.size(), out.get()), old.size());
    }

    for (const auto& linkText : { targetName, targetPath })
    {
        SCOPED_TRACE (linkText);
        ::unlink (linkPath.c_str());
        ASSERT_EQ (symlink (linkText.c_str(), linkPath.c_str()), 0);

        const auto link = folder.getChildFile ("VURO TORVELLA.settings");
        juce::XmlElement root ("PROPERTIES");
        root.createNewChildElement ("VALUE")->setAttribute ("name", "new");
        EXPECT_TRUE (vuro::xml::writeFile (link, root) == vuro::xml::Outcome::failed);
        EXPECT_FALSE (vuro::xml::writeBytesAtomically (link, "x", 1));

        char held[PATH_MAX];
        const auto length = ::readlink (linkPath.c_str(), held, sizeof (held));
        ASSERT_GT (length, 0);
        EXPECT_EQ (std::string (held, (size_t) length), linkText) << "the link stays as it was";

        juce::MemoryBlock bytes;
        ASSERT_TRUE (vuro::files::RegularFile (targetPath).readWhole (1024, bytes));
        EXPECT_EQ (bytes.toString().toStdString(), old) << "the file it names stays as it was";
        EXPECT_EQ (entriesOf (folder), (std::vector<std::string> { "VURO TORVELLA.settings", targetName }))
            << "nothing else made beside them";
    }
}
} // namespace

TEST (SafeXml, WordsLikeTheDeclarationsElsewhereAreNoDeclaration)
{
    const juce::String cases[] = {
        "<ROOT a=\"DOCTYPE ENTITY\">&lt;!DOCTYPE</ROOT>",
        "<ROOT><!-- no ENTITY here --></ROOT>",
        "<ROOT><!-- <!ENTITIES --><DOCTYPE/></ROOT>",
    };
    for (const auto& text : cases)
        EXPECT_NE (vuro::xml::parse (text), nullptr) << text;
}
