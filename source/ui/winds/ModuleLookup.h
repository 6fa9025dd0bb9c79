#pragma once

#include "rackmodel/RackModel.h"

#include <juce_core/juce_core.h>

// Finding a module of a patch by its id, and what the catalogue says of its knobs and jacks.
// Indices from a patch or an event are held inside the catalogue's slots.
namespace vuro::tolvane::ui
{
/** The first module of the patch with this id, or nullptr. */
const Module* findModule (const Patch& patch, int moduleId);
Module* findModule (Patch& patch, int moduleId);

/** The catalogue entry of a module's knob (index held to 0..11). */
const ModuleParam& knobParam (const Module& module, int knob);

/** The module is an OSC (its type held to the catalogue). */
bool isOsc (const Module& module);

/** The OSC's WAVE: a field of names whatever its catalogue kind. */
bool isOscWave (const Module& module, int knob);

/** How a knob shows itself. */
enum class KnobLook
{
    dial,    // a continuous or stepped knob
    field,   // a choice (and an OSC's WAVE): its value in a small field
    lamp     // a toggle
};

KnobLook knobLook (const Module& module, int knob);

/** The name of an input or output (index held to 0..3). */
juce::String portName (const std::array<Port, kMaxPorts>& ports, int index);
} // namespace vuro::tolvane::ui
