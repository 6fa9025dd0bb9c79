#include "platform/SafeXml.h"
#include "processor/VuroTorvellaProcessor.h"

#include "JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <string>

// Loading what comes from outside: a saved state and a preset file carrying a million
// attributes under the size cap must load, or be refused, within a second; the reader alone
// on the largest text it accepts.
namespace
{
constexpr int kAttributes = 1000000;

/** The processor's own state, without its MIDI map (loading one would rewrite the user's map
    file), with `extra` spliced in before the root's closing tag. */
std::string stateWith (VuroTorvellaProcessor& processor, const std::string& extra)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    auto xml = vuro::xml::parseBinary (block.getData(), block.getSize());
    xml->deleteAllChildElementsWithTagName ("MIDI_MAP");
    auto text = xml->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
    text.insert (text.rfind ("</"), extra);
    return text;
}

/** A million attributes under few names: `perElement` to an element of tag `tag`. */
std::string millionAttributes (const std::string& tag, int perElement)
{
    std::string text;
    text.reserve ((size_t) kAttributes * 8);
    for (int done = 0; done < kAttributes; done += perElement)
    {
        text += "<" + tag;
        for (int i = 0; i < perElement; ++i)
            text += " a" + std::to_string (i) + "=\"1\"";
        text += "/>";
    }
    return text;
}

/** A million attributes under a million names, in one element. */
std::string millionNames()
{
    std::string text ("<X");
    for (int i = 0; i < kAttributes; ++i)
        text += " n" + std::to_string (i) + "=\"\"";
    return text + "/>";
}

juce::MemoryBlock wrapped (const std::string& text)
{
    juce::MemoryBlock block;
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());
    block.append ("VC2!", 4);
    block.append (&length, 4);
    block.append (text.data(), text.size());
    block.append ("", 1);
    return block;
}

void loadState (benchmark::State& state, const std::string& extra)
{
    VuroTorvellaProcessor processor;
    const auto block = wrapped (stateWith (processor, extra));
    state.counters["MB"] = (double) block.getSize() / 1.0e6;
    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int) block.getSize());
}

void stateWithMillionAttributesOnUnknownChildren (benchmark::State& state)
{
    loadState (state, millionAttributes ("X", 50));
}
BENCHMARK (stateWithMillionAttributesOnUnknownChildren)->Unit (benchmark::kMillisecond)->Iterations (3);

void stateWithMillionAttributesOnParams (benchmark::State& state)
{
    loadState (state, millionAttributes ("PARAM", 20));
}
BENCHMARK (stateWithMillionAttributesOnParams)->Unit (benchmark::kMillisecond)->Iterations (3);

void stateWithMillionAttributesInTheRack (benchmark::State& state)
{
    loadState (state, "<RACK><PATCH layer=\"0\">" + millionAttributes ("M", 50) + "</PATCH></RACK>");
}
BENCHMARK (stateWithMillionAttributesInTheRack)->Unit (benchmark::kMillisecond)->Iterations (3);

void stateWithMostElements (benchmark::State& state)
{
    std::string elements;
    for (int i = 0; i < state.range (0); ++i)
        elements += "<b/>";
    loadState (state, elements);
}
BENCHMARK (stateWithMostElements)->Unit (benchmark::kMillisecond)->Iterations (3)->Arg (vuro::xml::kMaxElements - 1000)->Arg (vuro::xml::kMaxElements + 1);

void stateWithMillionDistinctNames (benchmark::State& state)
{
    loadState (state, millionNames());
}
BENCHMARK (stateWithMillionDistinctNames)->Unit (benchmark::kMillisecond)->Iterations (3);

void presetWithMillionAttributes (benchmark::State& state)
{
    VuroTorvellaProcessor processor;
    const auto file = juce::File::createTempFile (".torvella");
    const auto text = "<VURO_TORVELLA>" + millionAttributes ("PARAM", 20) + "</VURO_TORVELLA>";
    file.replaceWithData (text.data(), text.size());
    state.counters["MB"] = (double) text.size() / 1.0e6;
    for (auto _ : state)
        benchmark::DoNotOptimize (processor.filePresetValues (file));
    file.deleteFile();
}
BENCHMARK (presetWithMillionAttributes)->Unit (benchmark::kMillisecond)->Iterations (3);

/** The reader alone, and the tree made from what it read, on a million attributes. */
void parseMillionAttributes (benchmark::State& state)
{
    const juce::String text ("<A>" + millionAttributes ("X", 50) + "</A>");
    for (auto _ : state)
        benchmark::DoNotOptimize (vuro::xml::parse (text));
}
BENCHMARK (parseMillionAttributes)->Unit (benchmark::kMillisecond)->Iterations (3);

void treeOfMillionAttributes (benchmark::State& state)
{
    const auto xml = vuro::xml::parse (juce::String ("<A>" + millionAttributes ("X", 50) + "</A>"));
    for (auto _ : state)
        benchmark::DoNotOptimize (juce::ValueTree::fromXml (*xml));
}
BENCHMARK (treeOfMillionAttributes)->Unit (benchmark::kMillisecond)->Iterations (3);

/** The reader alone on the largest text it takes: elements as small as they come (refused for
    their number once past the limit). */
void parseLargestText (benchmark::State& state)
{
    std::string text ("<A>");
    while (text.size() + 8 < vuro::xml::kMaxBytes)
        text += "<b/>";
    text += "</A>";
    const juce::String juceText (text);
    state.counters["MB"] = (double) text.size() / 1.0e6;
    for (auto _ : state)
        benchmark::DoNotOptimize (vuro::xml::parse (juceText));
}
BENCHMARK (parseLargestText)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace

int main (int argc, char** argv)
{
    return runBenchmarksWithJuce (argc, argv);
}
