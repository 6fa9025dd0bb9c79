/*
 * Converts a list of templates to XML and back, using the same attribute names both ways, and
 * sorts what a reading found into a state. Reading and writing apply the same byte and count
 * limits. Writing does not look at the existing file, so a caller that must not lose one reads
 * first and checks safeToReplace().
 */
#include "pad/TemplateFile.h"

#include "platform/RefusedFile.h"
#include "platform/RegularFile.h"
#include "platform/SafeXml.h"

#include <array>

namespace vuro::pad
{
namespace
{
// Made once: each attribute name becomes a juce::Identifier, which looks its text up in JUCE's
// global pool of names.
const juce::Identifier kName ("name");
const juce::Identifier kCorners ("corners");
// Indexed by slot, then 0 for the axis id, 1 for the corner id, 2 for the down flag: kSlots[2][1]
// is "c2".
const std::array<std::array<juce::Identifier, 3>, 4> kSlots { {
    { juce::Identifier ("t0"), juce::Identifier ("c0"), juce::Identifier ("d0") },
    { juce::Identifier ("t1"), juce::Identifier ("c1"), juce::Identifier ("d1") },
    { juce::Identifier ("t2"), juce::Identifier ("c2"), juce::Identifier ("d2") },
    { juce::Identifier ("t3"), juce::Identifier ("c3"), juce::Identifier ("d3") },
} };
} // namespace

TemplateFileContent readTemplateFile (const juce::File& file)
{
    TemplateFileContent content;

    // The count is tested here so that a well-formed file with too many children falls through to
    // the refusal below.
    if (auto root = xml::readFile (file, kMaxTemplateFileBytes); root != nullptr && root->getNumChildElements() <= kMaxTemplates)
    {
        content.state = TemplateFileContent::State::read;
        content.templates = templatesFromXml (*root);
    }
    else if (! file.exists() && ! file.isSymbolicLink())
    {
        // A link whose target is gone fails exists() but still occupies the path, so it does not
        // count as missing.
        content.state = TemplateFileContent::State::missing;
    }
    else if (files::isRegularFile (file) && file.getSize() == 0)
    {
        content.state = TemplateFileContent::State::empty;
    }
    else
    {
        content.setAside = xml::setAside (file);
        // A default File means the move failed and the refused file is still in place; otherwise
        // the path is free again.
        content.state = content.setAside == juce::File() ? TemplateFileContent::State::unreadable
                                                         : TemplateFileContent::State::missing;
    }
    return content;
}

std::vector<Template> templatesFromXml (const juce::XmlElement& root)
{
    std::vector<Template> list;
    for (auto* e : root.getChildIterator())
    {
        // JUCE keeps text between tags as child elements, which would otherwise become nameless
        // templates.
        if (e->isTextElement())
            continue;

        Template t;
        t.name = e->getStringAttribute (kName);
        t.corners = e->getBoolAttribute (kCorners, false);
        for (size_t i = 0; i < 4; ++i)
        {
            t.t[i] = e->getStringAttribute (kSlots[i][0]);
            t.c[i] = e->getStringAttribute (kSlots[i][1]);
            t.d[i] = e->getBoolAttribute (kSlots[i][2], false);
        }
        list.push_back (std::move (t));
    }
    return list;
}

std::unique_ptr<juce::XmlElement> templatesToXml (const std::vector<Template>& templates)
{
    // Children are put in front, from the last: adding one at the end walks the whole list.
    auto root = std::make_unique<juce::XmlElement> ("PADTEMPLATES");
    // For A, B, C this puts C in, then B before it, then A, so the document keeps the list's
    // order.
    for (auto t = templates.rbegin(); t != templates.rend(); ++t)
    {
        auto* e = new juce::XmlElement ("TEMPLATE");
        e->setAttribute (kName, t->name);
        e->setAttribute (kCorners, t->corners ? "1" : "0");
        for (size_t i = 0; i < 4; ++i)
        {
            e->setAttribute (kSlots[i][0], t->t[i]);
            e->setAttribute (kSlots[i][1], t->c[i]);
            e->setAttribute (kSlots[i][2], t->d[i] ? "1" : "0");
        }
        // The root owns the element from here and deletes it with itself.
        root->prependChildElement (e);
    }
    return root;
}

xml::WriteResult writeTemplateFile (const juce::File& file, const std::vector<Template>& templates)
{
    // Exactly kMaxTemplates passes, matching the reader's test.
    if (templates.size() > (size_t) kMaxTemplates)
        return { xml::Outcome::refused };
    return xml::writeFile (file, *templatesToXml (templates), kMaxTemplateFileBytes);
}
} // namespace vuro::pad
