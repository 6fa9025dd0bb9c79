#include "platform/SafeXml.h"
#include "platform/XmlWriter.h"
#include "processor/VuroTorvellaProcessor.h"
#include "support/CraftedFlac.h"

#include "JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>

// Samples within their memory budget: a 407-byte state naming four 18 KB FLAC files that each
// decode to a minute at 768 kHz once froze loading for 4 to 17 s and took 740 MB. Now the first
// is read and the others are refused before any of their decode is allocated.
namespace
{
void stateNamingFourHugeFiles (benchmark::State& state)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vt-bench-samples");
    folder.createDirectory();

    VuroTorvellaProcessor writer;
    for (size_t wind = 0; wind < 4; ++wind)
    {
        const auto file = folder.getChildFile ("huge" + juce::String ((int) wind) + ".flac");
        const auto bytes = vt::test::constantFlac (18000, 768000, 1000000000);
        if (state.range (0) != 0)
            file.replaceWithData (bytes.data(), bytes.size());
        writer.rack.patches[wind].sample = file.getFullPathName();
    }
    // Without its MIDI map: loading one would rewrite the user's map file.
    juce::MemoryBlock written, block;
    writer.getStateInformation (written);
    auto xml = vuro::xml::parseBinary (written.getData(), written.getSize());
    xml->deleteAllChildElementsWithTagName ("MIDI_MAP");
    vuro::xml::toBinary (*xml, block);

    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = std::make_unique<VuroTorvellaProcessor>();
        state.ResumeTiming();
        processor->setStateInformation (block.getData(), (int) block.getSize());
        state.PauseTiming();
        state.counters["cacheMB"] = (double) processor->samples.bytes() / 1.0e6;
        processor = nullptr;
        state.ResumeTiming();
    }
    folder.deleteRecursively();
}
// 0: the files are missing (the state's own cost), 1: they are there.
BENCHMARK (stateNamingFourHugeFiles)->Unit (benchmark::kMillisecond)->Iterations (3)->Arg (0)->Arg (1);
} // namespace

int main (int argc, char** argv)
{
    return runBenchmarksWithJuce (argc, argv);
}
