#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The one way the program reads XML that comes from outside (saved state, preset files, the
    MIDI map, pad templates, settings files).

    Reading: the text is parsed by expat, a streaming parser that follows no nesting by
    recursion, into JUCE's element tree, and is refused as a whole when it
    - is larger than the cap in bytes, or is not well-formed XML;
    - declares a DOCTYPE (and so any ENTITY): nothing is fetched and nothing expanded beyond
      the five predefined entities and character references;
    - holds a processing instruction other than the XML declaration;
    - nests elements deeper than kMaxDepth (the conversion to a ValueTree and the trees'
      own copies and destructors recurse once per level);
    - uses more than kMaxNames distinct element and attribute names, or gives one element
      more than kMaxAttributes attributes: every name becomes a juce::Identifier, whose global
      pool slows down with the square of the names it holds;
    - holds more than kMaxElements elements: each costs the trees made from it a microsecond
      or more, and the text's size alone would allow millions.
    Text between elements is not kept (none of the program's files has any), and attributes
    whose name starts with "base64:" are dropped: the conversion to a ValueTree would decode
    them into a block whose size their own text chooses. JUCE's own XML parser never sees
    outside text.

    Attribute values come back as the bytes the program's writer (XmlWriter) was given, in the
    reversible form of XmlValues.

    Only regular files are opened, so a path to a FIFO or a device cannot hang the program. */
namespace vuro::xml
{
/** Same magic number as juce::AudioProcessor's binary XML, so hosts' stored blocks stay valid. */
inline constexpr juce::uint32 kBinaryMagic = 0x21324356;

/** Largest XML text the program accepts from outside. */
inline constexpr size_t kMaxBytes = 16 * 1024 * 1024;

/** Deepest element nesting the program accepts from outside; its own files nest a few levels. */
inline constexpr int kMaxDepth = 256;

/** Most distinct element and attribute names one text may use; the program's own use a few
    dozen. */
inline constexpr int kMaxNames = 512;

/** Most attributes one element may carry; the program's own carry at most a few dozen. */
inline constexpr int kMaxAttributes = 128;

/** Most elements one text may hold; a saved state with eight full variations holds a few
    thousand. */
inline constexpr int kMaxElements = 200000;

/** Parses XML text (taken as UTF-8 whatever it declares); null when it is too large or is
    refused as above. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text, size_t maxBytes = kMaxBytes);

/** Parses the bytes of an XML document, in the encoding it declares or marks with a byte order
    mark (UTF-8 when it does neither); null when refused as above. */
std::unique_ptr<juce::XmlElement> parseBytes (const void* data, size_t sizeInBytes, size_t maxBytes = kMaxBytes);

/** Reads and parses an XML file; null when the file is not a readable regular file, is larger
    than maxBytes or is refused as above. */
std::unique_ptr<juce::XmlElement> readFile (const juce::File& file, size_t maxBytes = kMaxBytes);

/** Reads a whole regular file of at most maxBytes; false (and `out` untouched) otherwise. */
bool readBytes (const juce::File& file, size_t maxBytes, juce::MemoryBlock& out);

/** Parses JUCE's binary wrapper of an XML text (a magic number, a length, the UTF-8 text),
    checking the length against the block, as `parse` does. Only the text of the given length
    is read: bytes a block holds past it are no part of the state (see `binaryExtent`). */
std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t sizeInBytes, size_t maxBytes = kMaxBytes);

/** The bytes of a block that JUCE's binary wrapper uses: 8 + its length + the zero after the
    text, or the whole block when it ends sooner; 0 when the block does not start as the
    wrapper does. A block far longer than its length says is kept, copied or stored only to
    there. */
size_t binaryExtent (const void* data, size_t sizeInBytes) noexcept;
} // namespace vuro::xml
