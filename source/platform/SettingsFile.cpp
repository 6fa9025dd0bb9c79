/*
 * Keeps a property set in memory and mirrors it to an XML file, which is loaded once, in the
 * constructor. A change marks the set unsaved and, depending on the delay, saves at once, restarts
 * the timer or waits for the owner. Writing goes through `save`, which `mayWrite` blocks once a
 * refused file could not be moved away. The unsaved mark is cleared only by a successful write or
 * by `setAside`.
 */
#include "platform/SettingsFile.h"

#include "platform/RefusedFile.h"
#include "platform/SafeXml.h"
#include "platform/TextCase.h"
#include "platform/XmlWriter.h"

namespace vuro
{
namespace
{
const juce::Identifier fileTag ("PROPERTIES");
const juce::Identifier valueTag ("VALUE");
const juce::Identifier nameAttribute ("name");
const juce::Identifier valueAttribute ("val");
} // namespace

SettingsFile::SettingsFile (const juce::File& fileToUse, int delayMs, size_t maxBytesToUse)
    : juce::PropertySet (false), file (fileToUse), saveDelayMs (delayMs), maxBytes (maxBytesToUse)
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
    // Missing (a link to nowhere included): a new file is written at the first save.
    if (! file.exists())
        return;

    const auto xml = xml::readFile (file, maxBytes);
    // Children of any tag count towards the limit: 256 pass, 257 get the file set aside.
    if (xml == nullptr || ! xml->hasTagName (fileTag) || xml->getNumChildElements() > kMaxKeys)
    {
        setAside();
        return;
    }

    // At most kMaxKeys keys: each `set` looks through those already there.
    const juce::ScopedLock sl (getLock());
    for (auto* value : xml->getChildWithTagNameIterator (valueTag.toString()))
    {
        const auto name = value->getStringAttribute (nameAttribute);
        // Filled directly rather than through the set's own setters, so `propertyChanged` does not
        // run and a fresh load is not marked unsaved.
        if (name.isNotEmpty())
            getAllProperties().set (name, value->getStringAttribute (valueAttribute));
    }
    read = true;
}

bool SettingsFile::setAside()
{
    stopTimer();
    {
        const juce::ScopedLock sl (getLock());
        getAllProperties().clear();
    }
    read = false;
    unsaved = false;

    // With no file to move, `mayWrite` and any earlier refusal stay as they were.
    if (! file.exists())
        return true;

    refused = true;
    aside = xml::setAside (file);
    mayWrite = aside != juce::File();
    return mayWrite;
}

bool SettingsFile::saveIfNeeded()
{
    return ! unsaved || save();
}

bool SettingsFile::save()
{
    // A pending timer would only repeat this write. After a failure no timer runs, so the next try
    // comes with another change, an explicit call or the destructor.
    stopTimer();
    if (! mayWrite)
        return false;

    juce::XmlElement root (fileTag);
    {
        const juce::ScopedLock sl (getLock());
        const auto& keys = getAllProperties().getAllKeys();
        const auto& values = getAllProperties().getAllValues();
        if (keys.size() > kMaxKeys)
            return false;

        // Linked last to first: putting an element first takes constant time, where appending
        // walks the whole list.
        for (int i = keys.size(); --i >= 0;)
        {
            auto* value = new juce::XmlElement (valueTag);
            value->setAttribute (nameAttribute, keys[i]);
            value->setAttribute (valueAttribute, values[i]);
            root.prependChildElement (value);
        }
    }

    if (! xml::writeFile (file, root, maxBytes))
        return false;

    unsaved = false;
    return true;
}

void SettingsFile::propertyChanged()
{
    // Each change restarts the countdown: with a delay of 500, changes at 0 and 300 ms give one
    // write at about 800 ms.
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

juce::String SettingsFile::refusedLine() const
{
    const juce::String where = aside == juce::File() ? juce::String ("IT IS LEFT AS IT WAS")
                                                      : "IT IS KEPT AS " + compat::shownName (aside.getFileName());
    return "SETTINGS  |  " + compat::shownName (file.getFileName()) + " COULD NOT BE READ  |  " + where;
}
} // namespace vuro
