/*
 * Hands arbitrary bytes to the pad template reader as a file. When they read as templates, these
 * are written to a second file and read again, and both lists must give the same XML.
 */
#include "FuzzSupport.h"

#include "pad/TemplateFile.h"
#include "support/SameXml.h"

// "Pad Templates.xml", read each time the templates menu opens.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    vt::fuzz::initialiseOnce();

    const auto file = vt::fuzz::fileOf (data, size, "Pad Templates.xml");
    const auto content = vuro::pad::readTemplateFile (file);
    // The reader may name a file it set aside; deleting it keeps one input's leftovers from piling
    // up over a long run.
    if (content.setAside != juce::File())
        content.setAside.deleteFile();

    // What was read writes back and reads the same.
    if (content.state == vuro::pad::TemplateFileContent::State::read)
    {
        const auto written = file.getSiblingFile ("written.xml");
        // A failed write ends the check here, so only a successful one must read back.
        if (vuro::pad::writeTemplateFile (written, content.templates))
        {
            const auto back = vuro::pad::readTemplateFile (written);
            vt::fuzz::require (back.state == vuro::pad::TemplateFileContent::State::read
                                   && vt::test::firstXmlDifference (*vuro::pad::templatesToXml (content.templates),
                                                                    *vuro::pad::templatesToXml (back.templates))
                                          .empty(),
                               "written templates read back the same");
        }
    }
    return 0;
}
