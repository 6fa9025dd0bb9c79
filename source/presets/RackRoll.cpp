#include "presets/RackRoll.h"

#include "params/ModuleKnobs.h"
#include "presets/WindRoll.h"

namespace vuro::tolvane
{
namespace
{
constexpr int kOscMode = 0;   // the OSC module's first parameter

void rollModule (Module& module, float a, Dice& dice)
{
    const float jitter = 0.5f * a + 0.08f;
    const float redraw = 0.2f * a;
    const ModuleSpec& spec = getModuleSpec (module.type);

    for (int i = 0; i < juce::jmin (spec.numParams, kMaxModuleParams); ++i)
    {
        const ModuleParam& param = spec.params[(size_t) i];
        float& value = module.p[(size_t) i];

        if (param.kind == ModuleParam::choice || param.kind == ModuleParam::toggle)
        {
            // Stepped settings change rarely: a new wave or mode changes a sound more than
            // any turn of a knob.
            if (redraw > dice.nextFloat())
            {
                // An added OSC is never rolled into FM, nor out of it, as a wind's own is not.
                if (module.type == typeOsc && i == kOscMode)
                {
                    if (roll::truncated (value) != roll::kOscModeFm)
                        value = (float) dice.nextInt (roll::kOscModeFm);
                }
                else
                {
                    value = (float) dice.nextInt (juce::jmax (1, roll::truncated (param.max) + 1));
                }
            }
        }
        else
        {
            const float knob = modToKnob (module.type, i, value);
            const float r = dice.nextFloat();
            value = modFromKnob (module.type, i, juce::jlimit (0.0f, 1.0f, knob + (2.0f * r - 1.0f) * jitter));
        }
    }
}
} // namespace

void rollModuleKnobs (Rack& rack, const ParamSet& block, float amount, Dice& dice, int layer)
{
    const float a = roll::clampAmount (amount);

    for (int wind = 0; wind < kNumLayers; ++wind)
    {
        if (! isWindRolled (block, layer, wind))
            continue;

        for (auto& module : rack.patches[(size_t) wind].modules)
            if (module.role == roleNone)
                rollModule (module, a, dice);
    }
}

void rollModuleKnobs (Rack& rack, const ParamSet& block, float amount, juce::Random& random, int layer)
{
    JuceDice dice (random);
    rollModuleKnobs (rack, block, amount, dice, layer);
}
} // namespace vuro::tolvane
