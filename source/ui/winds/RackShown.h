#pragma once

#include "rackmodel/RackModel.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// What DI RAZUR shows that can change while the mouse rests (an undo, a preset, MIDI, the
// pad, the sound lighting the jacks), read at every tick of the editor's timer and compared with
// the last, so that a tick repaints only where the floor's pixels change, and a rack at rest
// repaints nothing. Hover, drags and the help line change only under the mouse, whose handlers
// repaint for themselves.
namespace vuro::tolvane::ui
{
struct RackShown
{
    int layer = -1;
    int skin = -1;
    int group = -1;                               // the morph group whose reach arcs show, -1 none
    Patch patch;                                  // the wind's modules and cables as stored
    std::vector<MorphTarget> morphs;
    int lfoDest = 0;                              // which front cable the wind's LFO lights
    bool lfoOn = false;
    std::vector<std::vector<float>> values;       // each module's knobs as they stand, in patch order
    std::vector<juce::uint8> lit;                 // each module's output 0 fill alpha, in patch order
};

/** Where the pixels of a floor showing `before` change when it shows `after`: nothing when they
    show the same; a knob's square (its reach arc included) where only its value moved; an
    output jack where only its light did; the module's whole face where an OSC's mode renamed its
    knobs; `whole` where anything else differs (the modules or cables themselves, the wind, the
    skin, the group, the morph targets, the front cables' light). */
juce::RectangleList<int> shownChanges (const RackShown& before, const RackShown& after, juce::Rectangle<int> whole);

/** The area a module covers on the floor: its box and the knob rows (with their captions) that
    hang below it. */
juce::Rectangle<float> moduleExtent (const Module& module);
} // namespace vuro::tolvane::ui
