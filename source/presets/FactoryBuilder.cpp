/*
 * Turns a name, a category and a chain of calls into one finished parameter set. The constructor
 * lays down the defaults and the category's start; set, dest and lfo then overwrite single rows,
 * so the last write to a row wins. Failed lookups raise misses and the chain carries on.
 */
#include "presets/FactoryBuilder.h"

#include "engine/Engine.h"
#include "params/Destinations.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "presets/RowIds.h"

#include <string_view>

namespace vuro::torvella
{
namespace
{
bool playsMono (std::string_view category) noexcept
{
    return category == "BASS" || category == "LEAD" || category == "SEQUENCE" || category == "PERC";
}

/** The main row whose id is exactly `id`, or -1. */
int findMainRow (const char* id)
{
    // Built on the first lookup and kept for all later ones.
    static const RowIds rows (kNumParams, getParamSpec);
    return rows.find (id);
}
} // namespace

void silenceLaneOne (ParamSet& values) noexcept
{
    values[(size_t) row::laneDest (0)] = 0.0f;
    values[(size_t) row::laneAmount (0)] = 0.5f;
    for (int s = 0; s < row::numSteps; ++s)
        values[(size_t) row::stepValue (0, s)] = 0.0f;
}

B::B (const char* presetName, const char* presetCategory)
{
    name = presetName;
    category = presetCategory;
    rack = tolvane::makeDefaultRack();
    fromWind = false;
    values = makeDefaultParamSet();

    // A string_view must not be built from null, so null becomes an empty kind: not mono, yet lane
    // 1 is still silenced.
    const std::string_view kind (presetCategory != nullptr ? presetCategory : "");

    if (playsMono (kind))
        values[row::voiceMode] = (float) Engine::mono;

    if (kind != "INIT")
        silenceLaneOne (values);
}

B& B::set (const char* id, float value)
{
    const int row = findMainRow (id);
    if (row < 0)
        ++misses;
    else
        values[(size_t) row] = value;

    return *this;
}

B& B::dest (const char* id, const char* destination)
{
    int position = findDest (destination != nullptr ? destination : "");
    if (position < 0)
    {
        ++misses;
        position = 0;
    }

    // set looks up the id itself, so a wrong id together with a wrong destination counts two
    // misses.
    return set (id, (float) position);
}

B& B::lfo (int n, int wave, int rate, const char* target, float depth)
{
    // Checked before any row is computed: a bad n writes nothing and counts one miss, whatever the
    // target.
    if (n < 0 || n >= row::numLfos)
    {
        ++misses;
        return *this;
    }

    int position = findLfoTarget (target != nullptr ? target : "");
    if (position < 0)
    {
        ++misses;
        position = 0;
    }

    values[(size_t) row::lfoOn (n)] = 1.0f;
    values[(size_t) row::lfoWave (n)] = (float) wave;
    values[(size_t) row::lfoRate (n)] = (float) rate;
    values[(size_t) row::lfoTarget (n)] = (float) position;
    values[(size_t) row::lfoDepth (n)] = depth;
    return *this;
}
} // namespace vuro::torvella
