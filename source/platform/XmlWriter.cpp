#include "platform/XmlWriter.h"

#include "platform/ByteText.h"
#include "platform/XmlValues.h"

#include <climits>
#include <cstring>
#include <unordered_set>
#include <vector>

#include <unistd.h>

namespace vuro::xml
{
namespace
{
/** Most links followed in a row, as the system itself follows them (its ELOOP). */
constexpr int kMostLinks = 40;

/** The file a write to `file` replaces: `file` itself, or the file a symbolic link there leads
    to (relative links read from their own folder, links to links followed), so that the link
    stays and what it names is updated: a user who keeps the file in another folder and links to
    it keeps the link. A link to nowhere leads to the file it names, which the write makes. A
    default File when the links go round in a loop, or when a link names bytes JUCE cannot
    hold safely (platform/ByteText.h): the path made of them might not be the one it names. */
juce::File replacedBy (const juce::File& file)
{
    auto at = file;
    for (int hop = 0; hop <= kMostLinks; ++hop)
    {
        char target[PATH_MAX];
        const auto length = ::readlink (at.getFullPathName().toRawUTF8(), target, sizeof (target));
        if (length <= 0 || (size_t) length >= sizeof (target))
            return at;

        target[length] = 0;
        if (! text::juceHoldsSafely (target))
            return {};

        const auto named = text::fromBytes (target, target + length);
        at = named.startsWithChar ('/') ? juce::File (named) : at.getParentDirectory().getChildFile (named);
    }
    return {};
}

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr const char* kNewLine = "\r\n";
constexpr size_t kWrapColumn = 60;

/** Writes one document under the reader's limits, counting as the reader counts: elements,
    depth, attributes per element, and distinct names (those of attributes the reader drops
    left out). The walk keeps its open elements on a stack of its own, so no nesting a tree
    was given can exhaust the call stack before the depth limit refuses it. */
class TextMaker
{
public:
    TextMaker (Layout l, size_t cap, std::string& text)
        : lines (l == Layout::lines), maxBytes (cap), out (text)
    {
    }

    bool make (const juce::XmlElement& root)
    {
        out.clear();
        out += kDeclaration;
        out += lines ? "\r\n\r\n" : " ";

        if (root.isTextElement() || ! open (root, 0))
            return false;

        while (! stack.empty())
        {
            auto& frame = stack.back();
            const auto* child = nextElement (frame.next);
            if (child == nullptr)
            {
                close (frame);
                stack.pop_back();
                continue;
            }

            frame.next = child->getNextElement();
            const int indent = frame.indent + 2;
            newLine();
            if (! open (*child, indent))
                return false;
        }

        newLine();
        return fits();
    }

private:
    struct Frame
    {
        const juce::XmlElement* element;
        const juce::XmlElement* next;   // the next child to write
        int indent;
    };

    const bool lines;
    const size_t maxBytes;
    std::string& out;

    std::vector<Frame> stack;
    int elements = 0;
    // Names already looked at, by the address of their text (a name's copies share it), then
    // by the text itself.
    std::unordered_set<const char*> seenCounted, seenUncounted;
    std::unordered_set<std::string> checked, countedNames;

    bool fits() const noexcept { return out.size() <= maxBytes; }

    static const juce::XmlElement* nextElement (const juce::XmlElement* e) noexcept
    {
        while (e != nullptr && e->isTextElement())
            e = e->getNextElement();
        return e;
    }

    void newLine()
    {
        if (lines)
            out += kNewLine;
    }

    void spaces (int count)
    {
        if (lines)
            out.append ((size_t) count, ' ');
    }

    /** True when the reader takes `name` as the name of an element or attribute (parsed alone,
        it gives an element of exactly that name), and counting it, as the reader counts, leaves
        the text within kMaxNames. Each distinct name is parsed once. */
    bool takesName (const juce::String& name, bool counted)
    {
        const char* address = name.toRawUTF8();
        auto& seen = counted ? seenCounted : seenUncounted;
        if (seen.count (address) > 0)
            return true;

        const std::string key (address);
        if (checked.count (key) == 0)
        {
            const auto alone = parse ("<" + name + "/>");
            if (alone == nullptr || alone->getTagName() != name || alone->getNumAttributes() != 0)
                return false;
            checked.insert (key);
        }
        if (counted && countedNames.insert (key).second && (int) countedNames.size() > kMaxNames)
            return false;

        seen.insert (address);
        return true;
    }

    /** Writes the start of `e` (the whole of it when it has no child element) and, when it has
        children, puts it on the stack; false when the reader would refuse the text. */
    bool open (const juce::XmlElement& e, int indent)
    {
        const int attributes = e.getNumAttributes();
        if (++elements > kMaxElements || (int) stack.size() >= kMaxDepth || attributes > kMaxAttributes)
            return false;

        const auto& tag = e.getTagName();
        if (! takesName (tag, true))
            return false;

        spaces (indent);
        out += '<';
        out += tag.toRawUTF8();

        const int attributeIndent = indent + tag.length() + 1;
        size_t lineLength = 0;
        for (int i = 0; i < attributes; ++i)
        {
            const auto& name = e.getAttributeName (i);
            if (! takesName (name, ! name.startsWith ("base64:")))
                return false;

            if (lines && lineLength > kWrapColumn)
            {
                newLine();
                spaces (attributeIndent);
                lineLength = 0;
            }

            const auto start = out.size();
            out += ' ';
            out += name.toRawUTF8();
            out += "=\"";
            appendValue (out, e.getAttributeValue (i));
            out += '"';
            lineLength += out.size() - start;

            if (! fits())
                return false;
        }

        if (const auto* first = nextElement (e.getFirstChildElement()))
        {
            out += '>';
            stack.push_back ({ &e, first, indent });
        }
        else
        {
            out += "/>";
        }
        return fits();
    }

    void close (const Frame& frame)
    {
        newLine();
        spaces (frame.indent);
        out += "</";
        out += frame.element->getTagName().toRawUTF8();
        out += '>';
    }
};
} // namespace

WriteResult toText (const juce::XmlElement& root, Layout layout, size_t maxBytes, std::string& out)
{
    TextMaker maker (layout, maxBytes, out);
    return { maker.make (root) ? Outcome::written : Outcome::refused };
}

WriteResult writeFile (const juce::File& file, const juce::XmlElement& root, size_t maxBytes, Layout layout)
{
    std::string text;
    if (! toText (root, layout, maxBytes, text))
        return { Outcome::refused };
    return { writeBytesAtomically (file, text.data(), text.size()) ? Outcome::written : Outcome::failed };
}

bool writeBytesAtomically (const juce::File& given, const void* data, size_t size)
{
    const auto file = replacedBy (given);
    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    // Beside the file it replaces, so that the rename stays within one file system.
    juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream stream (temp.getFile());
        if (stream.failedToOpen())
            return false;
        if (size > 0 && ! stream.write (data, size))
            return false;
        stream.flush();
        if (stream.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

WriteResult toBinary (const juce::XmlElement& root, juce::MemoryBlock& out, size_t maxBytes)
{
    std::string text;
    if (! toText (root, Layout::singleLine, maxBytes, text))
        return { Outcome::refused };

    if ((juce::uint64) text.size() > 0xffffffffu)
        return { Outcome::refused };

    // The same layout as juce::AudioProcessor::copyXmlToBinary: magic, text length (both
    // little-endian), the text, a terminating zero.
    juce::MemoryBlock block (8 + text.size() + 1, true);
    auto* bytes = static_cast<unsigned char*> (block.getData());
    const auto put = [bytes] (size_t at, juce::uint32 value)
    {
        for (size_t i = 0; i < 4; ++i)
            bytes[at + i] = (unsigned char) (value >> (8 * i));
    };
    put (0, kBinaryMagic);
    put (4, (juce::uint32) text.size());
    std::memcpy (bytes + 8, text.data(), text.size());
    out = std::move (block);
    return { Outcome::written };
}
} // namespace vuro::xml
