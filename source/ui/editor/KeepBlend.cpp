/*
 * Computes the parameter set heard at a ferry position and the text readout of the melt. The blend
 * starts as a copy of the knobs and overwrites only rows whose mode is interpolated or switched; a
 * pad position mixes four corner shores, a route position the two neighbouring stops. Neither
 * function keeps state between calls.
 */
#include "ui/editor/KeepBlend.h"

#include "platform/JuceAdapter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vuro::torvella::ui
{
namespace
{
// NaN and infinities become 0, so a broken coordinate cannot spread through the blend.
float unit (float v)
{
    return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
}

/** The corner the pad is nearest: the heaviest weight, the earlier corner on a tie. */
int heaviest (const std::array<float, 4>& weights)
{
    int best = 0;
    for (int c = 1; c < 4; ++c)
        if (weights[(size_t) c] > weights[(size_t) best])
            best = c;
    return best;
}
} // namespace

ParamSet keepBlend (std::span<const int> modes, const vuro::balunda::Shores& shores, const ParamSet& knobs, const FerrySpot& spot)
{
    using vuro::balunda::interpolated;
    using vuro::balunda::switched;

    ParamSet blend = knobs;
    const size_t rows = std::min (modes.size(), blend.size());

    if (spot.onPad)
    {
        const auto w = vuro::balunda::cornerWeights ({ unit (spot.puck.x), unit (spot.puck.y) });
        const auto nearest = (size_t) heaviest (w);
        for (size_t i = 0; i < rows; ++i)
        {
            if (modes[i] == interpolated)
                blend[i] = w[0] * shores[0][i] + w[1] * shores[1][i] + w[2] * shores[2][i] + w[3] * shores[3][i];
            else if (modes[i] == switched)
                blend[i] = shores[nearest][i];
        }
        return blend;
    }

    const int route = juce::jlimit (0, 6, spot.route);
    // Route 2 has three legs: pos 0.5 gives p = 1.5, so k = 1 and t = 0.5, halfway from shore 1 to
    // shore 2, where a switched row already takes shore 2. At pos 1, p is 3 and the clamp keeps k
    // at 2 with t = 1, so k + 1 stays on the route's last shore.
    const float p = unit (spot.pos) * (float) (route + 1);
    const int k = juce::jlimit (0, route, (int) std::floor (p));
    const float t = juce::jlimit (0.0f, 1.0f, p - (float) k);
    const auto& from = shores[(size_t) k];
    const auto& to = shores[(size_t) k + 1];

    for (size_t i = 0; i < rows; ++i)
    {
        if (modes[i] == interpolated)
            blend[i] = from[i] + (to[i] - from[i]) * t;
        else if (modes[i] == switched)
            blend[i] = t < 0.5f ? from[i] : to[i];
    }
    return blend;
}

juce::String meltLine (float voiceMode, float unison, float cutoff, float resonance, float poles)
{
    static constexpr std::array<const char*, 8> kVoiceWords { "MONO",    "LEGATO",  "POLY 2",  "POLY 4",
                                                              "POLY 8",  "POLY 16", "POLY 32", "UNISON" };
    // Limits the value before the cast, since converting a float outside int's range is undefined;
    // a non-finite value gives -1, which matches no voice word.
    auto whole = [] (float v) { return std::isfinite (v) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, v) : -1; };

    juce::String line;
    if (const int mode = whole (voiceMode); mode >= 0 && mode < (int) kVoiceWords.size())
        line << kVoiceWords[(size_t) mode];
    if (unison > 1.5f)
        line << " x" << whole (unison);

    line << "   ";
    if (cutoff >= 1000.0f)
        line << juce::String (cutoff / 1000.0f, 1) << " kHz";
    else
        line << vuro::compat::roundHalfAway (std::isfinite (cutoff) ? cutoff : 0.0f) << " Hz";

    line << "   RES " << vuro::compat::roundHalfAway (std::isfinite (resonance) ? resonance * 100.0f : 0.0f) << "%   ";
    line << (whole (poles) == 1 ? "4 POLE" : "2 POLE");
    return line;
}
} // namespace vuro::torvella::ui
