#include "platform/WindowSettings.h"

#include "platform/Base64Text.h"
#include "platform/ByteText.h"
#include "platform/DeviceSetup.h"
#include "platform/TextCase.h"

#include <string_view>

namespace vuro
{
namespace
{
/** Changes are written this long after the last, as JUCE's own settings files are. */
constexpr int saveDelayMs = 3000;

/** Longest last state file kept: Linux's own bound of a path. */
constexpr size_t kMaxPathBytes = 4096;

/** The value of `key`, taken out of the set without counting as a change: the file keeps it. */
juce::String takeQuietly (SettingsFile& settings, const char* key)
{
    const juce::ScopedLock sl (settings.getLock());
    auto& all = settings.getAllProperties();
    const auto text = all.getValue (key, {});
    all.remove (key);
    return text;
}

/** Puts a value in the set without counting as a change: the file is not written for it. */
void putQuietly (SettingsFile& settings, const juce::String& key, const juce::String& value)
{
    const juce::ScopedLock sl (settings.getLock());
    settings.getAllProperties().set (key, value);
}

/** A window coordinate as the wrapper writes it: an optional minus and at most six digits. */
bool isCoordinate (std::string_view text) noexcept
{
    if (! text.empty() && text.front() == '-')
        text.remove_prefix (1);
    return ! text.empty() && text.size() <= 6 && text.find_first_not_of ("0123456789") == std::string_view::npos;
}

bool isFlag (std::string_view text) noexcept
{
    return text == "0" || text == "1";
}

bool isAbsolutePath (std::string_view text) noexcept
{
    return text.empty() || (text.front() == '/' && text.size() <= kMaxPathBytes);
}
} // namespace

WindowSettings::WindowSettings (const juce::File& file, const StateCheck& takesState)
    : settings (std::make_unique<SettingsFile> (file, saveDelayMs, kMaxBytes))
{
    if (settings->wasRefused())
        said.add (settings->refusedLine());

    takeDeviceSetup();
    keepASoundTheProcessorRefuses (takesState);
    dropValuesTheWrapperCouldNotRead();
}

void WindowSettings::takeDeviceSetup()
{
    const auto text = takeQuietly (*settings, audioSetupKey);
    if (text.isEmpty())
        return;

    deviceSetup = devices::read (text);
    if (deviceSetup != nullptr)
    {
        deviceText = text;
        return;
    }

    // The devices start at their defaults; the file goes aside with the set-up in it, and the
    // rest of its values, the sound among them, carry on.
    const bool moved = setAsideKeeping (settings->getAllProperties());
    said.add ("AUDIO  |  THE DEVICES SAVED AT THE LAST QUIT COULD NOT BE READ  |  THEY START AT THEIR DEFAULTS  |  "
              + keptIn (moved ? "THE SAVED ONES ARE KEPT IN " : juce::String()));
}

void WindowSettings::keepASoundTheProcessorRefuses (const StateCheck& takesState)
{
    const auto text = settings->getValue (soundKey);
    if (text.isEmpty())
        return;

    // Read by the program's own reader, then cut to what the state uses; the wrapper then reads
    // JUCE's form of exactly that block.
    juce::MemoryBlock block;
    if (text::readBase64 (text, block, kMaxSoundBytes))
    {
        if (const auto used = xml::binaryExtent (block.getData(), block.getSize()); used > 0)
            block.setSize (used);
        if (block.getSize() > 0 && takesState != nullptr && takesState (block))
        {
            const auto exact = block.toBase64Encoding();
            if (exact != text)
                putQuietly (*settings, soundKey, exact);
            return;
        }
    }

    // The file goes aside with the sound in it; the rest of its values stay, to be written to a
    // new file.
    auto rest = settings->getAllProperties();
    rest.remove (soundKey);
    const bool moved = setAsideKeeping (rest);
    said.add ("STATE  |  THE SOUND SAVED AT THE LAST QUIT COULD NOT BE READ  |  " + keptIn (moved ? "IT IS KEPT IN " : juce::String()));
}

void WindowSettings::dropValuesTheWrapperCouldNotRead()
{
    const struct
    {
        const char* key;
        bool (*holds) (std::string_view) noexcept;
    } checks[] = {
        { windowXKey, isCoordinate },
        { windowYKey, isCoordinate },
        { muteKey, isFlag },
        { lastFileKey, isAbsolutePath },
    };

    for (const auto& check : checks)
    {
        const auto value = settings->getValue (check.key);
        if (settings->containsKey (check.key) && ! check.holds (text::bytesOf (value)))
            takeQuietly (*settings, check.key);
    }
}

bool WindowSettings::setAsideKeeping (const juce::StringPairArray& rest)
{
    const auto kept = rest;   // `rest` may be the set's own values, which setting aside clears
    const bool moved = settings->setAside();
    for (int i = 0; i < kept.size(); ++i)
    {
        // Moved: the values go into a new file. Not moved: nothing is ever written over the old
        // one, but the values still serve this run.
        if (moved)
            settings->setValue (kept.getAllKeys()[i], kept.getAllValues()[i]);
        else
            putQuietly (*settings, kept.getAllKeys()[i], kept.getAllValues()[i]);
    }
    return moved;
}

juce::String WindowSettings::keptIn (const juce::String& what) const
{
    if (what.isEmpty() || settings->setAsideAs() == juce::File())
        return "ITS FILE IS LEFT AS IT WAS";
    return what + compat::shownName (settings->setAsideAs().getFileName());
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

void WindowSettings::storeDevices (const juce::XmlElement* setup)
{
    const auto text = setup != nullptr ? devices::write (*setup) : juce::String();
    if (text.isEmpty())
        settings->removeValue (audioSetupKey);
    else
        settings->setValue (audioSetupKey, text);
}
} // namespace vuro
