/*
 * Checks the XML writer against two references: JUCE's own output for plain documents, and the
 * reader that has to take back what was written. Trees built in memory go through textOf to a
 * string and through readBack to a new tree, whose attributes are compared as bytes. A table of
 * documents at the limits and one past them holds writer and reader to the same verdict. The last
 * tests show that a refused write leaves the old file or memory block as it was.
 */
#include "platform/ByteText.h"
#include "platform/SafeXml.h"
#include "platform/XmlWriter.h"

#include "support/HardTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

// The one writer: what it writes, the reader takes and reads back byte for byte; what the
// reader would refuse, it never writes.
namespace
{
using vt::test::TempFolder;
using vt::test::bytesOf;
using vt::test::textOfBytes;
using vuro::xml::Layout;
using vuro::xml::Outcome;

// A refusal is recorded as a failure but does not stop the test: gtest's fatal ASSERT forms need a
// function returning void, so the caller goes on with whatever the string holds.
std::string textOf (const juce::XmlElement& xml, Layout layout, size_t maxBytes = vuro::xml::kMaxBytes)
{
    std::string text;
    EXPECT_TRUE (vuro::xml::toText (xml, layout, maxBytes, text));
    return text;
}

// Null when the reader refuses the text, so callers assert on the result before they look inside.
std::unique_ptr<juce::XmlElement> readBack (const std::string& text)
{
    return vuro::xml::parseBytes (text.data(), text.size());
}

TEST (XmlWriter, PlainDocumentsAreLaidOutAsJuceLaysThemOut)
{
    juce::XmlElement root ("ROOT");
    root.setAttribute ("presetName", "A plain name");
    root.setAttribute ("version", "0.2.3");
    auto* child = root.createNewChildElement ("CHILD");
    // Twelve attributes come to more than 200 characters, enough for JUCE's line layout to wrap
    // them. The values keep to letters, digits and blanks, which both writers leave unescaped;
    // otherwise the texts could not be equal.
    for (int i = 0; i < 12; ++i)
        child->setAttribute ("attribute" + juce::String (i), "value " + juce::String (i * 37));
    child->createNewChildElement ("GRANDCHILD")->setAttribute ("a", "1");
    child->createNewChildElement ("EMPTY");
    root.createNewChildElement ("LAST");

    EXPECT_EQ (textOf (root, Layout::lines), root.toString().toStdString());
    EXPECT_EQ (textOf (root, Layout::singleLine), root.toString (juce::XmlElement::TextFormat().singleLine()).toStdString());
}

TEST (XmlWriter, OnlyWhatXmlRequiresIsEscaped)
{
    juce::XmlElement root ("R");
    // The value stands in double quotes, so '"' needs a reference and "'" does not. Tab, line feed
    // and return need one too, since an XML parser turns them into blanks when they stand raw in
    // an attribute.
    root.setAttribute ("v", juce::CharPointer_UTF8 ("^'>~{}|!\xC3\xA9\xE6\x97\xA5 & < \" \t\n\r"));
    EXPECT_NE (textOf (root, Layout::singleLine).find ("v=\"^'>~{}|!\xC3\xA9\xE6\x97\xA5 &amp; &lt; &quot; &#9;&#10;&#13;\""),
               std::string::npos);

    // 3.4 MB of "^" are written as 3.4 MB, not five times as many.
    root.setAttribute ("v", juce::String::repeatedString ("^", 3400000));
    // The 100 bytes to spare cover the declaration and the element around the value; written as
    // "&#94;" the signs alone would take 17,000,000 bytes.
    EXPECT_LT (textOf (root, Layout::singleLine).size(), 3400100u);
}

TEST (XmlWriter, EveryTextComesBackAsItsBytesFromValidUtf8)
{
    for (const auto& text : vt::test::hardTexts())
    {
        juce::XmlElement root ("R");
        root.setAttribute ("v", text);
        for (const auto layout : { Layout::lines, Layout::singleLine })
        {
            const auto written = textOf (root, layout);
            const auto back = readBack (written);
            ASSERT_NE (back, nullptr) << written;
            // Bytes are compared rather than juce::Strings, so the result does not depend on how
            // JUCE decodes malformed UTF-8.
            EXPECT_EQ (bytesOf (back->getStringAttribute ("v")), bytesOf (text));
        }
    }

    // A byte that is not UTF-8 is written as U+EF00 + the byte.
    juce::XmlElement latin ("R");
    latin.setAttribute ("v", textOfBytes ("Se\xF1or.to"));
    // 0xF1 becomes U+EFF1, which is EE BF B1 in UTF-8.
    EXPECT_NE (textOf (latin, Layout::singleLine).find ("v=\"Se\xEE\xBF\xB1or.to\""), std::string::npos);
}

// The number of bytes after a lead byte decides the case: 0xF1 announces three more. "Se\xF1or"
// has only two left, so its byte stays a private character, while "Se\xF1or.to" in the binary test
// has enough and gets its byte back.
TEST (XmlWriter, BytesJuceCannotHoldComeBackAsTheCharactersTheyWereWrittenAs)
{
    // A lone byte 0x80..0xBF (0xAF would read as '/'), overlong forms, a byte read as 0, a lead
    // byte announcing more bytes than are left: JUCE would write or walk past the end of
    // these. They stay private characters, valid UTF-8.
    for (const char* bytes : { "\x80", "a\xAF" "b", "\xBF", "\xC0\xAF", "\xE0\x80\xAF", "\xC0 x", "\xF0\x9F x", "Se\xF1or", "x\xE2\x82" })
    {
        juce::XmlElement root ("R");
        root.setAttribute ("v", textOfBytes (bytes));
        const auto once = readBack (textOf (root, Layout::singleLine));
        ASSERT_NE (once, nullptr);
        const auto read = once->getStringAttribute ("v");
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (read.toRawUTF8(), (int) std::strlen (read.toRawUTF8())));
        EXPECT_TRUE (vuro::text::juceHoldsSafely (read.toRawUTF8()));

        // The second round starts from what the first one read, not from the original bytes: the
        // private characters must now be stable, or a text would change at each save.
        const auto twice = readBack (textOf (*once, Layout::singleLine));
        ASSERT_NE (twice, nullptr);
        EXPECT_EQ (bytesOf (twice->getStringAttribute ("v")), bytesOf (read));
    }
}

TEST (XmlWriter, FilesJuceWroteReadTheSame)
{
    // JUCE wrote every character but letters, digits and a few signs as a reference.
    const auto text = juce::String (juce::CharPointer_UTF8 ("^ ` \xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xB9 & < > \" ' \t\n\r"));
    juce::XmlElement root ("R");
    root.setAttribute ("v", text);
    const auto juceText = root.toString().toStdString();
    // Guards the test itself: if JUCE wrote "^" plainly, the read below would prove nothing about
    // references.
    ASSERT_NE (juceText.find ("&#94;"), std::string::npos);

    const auto back = readBack (juceText);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (bytesOf (back->getStringAttribute ("v")), bytesOf (text));
}

TEST (XmlWriter, WhatTheReaderWouldRefuseIsNeverWritten)
{
    using vuro::xml::kMaxAttributes;
    using vuro::xml::kMaxDepth;
    using vuro::xml::kMaxElements;
    using vuro::xml::kMaxNames;

    // The root is level one, so the loop starts at 1: a depth of 3 makes two children below it.
    // Each parent owns its child.
    const auto nested = [] (int depth)
    {
        auto root = std::make_unique<juce::XmlElement> ("a");
        auto* e = root.get();
        for (int i = 1; i < depth; ++i)
            e = e->createNewChildElement ("a");
        return root;
    };
    // Children go in at the front because JUCE appends by walking the whole list, which would make
    // a large count quadratic. Two names serve all elements, so the limit on names stays out of
    // play.
    const auto flat = [] (int elements)
    {
        auto root = std::make_unique<juce::XmlElement> ("a");
        for (int i = 1; i < elements; ++i)
            root->prependChildElement (new juce::XmlElement ("b"));
        return root;
    };
    // The prefix chooses between attributes that are kept ("a") and those that are dropped
    // ("base64:a").
    const auto attributes = [] (int count, const char* prefix)
    {
        auto root = std::make_unique<juce::XmlElement> ("a");
        for (int i = 0; i < count; ++i)
            root->setAttribute (prefix + juce::String (i), "");
        return root;
    };
    const auto names = [] (int count)
    {
        // The root's name and one name an element.
        auto root = std::make_unique<juce::XmlElement> ("a");
        for (int i = 1; i < count; ++i)
            root->prependChildElement (new juce::XmlElement ("n" + juce::String (i)));
        return root;
    };
    // textOfBytes lets a name carry bytes that are not UTF-8; a null attribute leaves the element
    // without any.
    const auto named = [] (const char* tag, const char* attribute)
    {
        auto root = std::make_unique<juce::XmlElement> (textOfBytes (tag));
        if (attribute != nullptr)
            root->setAttribute (textOfBytes (attribute), "1");
        return root;
    };

    const struct
    {
        const char* what;
        // A function instead of a finished tree, so each large document is built at its turn and
        // freed before the next.
        std::function<std::unique_ptr<juce::XmlElement>()> make;
        // The verdict expected of the writer and of the reader alike.
        bool taken;
    } cases[] = {
        { "deepest", [&] { return nested (kMaxDepth); }, true },
        { "one level deeper", [&] { return nested (kMaxDepth + 1); }, false },
        { "most elements", [&] { return flat (kMaxElements); }, true },
        { "one element more", [&] { return flat (kMaxElements + 1); }, false },
        { "most attributes", [&] { return attributes (kMaxAttributes, "a"); }, true },
        { "one attribute more", [&] { return attributes (kMaxAttributes + 1, "a"); }, false },
        { "dropped attributes count as attributes", [&] { return attributes (kMaxAttributes + 1, "base64:a"); }, false },
        { "most names", [&] { return names (kMaxNames); }, true },
        { "one name more", [&] { return names (kMaxNames + 1); }, false },
        { "names of dropped attributes are not counted", [&] {
              auto root = names (kMaxNames);
              root->setAttribute ("base64:x", "AAAA");
              return root; }, true },
        { "a name with a blank", [&] { return named ("a b", nullptr); }, false },
        { "a name starting with a digit", [&] { return named ("1a", nullptr); }, false },
        { "an attribute name with a quote", [&] { return named ("a", "b\"c"); }, false },
        { "a name not UTF-8", [&] { return named ("a\xF1", nullptr); }, false },
        { "a name of letters beyond ASCII", [&] { return named ("\xC3\xA9t\xC3\xA9", "\xE6\x97\xA5"); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto xml = c.make();
        std::string text;
        const auto made = vuro::xml::toText (*xml, Layout::singleLine, vuro::xml::kMaxBytes, text);
        EXPECT_EQ ((bool) made, c.taken);
        if (made)
        {
            EXPECT_NE (readBack (text), nullptr);
        }

        // The reader's own verdict on the same document as JUCE writes it.
        const auto juceText = xml->toString (juce::XmlElement::TextFormat().singleLine());
        // JUCE writes the tree without applying these limits, so refused documents reach the
        // reader too. A limit changed on one side alone shows up here.
        EXPECT_EQ (vuro::xml::parse (juceText) != nullptr, c.taken);
    }
}

TEST (XmlWriter, ATextOverTheCapIsRefusedAndTheOldFileStays)
{
    TempFolder temp { "vt-writer" };
    const auto file = temp.child ("kept.xml");
    ASSERT_TRUE (file.replaceWithText ("old"));

    juce::XmlElement root ("R");
    root.setAttribute ("v", juce::String::repeatedString ("x", 100));
    // The exact length makes the cap's edge testable: size - 1 is refused, size itself is written
    // and read.
    const auto size = textOf (root, Layout::lines).size();

    EXPECT_EQ (vuro::xml::writeFile (file, root, size - 1), Outcome::refused);
    EXPECT_EQ (file.loadFileAsString(), "old");
    // The one entry is kept.xml.
    EXPECT_EQ (temp.folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no temporary file left";

    EXPECT_EQ (vuro::xml::writeFile (file, root, size), Outcome::written);
    EXPECT_EQ ((size_t) file.getSize(), size);
    EXPECT_NE (vuro::xml::readFile (file, size), nullptr);

    // A folder in the way: failed, not refused.
    EXPECT_EQ (vuro::xml::writeFile (temp.child ("kept.xml/inside.xml"), root), Outcome::failed);
}

TEST (XmlWriter, TheBinaryFormIsJucesAndIsRefusedPastTheCap)
{
    juce::XmlElement root ("R");
    root.setAttribute ("name", textOfBytes ("Se\xF1or.to"));
    juce::MemoryBlock block;
    ASSERT_TRUE (vuro::xml::toBinary (root, block));

    const auto text = textOf (root, Layout::singleLine);
    // Four bytes of mark, four of length, the text, then a closing zero. The length is
    // little-endian and leaves the zero out.
    ASSERT_EQ (block.getSize(), 8 + text.size() + 1);
    EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (block.getData(), 4)), (juce::uint32) text.size());
    EXPECT_EQ (std::memcmp (juce::addBytesToPointer (block.getData(), 8), text.data(), text.size()), 0);
    EXPECT_EQ (static_cast<const char*> (block.getData())[block.getSize() - 1], 0);

    const auto back = vuro::xml::parseBinary (block.getData(), block.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (bytesOf (back->getStringAttribute ("name")), "Se\xF1or.to");

    // A full copy, taken because the refused call gets the same block and must not clear or
    // shorten it.
    const auto before = block;
    EXPECT_EQ (vuro::xml::toBinary (root, block, text.size() - 1), Outcome::refused);
    EXPECT_TRUE (block == before);
}
} // namespace
