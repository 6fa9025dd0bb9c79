#include "ui/look/StandingParts.h"

#include "platform/ContextTransform.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vuro::torvella
{
namespace
{
/** What the parts held may take: every knob and key of a page (about 15 MB at 1.75 on a
    display of two pixels a unit) and a picture's sky at the largest scale, with room to spare. */
constexpr size_t mostBytes = 32u << 20;

/** The rows of `image` one after another, unpadded. */
std::vector<std::uint8_t> rowsOf (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto row = (size_t) (data.width * data.pixelStride);
    std::vector<std::uint8_t> rows (row * (size_t) data.height);
    for (int y = 0; y < data.height; ++y)
        std::memcpy (rows.data() + row * (size_t) y, data.getLinePointer (y), row);
    return rows;
}

bool rowsAre (const juce::Image& image, const std::vector<std::uint8_t>& rows)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto row = (size_t) (data.width * data.pixelStride);
    if (rows.size() != row * (size_t) data.height)
        return false;
    for (int y = 0; y < data.height; ++y)
        if (std::memcmp (rows.data() + row * (size_t) y, data.getLinePointer (y), row) != 0)
            return false;
    return true;
}

void putRows (juce::Image& image, const std::vector<std::uint8_t>& rows)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    const auto row = (size_t) (data.width * data.pixelStride);
    for (int y = 0; y < data.height; ++y)
        std::memcpy (data.getLinePointer (y), rows.data() + row * (size_t) y, row);
}
} // namespace

void StandingParts::paint (juce::Graphics& g, juce::Rectangle<float> area, const Look& look, const std::function<void()>& paintThem)
{
    const auto transform = keeps ? vuro::compat::deviceTransform (g) : std::nullopt;
    if (! transform.has_value())
    {
        paintThem();
        return;
    }

    // Every pixel the area touches: the caller's area holds what the parts may touch,
    // anti-aliasing included.
    const auto pixels = area.transformedBy (*transform).getSmallestIntegerContainer();
    auto target = vuro::compat::clipPixels (g, pixels);
    if (! target.isValid())
    {
        paintThem();
        return;
    }

    const auto& t = *transform;
    const Key key { { t.mat00, t.mat01, t.mat02, t.mat10, t.mat11, t.mat12 }, area, look };
    auto found = std::find_if (held.begin(), held.end(), [&key] (const Held& h) { return h.key == key; });
    if (found != held.end() && found->pixels == pixels && rowsAre (target, found->beneath))
    {
        putRows (target, found->painted);
        held.splice (held.begin(), held, found);
        ++copies;
        return;
    }

    auto beneath = rowsOf (target);
    paintThem();
    if (found != held.end())
        forget (found);
    held.push_front ({ key, pixels, std::move (beneath), rowsOf (target) });
    bytes += held.front().bytes();
    while (bytes > mostBytes && held.size() > 1)
        forget (std::prev (held.end()));
}

void StandingParts::forget (std::list<Held>::iterator part)
{
    bytes -= part->bytes();
    held.erase (part);
}
} // namespace vuro::torvella
