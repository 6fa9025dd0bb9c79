#pragma once

#include "pad/Template.h"
#include "platform/XmlWriter.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace vuro::pad
{
/** The user's pad templates live in one XML file, shared by every instance: a root
    "PADTEMPLATES" with one "TEMPLATE" element per template, attributes name, corners, then
    t, c, d for each of the four slots. The file holds the only copy of the user's templates,
    so a file that exists but cannot be read is never written over. */

/** Largest template file read, and so written: far beyond any real list of templates. */
inline constexpr size_t kMaxTemplateFileBytes = 1024 * 1024;

/** Most templates a file may hold, read or written: so many of the shortest templates the
    program writes still take well under kMaxTemplateFileBytes, so a file of them that was read
    can always be written again with one fewer. */
inline constexpr int kMaxTemplates = 4096;

/** What reading the file found. */
struct TemplateFileContent
{
    enum class State
    {
        missing,    // no file (any more): an empty list, safe to create
        empty,      // a file of zero bytes: an empty list, safe to replace
        read,       // parsed
        unreadable  // refused, and it could not be set aside: never written over
    };

    State state = State::missing;
    std::vector<Template> templates;

    /** Where a refused file was set aside by this reading (the state is then `missing`); a
        default File when none was. */
    juce::File setAside;

    /** Writing over the file loses nothing the program could have read. */
    bool safeToReplace() const { return state != State::unreadable; }
};

/** Reads the template file through the shared safe XML reader. Every child element of the
    root counts as one template, whatever the tags; missing attributes read as empty or false;
    a flag is true when its text starts (after blanks) with 1, t, T, y or Y. A file that is there
    but refused (not a regular file, over kMaxTemplateFileBytes, not XML the reader takes, or
    more than kMaxTemplates templates) is set aside whole ("Pad Templates.xml.refused", never
    over an earlier one) before anything can write a new file in its place. */
TemplateFileContent readTemplateFile (const juce::File& file);

/** The templates of a parsed document (the reading rules above). */
std::vector<Template> templatesFromXml (const juce::XmlElement& root);

/** The document for a list of templates: every attribute written, empty texts included,
    flags as "1" or "0". Made in time linear in the list. */
std::unique_ptr<juce::XmlElement> templatesToXml (const std::vector<Template>& templates);

/** Writes the list through the shared writer (creating the folder when missing) without looking
    at what is there. Refused, writing nothing, when the reader would refuse the file: more than
    kMaxTemplates templates, or a text over kMaxTemplateFileBytes. */
xml::WriteResult writeTemplateFile (const juce::File& file, const std::vector<Template>& templates);
} // namespace vuro::pad
