#pragma once

#include "processor/MidiMap.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <initializer_list>
#include <vector>

namespace vt::test::processor
{
/** What a controller sends, straight into the map's audio side as one block. */
inline void sendCc (vuro::MidiMap& map, int channel, int cc, int value)
{
    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::controllerEvent (channel, cc, value), 0);
    map.handleMidi (block);
}

/** A run of values on one controller, one event after another in a single block. */
inline void sendCcs (vuro::MidiMap& map, int channel, int cc, std::initializer_list<int> values)
{
    juce::MidiBuffer block;
    int position = 0;
    for (int value : values)
        block.addEvent (juce::MidiMessage::controllerEvent (channel, cc, value), position++);
    map.handleMidi (block);
}

inline void sendProgram (vuro::MidiMap& map, int channel, int program)
{
    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::programChange (channel, program), 0);
    map.handleMidi (block);
}

/** The slots in use, as (slot, stored value) pairs, for comparing whole maps. */
inline std::vector<std::pair<int, int>> usedSlots (const vuro::MidiMap& map)
{
    std::vector<std::pair<int, int>> used;
    for (int slot = 0; slot < vuro::MidiMap::numSlots; ++slot)
        if (const int value = map.links[(size_t) slot].load(); value != 0)
            used.emplace_back (slot, value);
    return used;
}
} // namespace vt::test::processor
