#include "FuzzSupport.h"

#include "pad/TemplateFile.h"

// "Pad Templates.xml", read each time the templates menu opens.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    vt::fuzz::initialiseOnce();

    const auto file = vt::fuzz::fileOf (data, size, "Pad Templates.xml");
    const auto content = vuro::pad::readTemplateFile (file);

    // What was read writes back and reads the same.
    if (content.state == vuro::pad::TemplateFileContent::State::read)
    {
        const auto xml = vuro::pad::templatesToXml (content.templates);
        const auto back = vuro::pad::templatesFromXml (*xml);
        vt::fuzz::require (back.size() == content.templates.size(), "templates read back");
    }
    return 0;
}
