#include "JuceBenchmarkMain.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/VuroTorvellaEditor.h"
#include "ui/look/LookAndFeel.h"
#include "ui/winds/TolvaneView.h"

#include <benchmark/benchmark.h>

// One frame of a wind page as the editor's timer repaints it: the winds' picture (three
// winds on, the clock moving) at the display's pixel scale, and the layer painting beneath
// the controls (strip, card, FRONT pictures, MORPH, THE KEYS, VARIATIONS). The goal is well
// under 8 ms for the two together.
namespace
{
void setPlain (VuroTorvellaProcessor& p, int row, float value)
{
    p.params[(size_t) row]->setValueNotifyingHost (p.params[(size_t) row]->convertTo0to1 (value));
}
} // namespace

/** Kept out of line, so that callgrind can count each paint alone (bench/paint_cost.sh). */
__attribute__ ((noinline)) void paintPicture (vuro::torvella::ui::TolvaneView& view, juce::Graphics& g)
{
    view.paint (g);
}

__attribute__ ((noinline)) void paintCards (VuroTorvellaEditor& editor, juce::Graphics& g)
{
    editor.paintLayers (g);
}

static void frontPicture (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    VuroTorvellaProcessor processor;
    for (int wind = 0; wind < 3; ++wind)
    {
        setPlain (processor, 413 + 48 * wind, 1.0f);
        setPlain (processor, 414 + 48 * wind, 0.4f + 0.2f * (float) wind);
    }
    // As in the window, whose editor installs the program's look-and-feel as the default.
    vuro::torvella::LookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    vuro::torvella::ui::TolvaneView view (processor);
    view.setSize (800, 168);
    view.display.peaks[0] = 0.2f;
    juce::Image target (juce::Image::ARGB, (int) (800 * scale), (int) (168 * scale), true);
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));

    // The light's buffers are made once, then reused; the sky is kept from the second frame, the
    // first over a picture of its own beneath it.
    view.paint (g);
    view.paint (g);
    for (auto _ : state)
    {
        view.clock += 1.0 / 30.0;
        paintPicture (view, g);
        benchmark::ClobberMemory();
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (frontPicture)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// Argument 2: 0 the panels' fills painted with the layers; 1 as the window paints them, its
// ground holding the fills (copied from the ground's image with the rest of it, counted in the
// whole canvas's paint), so the panels leave them out.
static void windCards (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    VuroTorvellaProcessor processor;
    VuroTorvellaEditor editor (processor);
    editor.showPage (0);
    juce::Image target (juce::Image::ARGB, (int) (1200 * scale), (int) (1124 * scale), true);
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));

    std::vector<juce::Rectangle<float>> fills;
    if (state.range (1) == 1)
        for (const auto& areas : { std::vector<juce::Rectangle<int>> (editor.sections.begin(), editor.sections.end()),
                                   std::vector<juce::Rectangle<int>> (editor.windSections.begin(), editor.windSections.end()),
                                   std::vector<juce::Rectangle<int>> (editor.chipAreas.begin(), editor.chipAreas.end()) })
            for (const auto& area : areas)
                fills.push_back (area.toFloat());
    const vuro::torvella::LookAndFeel::PanelFillsHeld held (fills);
    for (auto _ : state)
    {
        paintCards (editor, g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (windCards)->ArgNames ({ "scale", "held" })->Args ({ 1, 0 })->Args ({ 2, 0 })->Args ({ 1, 1 })->Args ({ 2, 1 })->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runBenchmarksWithJuce (argc, argv);
}
