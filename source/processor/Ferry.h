#pragma once

#include "params/ParamSpec.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <vector>

namespace vuro::balunda
{
/** How the ferry treats a main row while it crosses between shores. */
enum Crossing : int
{
    untouched = 0,     // the row keeps the knob's value
    interpolated = 1,  // continuous: blended between shores
    switched = 2       // stepped: switched between the two main engines
};

/** The crossing of main row `row` (clamped to 0..614): untouched for HOLD, SPREAD, WIDTH, OUT,
    MIX LOCK, the ferry's own rows, TEMPO, the LFOs, THE TORVELLA's on and key range, each
    wind's on, key range, voice mode, voices, unison and arp switch, and the macros and morph
    sources; otherwise interpolated for continuous rows and switched for the stepped ones. */
int crossingOf (int row);

/** The crossing of every main row, in row order. */
std::vector<int> makeCrossingModes();

/** A point on the ferry's pad. */
struct Puck
{
    float x = 0.0f;
    float y = 0.0f;
};

/** The ferry's state inside the processor: the crossing of every row, the shores' hand-over
    to the audio thread, and the position, puck, corner slots and tide phase the audio thread
    works with. Made whole at construction: every vector already has its final size, so the
    audio thread only ever overwrites them. */
struct Ferry
{
    static constexpr int numShores = 8;

    Ferry();

    std::vector<int> modes;                       // crossing per row, fixed after construction
    int rows = 0;                                 // the size of `modes`

    // The shores' hand-over: written by the message thread under `lock`, copied by the audio
    // thread when `version` moved past `audioVersion`.
    juce::SpinLock lock;
    std::array<std::vector<float>, numShores> shoreValues;   // normalised, message side
    std::array<bool, numShores> shorePresent {};
    int version = 0;
    std::array<std::vector<float>, numShores> audioValues;   // the audio thread's copy
    std::array<bool, numShores> audioPresent {};
    int audioVersion = 0;

    // Audio thread.
    float pos = 0.0f;
    Puck puck;
    std::array<int, 2> cornerSlots { 0, 1 };      // corners of the main and the second engine
    double phase = 0.0;                           // tide phase in cycles

    // Published for the views: written by the audio thread, read without a lock.
    std::atomic<float> shownPos { 0.0f };
    std::atomic<float> shownPuckX { 0.0f };
    std::atomic<float> shownPuckY { 0.0f };

    JUCE_DECLARE_NON_COPYABLE (Ferry)
};
} // namespace vuro::balunda
