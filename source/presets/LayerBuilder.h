#pragma once

#include "presets/LayerBank.h"

namespace vuro::tolvane
{
/** Writes one sound of the winds' bank: it starts from the layer table's defaults and the
    default rack; values are written by row id, and the rack steps act on the wind `layer`.
    Nothing is validated here (cables, morph targets, module parameters are written as given);
    the bank's tests check the result. A step that finds nothing to act on (an id, a module,
    a role) does nothing and counts in `misses`, so that a slip in a sound cannot pass unseen. */
struct B : Preset
{
    B (const char* name, const char* category);

    /** One layer row by its id ("l1Cutoff", "l2On", "spaceOn"). */
    B& set (const char* id, float value);

    /** A new module on the current wind at floor position x, y, with no role and its type's
        default parameters; returns its id (each wind counts its own ids from 10). */
    int add (ModuleType type, float x, float y);

    /** An ordinary cable from output `ap` of module `a` to input `bp` of module `b`. */
    B& wire (int a, int ap, int b, int bp, float amount);

    /** Removes every ordinary cable between exactly these ports; front cables stay. */
    B& unwire (int a, int ap, int b, int bp);

    /** Parameter `k` (0..11) of the first module with id `module`; nothing without one. */
    B& setParam (int module, int k, float value);

    /** A morph target on the current wind: `group`'s source moves `param` of `module`. */
    B& morphM (int group, int module, int param, float range);

    /** As morphM, on the first module that holds `role`; nothing when none does. */
    B& morphRole (Role role, int group, int param, float range);

    int layer = 0;    // the wind the rack steps act on, 0..3
    int misses = 0;   // steps that found nothing to act on

private:
    Patch& patch();
};
} // namespace vuro::tolvane
