#include "platform/SafeXml.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

namespace
{
using vt::test::TempFolder;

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
        "<ROOT>",
        "",
        "\x01\x02\x03 not xml at all",
    };
    for (const auto& text : cases)
        EXPECT_EQ (vuro::xml::parse (text), nullptr) << text;

    EXPECT_EQ (vuro::xml::parse ("<ROOT>" + juce::String::repeatedString ("x", 2000) + "</ROOT>", 1000), nullptr);
}

TEST (SafeXml, RefusesTextsNestedDeeperThanTheParserCanFollow)
{
    auto nested = [] (int depth, const juce::String& open, const juce::String& between = {})
    {
        return "<ROOT>" + juce::String::repeatedString (open + between, depth - 1) + juce::String::repeatedString ("</a>", depth - 1) + "</ROOT>";
    };

    // At the limit a text still parses; one level more, or a stack-breaking depth, is refused.
    EXPECT_NE (vuro::xml::parse (nested (vuro::xml::kMaxDepth, "<a>")), nullptr);
    EXPECT_EQ (vuro::xml::parse (nested (vuro::xml::kMaxDepth + 1, "<a>")), nullptr);
    EXPECT_EQ (vuro::xml::parse ("<ROOT>" + juce::String::repeatedString ("<a>", 300000)), nullptr);

    // Markup that only looks like opening tags does not count: quoted '>' and "/>" in attribute
    // values, self-closing elements, comments, CDATA and processing instructions.
    const auto wide = "<ROOT>" + juce::String::repeatedString ("<a v='x>y' w=\"/>\"/><!-- <b> --><![CDATA[<c>]]><?pi <d>?>", 5000) + "</ROOT>";
    EXPECT_NE (vuro::xml::parse (wide), nullptr);
    EXPECT_NE (vuro::xml::parse (nested (vuro::xml::kMaxDepth, "<a q=\"<e><f>\">", "<g/>")), nullptr);

    // Closing tags the parser would not have opened cannot buy depth back.
    EXPECT_EQ (vuro::xml::parse ("<ROOT>" + juce::String::repeatedString ("</x>", 1000) + juce::String::repeatedString ("<a>", 1000)), nullptr);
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
    EXPECT_FALSE (vuro::xml::isRegularFile (fifo));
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
