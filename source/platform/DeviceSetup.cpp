/*
 * Guards the stored device set-up in both directions. read parses the text within a byte limit and
 * then applies isSane; write applies isSane first and then serialises under the same limit, so
 * neither hands on a set-up the test refuses. isSane checks the tag, then each attribute by a rule
 * chosen from its name, then the inner elements, and gives up at the first failure.
 */
#include "platform/DeviceSetup.h"

#include "platform/ByteText.h"
#include "platform/NumberText.h"
#include "platform/SafeXml.h"
#include "platform/XmlWriter.h"

#include <string_view>

namespace vuro::devices
{
namespace
{
bool onlyOf (std::string_view text, std::string_view allowed) noexcept
{
    return text.find_first_not_of (allowed) == std::string_view::npos;
}

bool isChannelMask (std::string_view text) noexcept
{
    // An empty mask passes, as it holds no character outside the two allowed.
    return text.size() <= (size_t) kMaxChannelDigits && onlyOf (text, "01");
}

bool isRate (std::string_view text) noexcept
{
    // JUCE writes the rate as "48000.0" (and a rate of a million or more with an exponent).
    if (! text::isPlainNumber (text))
        return false;
    const auto rate = text::leadingNumber (text);
    return rate >= 0.0 && rate <= kMaxRate;
}

bool isBufferSize (std::string_view text) noexcept
{
    // The length is tested before the conversion, so at most six digits are ever converted: 65536
    // passes, 65537 does not, and 1000000 fails on length alone.
    return ! text.empty() && text.size() <= 6 && onlyOf (text, "0123456789") && text::leadingWhole (text) <= kMaxBufferSize;
}

bool valueIsSane (const juce::String& name, const juce::String& value)
{
    const auto bytes = text::bytesOf (value);
    if (name == "audioDeviceInChans" || name == "audioDeviceOutChans")
        return isChannelMask (bytes);
    if (name == "audioDeviceRate")
        return isRate (bytes);
    if (name == "audioDeviceBufferSize")
        return isBufferSize (bytes);
    // Names not listed above, unknown ones included, are bounded by length only, counted in bytes
    // and not in characters.
    return bytes.size() <= kMaxTextBytes;
}

bool attributesAreSane (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (! valueIsSane (element.getAttributeName (i), element.getAttributeValue (i)))
            return false;
    return true;
}

bool innerIsSane (const juce::XmlElement& inner)
{
    if (inner.getFirstChildElement() != nullptr)
        return false;
    for (int i = 0; i < inner.getNumAttributes(); ++i)
        if (text::bytesOf (inner.getAttributeValue (i)).size() > kMaxTextBytes)
            return false;
    return true;
}
} // namespace

bool isSane (const juce::XmlElement& setup)
{
    // The tag compared with its letter case, as written.
    if (setup.getTagName() != "DEVICESETUP" || ! attributesAreSane (setup))
        return false;

    int inner = 0;
    // The count rises before the comparison, so the 256th inner element is still accepted and a
    // 257th refuses the whole set-up.
    for (const auto* child = setup.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (++inner > kMaxInputs || ! innerIsSane (*child))
            return false;
    return true;
}

std::unique_ptr<juce::XmlElement> read (const juce::String& text)
{
    auto setup = xml::parse (text, kMaxSetupBytes);
    if (setup == nullptr || ! isSane (*setup))
        return nullptr;
    return setup;
}

juce::String write (const juce::XmlElement& setup)
{
    std::string text;
    if (! isSane (setup) || ! xml::toText (setup, xml::Layout::singleLine, kMaxSetupBytes, text))
        return {};
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}
} // namespace vuro::devices
