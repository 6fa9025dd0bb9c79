#include "pad/TemplateFile.h"

#include "platform/RegularFile.h"
#include "platform/SafeXml.h"

namespace vuro::pad
{
TemplateFileContent readTemplateFile (const juce::File& file)
{
    TemplateFileContent content;

    if (auto root = xml::readFile (file, kMaxTemplateFileBytes))
    {
        content.state = TemplateFileContent::State::read;
        content.templates = templatesFromXml (*root);
    }
    else if (! file.exists() && ! file.isSymbolicLink())
    {
        content.state = TemplateFileContent::State::missing;
    }
    else if (files::isRegularFile (file) && file.getSize() == 0)
    {
        content.state = TemplateFileContent::State::empty;
    }
    else
    {
        content.state = TemplateFileContent::State::unreadable;
    }
    return content;
}

std::vector<Template> templatesFromXml (const juce::XmlElement& root)
{
    std::vector<Template> list;
    for (auto* e : root.getChildIterator())
    {
        if (e->isTextElement())
            continue;

        Template t;
        t.name = e->getStringAttribute ("name");
        t.corners = e->getBoolAttribute ("corners", false);
        for (size_t i = 0; i < 4; ++i)
        {
            const juce::String n (i);
            t.t[i] = e->getStringAttribute ("t" + n);
            t.c[i] = e->getStringAttribute ("c" + n);
            t.d[i] = e->getBoolAttribute ("d" + n, false);
        }
        list.push_back (std::move (t));
    }
    return list;
}

std::unique_ptr<juce::XmlElement> templatesToXml (const std::vector<Template>& templates)
{
    auto root = std::make_unique<juce::XmlElement> ("PADTEMPLATES");
    for (const auto& t : templates)
    {
        auto* e = root->createNewChildElement ("TEMPLATE");
        e->setAttribute ("name", t.name);
        e->setAttribute ("corners", t.corners ? "1" : "0");
        for (size_t i = 0; i < 4; ++i)
        {
            const juce::String n (i);
            e->setAttribute ("t" + n, t.t[i]);
            e->setAttribute ("c" + n, t.c[i]);
            e->setAttribute ("d" + n, t.d[i] ? "1" : "0");
        }
    }
    return root;
}

bool writeTemplateFile (const juce::File& file, const std::vector<Template>& templates)
{
    return xml::writeFile (file, *templatesToXml (templates));
}
} // namespace vuro::pad
