#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

// JUCE's own XML parser has hung, overflowed its stack, read past its buffer and frozen on texts
// an attacker or a damaged disk can produce. The program reads every outside XML text through
// vuro::xml instead; this walks the program's sources to keep it that way.
namespace
{
TEST (OutsideXml, NoSourceCallsJucesOwnXmlParser)
{
    const juce::File sources (VT_SOURCE_DIR);
    ASSERT_TRUE (sources.isDirectory()) << VT_SOURCE_DIR;

    // Every road into juce::XmlDocument: the class, its helpers, the processor's, and the
    // settings classes that read their files (or a value of them) with it.
    const char* const banned[] = { "XmlDocument", "parseXML", "getXmlFromBinary", "PropertiesFile", "ApplicationProperties",
                                   "getXmlValue" };

    int files = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (sources, true, "*.cpp;*.h", juce::File::findFiles))
    {
        ++files;
        const auto text = entry.getFile().loadFileAsString();
        for (const char* word : banned)
            EXPECT_FALSE (text.contains (word)) << entry.getFile().getFullPathName() << " uses " << word;

        // JUCE's standalone wrapper parses the devices stored in the window's settings with it:
        // it is given only the set WindowSettings keeps that value out of.
        if (text.contains ("juce_StandaloneFilterWindow.h"))
        {
            EXPECT_TRUE (text.contains ("WindowSettings")) << entry.getFile().getFullPathName();
        }

        // ValueTree::fromXml also parses text; it is given only elements the safe reader made.
        for (int at = text.indexOf ("fromXml"); at >= 0; at = text.indexOf (at + 1, "fromXml"))
        {
            const auto rest = text.substring (at + 7).trimStart();
            EXPECT_TRUE (rest.startsWith ("(*"))
                << entry.getFile().getFullPathName() << ": " << text.substring (at, at + 40);
        }
    }
    EXPECT_GT (files, 50);
}
} // namespace
