#pragma once

#include "params/LayerParams.h"
#include "params/MainParams.h"
#include "platform/JuceAdapter.h"
#include "presets/RollDice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Helpers shared by the roll tests: dice whose draws a test sets and counts, a count of the
// steps a real generator took, rows found by id, and parameter sets spread over their ranges.
namespace vt::test
{
/** Dice that give the same float every time and either the lowest or the highest whole
    number, and log every draw: 'f' for a float, 'i' for a whole number. */
struct ScriptedDice final : vuro::Dice
{
    explicit ScriptedDice (float everyFloat, bool highestInts = false) : u (everyFloat), highest (highestInts) {}

    float nextFloat() override
    {
        log += 'f';
        return u;
    }

    int nextInt (int k) override
    {
        log += 'i';
        bounds.push_back (k);
        return highest ? k - 1 : 0;
    }

    int draws() const { return (int) log.size(); }

    float u;
    bool highest;
    std::string log;
    std::vector<int> bounds;   // the k of every whole-number draw, in order
};

/** A generator seed spread over the generator's whole state: small seeds would start every
    generator on small first draws. */
inline juce::int64 seedFor (int n)
{
    auto z = (juce::uint64) n + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return (juce::int64) (z ^ (z >> 31));
}

/** How many draws took `before` to `after` (each draw is one step of the generator); -1 when
    more than `limit`. */
inline int drawsBetween (juce::Random before, const juce::Random& after, int limit = 100000)
{
    for (int n = 0; n <= limit; ++n)
    {
        if (before.getSeed() == after.getSeed())
            return n;
        before.nextInt();
    }
    return -1;
}

inline int mainRow (const char* id)
{
    for (int i = 0; i < vuro::torvella::kNumParams; ++i)
        if (vuro::torvella::getParamSpec (i).id == id)
            return i;
    ADD_FAILURE() << "no main row " << id;
    return 0;
}

inline int layerRow (const char* id)
{
    for (int i = 0; i < vuro::tolvane::kNumParams; ++i)
        if (vuro::tolvane::getParamSpec (i).id == id)
            return i;
    ADD_FAILURE() << "no layer row " << id;
    return 0;
}

inline bool isWhole (float v)
{
    return std::isfinite (v) && v == std::round (v);
}

/** A main set with every row somewhere in its range, whole where the row is stepped. */
inline vuro::torvella::ParamSet randomMainSet (juce::Random& random)
{
    using namespace vuro::torvella;
    ParamSet set {};
    for (int i = 0; i < kNumParams; ++i)
    {
        const float v = fromKnob (i, random.nextFloat());
        set[(size_t) i] = getParamSpec (i).kind == ParamSpec::continuous ? v : (float) vuro::compat::roundHalfAway (v);
    }
    return set;
}

/** The same for a layer block. */
inline vuro::tolvane::ParamSet randomLayerBlock (juce::Random& random)
{
    using namespace vuro::tolvane;
    ParamSet block {};
    for (int i = 0; i < kNumParams; ++i)
    {
        const float v = fromKnob (i, random.nextFloat());
        block[(size_t) i] = getParamSpec (i).kind == ParamSpec::continuous ? v : (float) vuro::compat::roundHalfAway (v);
    }
    return block;
}
} // namespace vt::test
