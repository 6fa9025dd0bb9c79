#include "InstrumentRig.h"
#include "JuceBenchmarkMain.h"
#include "RepaintAreas.h"
#include "params/MainRows.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/EditorSettings.h"
#include "ui/editor/VuroTorvellaEditor.h"

#include <cstdio>
#include <memory>

#if VT_IGNORE_X_ERRORS
 #include "support/gui/XErrors.h"
#endif

// One tick of the open window as the message thread pays for it, THE TORVELLA's page showing:
// the processor's and the editor's tick (what they take from the engines, what they ask to
// repaint), then a paint of what was asked for, as the window would paint it, at the window's
// size in percent. The audio between two ticks (1/30 s) is rendered outside the timing.
//
// The editor needs a window (its tick moves only what shows): run it on a desktop, e.g.
//   tests/support/gui/with-display.sh build/bench/bench_editor_tick
// bench/paint_cost.sh counts the same tick with callgrind.

namespace row = vuro::torvella::row;

namespace
{
constexpr double rate = 44100.0;
constexpr int block = 512;

struct Window
{
    explicit Window (int percent, bool hold)
    {
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
        if (hold)
            vuro::bench::setPlain (processor, row::hold, 1.0f);
        editor = std::make_unique<VuroTorvellaEditor> (processor);
        editor->stopTimer();
        const auto size = vuro::torvella::ui::settings::sizeAt ((float) percent / 100.0f);
        editor->setSize (size.x, size.y);
        editor->showPage (-1);
        editor->addToDesktop (0);
        editor->setVisible (true);
        recorder = new vuro::bench::RepaintAreas (*editor, true);
        editor->setCachedComponentImage (recorder);
        image = juce::Image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        for (int i = 0; i < 40; ++i)   // past the first ticks, which bring everything up to date
        {
            play();
            tick();
        }
    }

    ~Window()
    {
        editor->setCachedComponentImage (nullptr);
        editor->removeFromDesktop();
        editor.reset();
        processor.releaseResources();
    }

    /** The audio of one tick: 1/30 s. */
    void play()
    {
        for (int done = 0; done < (int) (rate / 30.0); done += block)
        {
            buffer.clear();
            midi.clear();
            processor.processBlock (buffer, midi);
        }
    }

    /** The tick and the paint of what it asked for, as the window's paint would. */
    void tick()
    {
        recorder->areas.clear();
        processor.timerCallback();
        editor->timerCallback();
        if (recorder->areas.isEmpty())
            return;
        juce::Graphics g (image);
        g.reduceClipRegion (recorder->areas);
        editor->paintEntireComponent (g, true);
    }

    VuroTorvellaProcessor processor;
    std::unique_ptr<VuroTorvellaEditor> editor;
    vuro::bench::RepaintAreas* recorder = nullptr;
    juce::Image image;
    juce::AudioBuffer<float> buffer { 2, block };
    juce::MidiBuffer midi;
};
} // namespace

/** The ticks counted, printed at the end: callgrind's own call counts under a toggled function
    disagree with each other, so bench/paint_cost.sh divides by this one. */
static long ticksCounted = 0;

/** Kept out of line, so that callgrind can count it alone (bench/paint_cost.sh). */
__attribute__ ((noinline)) void tickWithItsPaint (Window& window)
{
    ++ticksCounted;
    window.tick();
}

static void editorTick (benchmark::State& state)
{
    Window window ((int) state.range (0), state.range (1) != 0);
    for (auto _ : state)
    {
        state.PauseTiming();
        window.play();
        state.ResumeTiming();
        tickWithItsPaint (window);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (editorTick)
    ->ArgNames ({ "percent", "hold" })
    ->Args ({ 85, 0 })
    ->Args ({ 85, 1 })
    ->Args ({ 150, 1 })
    ->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
#if VT_IGNORE_X_ERRORS
    vt::test::ignoreXErrorsLikeTheApplication();
#endif
    const auto result = runBenchmarksWithJuce (argc, argv);
    std::printf ("calls of tickWithItsPaint: %ld\n", ticksCounted);
    return result;
}
