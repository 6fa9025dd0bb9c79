#include "presets/SoundRoll.h"

#include "params/LayerBlock.h"
#include "params/MainRows.h"
#include "presets/RackRoll.h"
#include "presets/RandomRoll.h"
#include "presets/WindRoll.h"

namespace vuro::torvella
{
namespace
{
constexpr int kRowsBack = kNumParams - row::firstWind;   // block rows 0..201: main rows 413..614
} // namespace

void rollSound (ParamSet& values, tolvane::Rack& rack, const juce::StringArray& keys, float amount, Dice& dice, int page)
{
    rollRandom (values, keys, amount, dice);

    const bool winds = keys.contains (kWindsKey);
    const bool modules = keys.contains (kRackKey);

    if (! winds && ! modules)
        return;

    auto block = makeLayerBlock (values);

    if (winds)
    {
        juce::StringArray categories;
        for (const auto& key : tolvane::kWindRollKeys)
            categories.add (juce::String (key.data(), key.size()));

        tolvane::rollRandom (block, categories, amount, dice, page);
    }

    if (modules)
        tolvane::rollModuleKnobs (rack, block, amount, dice, page);

    // Only the winds' own rows come back (with the macros and morph sources, which no roll
    // moves); the rows the block shares with THE TORVELLA are its own.
    for (int i = 0; i < kRowsBack; ++i)
        values[(size_t) kLayerParamIndex[(size_t) i]] = block[(size_t) i];
}

void rollSound (ParamSet& values, tolvane::Rack& rack, const juce::StringArray& keys, float amount,
                juce::Random& random, int page)
{
    JuceDice dice (random);
    rollSound (values, rack, keys, amount, dice, page);
}
} // namespace vuro::torvella
