/*
 * Stores each row as a sorted list of colour runs. `take` reads image pixels in as runs through
 * `change`, which relies on `split` to make run boundaries, and `put` writes the runs back out as
 * pixels.
 */
#include "ui/look/RowRuns.h"

#include "ui/look/ExactFill.h"

#include <algorithm>

namespace vuro::anima::exact
{
RowRuns::RowRuns (int w, int h) : width (std::max (1, w)), height (std::max (1, h)), rows ((size_t) height)
{
    // Room for the runs a row of a textured ground comes to, so that splitting seldom moves it.
    for (auto& row : rows)
    {
        row.reserve (32);
        // Each row keeps a run starting at 0, which `split` needs in order to find a run at or
        // before its x.
        row.push_back ({ 0, juce::PixelARGB (0, 0, 0, 0) });
    }
}

size_t RowRuns::split (std::vector<Run>& row, int x)
{
    auto after = std::upper_bound (row.begin(), row.end(), x, [] (int at, const Run& r) { return at < r.x; });
    const auto within = std::prev (after);
    if (within->x == x)
        return (size_t) (within - row.begin());
    // The index is taken before the insert, which may move the storage and invalidate the
    // iterators. Splitting runs at 0 and 10 at x = 4 gives 0, 4, 10 and returns 1.
    const auto index = (size_t) (after - row.begin());
    row.insert (after, Run { x, within->colour });
    return index;
}

void RowRuns::take (const juce::Image& image, int y, int x, int count)
{
    jassert (image.getWidth() == width && image.getHeight() == height);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto* pixels = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
    const int from = std::max (0, x), to = std::min (width, x + count);
    for (int start = from; start < to;)
    {
        // Equal neighbours are gathered first, so a flat stretch costs one split at each end.
        int end = start + 1;
        while (end < to && pixels[end].getNativeARGB() == pixels[start].getNativeARGB())
            ++end;
        const auto colour = pixels[start];
        change (y, start, end - start, [colour] (juce::PixelARGB& p) { p = colour; });
        start = end;
    }
}

void RowRuns::put (juce::Image& image) const
{
    jassert (image.getWidth() == width && image.getHeight() == height && image.getFormat() == juce::Image::ARGB);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y));
        const auto& row = rows[(size_t) y];
        for (size_t i = 0; i < row.size(); ++i)
        {
            // Runs leave no gaps and the last one reaches the width, so every pixel is written.
            const int end = i + 1 < row.size() ? row[i + 1].x : width;
            set (line + row[i].x, end - row[i].x, row[i].colour);
        }
    }
}
} // namespace vuro::anima::exact
