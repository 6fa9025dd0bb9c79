#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <string>

// Comparisons of what a writer wrote with what its reader read back, byte for byte: JUCE's own
// comparisons of texts decode them, and two different byte strings can decode alike.
namespace vt::test
{
inline bool sameBytes (const juce::String& a, const juce::String& b)
{
    return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) == 0;
}

/** Where two documents first differ (tags, attributes with their order and the bytes of their
    values, child elements, all the way down); empty when they are the same. */
inline std::string firstXmlDifference (const juce::XmlElement& a, const juce::XmlElement& b)
{
    if (a.getTagName() != b.getTagName() || a.getNumAttributes() != b.getNumAttributes())
        return "<" + a.getTagName().toStdString() + "> vs <" + b.getTagName().toStdString() + ">";
    for (int i = 0; i < a.getNumAttributes(); ++i)
        if (a.getAttributeName (i) != b.getAttributeName (i) || ! sameBytes (a.getAttributeValue (i), b.getAttributeValue (i)))
            return "<" + a.getTagName().toStdString() + "> attribute " + a.getAttributeName (i).toStdString();

    const auto* x = a.getFirstChildElement();
    const auto* y = b.getFirstChildElement();
    for (; x != nullptr && y != nullptr; x = x->getNextElement(), y = y->getNextElement())
        if (auto difference = firstXmlDifference (*x, *y); ! difference.empty())
            return difference;
    if (x != nullptr || y != nullptr)
        return "<" + a.getTagName().toStdString() + "> children";
    return {};
}
} // namespace vt::test
