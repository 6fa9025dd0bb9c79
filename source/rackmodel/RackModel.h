#pragma once

#include "rackmodel/ModuleCatalogue.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The editable description of the four winds: per wind a patch of placed modules joined by
// cables, plus one list of morph targets for the whole rack. Plain values, copied freely by
// undo steps, variations and presets; only ever touched on the message thread.
namespace vuro::tolvane
{
inline constexpr int kNumLayers = 4;
inline constexpr int kMaxModules = 32;      // per patch
inline constexpr int kNumMorphGroups = 8;
inline constexpr float kFloorSize = 40.0f;  // floor cells along each side
inline constexpr int kMaxModuleId = 1000000;

/** The destinations of a wind's front LFO that front cables carry to (0 is OFF). Whatever
    reads a cable's `front` treats any value outside 1..5 as carrying nothing. */
enum FrontDest : int
{
    frontNone = -1,   // an ordinary cable
    frontOff = 0,
    frontPitch = 1,
    frontCutoff = 2,
    frontShape = 3,
    frontAmp = 4,
    frontPan = 5
};

inline constexpr int kNumFrontAmounts = 6;   // OFF and the five destinations

/** Whether a front value names one of the five destinations, i.e. may index the front
    amounts with a non-zero weight. */
constexpr bool isFrontDest (int front) noexcept { return front >= frontPitch && front <= frontPan; }

/** What a cable's samples are scaled by in a run: 1 for a plain cable; for a FRONT cable, the
    FRONT knob it names, or 0 when it names none. A weight of 0 adds nothing. */
constexpr float cableWeight (int front, const float* frontKnobs) noexcept
{
    return front < 0 ? 1.0f : isFrontDest (front) ? frontKnobs[front] : 0.0f;
}

/** One placed module. Ids are stable handles, unique in their patch and never reused. */
struct Module
{
    int id = 0;
    int type = typeOsc;
    float x = 0.0f;   // floor column of the top-left corner, 0..40
    float y = 0.0f;   // floor row of the top-left corner, 0..40
    std::array<float, kMaxModuleParams> p {};   // natural units; unused slots hold 0
    int role = roleNone;
};

/** A connection from output `ap` of module id `a` to input `bp` of module id `b`. */
struct Cable
{
    int a = 0;
    int ap = 0;
    int b = 0;
    int bp = 0;
    float amount = 1.0f;   // -4..4
    bool muted = false;    // stays in the patch but carries nothing
    int front = frontNone; // -1 ordinary; 1..5 the front LFO's cable to that destination
};

/** A module parameter that a MORPH group's source moves, in knob positions. */
struct MorphTarget
{
    int layer = 0;     // 0..3
    int module = 0;    // module id in that layer's patch
    int param = 0;     // 0..11
    int group = 0;     // 0..7
    float range = 0.0f;   // -1..1, never 0

    bool operator== (const MorphTarget& other) const noexcept;
    bool operator!= (const MorphTarget& other) const noexcept { return ! operator== (other); }
};

/** One wind's patch. */
struct Patch
{
    std::vector<Module> modules;   // insertion order
    std::vector<Cable> cables;     // insertion order
    juce::String sample;           // absolute path; empty = the built-in sample
    int next = 1;                  // the id the next new module gets

    /** Same modules, cables (in the same order) and sample path; `next` is not compared. */
    bool operator== (const Patch& other) const noexcept;
    bool operator!= (const Patch& other) const noexcept { return ! operator== (other); }
};

/** The four winds' patches (0 NORTE, 1 SUR, 2 ORIENTE, 3 PONIENTE) and the morph targets. */
struct Rack
{
    std::array<Patch, kNumLayers> patches;
    std::vector<MorphTarget> morphs;   // in the order they were made

    /** All four patches equal and the same morph targets in the same order. */
    bool operator== (const Rack& other) const noexcept;
    bool operator!= (const Rack& other) const noexcept { return ! operator== (other); }
};

/** A new module for `patch`, not inserted: it takes the patch's `next` as its id and bumps
    `next` (so the patch changes even if the module is dropped). Parameters start at the
    type's catalogue defaults (type clamped for the lookup); the rest are stored as given. */
Module makeModule (Patch& patch, ModuleType type, float x, float y, Role role);

/** The nine-module starting patch: ids 1..9, twelve cables, `next` 10, built-in sample. */
Patch makeDefaultPatch();

/** Four default patches and no morph targets. */
Rack makeDefaultRack();

/** Gives the modules of every patch whose `next` has passed kMaxModuleId (so that a new module
    would take an id the tree reader drops) the ids 1..n in list order; its cables and the
    rack's morph targets on its layer follow their modules (those naming no module of the
    patch go), and `next` becomes n + 1. Patches with ids left to give are untouched. True
    when any patch was renumbered. */
bool renumberSpentPatches (Rack& rack);

/** Whether an ordinary cable from output `ap` of module id `a` to input `bp` of module id
    `b` may be added: both modules exist, both ports exist on their types, and no ordinary
    cable with the same ends is there yet (front cables do not block). */
bool canConnect (const Patch& patch, int a, int ap, int b, int bp);
} // namespace vuro::tolvane
