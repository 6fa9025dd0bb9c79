#include "pad/TemplateFile.h"
#include "platform/SafeXml.h"
#include "platform/XmlWriter.h"
#include "processor/VuroTorvellaProcessor.h"

#include "JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <string>

// Writing what the program keeps for the user, in time linear in what is written: pad template
// files of many entries (a save of 50,000 templates must take under a second, or be refused),
// reading the most templates a file may hold, a saved state full of characters JUCE's own
// writer escaped five times over, and the writer alone on the largest text the reader takes.
namespace
{
std::vector<vuro::pad::Template> realisticTemplates (int count)
{
    std::vector<vuro::pad::Template> list ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        auto& t = list[(size_t) i];
        t.name = "MY PAD " + juce::String (i);
        t.corners = i % 2 == 0;
        t.t = { "cutoff", "resonance", "heat", "l1Level" };
        t.c = { "fbDamp", "bits", "l2Cutoff", "l1Pan" };
        t.d = { true, false, false, true };
    }
    return list;
}

/** A template save of `range(0)` entries: refused past the file's limits, written below them. */
void saveTemplates (benchmark::State& state)
{
    const auto list = realisticTemplates ((int) state.range (0));
    const auto file = juce::File::createTempFile (".xml");
    bool written = false;
    for (auto _ : state)
        written = (bool) vuro::pad::writeTemplateFile (file, list);
    state.counters["written"] = written ? 1.0 : 0.0;
    file.deleteFile();
}
BENCHMARK (saveTemplates)->Unit (benchmark::kMillisecond)->Arg (1000)->Arg (4096)->Arg (6277)->Arg (50000)->Arg (199999);

/** The document alone, past the file's limits: the text that would be written. */
void templatesText (benchmark::State& state)
{
    const auto list = realisticTemplates ((int) state.range (0));
    std::string text;
    for (auto _ : state)
        vuro::xml::toText (*vuro::pad::templatesToXml (list), vuro::xml::Layout::lines, 1u << 30, text);
    state.counters["MB"] = (double) text.size() / 1.0e6;
}
BENCHMARK (templatesText)->Unit (benchmark::kMillisecond)->Arg (5000)->Arg (50000)->Arg (199999);

void readMostTemplates (benchmark::State& state)
{
    std::vector<vuro::pad::Template> most ((size_t) vuro::pad::kMaxTemplates);
    const auto file = juce::File::createTempFile (".xml");
    vuro::pad::writeTemplateFile (file, most);
    for (auto _ : state)
        benchmark::DoNotOptimize (vuro::pad::readTemplateFile (file));
    file.deleteFile();
}
BENCHMARK (readMostTemplates)->Unit (benchmark::kMillisecond);

/** A state carrying 3.4 MB of "^": JUCE's writer made 17 MB of it. */
void saveStateOfCarets (benchmark::State& state)
{
    VuroTorvellaProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    auto text = std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
    text.insert (text.rfind ("</"), "<CARRIED v=\"" + std::string (3400000, '^') + "\"/>");

    juce::MemoryBlock loaded;
    const auto length = (juce::uint32) text.size();
    loaded.append ("VC2!", 4);
    loaded.append (&length, 4);
    loaded.append (text.data(), text.size());
    loaded.append ("", 1);
    processor.setStateInformation (loaded.getData(), (int) loaded.getSize());

    juce::MemoryBlock saved;
    for (auto _ : state)
        processor.getStateInformation (saved);
    state.counters["MB"] = (double) saved.getSize() / 1.0e6;
}
BENCHMARK (saveStateOfCarets)->Unit (benchmark::kMillisecond);

/** The writer alone on the largest text the reader takes: elements as small as they come. */
void writeLargestText (benchmark::State& state)
{
    juce::XmlElement root ("A");
    for (int i = 1; i < vuro::xml::kMaxElements; ++i)
        root.prependChildElement (new juce::XmlElement ("b"));
    std::string text;
    for (auto _ : state)
        vuro::xml::toText (root, vuro::xml::Layout::singleLine, vuro::xml::kMaxBytes, text);
    state.counters["MB"] = (double) text.size() / 1.0e6;
}
BENCHMARK (writeLargestText)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    return runBenchmarksWithJuce (argc, argv);
}
