#include "FuzzSupport.h"

#include "processor/MidiMap.h"
#include "processor/VuroTorvellaProcessor.h"

// "MIDI Map.xml", read at every start of the program.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    vt::fuzz::initialiseOnce();
    static VuroTorvellaProcessor processor;
    auto& map = *processor.midiMap;

    const auto file = map.defaultFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);
    map.loadDefault();

    for (const auto& link : map.getLinks())
        vt::fuzz::require (link.channel >= 1 && link.channel <= 16 && link.cc >= 0 && link.cc <= 127 && link.target >= 0,
                           "links within their ranges");

    // What was read writes back and reads the same.
    const auto links = map.getLinks();
    map.fromTree (map.toTree(), false);
    vt::fuzz::require (map.getLinks() == links, "the map's own tree reads back the same");
    return 0;
}
