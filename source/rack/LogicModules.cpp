#include "rack/ModuleGroups.h"

#include <algorithm>
#include <cmath>

// CLOCK, SCALE, MATH, QUANTIZE, COMPARE, LOGIC and DIVIDE. Gates go out as exactly 0 or 1 and
// are read as high above 0.5.
namespace vuro::tolvane
{
namespace
{
float gateValue (bool high) noexcept
{
    return high ? 1.0f : 0.0f;
}
} // namespace

float quantise (float pitch, int scale) noexcept
{
    const auto& set = kQuantiseScales[(size_t) std::clamp (scale, 0, (int) kQuantiseScales.size() - 1)];

    // Semitones from middle C, split into the octave's C and the distance above it; each note
    // of the scale is tried in this octave and in the next.
    const float x = 12.0f * pitch;
    const float base = std::floor (x / 12.0f) * 12.0f;
    const float r = x - base;

    float best = 1.0e9f;
    int choice = 0;
    for (int i = 0; i < set.count; ++i)
    {
        const int d = set.semitones[(size_t) i];
        if (std::abs ((float) d - r) < best)
        {
            choice = d;
            best = std::abs ((float) d - r);
        }
        if (std::abs ((float) (d + 12) - r) < best)
        {
            choice = d + 12;
            best = std::abs ((float) (d + 12) - r);
        }
    }

    return (base + (float) choice) / 12.0f;
}

void runClock (ModuleContext& m) noexcept
{
    const float* p = m.p;
    const float width = p[1], swing = p[2];

    // Ticks counted from the start of the song: odd ticks start SWING / 2 of a tick late, and
    // every gate is shortened by the same share so that a late one still ends in its tick.
    const double pos = m.beat / getDivBeats (whole (p[0], 0, 9));
    const std::int64_t n = cycleOf (pos);
    double f = pos - (double) n;
    if ((n & 1) != 0)
        f -= 0.5 * (double) swing;

    m.state->out[0] = gateValue (f >= 0.0 && f < (double) ((1.0f - 0.5f * swing) * width));
}

void runScale (ModuleContext& m) noexcept
{
    m.state->out[0] = m.in (0) * m.p[0] + m.p[1];
}

void runMath (ModuleContext& m) noexcept
{
    const float a = m.in (0), b = m.in (1);
    float y;
    switch (whole (m.p[0], -1, mathDiff))
    {
        case mathAdd:      y = a + b; break;
        case mathSubtract: y = a - b; break;
        case mathMultiply: y = a * b; break;
        case mathMin:      y = std::min (a, b); break;
        case mathMax:      y = std::max (a, b); break;
        default:           y = std::abs (a - b); break;
    }
    m.state->out[0] = y;
}

void runQuantize (ModuleContext& m) noexcept
{
    m.state->out[0] = quantise (m.in (0), whole (m.p[0], 0, (int) kQuantiseScales.size() - 1));
}

void runCompare (ModuleContext& m) noexcept
{
    const float b = m.patched (1) ? m.in (1) : m.p[0];
    const bool above = m.in (0) > b;
    m.state->out[0] = gateValue (above);
    m.state->out[1] = gateValue (! above);
}

void runLogic (ModuleContext& m) noexcept
{
    const bool a = m.in (0) > 0.5f, b = m.in (1) > 0.5f;
    bool y;
    switch (whole (m.p[0], -1, logicNotA))
    {
        case logicAnd:  y = a && b; break;
        case logicOr:   y = a || b; break;
        case logicXor:  y = a != b; break;
        case logicNand: y = ! (a && b); break;
        default:        y = ! a; break;
    }
    m.state->out[0] = gateValue (y);
}

void runDivide (ModuleContext& m) noexcept
{
    auto& st = *m.state;
    const int n = std::max (whole (m.p[0], 0, 1 << 16), 1);

    if (m.patched (1))
    {
        if (m.risingEdge (1, st.high2))
            st.stage = 0;
    }
    else if (! m.hasInputs (1))
    {
        st.high2 = false;
    }

    // Each rising input gate decides once whether it passes; a passing gate then comes out
    // for as long as it stays high. The count is kept below N: only its remainder matters.
    const bool high = m.in (0) > 0.5f;
    if (ModuleContext::rising (high, st.high))
    {
        const int count = st.stage < 0 ? 0 : st.stage % n;
        st.s[0] = gateValue (count == 0);
        st.stage = count + 1;
    }

    st.out[0] = gateValue (high && st.s[0] == 1.0f);
}
} // namespace vuro::tolvane
