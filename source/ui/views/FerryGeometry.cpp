/*
 * Maps values to pixels and back for the two faces of the strip, and turns a press into an action.
 * ferryX() and ferryPosition() are inverses along the route, as padPoint() and padValue() are on
 * the square; the two that return values clamp them to 0..1. pressAt() hit-tests with the same
 * constants, so drawing and pressing must change together. No state is kept, so calls may come in
 * any order.
 */
#include "ui/views/FerryGeometry.h"

#include <cmath>

namespace vuro::torvella::ui::ferry
{
namespace
{
float unit (float v) noexcept
{
    return juce::jlimit (0.0f, 1.0f, v);
}

juce::Point<float> unit (juce::Point<float> p) noexcept
{
    return { unit (p.x), unit (p.y) };
}

/** The tide's walk round the pad: W, X, Z, Y. */
juce::Point<float> walkCorner (int q) noexcept
{
    // Neighbours in this order differ in one coordinate, so the walk follows the square's edges;
    // the mask turns q = 4 back into 0.
    static constexpr int order[] = { 0, 1, 3, 2 };
    return corner (order[q & 3]);
}
} // namespace

int routeEnd (float routeValue) noexcept
{
    // NaN and infinity count as 0. Clamping comes before the cast, so a huge value cannot overflow
    // the int: 3.9 gives shore 4, 50 gives 7.
    const float whole = std::isfinite (routeValue) ? std::floor (routeValue) : 0.0f;
    return (int) juce::jlimit (0.0f, 6.0f, whole) + 1;
}

juce::Rectangle<float> cellArea (float w, int i) noexcept
{
    const float c = w / (float) numCells;
    // At w = 800, cell 2 spans x 202..298, which leaves 4 px between neighbours.
    return { (float) i * c + 2.0f, 0.0f, c - 4.0f, cellHeight };
}

float ferryX (float w, int end, float p) noexcept
{
    const float c = w / (float) numCells;
    return c * 0.5f + p * (float) end * c;
}

float ferryPosition (float w, int end, float x) noexcept
{
    const float c = w / (float) numCells;
    // The floor of 1 prevents division by zero on a strip without width. At w = 800 and end = 4, x
    // = 250 gives (250 - 50) / 400 = 0.5.
    return unit ((x - c * 0.5f) / std::max ((float) end * c, 1.0f));
}

float padSide (float h) noexcept
{
    return std::max (std::min (h - 1.0f, 131.0f), 1.0f);
}

juce::Point<float> padPoint (float side, juce::Point<float> value) noexcept
{
    // With side 100, value (0.25, 0.75) lands on (25.5, 25.5); padValue() must undo the same half
    // pixel and flip.
    return { 0.5f + value.x * side, 0.5f + side - value.y * side };
}

juce::Point<float> padValue (float side, juce::Point<float> at) noexcept
{
    return unit (juce::Point<float> { (at.x - 0.5f) / side, (side + 0.5f - at.y) / side });
}

juce::Point<float> corner (int i) noexcept
{
    return { (float) (i & 1), (float) ((i >> 1) & 1) };
}

std::array<float, 4> cornerWeights (juce::Point<float> puck) noexcept
{
    const float x = puck.x, y = puck.y;
    return { (1.0f - x) * (1.0f - y), x * (1.0f - y), (1.0f - x) * y, x * y };
}

juce::Rectangle<float> cornerRow (float w, int i) noexcept
{
    return { rowsLeft, rowPitch * (float) i, w - rowsLeft, rowHeight };
}

Press pressAt (bool padFace, float w, float h, juce::Point<float> at) noexcept
{
    if (padFace)
    {
        const float side = padSide (h);
        // Shifted by the same half pixel as padPoint(): side 131 accepts -3.5 up to, but not
        // including, 135.5.
        const auto inReach = [side] (float v) { return v >= -puckReach + 0.5f && v < side + puckReach + 0.5f; };
        if (inReach (at.x) && inReach (at.y))
            return { Press::puckDrag, 0 };

        if (at.x < rowsLeft || at.x >= w)
            return {};

        for (int i = 0; i < 4; ++i)
        {
            const float top = rowPitch * (float) i;
            // The pitch exceeds the height by 2 px, so a press at y = 20 falls between rows 0 and
            // 1 and does nothing.
            if (at.y >= top && at.y < top + rowHeight)
                return i == 0 ? Press { Press::knobs, 0 } : Press { Press::shoreMenu, i };
        }
        return {};
    }

    if (at.y >= dragTop)
        return { Press::ferryDrag, 0 };

    if (at.y < 0.0f || at.y >= cellHeight)
        return {};

    for (int i = 0; i < numCells; ++i)
    {
        const auto cell = cellArea (w, i);
        if (at.x >= cell.getX() && at.x < cell.getRight())
            return i == 0 ? Press { Press::knobs, 0 } : Press { Press::shoreMenu, i };
    }
    return {};
}

std::vector<juce::Point<float>> tideOrbit (int shape, juce::Point<float> centre)
{
    // Keeps the 0.3 radius inside the pad without flattening the curve at an edge.
    const juce::Point<float> m { juce::jlimit (0.3f, 0.7f, centre.x), juce::jlimit (0.3f, 0.7f, centre.y) };
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    std::vector<juce::Point<float>> points;
    points.reserve (97);

    switch (shape)
    {
        case 1: points.push_back (m); break;
        case 2:
        case 3: points.push_back ({ 0.0f, 0.0f }); break;
        default: points.push_back (m + juce::Point<float> { 0.3f, 0.0f }); break;
    }

    for (int k = 1; k <= 96; ++k)
    {
        // k = 96 wraps to t = 0, so the last point closes the loop.
        const float t = (float) (k % 96) / 96.0f;
        const int q = std::min ((int) std::floor (4.0f * t), 3);
        juce::Point<float> p;

        switch (shape)
        {
            case 1: p = m + juce::Point<float> { 0.3f * std::sin (twoPi * t), 0.18f * std::sin (2.0f * twoPi * t) }; break;
            case 2: p = walkCorner (q); break;
            case 3:
            {
                // The first half of each quarter clamps to 0 and rests; the second glides. At k =
                // 18, 4t = 0.75 gives u = 0.5 and e = 0.5, halfway from W to X.
                const float u = unit (2.0f * (4.0f * t - (float) q - 0.5f));
                const float e = u * u * (3.0f - 2.0f * u);
                p = walkCorner (q) + (walkCorner (q + 1) - walkCorner (q)) * e;
                break;
            }
            default: p = m + juce::Point<float> { std::cos (twoPi * t), std::sin (twoPi * t) } * 0.3f; break;
        }
        points.push_back (unit (p));
    }

    for (auto& p : points)
        p = unit (p);
    return points;
}
} // namespace vuro::torvella::ui::ferry
