#include "platform/SettingsFile.h"

#include "platform/SafeXml.h"
#include "platform/XmlWriter.h"

namespace vuro
{
namespace
{
constexpr const char* fileTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";
constexpr const char* nameAttribute = "name";
constexpr const char* valueAttribute = "val";

/** Settings files are a few hundred bytes; anything near this size is not one of ours. */
constexpr size_t maxSettingsBytes = 1024 * 1024;
} // namespace

SettingsFile::SettingsFile (const juce::File& fileToUse, int delayMs)
    : juce::PropertySet (false), file (fileToUse), saveDelayMs (delayMs)
{
    load();
}

SettingsFile::~SettingsFile()
{
    stopTimer();
    saveIfNeeded();
}

void SettingsFile::load()
{
    const auto xml = xml::readFile (file, maxSettingsBytes);
    if (xml == nullptr || ! xml->hasTagName (fileTag))
        return;

    const juce::ScopedLock sl (getLock());
    for (auto* value : xml->getChildWithTagNameIterator (valueTag))
    {
        const auto name = value->getStringAttribute (nameAttribute);
        if (name.isNotEmpty())
            getAllProperties().set (name, value->getStringAttribute (valueAttribute));
    }
    read = true;
}

bool SettingsFile::saveIfNeeded()
{
    return ! unsaved || save();
}

bool SettingsFile::save()
{
    stopTimer();

    juce::XmlElement root (fileTag);
    {
        const juce::ScopedLock sl (getLock());
        const auto& all = getAllProperties();
        for (int i = 0; i < all.size(); ++i)
        {
            auto* value = root.createNewChildElement (valueTag);
            value->setAttribute (nameAttribute, all.getAllKeys()[i]);
            value->setAttribute (valueAttribute, all.getAllValues()[i]);
        }
    }

    if (! xml::writeFile (file, root))
        return false;

    unsaved = false;
    return true;
}

void SettingsFile::propertyChanged()
{
    unsaved = true;
    if (saveDelayMs == 0)
        save();
    else if (saveDelayMs > 0)
        startTimer (saveDelayMs);
}

void SettingsFile::timerCallback()
{
    saveIfNeeded();
}

juce::File userConfigFolder()
{
    const auto configured = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    if (juce::File::isAbsolutePath (configured))
        return juce::File (configured);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}
} // namespace vuro
