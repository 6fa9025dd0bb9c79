#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <vector>

namespace vuro::anima::exact
{
/** A picture held as runs of one colour along each row, for pictures made of large flat shapes:
    a change to a stretch of a row is worked once per run it covers rather than once per pixel,
    and gives each pixel what working it pixel by pixel gives, since every pixel of a run holds
    the same colour. Every pixel starts transparent. */
class RowRuns
{
public:
    RowRuns (int width, int height);

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

    /** Calls `change (juce::PixelARGB&)` once on each run that pixels x .. x + count - 1 of row y
        hold, first splitting the runs that reach past either end; the parts outside the
        picture are left out. */
    template <class Change>
    void change (int y, int x, int count, Change&& change)
    {
        const int from = std::max (0, x), to = std::min (width, x + count);
        if (y < 0 || y >= height || from >= to)
            return;
        auto& row = rows[(size_t) y];
        const size_t first = split (row, from), end = to < width ? split (row, to) : row.size();
        for (size_t i = first; i < end; ++i)
            change (row[i].colour);
    }

    /** Takes pixels x .. x + count - 1 of row y from `image` (this picture's size), as they are. */
    void take (const juce::Image& image, int y, int x, int count);

    /** Writes every pixel into `image`, which has this picture's size. */
    void put (juce::Image& image) const;

private:
    struct Run
    {
        int x;                  // its first pixel; it lasts until the next run's or the row's end
        juce::PixelARGB colour;
    };

    /** The index of the run that starts at `x` (0 < x < width), made by splitting the run it
        falls in. */
    static size_t split (std::vector<Run>& row, int x);

    int width, height;
    std::vector<std::vector<Run>> rows;
};
} // namespace vuro::anima::exact
