#include "JuceBenchmarkMain.h"
#include "RepaintAreas.h"
#include "params/MainRows.h"
#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/VuroTorvellaEditor.h"
#include "ui/look/Skin.h"
#include "ui/views/TorvellaView.h"

#include <cmath>

// What one frame of THE TORVELLA page costs to paint: the picture view alone (the editor's
// timer repaints it 30 times a second) and the whole canvas with every control, at the
// display's pixel scale in percent (85: the window's default size on a plain display, where
// canvas units fall between pixels), on ACERO (the costliest textures) and VURO.

namespace row = vuro::torvella::row;

namespace
{
/** Lanes with values and acts, a View with a running clock and nine trails of a sine. */
void busyState (VuroTorvellaProcessor& processor, vuro::torvella::ui::TorvellaView& view)
{
    const auto set = [&processor] (int r, float v) {
        auto* p = processor.params[(size_t) r];
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    };
    set (row::seqOn, 1.0f);
    for (int lane = 0; lane < 4; ++lane)
    {
        set (row::laneDest (lane), (float) (1 + 5 * lane));
        set (row::laneLength (lane), (float) (8 + 8 * lane));
        for (int s = 0; s < 32; ++s)
        {
            set (row::stepValue (lane, s), (float) ((s * 7 + lane) % 11) / 10.0f);
            set (row::stepAct (lane, s), (float) (s % 8));
        }
    }
    auto& v = view.view;
    v.glow = 0.6f;
    v.scopePeak = 0.7f;
    v.activeVoices = 4;
    v.clockRunning = true;
    for (int f = 0; f < 9; ++f)
        for (int s = 0; s < 1024; ++s)
            view.trails[(size_t) f][(size_t) s] = 0.7f * std::sin ((float) s * 0.05f + (float) f);
}

void setSkin (vuro::torvella::Skin skin, vuro::torvella::LookAndFeel& lookAndFeel)
{
    vuro::torvella::currentSkin() = skin;
    lookAndFeel.applyColours();
}
} // namespace

static void torvellaViewFrame (benchmark::State& state)
{
    VuroTorvellaProcessor processor;
    vuro::torvella::LookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    setSkin (state.range (1) == 0 ? vuro::torvella::Skin::acero : vuro::torvella::Skin::vuro, lookAndFeel);
    {
        vuro::torvella::ui::TorvellaView view (processor);
        view.setSize (692, 290);
        busyState (processor, view);

        const float scale = (float) state.range (0) / 100.0f;
        juce::Image image (juce::Image::ARGB, juce::roundToInt (692 * scale), juce::roundToInt (290 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));

        view.paintEntireComponent (g, false);   // the glow's buffers are made once
        for (auto _ : state)
        {
            view.faults.update (0.8f, 1.0f / 30.0f);   // a tick: the bands tear differently each frame
            view.phase += 0.04f;
            view.paintEntireComponent (g, false);
            benchmark::ClobberMemory();
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (torvellaViewFrame)->ArgNames ({ "scale", "vuro" })->Args ({ 100, 0 })->Args ({ 200, 0 })->Args ({ 85, 0 })->Args ({ 100, 1 })->Unit (benchmark::kMillisecond);

// One tick of a silent page as the window pays for it: the view's tick, then a paint of what
// it asked to repaint (the melt's layer over the view), at 85 %.
static void silentTick (benchmark::State& state)
{
    VuroTorvellaProcessor processor;
    vuro::torvella::LookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    setSkin (vuro::torvella::Skin::acero, lookAndFeel);
    {
        vuro::torvella::ui::TorvellaView view (processor);
        view.setSize (692, 290);
        view.meltText = [] { return juce::String ("CUTOFF  1.40 kHz"); };
        auto& layer = view.getMeltLayer();
        auto* recorder = new vuro::bench::RepaintAreas (layer, false);
        layer.setCachedComponentImage (recorder);

        constexpr float scale = 0.85f;
        juce::Image image (juce::Image::ARGB, juce::roundToInt (692 * scale), juce::roundToInt (290 * scale), true);
        const vuro::torvella::View silent {};
        double now = 1000.0;
        const auto tick = [&] {
            now += 1000.0 / 30.0;
            recorder->areas.clear();
            view.advance (silent, now, true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            auto areas = recorder->areas;
            areas.offsetAll (layer.getPosition());
            g.reduceClipRegion (areas);
            view.paintEntireComponent (g, false);
        };

        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            view.paintEntireComponent (g, false);   // the first paint learns the display's scale
        }
        tick();
        for (auto _ : state)
        {
            tick();
            benchmark::ClobberMemory();
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (silentTick)->Unit (benchmark::kMillisecond);

namespace
{
/** An image of the whole canvas at `scale` and a context on it in the canvas's units. */
struct CanvasImage
{
    explicit CanvasImage (float scale)
        : image (juce::Image::ARGB, juce::roundToInt (1200 * scale), juce::roundToInt (1124 * scale), true), g (image)
    {
        g.addTransform (juce::AffineTransform::scale (scale));
    }
    juce::Image image;
    juce::Graphics g;
};
} // namespace

/** Kept out of line, so that callgrind can count a whole paint alone (bench/paint_cost.sh). */
__attribute__ ((noinline)) void paintCanvas (VuroTorvellaEditor& editor, juce::Graphics& g)
{
    editor.content.paintEntireComponent (g, false);
}

static void wholeCanvasFrame (benchmark::State& state)
{
    VuroTorvellaProcessor processor;
    {
        VuroTorvellaEditor editor (processor);
        setSkin (state.range (1) == 0 ? vuro::torvella::Skin::acero : vuro::torvella::Skin::vuro, editor.lookAndFeel);
        editor.showPage (-1);
        busyState (processor, editor.torvellaView);

        CanvasImage canvas ((float) state.range (0) / 100.0f);
        auto& g = canvas.g;

        // Argument 2: 0 the whole canvas (a page or skin change), 1 the page view's area (a tick
        // on which the lanes changed), 2 its melt band alone (every other tick); the canvas
        // beneath included. The areas are in the canvas's units: the scale stands.
        const auto& view = editor.torvellaView;
        if (state.range (2) == 1)
            g.reduceClipRegion (view.getBounds());
        if (state.range (2) == 2)
            g.reduceClipRegion (view.meltBand() + view.getPosition());
        editor.content.paintEntireComponent (g, false);
        for (auto _ : state)
        {
            paintCanvas (editor, g);
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK (wholeCanvasFrame)
    ->ArgNames ({ "scale", "vuro", "tick" })
    ->Args ({ 100, 0, 0 })
    ->Args ({ 200, 0, 0 })
    ->Args ({ 100, 1, 0 })
    ->Args ({ 100, 0, 1 })
    ->Args ({ 200, 0, 1 })
    ->Args ({ 100, 0, 2 })
    ->Args ({ 200, 0, 2 })
    ->Args ({ 85, 0, 2 })
    ->Unit (benchmark::kMillisecond);

// The whole canvas on ACERO just after a skin change: each timed paint follows a paint on VURO,
// so that nothing a paint may keep from the last one is ACERO's. Argument 2: 1 as in a window
// that opened on ACERO (the skin at start), whose first paint came before any change; 0 as in a
// window whose first ACERO paint is the timed one (callgrind counts one call: the first).
static void wholeCanvasAfterSkinChange (benchmark::State& state)
{
    VuroTorvellaProcessor processor;
    {
        VuroTorvellaEditor editor (processor);
        editor.showPage (-1);
        busyState (processor, editor.torvellaView);

        CanvasImage canvas ((float) state.range (0) / 100.0f);
        auto& g = canvas.g;
        if (state.range (1) == 1)
        {
            setSkin (vuro::torvella::Skin::acero, editor.lookAndFeel);
            editor.content.paintEntireComponent (g, false);
        }
        for (auto _ : state)
        {
            state.PauseTiming();
            setSkin (vuro::torvella::Skin::vuro, editor.lookAndFeel);
            editor.content.paintEntireComponent (g, false);
            setSkin (vuro::torvella::Skin::acero, editor.lookAndFeel);
            state.ResumeTiming();
            paintCanvas (editor, g);
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK (wholeCanvasAfterSkinChange)
    ->ArgNames ({ "scale", "opened" })
    ->Args ({ 100, 1 })
    ->Args ({ 200, 1 })
    ->Args ({ 200, 0 })
    ->Unit (benchmark::kMillisecond);

// The whole canvas on ACERO just after a page change, as a person turns from a wind page back
// to THE TORVELLA's: the new page's panels make the ground anew.
static void wholeCanvasAfterPageChange (benchmark::State& state)
{
    VuroTorvellaProcessor processor;
    {
        VuroTorvellaEditor editor (processor);
        setSkin (vuro::torvella::Skin::acero, editor.lookAndFeel);
        editor.showPage (-1);
        busyState (processor, editor.torvellaView);

        CanvasImage canvas ((float) state.range (0) / 100.0f);
        auto& g = canvas.g;
        editor.content.paintEntireComponent (g, false);
        for (auto _ : state)
        {
            state.PauseTiming();
            editor.showPage (0);
            editor.content.paintEntireComponent (g, false);
            editor.showPage (-1);
            state.ResumeTiming();
            paintCanvas (editor, g);
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK (wholeCanvasAfterPageChange)->ArgNames ({ "scale" })->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

static void canvasOwnPainting (benchmark::State& state)
{
    VuroTorvellaProcessor processor;
    {
        VuroTorvellaEditor editor (processor);
        setSkin (state.range (0) == 0 ? vuro::torvella::Skin::acero : vuro::torvella::Skin::vuro, editor.lookAndFeel);
        editor.showPage (-1);

        juce::Image image (juce::Image::ARGB, 1200, 1124, true);
        juce::Graphics g (image);
        editor.paintContent (g);
        for (auto _ : state)
        {
            editor.paintContent (g);   // the canvas beneath its children
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK (canvasOwnPainting)->ArgNames ({ "vuro" })->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runBenchmarksWithJuce (argc, argv);
}
