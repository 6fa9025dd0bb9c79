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

void runClock (ModuleRun& m) noexcept
{
    const float* p = m.p;
    const float width = p[1], swing = p[2];
    const double tickBeats = getDivBeats (whole (p[0], 0, 9));
    const auto length = (double) ((1.0f - 0.5f * swing) * width);

    // Ticks counted from the start of the song: odd ticks start SWING / 2 of a tick late, and
    // every gate is shortened by the same share so that a late one still ends in its tick.
    for (int i = m.begin; i < m.end; ++i)
    {
        const double pos = m.beatAt (i) / tickBeats;
        const std::int64_t n = cycleOf (pos);
        double f = pos - (double) n;
        if ((n & 1) != 0)
            f -= 0.5 * (double) swing;

        m.out[0][i] = gateValue (f >= 0.0 && f < length);
    }
    m.madeSafe (0);
}

void runScale (ModuleRun& m) noexcept
{
    for (int i = m.begin; i < m.end; ++i)
        m.out[0][i] = m.in[0][i] * m.p[0] + m.p[1];
}

void runMath (ModuleRun& m) noexcept
{
    const int mode = whole (m.p[0], -1, mathDiff);
    for (int i = m.begin; i < m.end; ++i)
    {
        const float a = m.in[0][i], b = m.in[1][i];
        float y;
        switch (mode)
        {
            case mathAdd:      y = a + b; break;
            case mathSubtract: y = a - b; break;
            case mathMultiply: y = a * b; break;
            case mathMin:      y = std::min (a, b); break;
            case mathMax:      y = std::max (a, b); break;
            default:           y = std::abs (a - b); break;
        }
        m.out[0][i] = y;
    }
}

void runQuantize (ModuleRun& m) noexcept
{
    const int scale = whole (m.p[0], 0, (int) kQuantiseScales.size() - 1);
    for (int i = m.begin; i < m.end; ++i)
        m.out[0][i] = quantise (m.in[0][i], scale);
}

void runCompare (ModuleRun& m) noexcept
{
    const float* threshold = m.patched (1) ? m.in[1] : nullptr;
    for (int i = m.begin; i < m.end; ++i)
    {
        const bool above = m.in[0][i] > (threshold != nullptr ? threshold[i] : m.p[0]);
        m.out[0][i] = gateValue (above);
        m.out[1][i] = gateValue (! above);
    }
    m.madeSafe (0);
    m.madeSafe (1);
}

void runLogic (ModuleRun& m) noexcept
{
    const int mode = whole (m.p[0], -1, logicNotA);
    for (int i = m.begin; i < m.end; ++i)
    {
        const bool a = m.in[0][i] > 0.5f, b = m.in[1][i] > 0.5f;
        bool y;
        switch (mode)
        {
            case logicAnd:  y = a && b; break;
            case logicOr:   y = a || b; break;
            case logicXor:  y = a != b; break;
            case logicNand: y = ! (a && b); break;
            default:        y = ! a; break;
        }
        m.out[0][i] = gateValue (y);
    }
    m.madeSafe (0);
}

void runDivide (ModuleRun& m) noexcept
{
    auto& st = *m.state;
    const int n = std::max (whole (m.p[0], 0, 1 << 16), 1);
    const bool resetPatched = m.patched (1);
    const bool resetHasInputs = m.hasInputs (1);

    for (int i = m.begin; i < m.end; ++i)
    {
        if (resetPatched)
        {
            if (m.risingEdge (1, i, st.high2))
                st.stage = 0;
        }
        else if (! resetHasInputs)
        {
            st.high2 = false;
        }

        // Each rising input gate decides once whether it passes; a passing gate then comes
        // out for as long as it stays high. The count is kept below N: only its remainder
        // matters.
        const bool high = m.in[0][i] > 0.5f;
        if (ModuleRun::rising (high, st.high))
        {
            const int count = st.stage < 0 ? 0 : st.stage % n;
            st.s[0] = gateValue (count == 0);
            st.stage = count + 1;
        }

        m.out[0][i] = gateValue (high && st.s[0] == 1.0f);
    }
    m.madeSafe (0);
}
} // namespace vuro::tolvane
