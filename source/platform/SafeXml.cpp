#include "platform/SafeXml.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace vuro::xml
{
namespace
{
// Same magic number as juce::AudioProcessor's binary XML, so hosts' stored blocks stay valid.
constexpr juce::uint32 kBinaryMagic = 0x21324356;

bool declaresDtd (const juce::String& text)
{
    return text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY");
}

/** True when elements open deeper than maxDepth. Follows the markup the way the parser reads it
    (comments, CDATA and processing instructions skipped, quoted attribute values passed over,
    "/>" closing at once) and never counts below zero, so it never sees less depth than the
    parser would recurse into. */
bool nestsDeeperThan (const juce::String& text, int maxDepth)
{
    const char* p = text.toRawUTF8();
    const char* const end = p + text.getNumBytesAsUTF8();

    auto startsWith = [&end] (const char* at, std::string_view word)
    {
        return (size_t) (end - at) >= word.size() && std::equal (word.begin(), word.end(), at);
    };
    auto skipPast = [&end] (const char* from, std::string_view marker)
    {
        const char* found = std::search (from, end, marker.begin(), marker.end());
        return found == end ? end : found + marker.size();
    };

    int depth = 0;
    while (p < end)
    {
        if (*p != '<')
            ++p;
        else if (startsWith (p, "<!--"))
            p = skipPast (p + 4, "-->");
        else if (startsWith (p, "<![CDATA["))
            p = skipPast (p + 9, "]]>");
        else if (startsWith (p, "<?"))
            p = skipPast (p + 2, "?>");
        else if (startsWith (p, "<!"))
            p = skipPast (p + 2, ">");
        else if (startsWith (p, "</"))
        {
            depth = std::max (0, depth - 1);
            p = skipPast (p + 2, ">");
        }
        else
        {
            char quote = 0;
            const char* q = p + 1;
            for (; q < end; ++q)
            {
                if (quote != 0)
                {
                    if (*q == quote)
                        quote = 0;
                }
                else if (*q == '"' || *q == '\'')
                {
                    quote = *q;
                }
                else if (*q == '>')
                {
                    break;
                }
            }

            const bool closesAtOnce = q < end && q[-1] == '/';
            if (! closesAtOnce && ++depth > maxDepth)
                return true;
            p = q < end ? q + 1 : end;
        }
    }
    return false;
}
} // namespace

std::unique_ptr<juce::XmlElement> parse (const juce::String& text, size_t maxBytes)
{
    if (text.getNumBytesAsUTF8() > maxBytes || declaresDtd (text) || nestsDeeperThan (text, kMaxDepth))
        return nullptr;

    juce::XmlDocument document (text);
    document.setEmptyTextElementsIgnored (true);
    auto element = document.getDocumentElement();
    if (element == nullptr || document.getLastParseError().isNotEmpty())
        return nullptr;
    return element;
}

bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error) && ! error;
}

bool readBytes (const juce::File& file, size_t maxBytes, juce::MemoryBlock& out)
{
    if (! isRegularFile (file) || (juce::uint64) file.getSize() > (juce::uint64) maxBytes)
        return false;

    juce::FileInputStream stream (file);
    if (stream.failedToOpen())
        return false;

    juce::MemoryBlock block;
    // Read one byte past the cap so a file that grew after the size check is still refused.
    const auto got = stream.readIntoMemoryBlock (block, (juce::pointer_sized_int) maxBytes + 1);
    if ((size_t) got > maxBytes)
        return false;

    out = std::move (block);
    return true;
}

std::unique_ptr<juce::XmlElement> readFile (const juce::File& file, size_t maxBytes)
{
    juce::MemoryBlock bytes;
    if (! readBytes (file, maxBytes, bytes))
        return nullptr;

    return parse (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()), maxBytes);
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

    const auto* text = static_cast<const char*> (data) + 8;
    return parse (juce::String::fromUTF8 (text, (int) length), maxBytes);
}

void toBinary (const juce::XmlElement& xml, juce::MemoryBlock& out)
{
    // The same layout as juce::AudioProcessor::copyXmlToBinary: magic, text length, the text
    // on one line, a terminating zero.
    out.reset();
    {
        juce::MemoryOutputStream stream (out, false);
        stream.writeInt ((int) kBinaryMagic);
        stream.writeInt (0);
        xml.writeTo (stream, juce::XmlElement::TextFormat().singleLine());
        stream.writeByte (0);
    }
    static_cast<juce::uint32*> (out.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) out.getSize() - 9);
}

bool writeTextAtomically (const juce::File& file, const juce::String& text)
{
    if (file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream stream (temp.getFile());
        if (stream.failedToOpen())
            return false;
        if (! stream.writeText (text, false, false, nullptr))
            return false;
        stream.flush();
        if (stream.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

bool writeFile (const juce::File& file, const juce::XmlElement& xml)
{
    return writeTextAtomically (file, xml.toString());
}
} // namespace vuro::xml
