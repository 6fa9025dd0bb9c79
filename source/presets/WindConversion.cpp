#include "presets/WindConversion.h"

#include "params/LayerBlock.h"
#include "params/MainRows.h"
#include "presets/FactoryBuilder.h"

#include <algorithm>
#include <cmath>

namespace vuro::torvella
{
namespace
{
constexpr int kFmMode = 3;

bool playsFm (const tolvane::ParamSet& params) noexcept
{
    for (int wind = 0; wind < tolvane::kNumWinds; ++wind)
    {
        const int first = wind * tolvane::kRowsPerWind;
        const float on = params[(size_t) (first + tolvane::rowOn)];
        const float mode = params[(size_t) (first + tolvane::rowOscMode)];

        // The mode truncated toward zero; anything that is not a number is no mode.
        if (on >= 0.5f && mode >= (float) kFmMode && mode < (float) kFmMode + 1.0f)
            return true;
    }
    return false;
}

/** A layer value for main row `row`: clamped into the row's range; a value that is not a
    number takes the row's default. */
float clampToRow (int row, float value) noexcept
{
    const auto& spec = getParamSpec (row);
    if (std::isnan (value))
        return spec.def;
    if (value < spec.min)
        return spec.min;
    return std::min (value, spec.max);
}
} // namespace

ParamSet windValues (const tolvane::Preset& wind)
{
    auto values = makeDefaultParamSet();

    for (int i = 0; i < tolvane::kNumParams; ++i)
    {
        const int row = kLayerParamIndex[(size_t) i];
        values[(size_t) row] = clampToRow (row, wind.params[(size_t) i]);
    }

    values[row::torvellaOn] = 0.0f;
    silenceLaneOne (values);
    return values;
}

std::optional<Preset> convertWindPreset (const tolvane::Preset& wind)
{
    if (wind.category == "INIT" || wind.category == "FM" || playsFm (wind.params))
        return std::nullopt;

    Preset preset;
    // The main bank already holds a "Cave Bass" of its own.
    preset.name = wind.name == "Cave Bass" ? juce::String ("Cueva Del Viento") : wind.name;
    preset.category = wind.category;
    preset.values = windValues (wind);
    preset.rack = wind.rack;
    preset.fromWind = true;
    return preset;
}
} // namespace vuro::torvella
