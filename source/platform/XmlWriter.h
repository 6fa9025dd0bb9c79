#pragma once

#include "platform/SafeXml.h"

#include <juce_core/juce_core.h>

#include <string>

/** The one way the program writes XML: saved states, user presets, the MIDI map, pad templates
    and settings files. Its rule: what it writes, the program's own reader (SafeXml) takes.

    - The text is valid UTF-8 whatever bytes the values hold (XmlValues), and escapes only what
      XML requires.
    - It is made whole in memory first, so its size is known before anything is replaced, and
      it is refused when it would be larger than the cap its reader applies, or break one of
      the reader's other limits (depth, elements, names, attributes per element), or use a
      name the reader would not take. A refused text writes nothing: the old file stays.
    - A file is written through a temporary file beside it, which replaces it only when
      written completely; a symbolic link in its place is kept, and its target replaced.

    Text between elements is not written: the reader keeps none. */
namespace vuro::xml
{
/** How the text is laid out. */
enum class Layout
{
    /** As JUCE writes XML files by default: the XML declaration, an empty line, one element
        a line indented by two blanks a level, attributes wrapped onto further lines past 60
        columns, lines ended by CR LF. */
    lines,

    /** The declaration, one blank, then the whole document on one line. */
    singleLine
};

/** What became of a text or a file. */
enum class Outcome
{
    written,   // made (and, for a file, in place)
    refused,   // the reader would refuse it: nothing was written, an old file stands
    failed     // the file or its folder could not be written: an old file stands
};

/** The outcome of a write; true only when written. */
struct WriteResult
{
    Outcome outcome = Outcome::failed;

    explicit operator bool() const noexcept { return outcome == Outcome::written; }
    bool operator== (Outcome o) const noexcept { return outcome == o; }
};

/** The text of `root` in `layout` into `out`; refused (and `out` then undefined) when the
    reader, given `maxBytes`, would refuse it. */
WriteResult toText (const juce::XmlElement& root, Layout layout, size_t maxBytes, std::string& out);

/** Writes `root` to `file` (the parent folder made when missing) when the reader given
    `maxBytes` takes its text. */
WriteResult writeFile (const juce::File& file, const juce::XmlElement& root, size_t maxBytes = kMaxBytes,
                       Layout layout = Layout::lines);

/** Writes bytes to `file` through a temporary file that replaces it only when complete; creates
    the parent folder when missing. When `file` is a symbolic link, the link stays and the file
    it leads to is replaced (links to links followed). False when anything failed, links that
    go round in a loop or name bytes JUCE cannot hold safely (platform/ByteText.h) included. */
bool writeBytesAtomically (const juce::File& file, const void* data, size_t size);

/** Wraps `root` in JUCE's binary form of XML (what hosts store as a processor's state: a magic
    number, the text's length, the text on one line, a zero byte), read by `parseBinary`.
    Refused (and `out` left as it was) when `parseBinary` given `maxBytes` would refuse it. */
WriteResult toBinary (const juce::XmlElement& root, juce::MemoryBlock& out, size_t maxBytes = kMaxBytes);
} // namespace vuro::xml
