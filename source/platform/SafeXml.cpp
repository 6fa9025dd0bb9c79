#include "platform/SafeXml.h"

#include "platform/RegularFile.h"
#include "platform/XmlValues.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace vuro::xml
{
namespace
{
/** Builds JUCE's element tree from expat's events, under the limits of the reader.

    Elements are made as they open, in document order, and kept with the index of their
    parent; the open ones are an explicit stack of indices. They are linked only when the
    whole text has parsed: walking them backwards, each is put in front of its parent's
    children, which keeps the order and takes constant time (appending to a JUCE element
    walks its whole list of children). Names go through a table of this text alone, so JUCE's
    global string pool sees each distinct name once, and never more than kMaxNames of them. */
class TreeBuilder
{
public:
    /** `encoding` forces one ("UTF-8"), or null lets the document say. */
    explicit TreeBuilder (const char* encoding)
        : parser (XML_ParserCreate (encoding))
    {
        if (parser == nullptr)
            return;

        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, onStart, onEnd);
        XML_SetStartDoctypeDeclHandler (parser, onDoctype);
        XML_SetEntityDeclHandler (parser, onEntity);
        XML_SetProcessingInstructionHandler (parser, onInstruction);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    ~TreeBuilder()
    {
        if (parser != nullptr)
            XML_ParserFree (parser);
    }

    TreeBuilder (const TreeBuilder&) = delete;
    TreeBuilder& operator= (const TreeBuilder&) = delete;

    std::unique_ptr<juce::XmlElement> build (const char* data, size_t size)
    {
        if (parser == nullptr || size > (size_t) INT_MAX)
            return nullptr;

        // One call with the whole text: expat never re-scans a token that a partial buffer cut.
        if (XML_Parse (parser, data, (int) size, XML_TRUE) != XML_STATUS_OK || refused
            || elements.empty() || ! open.empty())
            return nullptr;

        return link();
    }

private:
    XML_Parser parser;
    bool refused = false;

    std::vector<std::unique_ptr<juce::XmlElement>> elements;   // document order
    std::vector<int> parents;                                   // -1 for the root
    std::vector<int> open;                                      // the elements not yet closed
    std::unordered_map<std::string, juce::Identifier> names;

    static TreeBuilder& of (void* self) { return *static_cast<TreeBuilder*> (self); }

    void refuse()
    {
        if (! refused)
        {
            refused = true;
            XML_StopParser (parser, XML_FALSE);
        }
    }

    /** The identifier of `name`, made on first sight; null once the text has used up its
        share of distinct names (the text is then refused). */
    const juce::Identifier* identifierOf (const char* name)
    {
        const std::string key (name);
        auto found = names.find (key);
        if (found != names.end())
            return &found->second;

        if ((int) names.size() >= kMaxNames)
        {
            refuse();
            return nullptr;
        }
        return &names.emplace (key, juce::Identifier (juce::String::fromUTF8 (name))).first->second;
    }

    static bool isDroppedAttribute (const char* name)
    {
        return std::strncmp (name, "base64:", 7) == 0;
    }

    static void XMLCALL onStart (void* self, const XML_Char* name, const XML_Char** attributes)
    {
        of (self).start (name, attributes);
    }

    void start (const char* name, const char** attributes)
    {
        if (refused)
            return;

        if ((int) open.size() >= kMaxDepth || (int) elements.size() >= kMaxElements)
            return refuse();

        int count = 0;
        while (attributes[2 * count] != nullptr)
            ++count;
        if (count > kMaxAttributes)
            return refuse();

        const auto* tag = identifierOf (name);
        if (tag == nullptr)
            return;

        auto element = std::make_unique<juce::XmlElement> (*tag);
        for (int i = 0; i < count; ++i)
        {
            const char* attribute = attributes[2 * i];
            if (isDroppedAttribute (attribute))
                continue;

            const auto* id = identifierOf (attribute);
            if (id == nullptr)
                return;
            element->setAttribute (*id, valueFromXml (attributes[2 * i + 1]));
        }

        parents.push_back (open.empty() ? -1 : open.back());
        open.push_back ((int) elements.size());
        elements.push_back (std::move (element));
    }

    static void XMLCALL onEnd (void* self, const XML_Char*)
    {
        auto& builder = of (self);
        if (! builder.refused && ! builder.open.empty())
            builder.open.pop_back();
    }

    static void XMLCALL onDoctype (void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of (self).refuse();
    }

    static void XMLCALL onEntity (void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                  const XML_Char*, const XML_Char*, const XML_Char*)
    {
        of (self).refuse();
    }

    static void XMLCALL onInstruction (void* self, const XML_Char*, const XML_Char*)
    {
        of (self).refuse();
    }

    std::unique_ptr<juce::XmlElement> link()
    {
        for (size_t i = elements.size(); i-- > 1;)
            elements[(size_t) parents[i]]->prependChildElement (elements[i].release());
        return std::move (elements.front());
    }
};

/** The code units of a text as the scan below sees them: bytes, or 16-bit units in either
    order for UTF-16. ASCII characters are single units in every one of these. */
class Units
{
public:
    Units (const void* data, size_t size, bool mayBeWide)
        : bytes (static_cast<const unsigned char*> (data))
    {
        if (mayBeWide && size >= 2)
        {
            const bool little = (bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == '<' && bytes[1] == 0);
            const bool big = (bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0 && bytes[1] == '<');
            width = little || big ? 2 : 1;
            highFirst = big;
        }
        count = size / width;
    }

    size_t size() const noexcept { return count; }

    unsigned int operator[] (size_t i) const noexcept
    {
        if (width == 1)
            return bytes[i];
        const unsigned int a = bytes[2 * i], b = bytes[2 * i + 1];
        return highFirst ? (a << 8) | b : (b << 8) | a;
    }

private:
    const unsigned char* bytes;
    size_t width = 1;
    bool highFirst = false;
    size_t count = 0;
};

/** True when a start tag carries more than kMaxAttributes attributes. Expat gathers a whole
    start tag, and files every attribute name of it in a table of its own, before it reports
    the element, so a tag of a million attributes would cost it seconds before the limit could
    apply; this linear scan finds such a tag first. It follows markup as XML defines it
    (comments, CDATA sections, instructions and end tags passed over; quoted attribute values
    skipped whole), so on a well-formed text it counts exactly what expat would report; on a
    malformed one whatever it says, expat refuses the text anyway. */
bool holdsAnOverfullTag (const Units& text)
{
    const size_t end = text.size();
    auto startsWith = [&text, end] (size_t at, const char* word)
    {
        for (size_t i = 0; word[i] != 0; ++i)
            if (at + i >= end || text[at + i] != (unsigned char) word[i])
                return false;
        return true;
    };
    auto skipPast = [&text, end] (size_t from, const char* marker)
    {
        const size_t length = std::strlen (marker);
        for (size_t i = from; i + length <= end; ++i)
        {
            size_t k = 0;
            while (k < length && text[i + k] == (unsigned char) marker[k])
                ++k;
            if (k == length)
                return i + length;
        }
        return end;
    };

    for (size_t i = 0; i < end;)
    {
        if (text[i] != '<')
            ++i;
        else if (startsWith (i, "<!--"))
            i = skipPast (i + 4, "-->");
        else if (startsWith (i, "<![CDATA["))
            i = skipPast (i + 9, "]]>");
        else if (startsWith (i, "<?"))
            i = skipPast (i + 2, "?>");
        else if (startsWith (i, "<!") || startsWith (i, "</"))
            i = skipPast (i + 2, ">");
        else
        {
            int attributes = 0;
            for (++i; i < end && text[i] != '>' && text[i] != '<'; ++i)
            {
                const auto c = text[i];
                if (c == '"' || c == '\'')
                {
                    while (++i < end && text[i] != c)
                    {
                    }
                }
                else if (c == '=' && ++attributes > kMaxAttributes)
                {
                    return true;
                }
            }
        }
    }
    return false;
}

std::unique_ptr<juce::XmlElement> parseWith (const char* encoding, const void* data, size_t size, size_t maxBytes)
{
    if (data == nullptr || size == 0 || size > maxBytes)
        return nullptr;

    if (holdsAnOverfullTag (Units (data, size, encoding == nullptr)))
        return nullptr;

    TreeBuilder builder (encoding);
    return builder.build (static_cast<const char*> (data), size);
}
} // namespace

std::unique_ptr<juce::XmlElement> parse (const juce::String& text, size_t maxBytes)
{
    return parseWith ("UTF-8", text.toRawUTF8(), text.getNumBytesAsUTF8(), maxBytes);
}

std::unique_ptr<juce::XmlElement> parseBytes (const void* data, size_t sizeInBytes, size_t maxBytes)
{
    return parseWith (nullptr, data, sizeInBytes, maxBytes);
}

bool readBytes (const juce::File& file, size_t maxBytes, juce::MemoryBlock& out)
{
    return files::RegularFile (file).readWhole (maxBytes, out);
}

std::unique_ptr<juce::XmlElement> readFile (const juce::File& file, size_t maxBytes)
{
    juce::MemoryBlock bytes;
    if (! readBytes (file, maxBytes, bytes))
        return nullptr;

    return parseBytes (bytes.getData(), bytes.getSize(), maxBytes);
}

std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t sizeInBytes, size_t maxBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    if (juce::ByteOrder::littleEndianInt (data) != kBinaryMagic)
        return nullptr;

    const auto length = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const size_t available = sizeInBytes - 8;
    // A length beyond the block means the block was cut short: refuse it rather than parse
    // whatever half of a tree is there.
    if (length == 0 || length > maxBytes || length > available)
        return nullptr;

    // The text is UTF-8 whatever it declares; expat refuses any byte sequence that is not.
    return parseWith ("UTF-8", static_cast<const char*> (data) + 8, length, maxBytes);
}

size_t binaryExtent (const void* data, size_t sizeInBytes) noexcept
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != kBinaryMagic)
        return 0;

    const auto length = (juce::uint64) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    return (size_t) std::min ((juce::uint64) sizeInBytes, 8 + length + 1);
}

} // namespace vuro::xml
