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
    file.getParentDirectory().deleteRecursively();   // with whatever an earlier input set aside
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);
    const auto loaded = map.loadDefault();
    vt::fuzz::require (loaded.refused != file.existsAsFile() || size == 0, "a refused file is set aside, an accepted one stays");

    for (const auto& link : map.getLinks())
        vt::fuzz::require (link.channel >= 1 && link.channel <= 16 && link.cc >= 0 && link.cc <= 127 && link.target >= 0,
                           "links within their ranges");

    // What was read writes back and reads the same.
    const auto links = map.getLinks();
    vt::fuzz::require (map.saveDefault(), "the map's file is written");
    vuro::MidiMap again (map.targets, map.folder);
    vt::fuzz::require (! again.loadDefault().refused && again.getLinks() == links, "the map's own file reads back the same");
    return 0;
}
