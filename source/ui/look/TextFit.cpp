#include "ui/look/TextFit.h"

#include <algorithm>
#include <optional>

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

/** Left edges for spans of `widths`, each as near the left edge it wants as the gap lets it,
    inside `left` .. `right`; nothing when they do not fit at all. Neighbours that would come too
    close are pooled into one cluster, which stands where its members want it on average. */
std::optional<std::vector<float>> placeNear (const std::vector<float>& wanted, const std::vector<float>& widths, float left, float right,
                                             float gap)
{
    const size_t n = widths.size();
    float total = n > 0 ? gap * (float) (n - 1) : 0.0f;
    for (const float w : widths)
        total += w;
    if (total > right - left + 1.0e-4f)
        return std::nullopt;

    struct Cluster
    {
        size_t first = 0, count = 0;
        float wantedSum = 0.0f;   // where its members want its left edge, summed
        float width = 0.0f;
        float x = 0.0f;
    };
    const auto settle = [left, right] (Cluster& c) { c.x = juce::jlimit (left, std::max (left, right - c.width), c.wantedSum / (float) c.count); };

    std::vector<Cluster> clusters;
    for (size_t k = 0; k < n; ++k)
    {
        Cluster c { k, 1, wanted[k], widths[k], 0.0f };
        settle (c);
        clusters.push_back (c);
        while (clusters.size() > 1)
        {
            auto& before = clusters[clusters.size() - 2];
            const auto& last = clusters.back();
            if (before.x + before.width + gap <= last.x)
                break;
            before.wantedSum += last.wantedSum - (float) last.count * (before.width + gap);
            before.count += last.count;
            before.width += gap + last.width;
            clusters.pop_back();
            settle (clusters.back());
        }
    }

    std::vector<float> xs (n);
    for (const auto& c : clusters)
    {
        float x = c.x;
        for (size_t k = c.first; k < c.first + c.count; ++k)
        {
            xs[k] = x;
            x += widths[k] + gap;
        }
    }
    return xs;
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

std::vector<Span> packRow (const std::vector<float>& centres, const std::vector<float>& natural, float left, float right, float gap,
                           float minScale)
{
    const size_t n = std::min (centres.size(), natural.size());
    constexpr float step = 0.025f;
    for (int k = 0;; ++k)
    {
        const float scale = std::max (minScale, 1.0f - step * (float) k);
        std::vector<float> widths (n), wanted (n);
        for (size_t i = 0; i < n; ++i)
        {
            widths[i] = natural[i] * scale;
            wanted[i] = centres[i] - widths[i] / 2.0f;
        }
        if (const auto xs = placeNear (wanted, widths, left, right, gap))
        {
            bool over = true;
            for (size_t i = 0; i < n; ++i)
                over = over && (*xs)[i] <= centres[i] + 1.0e-3f && centres[i] <= (*xs)[i] + widths[i] + 1.0e-3f;
            if (over)
            {
                std::vector<Span> spans (n);
                for (size_t i = 0; i < n; ++i)
                    spans[i] = { (*xs)[i], widths[i] };
                return spans;
            }
        }
        if (scale <= minScale)
            break;
    }

    const auto shared = shareRow (centres, natural, left, right, gap);
    std::vector<Span> spans (n);
    for (size_t i = 0; i < n; ++i)
        spans[i] = { centres[i] - shared[i] / 2.0f, shared[i] };
    return spans;
}
} // namespace vuro::torvella::textfit
