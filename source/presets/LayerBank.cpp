#include "presets/LayerBank.h"

#include "presets/LayerSounds.h"

namespace vuro::tolvane
{
namespace
{
std::vector<Preset> build()
{
    const auto sounds = getLayerSounds();

    std::vector<Preset> bank;
    bank.reserve (sounds.size());

    for (const auto& sound : sounds)
    {
        B b (sound.name, sound.category);
        sound.voice (b);
        jassert (b.misses == 0);   // a step of the sound found nothing to act on
        bank.push_back (std::move (static_cast<Preset&> (b)));
    }

    return bank;
}
} // namespace

const std::vector<Preset>& getFactoryPresets()
{
    static const std::vector<Preset> bank = build();
    return bank;
}
} // namespace vuro::tolvane
