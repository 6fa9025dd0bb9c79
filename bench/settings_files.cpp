#include "platform/SettingsFile.h"
#include "platform/WindowSettings.h"
#include "support/SettingsTexts.h"

#include "JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>

// Both settings files, read and written: each must load or be refused within a second however
// many keys it holds (JUCE's own property set once took 454 s over 199,998 keys), and a value of
// 400,000 escaped ampersands must load as fast (31 to 64 s under JUCE's own parser).
namespace
{
juce::File scratch (const juce::String& name)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vt-bench-settings").getChildFile (name);
}

void clear (const juce::File& file)
{
    for (const auto& f : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, file.getFileName() + "*"))
        f.deleteFile();
}

/** Opens a settings file of `keys` keys (refused past the cap) with `open`, afresh each time. */
template <typename Open>
void openFileOfKeys (benchmark::State& state, Open open)
{
    const auto file = scratch ("keys.settings");
    file.getParentDirectory().createDirectory();
    const auto text = vt::test::settingsWithKeys ((int) state.range (0));
    state.counters["MB"] = (double) text.size() / 1.0e6;
    for (auto _ : state)
    {
        state.PauseTiming();
        clear (file);
        file.replaceWithData (text.data(), text.size());
        state.ResumeTiming();
        open (file);
    }
    clear (file);
}

void editorFileOfKeys (benchmark::State& state)
{
    openFileOfKeys (state, [] (const juce::File& file) { vuro::SettingsFile settings (file, -1); });
}
BENCHMARK (editorFileOfKeys)->Unit (benchmark::kMillisecond)->Iterations (3)->Arg (256)->Arg (45000)->Arg (200000);

void windowFileOfKeys (benchmark::State& state)
{
    openFileOfKeys (state, [] (const juce::File& file) { vuro::WindowSettings settings (file, {}); });
}
BENCHMARK (windowFileOfKeys)->Unit (benchmark::kMillisecond)->Iterations (3)->Arg (256)->Arg (50000)->Arg (199998);

void windowValueOfAmpersands (benchmark::State& state)
{
    const auto file = scratch ("ampersands.settings");
    file.getParentDirectory().createDirectory();
    const auto text = vt::test::settingsText ({ { "lastStateFile", juce::String::repeatedString ("&amp;", 400000).toStdString() } });
    file.replaceWithData (text.data(), text.size());
    for (auto _ : state)
    {
        vuro::WindowSettings settings (file, {});
        benchmark::DoNotOptimize (settings.properties().getValue ("lastStateFile").length());
    }
    clear (file);
}
BENCHMARK (windowValueOfAmpersands)->Unit (benchmark::kMillisecond)->Iterations (3);

/** Saving the most keys a file holds, with values as long as the editor's. */
void saveMostKeys (benchmark::State& state)
{
    const auto file = scratch ("save.settings");
    vuro::SettingsFile settings (file, -1);
    for (int i = 0; i < vuro::SettingsFile::kMaxKeys; ++i)
        settings.setValue ("key " + juce::String (i), "60|VETAS OSC " + juce::String (i));
    for (auto _ : state)
        benchmark::DoNotOptimize (settings.save());
    clear (file);
}
BENCHMARK (saveMostKeys)->Unit (benchmark::kMillisecond)->Iterations (10);
} // namespace

int main (int argc, char** argv)
{
    return runBenchmarksWithJuce (argc, argv);
}
