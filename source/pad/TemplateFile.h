#pragma once

#include "pad/Template.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace vuro::pad
{
/** The user's pad templates live in one XML file, shared by every instance: a root
    "PADTEMPLATES" with one "TEMPLATE" element per template, attributes name, corners, then
    t, c, d for each of the four slots. The file holds the only copy of the user's templates,
    so a file that exists but cannot be read is never written over. */

/** Largest template file read: far beyond any real list of templates. */
inline constexpr size_t kMaxTemplateFileBytes = 1024 * 1024;

/** What reading the file found. */
struct TemplateFileContent
{
    enum class State
    {
        missing,    // no file: an empty list, safe to create
        empty,      // a file of zero bytes: an empty list, safe to replace
        read,       // parsed
        unreadable  // exists but is not a readable regular file of parseable XML within the cap
    };

    State state = State::missing;
    std::vector<Template> templates;

    /** Writing over the file loses nothing the program could have read. */
    bool safeToReplace() const { return state != State::unreadable; }
};

/** Reads the template file through the shared safe XML reader. Every child element of the
    root counts as one template, whatever the tags; missing attributes read as empty or false;
    a flag is true when its text starts (after blanks) with 1, t, T, y or Y. */
TemplateFileContent readTemplateFile (const juce::File& file);

/** The templates of a parsed document (the reading rules above). */
std::vector<Template> templatesFromXml (const juce::XmlElement& root);

/** The document for a list of templates: every attribute written, empty texts included,
    flags as "1" or "0". */
std::unique_ptr<juce::XmlElement> templatesToXml (const std::vector<Template>& templates);

/** Writes the list through the shared atomic writer (creating the folder when missing) without
    looking at what is there; false when the file was not replaced. */
bool writeTemplateFile (const juce::File& file, const std::vector<Template>& templates);
} // namespace vuro::pad
