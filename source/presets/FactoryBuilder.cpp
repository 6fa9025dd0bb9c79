#include "presets/FactoryBuilder.h"

#include "params/Destinations.h"
#include "params/MainParams.h"
#include "presets/RowIds.h"

#include <string_view>

namespace vuro::torvella
{
namespace
{
constexpr int kLaneOneDest = 5;
constexpr int kLaneOneAmount = 6;
constexpr int kLaneOneFirstStep = 33;
constexpr int kStepsPerLane = 32;
constexpr int kVoiceMode = 347;
constexpr int kMono = 0;
constexpr int kFirstLfoRow = 389;
constexpr int kRowsPerLfo = 5;
constexpr int kNumLfos = 4;

bool playsMono (std::string_view category) noexcept
{
    return category == "BASS" || category == "LEAD" || category == "SEQUENCE" || category == "PERC";
}

/** The main row whose id is exactly `id`, or -1. */
int findMainRow (const char* id)
{
    static const RowIds rows (kNumParams, getParamSpec);
    return rows.find (id);
}
} // namespace

void silenceLaneOne (ParamSet& values) noexcept
{
    values[kLaneOneDest] = 0.0f;
    values[kLaneOneAmount] = 0.5f;
    for (int s = 0; s < kStepsPerLane; ++s)
        values[(size_t) (kLaneOneFirstStep + s)] = 0.0f;
}

B::B (const char* presetName, const char* presetCategory)
{
    name = presetName;
    category = presetCategory;
    rack = tolvane::makeDefaultRack();
    fromWind = false;
    values = makeDefaultParamSet();

    const std::string_view kind (presetCategory != nullptr ? presetCategory : "");

    if (playsMono (kind))
        values[kVoiceMode] = (float) kMono;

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

    return set (id, (float) position);
}

B& B::lfo (int n, int wave, int rate, const char* target, float depth)
{
    if (n < 0 || n >= kNumLfos)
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

    const int first = kFirstLfoRow + kRowsPerLfo * n;
    values[(size_t) first + 0] = 1.0f;
    values[(size_t) first + 1] = (float) wave;
    values[(size_t) first + 2] = (float) rate;
    values[(size_t) first + 3] = (float) position;
    values[(size_t) first + 4] = depth;
    return *this;
}
} // namespace vuro::torvella
