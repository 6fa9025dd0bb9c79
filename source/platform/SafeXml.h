#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The one way the program reads XML that comes from outside (saved state, preset files, the
    MIDI map, pad templates) and writes the XML files the user owns.

    Reading: the text is capped in size and refused outright when it declares a DOCTYPE or an
    ENTITY (JUCE's parser would otherwise follow a DTD to any file it names and expand
    entities without limit) or nests elements deeper than kMaxDepth (the parser, and the
    conversion to a ValueTree, recurse once per level: a deep enough text would overflow the
    stack), then parsed from a string. Only regular files are opened, so a
    path to a FIFO or a device cannot hang the program.

    Writing: the text goes to a temporary file beside the target, which replaces the target
    only when it was written completely; the result says whether that happened. */
namespace vuro::xml
{
/** Largest XML text the program accepts from outside. */
inline constexpr size_t kMaxBytes = 16 * 1024 * 1024;

/** Deepest element nesting the program accepts from outside; its own files nest a few levels. */
inline constexpr int kMaxDepth = 256;

/** Parses XML text; null when it is too large, declares a DOCTYPE or ENTITY, nests deeper than
    kMaxDepth, or is malformed. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text, size_t maxBytes = kMaxBytes);

/** Reads and parses an XML file; null when the file is not a readable regular file, is larger
    than maxBytes or does not parse as above. */
std::unique_ptr<juce::XmlElement> readFile (const juce::File& file, size_t maxBytes = kMaxBytes);

/** True when `file` names an existing regular file (not a folder, FIFO or device). */
bool isRegularFile (const juce::File& file);

/** Reads a whole regular file of at most maxBytes; false (and `out` untouched) otherwise. */
bool readBytes (const juce::File& file, size_t maxBytes, juce::MemoryBlock& out);

/** Parses JUCE's binary wrapper of an XML text (a magic number, a length, the UTF-8 text),
    checking the length against the block, through `parse`. */
std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t sizeInBytes, size_t maxBytes = kMaxBytes);

/** Wraps XML in JUCE's binary form (what hosts store as a processor's state). */
void toBinary (const juce::XmlElement& xml, juce::MemoryBlock& out);

/** Writes text to `file` through a temporary file that replaces it only when complete;
    creates the parent folder when missing. False when anything failed. */
bool writeTextAtomically (const juce::File& file, const juce::String& text);

/** Writes XML (with the XML header) through writeTextAtomically. */
bool writeFile (const juce::File& file, const juce::XmlElement& xml);
} // namespace vuro::xml
