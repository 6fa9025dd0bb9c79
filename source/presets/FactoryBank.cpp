/*
 * Builds the bank of factory presets once and hands the same list to each caller. The first call
 * to `getFactoryPresets` runs `build`, which puts INIT first, then the factory sounds in their own
 * order, then the wind presets that convert. Two passes run over the bank before the winds join
 * it: one lowers VOICES where unison would ask for more voices than the engine has, the other sets
 * OUT from a table keyed by preset name. Adding the winds earlier would expose their converted
 * values to both passes.
 */
#include "presets/FactoryBank.h"

#include "engine/Engine.h"
#include "params/MainRows.h"

#include "presets/FactorySounds.h"
#include "presets/LayerBank.h"
#include "presets/WindConversion.h"

#include <array>

namespace vuro::torvella
{
namespace
{
// One row of the table below, matched by the preset's exact name, so renaming a sound means
// renaming its row too. The array's size is spelled out: a row too many does not compile, while
// one too few leaves a last row with a null name.
struct LevelTrim
{
    const char* name;
    float db;
};

// OUT of the sounds whose level needs trimming against the rest of their category. A sound
// without a row keeps 0 dB.
constexpr std::array<LevelTrim, 107> kLevelTrims { {
    { "Cave Bass", -0.7f }, { "Undertow", -10.0f }, { "Basalt", -5.8f }, { "Sustained Hoover", 4.9f },
    { "Sub Pressure", 2.2f }, { "Black Rubber", 2.3f }, { "Tar Pit", -7.4f }, { "Concrete Floor", 2.8f },
    { "Pressure Line", -0.6f },
    { "Hierro Line", 2.4f }, { "Turbine Room", 3.9f }, { "Pulse Chamber", 4.3f }, { "Rust Ratchet", -3.7f },
    { "Grid Under Snow", 7.6f }, { "Corridor 9", 2.5f }, { "Signal Loss", -1.0f }, { "Machine Choir", 5.1f },
    { "Low Orbit", 4.5f }, { "Night Freight", -10.1f }, { "Furnace Sequence", -4.5f }, { "Dead Station", 3.7f },
    { "La Colada", 2.9f }, { "Veta Madre", 7.6f }, { "Slow Crucible", 4.3f }, { "Escoria", -5.0f },
    { "Monolith Shift", 0.7f }, { "Ore Drift", 2.7f },
    { "Mercury Floor", 2.9f }, { "Fjord Wall", 2.8f }, { "Deep Sea Green", 12.0f }, { "Shaft", -4.9f },
    { "Low Generator", -6.9f },
    { "Ceniza Poly", 4.5f }, { "Frozen Ladder", 1.3f }, { "Hollow Snow", 7.2f }, { "Choir of Rust", 10.3f },
    { "Grey Hall", 6.6f }, { "Split Horizon", 4.3f }, { "Poly Cave", 4.1f }, { "Moving Chords", 5.4f },
    { "Sync Wire", -6.7f }, { "Mono Steel", -2.8f }, { "Needle", 9.0f }, { "Wire in the Snow", 2.7f },
    { "Iron Kick", -2.1f }, { "Cave Snare", 8.0f }, { "Hat Machine", 12.0f }, { "Mine Rim", 12.0f },
    { "Tom Shaft", 6.5f },
    { "Static Field", 2.8f }, { "Broken Radio", -1.2f }, { "Wind in the Shaft", 12.0f },
    { "Ember Swarm", 6.7f }, { "Steps of Ash", 0.5f },
    { "Two Cables", 1.9f }, { "Iron Drop", -3.1f }, { "Plucked Wire", 6.0f }, { "Gravel", -7.3f },
    { "Fifth Below", -3.0f }, { "Hollow Tube", 2.2f }, { "Wet Clay", 2.7f }, { "Bit Mud", -8.0f },
    { "Throat Lead", 9.1f }, { "Glide Choir", 5.9f }, { "Bit Whistle", 2.4f }, { "Feedback Scream", -9.0f },
    { "Felt Pluck", 12.0f }, { "Wire Pluck", 12.0f }, { "Wood Pluck", 12.0f }, { "Muted Keys", 12.0f },
    { "Pluck Echo", 12.0f }, { "Reso Pluck", 12.0f }, { "Poly Stab", 2.8f }, { "Rubber Pluck", 11.4f },
    { "Steps Pad", 9.4f }, { "Ash Pad", 12.0f }, { "Reso Choir", 12.0f }, { "Ring Haze", 7.8f },
    { "Pulse Breath", 2.0f }, { "Feedback Halo", 6.4f }, { "Thin Air", 8.1f }, { "Split Field", 3.9f },
    { "Pan Ratchets", 3.9f }, { "Arp Under Ice", 9.8f }, { "Drunk Walker", 8.5f }, { "Gate Pattern", 12.0f },
    { "Scan Sequence", 11.3f }, { "Three Against Four", -1.4f }, { "Sync Sequence", 6.1f },
    { "Lane Chain", 3.8f }, { "Slow Mutation", 10.1f }, { "Iron Bloom", 4.0f }, { "Breathing Wall", 5.4f },
    { "Tide Pool", 6.3f },
    { "Sub Station", 5.3f }, { "Ring Drone", 10.1f }, { "Bit Drone", -5.5f }, { "Feedback Organ", 8.2f },
    { "Shaker Lanes", 12.0f }, { "Sub Kick", 6.8f }, { "Bit Snare", 2.4f }, { "Clap Shaft", 12.0f },
    { "Low Conga", 7.8f },
    { "Rain on Steel", 7.1f }, { "Engine Room", -5.7f }, { "Glitch Steps", 1.9f }, { "Static Choir", 12.0f },
} };

// The trim replaces OUT rather than adding to it: "Undertow" ends at -10 dB whatever its voice had
// set.
void applyLevelTrims (Preset& preset) noexcept
{
    // Every row is tried: with a name twice, the later row would hold.
    for (const auto& trim : kLevelTrims)
        if (preset.name == trim.name)
            preset.values[row::output] = trim.db;
}

std::vector<Preset> build()
{
    const auto sounds = getFactorySounds();
    const auto& winds = tolvane::getFactoryPresets();

    std::vector<Preset> bank;
    // An upper bound, since a wind that does not convert adds nothing.
    bank.reserve (1 + sounds.size() + winds.size());

    bank.push_back (B ("INIT", "INIT"));

    for (const auto& sound : sounds)
    {
        B b (sound.name, sound.category);
        sound.voice (b);
        // Checked in debug builds only.
        jassert (b.misses == 0);   // a name in the sound matched nothing
        // The cast moves just the Preset part into the bank; `b` is not used afterwards.
        bank.push_back (std::move (static_cast<Preset&> (b)));
    }

    for (auto& preset : bank)
        applyVoiceBudget (preset.values);

    for (auto& preset : bank)
        applyLevelTrims (preset);

    // After both passes: the winds' sounds keep the VOICES and OUT their conversion gives.
    for (const auto& wind : winds)
        if (auto converted = convertWindPreset (wind))
            bank.push_back (std::move (*converted));

    return bank;
}
} // namespace

// Changes VOICES alone and leaves UNISON as it is. Modes outside poly2 to poly32 have no polyphony
// to cut and return early.
void applyVoiceBudget (ParamSet& values) noexcept
{
    // VOICES and UNISON read as the engine reads them, so that a value out of range (a VOICES
    // beyond the list reads as UNISON) is judged as it would play.
    const int mode = Engine::readVoiceMode (values);
    const int unison = Engine::readUnison (values);

    if (mode < Engine::poly2 || mode > Engine::poly32)
        return;

    // A demand equal to the engine's voices still fits and stays. Above it, a unison of 2 falls
    // back to poly16, and one of 3 or more to poly8.
    if (unison * Engine::voicesFor (mode) > Engine::numVoices)
        values[row::voiceMode] = (float) (unison < 3 ? Engine::poly16 : Engine::poly8);
}

const std::vector<Preset>& getFactoryPresets()
{
    // A function's static is initialised once, even when threads make the first call together, and
    // the reference stays valid until the program ends.
    static const std::vector<Preset> bank = build();
    return bank;
}
} // namespace vuro::torvella
