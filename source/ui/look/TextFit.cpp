#include "ui/look/TextFit.h"

#include <algorithm>

namespace vuro::torvella::textfit
{
namespace
{
const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);   // one glyph, not three

/** The scale `text` needs to fit `width`, at most 1; 0 when it cannot be drawn at all. */
float scaleFor (const juce::String& text, float width, const Measure& measure)
{
    const float natural = measure (text);
    if (natural <= 0.0f)
        return 1.0f;
    return width > 0.0f ? std::min (1.0f, width / natural) : 0.0f;
}

/** `head` without the blanks and separators it ends on, then "...". */
juce::String shortened (const juce::String& head)
{
    return head.trimCharactersAtEnd (" -|:,.") + ellipsis;
}
} // namespace

Measure widthIn (const juce::Font& font)
{
    return [font] (const juce::String& text) { return font.getStringWidthFloat (text); };
}

Line fitLine (const juce::String& text, float width, const Measure& measure, float minScale)
{
    // A hair of tolerance: a width worked out at the smallest scale fits at it.
    const auto fits = [&] (const juce::String& candidate) { return scaleFor (candidate, width, measure) >= minScale - 1.0e-4f; };
    const auto line = [&] (const juce::String& candidate) { return Line { candidate, scaleFor (candidate, width, measure) }; };

    if (fits (text))
        return line (text);

    // After the last whole word that fits.
    for (int end = text.lastIndexOfChar (' '); end > 0; end = text.substring (0, end).lastIndexOfChar (' '))
    {
        const auto head = text.substring (0, end);
        if (head.trim().isNotEmpty() && fits (shortened (head)))
            return line (shortened (head));
    }

    // After as many letters as fit.
    for (int end = text.length() - 1; end > 0; --end)
    {
        const auto head = text.substring (0, end);
        if (head.trim().isNotEmpty() && fits (shortened (head)))
            return line (shortened (head));
    }

    return fits (ellipsis) ? line (ellipsis) : Line { {}, 1.0f };
}

void drawLine (juce::Graphics& g, const Line& line, const juce::Font& font, juce::Rectangle<float> area, juce::Justification justification)
{
    if (line.text.isEmpty())
        return;
    g.setFont (font.withHorizontalScale (font.getHorizontalScale() * line.scale));
    g.drawText (line.text, area, justification, false);
}

std::vector<float> shareRow (const std::vector<float>& centres, const std::vector<float>& natural, float left, float right, float gap)
{
    const size_t n = std::min (centres.size(), natural.size());
    std::vector<float> half (n);
    for (size_t k = 0; k < n; ++k)
        half[k] = std::max (0.0f, std::min ({ natural[k] / 2.0f, centres[k] - left, right - centres[k] }));

    // Only ever narrowed, so a pass that changes nothing is the last; n passes always suffice.
    for (size_t pass = 0; pass <= n; ++pass)
    {
        bool changed = false;
        for (size_t k = 0; k + 1 < n; ++k)
        {
            const float room = std::max (0.0f, centres[k + 1] - centres[k] - gap);
            if (half[k] + half[k + 1] <= room)
                continue;
            // In proportion to their own widths, but what one of them leaves the other takes.
            const float total = natural[k] + natural[k + 1];
            const float share = total > 0.0f ? natural[k] / total : 0.5f;
            half[k] = std::min (half[k], std::max (room * share, room - half[k + 1]));
            half[k + 1] = std::min (half[k + 1], room - half[k]);
            changed = true;
        }
        if (! changed)
            break;
    }

    std::vector<float> widths (n);
    for (size_t k = 0; k < n; ++k)
        widths[k] = 2.0f * half[k];
    return widths;
}
} // namespace vuro::torvella::textfit
