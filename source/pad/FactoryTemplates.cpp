/*
 * Turns fixed main-row numbers into pad templates that hold parameter ids. padTemplates() lists
 * the set through axisTemplate() and cornerTemplate(), which pass their rows through idOfRow() and
 * fill one half of a Template, leaving the other half at its empty defaults. Nothing is kept
 * between calls, so the caller gets a list of its own.
 */
#include "pad/FactoryTemplates.h"

#include "params/MainParams.h"
#include "params/MainRows.h"

namespace vuro::pad
{
namespace
{
juce::String idOfRow (int row)
{
    return torvella::getParamSpec (row).id;   // the table clamps the row
}
} // namespace

Template axisTemplate (const char* name, int rowX, int rowY, int rowZ, int rowW)
{
    Template t;
    t.name = name;
    t.corners = false;
    // The array index is the axis number, X to W: in THE MELT, t[0] holds the id of cutoff and
    // t[3] that of envAmount.
    const int rows[] = { rowX, rowY, rowZ, rowW };
    for (size_t i = 0; i < 4; ++i)
        t.t[i] = idOfRow (rows[i]);
    return t;
}

Template cornerTemplate (const char* name, int row1, bool down1, int row2, bool down2,
                         int row3, bool down3, int row4, bool down4)
{
    Template t;
    t.name = name;
    t.corners = true;
    // Corners start at W, not X: in INTO THE CAVE, c[0] (corner W) holds the id of cutoff and d[0]
    // is true, while the other three flags are false.
    const int rows[] = { row1, row2, row3, row4 };
    const bool downs[] = { down1, down2, down3, down4 };
    for (size_t i = 0; i < 4; ++i)
    {
        t.c[i] = idOfRow (rows[i]);
        t.d[i] = downs[i];
    }
    return t;
}

std::vector<Template> padTemplates()
{
    namespace row = torvella::row;
    // These name the flag cornerTemplate() takes, which asks whether the corner pulls down, so up
    // is false.
    constexpr bool up = false, down = true;

    return {
        axisTemplate ("THE MELT", row::cutoff, row::resonance, row::filterDrive, row::envAmount),
        axisTemplate ("THE OSCILLATORS", row::osc1Wave, row::osc2Wave, row::osc1Pw, row::osc2Fine),
        axisTemplate ("THE WAVES", row::wave3Scan, row::wave4Scan, row::ring, row::wave3Level),
        axisTemplate ("THE VETAS", row::laneAmount (0), row::laneAmount (1), row::laneAmount (2), row::laneAmount (3)),
        axisTemplate ("FEEDBACK AND HEAT", row::fbAmount, row::heat, row::fbDamp, row::escoria),
        axisTemplate ("THE WALL", row::detune, row::slop, row::spread, row::cutoff),
        axisTemplate ("THE ENVELOPES", row::env1Decay, row::env2Decay, row::envAmount, row::env2Release),
        axisTemplate ("TIME AND SPACE", row::tapsFeedback, row::echoLevel, row::spaceLevel, row::spaceDecay),
        cornerTemplate ("INTO THE MELT", row::cutoff, up, row::filterDrive, up, row::resonance, up, row::heat, up),
        cornerTemplate ("INTO THE CAVE", row::cutoff, down, row::fbAmount, up, row::spaceLevel, up, row::fbDamp, up),
        cornerTemplate ("ESCORIA", row::escoria, up, row::bits, up, row::heat, up, row::cutoff, down),
        cornerTemplate ("THE MUTATION", row::laneMutate (0), up, row::laneMutate (1), up, row::laneMutate (2), up, row::laneMutate (3), up),
    };
}
} // namespace vuro::pad
