#include "platform/WindowSettings.h"

#include "platform/TextCase.h"

namespace vuro
{
namespace
{
/** Changes are written this long after the last, as JUCE's own settings files are. */
constexpr int saveDelayMs = 3000;

/** The value of `key`, taken out of the set without counting as a change: the file keeps it. */
juce::String takeQuietly (SettingsFile& settings, const char* key)
{
    const juce::ScopedLock sl (settings.getLock());
    auto& all = settings.getAllProperties();
    const auto text = all.getValue (key, {});
    all.remove (key);
    return text;
}
} // namespace

WindowSettings::WindowSettings (const juce::File& file, const StateCheck& takesState)
    : settings (std::make_unique<SettingsFile> (file, saveDelayMs, kMaxBytes))
{
    if (settings->wasRefused())
        said.add (settings->refusedLine());

    takeDeviceSetup();
    keepASoundTheProcessorRefuses (takesState);
}

void WindowSettings::takeDeviceSetup()
{
    const auto text = takeQuietly (*settings, audioSetupKey);
    if (text.isEmpty())
        return;

    deviceSetup = xml::parse (text);
    if (deviceSetup != nullptr)
    {
        deviceText = text;
        return;
    }

    settings->setAside();
    said.add (settings->refusedLine());
}

void WindowSettings::keepASoundTheProcessorRefuses (const StateCheck& takesState)
{
    const auto text = settings->getValue (soundKey);
    if (text.isEmpty())
        return;

    // As the wrapper reads it: JUCE's base64, then the processor's own reader.
    juce::MemoryBlock block;
    if (block.fromBase64Encoding (text) && block.getSize() > 0 && takesState != nullptr && takesState (block))
        return;

    // The file goes aside with the sound in it; the rest of its values stay, to be written to a
    // new file.
    auto rest = settings->getAllProperties();
    rest.remove (soundKey);

    if (! settings->setAside())
    {
        // It could not be moved: nothing is written over it, and the wrapper loads nothing.
        takeQuietly (*settings, soundKey);
        said.add ("STATE  |  THE SOUND SAVED AT THE LAST QUIT COULD NOT BE READ  |  ITS FILE IS LEFT AS IT WAS");
        return;
    }

    for (int i = 0; i < rest.size(); ++i)
        settings->setValue (rest.getAllKeys()[i], rest.getAllValues()[i]);
    said.add ("STATE  |  THE SOUND SAVED AT THE LAST QUIT COULD NOT BE READ  |  IT IS KEPT IN "
              + compat::shownName (settings->setAsideAs().getFileName()));
}

void WindowSettings::restoreDevices (const std::function<void (const juce::XmlElement&)>& apply)
{
    if (deviceSetup == nullptr)
        return;

    if (apply)
        apply (*deviceSetup);

    // Back among the values, unless the wrapper has stored a set-up of its own meanwhile.
    {
        const juce::ScopedLock sl (settings->getLock());
        auto& all = settings->getAllProperties();
        if (! all.containsKey (audioSetupKey))
            all.set (audioSetupKey, deviceText);
    }
    deviceSetup = nullptr;
}
} // namespace vuro
