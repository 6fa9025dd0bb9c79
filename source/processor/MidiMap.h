#pragma once

namespace vuro
{
/** The MIDI learn table: links from controllers to the processor's parameters, the pad's axes
    and a few actions, with its file. The processor keeps a slot for it; until the table is
    filled in, the slot stays empty and no controller is linked. */
class MidiMap
{
public:
    MidiMap() = default;
};
} // namespace vuro
