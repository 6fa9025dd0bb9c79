#include "ui/look/Light.h"

#include <benchmark/benchmark.h>

#include <cmath>

// One frame of the page view's melt: a ridge of 41 segments and ten trails of 341 segments
// drifting over a 1124 x 600 area, shown with its halo, at the display's pixel scale.
static void meltFrame (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    juce::Image target (juce::Image::ARGB, (int) (1124 * scale), (int) (600 * scale), true);
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));

    vuro::anima::Light light;
    float phase = 0.0f;
    const auto frame = [&] {
        phase += 0.04f;
        light.glowAmount = 0.45f;
        const float s = light.begin (g, { 0.0f, 0.0f, 1124.0f, 600.0f });
        for (int trail = 0; trail < 10; ++trail)
        {
            const float base = 120.0f + 40.0f * (float) trail;
            float x0 = 0.0f, y0 = base;
            for (int i = 1; i <= 341; ++i)
            {
                const float x1 = 1124.0f * (float) i / 341.0f;
                const float y1 = base + 30.0f * std::sin (0.05f * (float) i + phase + (float) trail);
                light.line (x0 * s, y0 * s, x1 * s, y1 * s, 0.3f, 0.25f, 0.2f, 0.3f);
                x0 = x1;
                y0 = y1;
            }
        }
        for (int i = 0; i < 41; ++i)
            light.line (27.4f * (float) i * s, 80.0f * s, 27.4f * (float) (i + 1) * s, 90.0f * s, 1.0f, 0.9f, 0.7f, 1.0f);
        light.show (g, juce::Colours::white, false, false);
    };

    frame();   // the buffers are made once, then reused: time the frames after the first
    for (auto _ : state)
    {
        frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (meltFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
