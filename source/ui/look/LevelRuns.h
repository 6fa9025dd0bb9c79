#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vuro::anima
{
/** Draws the polyline through points 0 .. numPoints - 1 (`pointAt (i)`) with `segment (a, b)`,
    one call a segment, except that a run of level segments (every point at the same y) that
    `mayJoin (y)` allows is one call from its first point to its last. Light::line lights a
    whole column at either end of a segment, so a joint that falls on a whole column is lit by
    both segments meeting there: for each inner point of a run for which `onWholeColumn (p)`
    holds, `segment (p, p)` follows the run's call and adds that light once more. Drawn into a
    Light, the sums are bit for bit those of the segments one by one, provided each pixel
    takes its light in the same order: a caller whose segment call draws more than one line
    refuses (`mayJoin`) the runs whose lines would not cover the same columns.

    A quiet trace is a few long level runs: a few calls instead of hundreds. */
template <typename PointAt, typename MayJoin, typename OnWholeColumn, typename Segment>
void traceLevelRuns (int numPoints, PointAt&& pointAt, MayJoin&& mayJoin, OnWholeColumn&& onWholeColumn, Segment&& segment)
{
    int i = 0;
    juce::Point<float> from = numPoints > 0 ? pointAt (0) : juce::Point<float>();
    while (i + 1 < numPoints)
    {
        int end = i + 1;
        juce::Point<float> to = pointAt (end);
        int wholeJoints = 0;   // each point is made once; the joints are made again only when some count
        if (to.y == from.y && mayJoin (from.y))
            for (; end + 1 < numPoints; ++end)
            {
                const auto further = pointAt (end + 1);
                if (further.y != from.y)
                    break;
                wholeJoints += onWholeColumn (to) ? 1 : 0;   // `to` is now inside the run
                to = further;
            }
        segment (from, to);
        for (int j = i + 1; j < end && wholeJoints > 0; ++j)
            if (const auto joint = pointAt (j); onWholeColumn (joint))
            {
                segment (joint, joint);
                --wholeJoints;
            }
        i = end;
        from = to;
    }
}
} // namespace vuro::anima
