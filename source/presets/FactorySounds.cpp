#include "presets/FactorySounds.h"

#include <array>

// THE TORVELLA's factory sounds in bank order. Each entry is one sound: the builder already
// holds its category's start (see B), and the lambda writes what the sound changes, through
// ids, destination names and LFO target names only. A sound never touches the rack, the
// winds' rows, SPREAD, WIDTH, OUT (the bank's level pass sets it), MIX LOCK, the ferry, the pad
// or TEMPO, and writes lane steps only among the first 24 of each lane.
//
// A body marked "to be voiced" has not been designed yet: the sound plays its category's
// start until it is. Its name, category and place in the bank are final.
namespace vuro::torvella
{
namespace
{
constexpr std::array<FactorySound, kNumMainSounds - 1> kSounds { {
    // BASS (1..9)
    { "Cave Bass", "BASS", [] (B& b)
      {
        b.set ("osc2Pitch", -12).set ("osc2Wave", 2).set ("osc2Level", 0.7f).set ("slop", 0.45f);
        b.set ("cutoff", 210).set ("resonance", 0.34f).set ("filterDrive", 0.55f).set ("envAmount", 0.42f);
        b.set ("env1Attack", 1).set ("env1Decay", 380).set ("env1Sustain", 0.18f).set ("env1Release", 260);
        b.set ("env2Attack", 1).set ("env2Decay", 900).set ("env2Sustain", 0.75f).set ("env2Release", 220);
        b.set ("glide", 35);
      } },
    { "Undertow", "BASS", [] (B&) { /* to be voiced */ } },
    { "Basalt", "BASS", [] (B&) { /* to be voiced */ } },
    { "Sustained Hoover", "BASS", [] (B&) { /* to be voiced */ } },
    { "Sub Pressure", "BASS", [] (B&) { /* to be voiced */ } },
    { "Black Rubber", "BASS", [] (B&) { /* to be voiced */ } },
    { "Tar Pit", "BASS", [] (B&) { /* to be voiced */ } },
    { "Concrete Floor", "BASS", [] (B&) { /* to be voiced */ } },
    { "Pressure Line", "BASS", [] (B&) { /* to be voiced */ } },

    // SEQUENCE (10..21)
    { "Hierro Line", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Turbine Room", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Pulse Chamber", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Rust Ratchet", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Grid Under Snow", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Corridor 9", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Signal Loss", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Machine Choir", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Low Orbit", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Night Freight", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Furnace Sequence", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Dead Station", "SEQUENCE", [] (B&) { /* to be voiced */ } },

    // EVOLVE (22..28)
    { "La Colada", "EVOLVE", [] (B&) { /* to be voiced */ } },
    { "Veta Madre", "EVOLVE", [] (B&) { /* to be voiced */ } },
    { "Slow Crucible", "EVOLVE", [] (B&) { /* to be voiced */ } },
    { "Escoria", "EVOLVE", [] (B&) { /* to be voiced */ } },
    { "Tidal Iron", "EVOLVE", [] (B&) { /* to be voiced */ } },
    { "Monolith Shift", "EVOLVE", [] (B& b)
      {
        // Lane 1 lifts OSC 2 by a fifth on the third of five one-bar steps.
        b.dest ("lane1Dest", "OSC 2 PITCH").set ("lane1Amount", 1).set ("lane1Length", 5).set ("lane1Rate", 12);
        b.set ("l1v3", 7.0f / 24.0f);
        b.set ("osc2Pitch", -12);
        b.set ("cutoff", 450).set ("resonance", 0.45f).set ("filterDrive", 0.6f).set ("envAmount", 0.1f);
        b.set ("fbOn", 1).set ("fbAmount", 0.3f).set ("fbDamp", 0.85f);
        b.set ("env2Attack", 600).set ("env2Decay", 2000).set ("env2Sustain", 1).set ("env2Release", 2500);
        b.set ("unison", 2).set ("detune", 0.3f);
        b.set ("spaceOn", 1).set ("spaceSize", 0.8f).set ("spaceDecay", 10);
        b.lfo (0, 6, 9, "CUTOFF", 0.35f);     // DRIFT over 4 bars
        b.lfo (1, 6, 10, "FEEDBACK", 0.4f);   // DRIFT over 8 bars
        b.lfo (2, 6, 8, "SPLIT", 0.5f);       // DRIFT over 2 bars
      } },
    { "Ore Drift", "EVOLVE", [] (B&) { /* to be voiced */ } },

    // DRONE (29..34)
    { "Cave Hum", "DRONE", [] (B&) { /* to be voiced */ } },
    { "Mercury Floor", "DRONE", [] (B&) { /* to be voiced */ } },
    { "Fjord Wall", "DRONE", [] (B&) { /* to be voiced */ } },
    { "Deep Sea Green", "DRONE", [] (B&) { /* to be voiced */ } },
    { "Shaft", "DRONE", [] (B&) { /* to be voiced */ } },
    { "Low Generator", "DRONE", [] (B&) { /* to be voiced */ } },

    // PAD (35..42)
    { "Ceniza Poly", "PAD", [] (B&) { /* to be voiced */ } },
    { "Frozen Ladder", "PAD", [] (B&) { /* to be voiced */ } },
    { "Hollow Snow", "PAD", [] (B&) { /* to be voiced */ } },
    { "Choir of Rust", "PAD", [] (B&) { /* to be voiced */ } },
    { "Grey Hall", "PAD", [] (B&) { /* to be voiced */ } },
    { "Split Horizon", "PAD", [] (B&) { /* to be voiced */ } },
    { "Poly Cave", "PAD", [] (B&) { /* to be voiced */ } },
    { "Moving Chords", "PAD", [] (B&) { /* to be voiced */ } },

    // LEAD (43..46)
    { "Sync Wire", "LEAD", [] (B&) { /* to be voiced */ } },
    { "Mono Steel", "LEAD", [] (B&) { /* to be voiced */ } },
    { "Needle", "LEAD", [] (B&) { /* to be voiced */ } },
    { "Wire in the Snow", "LEAD", [] (B&) { /* to be voiced */ } },

    // PERC (47..51)
    { "Iron Kick", "PERC", [] (B&) { /* to be voiced */ } },
    { "Cave Snare", "PERC", [] (B&) { /* to be voiced */ } },
    { "Hat Machine", "PERC", [] (B&) { /* to be voiced */ } },
    { "Mine Rim", "PERC", [] (B&) { /* to be voiced */ } },
    { "Tom Shaft", "PERC", [] (B&) { /* to be voiced */ } },

    // TEXTURE (52..56)
    { "Static Field", "TEXTURE", [] (B&) { /* to be voiced */ } },
    { "Broken Radio", "TEXTURE", [] (B&) { /* to be voiced */ } },
    { "Wind in the Shaft", "TEXTURE", [] (B&) { /* to be voiced */ } },
    { "Ember Swarm", "TEXTURE", [] (B&) { /* to be voiced */ } },
    { "Steps of Ash", "TEXTURE", [] (B&) { /* to be voiced */ } },

    // BASS (57..64)
    { "Two Cables", "BASS", [] (B&) { /* to be voiced */ } },
    { "Iron Drop", "BASS", [] (B&) { /* to be voiced */ } },
    { "Plucked Wire", "BASS", [] (B&) { /* to be voiced */ } },
    { "Gravel", "BASS", [] (B&) { /* to be voiced */ } },
    { "Fifth Below", "BASS", [] (B&) { /* to be voiced */ } },
    { "Hollow Tube", "BASS", [] (B&) { /* to be voiced */ } },
    { "Wet Clay", "BASS", [] (B&) { /* to be voiced */ } },
    { "Bit Mud", "BASS", [] (B&) { /* to be voiced */ } },

    // LEAD (65..70)
    { "Throat Lead", "LEAD", [] (B&) { /* to be voiced */ } },
    { "Ring Lead", "LEAD", [] (B&) { /* to be voiced */ } },
    { "Glide Choir", "LEAD", [] (B&) { /* to be voiced */ } },
    { "Bit Whistle", "LEAD", [] (B&) { /* to be voiced */ } },
    { "Feedback Scream", "LEAD", [] (B&) { /* to be voiced */ } },
    { "Square Mono", "LEAD", [] (B&) { /* to be voiced */ } },

    // PLUCK (71..78)
    { "Felt Pluck", "PLUCK", [] (B&) { /* to be voiced */ } },
    { "Wire Pluck", "PLUCK", [] (B&) { /* to be voiced */ } },
    { "Wood Pluck", "PLUCK", [] (B&) { /* to be voiced */ } },
    { "Muted Keys", "PLUCK", [] (B&) { /* to be voiced */ } },
    { "Pluck Echo", "PLUCK", [] (B&) { /* to be voiced */ } },
    { "Reso Pluck", "PLUCK", [] (B&) { /* to be voiced */ } },
    { "Poly Stab", "PLUCK", [] (B&) { /* to be voiced */ } },
    { "Rubber Pluck", "PLUCK", [] (B&) { /* to be voiced */ } },

    // PAD (79..86)
    { "Steps Pad", "PAD", [] (B&) { /* to be voiced */ } },
    { "Ash Pad", "PAD", [] (B&) { /* to be voiced */ } },
    { "Reso Choir", "PAD", [] (B&) { /* to be voiced */ } },
    { "Ring Haze", "PAD", [] (B&) { /* to be voiced */ } },
    { "Pulse Breath", "PAD", [] (B&) { /* to be voiced */ } },
    { "Feedback Halo", "PAD", [] (B&) { /* to be voiced */ } },
    { "Thin Air", "PAD", [] (B&) { /* to be voiced */ } },
    { "Split Field", "PAD", [] (B&) { /* to be voiced */ } },

    // SEQUENCE (87..93)
    { "Pan Ratchets", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Arp Under Ice", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Drunk Walker", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Gate Pattern", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Scan Sequence", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Three Against Four", "SEQUENCE", [] (B&) { /* to be voiced */ } },
    { "Sync Sequence", "SEQUENCE", [] (B&) { /* to be voiced */ } },

    // EVOLVE (94..98)
    { "Lane Chain", "EVOLVE", [] (B&) { /* to be voiced */ } },
    { "Slow Mutation", "EVOLVE", [] (B&) { /* to be voiced */ } },
    { "Iron Bloom", "EVOLVE", [] (B&) { /* to be voiced */ } },
    { "Breathing Wall", "EVOLVE", [] (B&) { /* to be voiced */ } },
    { "Tide Pool", "EVOLVE", [] (B&) { /* to be voiced */ } },

    // DRONE (99..102)
    { "Sub Station", "DRONE", [] (B&) { /* to be voiced */ } },
    { "Ring Drone", "DRONE", [] (B&) { /* to be voiced */ } },
    { "Bit Drone", "DRONE", [] (B&) { /* to be voiced */ } },
    { "Feedback Organ", "DRONE", [] (B&) { /* to be voiced */ } },

    // PERC (103..107)
    { "Shaker Lanes", "PERC", [] (B&) { /* to be voiced */ } },
    { "Sub Kick", "PERC", [] (B&) { /* to be voiced */ } },
    { "Bit Snare", "PERC", [] (B&) { /* to be voiced */ } },
    { "Clap Shaft", "PERC", [] (B&) { /* to be voiced */ } },
    { "Low Conga", "PERC", [] (B&) { /* to be voiced */ } },

    // TEXTURE (108..111)
    { "Rain on Steel", "TEXTURE", [] (B&) { /* to be voiced */ } },
    { "Engine Room", "TEXTURE", [] (B&) { /* to be voiced */ } },
    { "Glitch Steps", "TEXTURE", [] (B&) { /* to be voiced */ } },
    { "Static Choir", "TEXTURE", [] (B&) { /* to be voiced */ } },
} };
} // namespace

std::span<const FactorySound> getFactorySounds()
{
    return kSounds;
}
} // namespace vuro::torvella
