/*
 * Turns knob values into points, paths and short texts, with no state kept between calls. Every
 * picture is placed by fixed offsets from its panel's rectangle, in coordinates where y grows
 * downwards, so a well and the curve drawn in it must be moved together. Envelope corners go on to
 * envelopePath, while filterPoints samples filterMagnitude across the audible range. Non-finite
 * knob values are replaced before they can reach a coordinate.
 */
#include "ui/editor/WindPictures.h"

#include "dsp/SignalGuards.h"
#include "params/LayerParams.h"
#include "ui/editor/LayerTexts.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace vuro::torvella::ui::windpictures
{
juce::Rectangle<int> envelopeWell (juce::Rectangle<int> area) noexcept
{
    return { area.getX() + 14, area.getY() + 104, area.getWidth() - 28, 52 };
}

juce::Rectangle<int> filterWell (juce::Rectangle<int> area) noexcept
{
    return { area.getX() + 178, area.getY() + 98, area.getWidth() - 192, 50 };
}

juce::Rectangle<int> lfoWell (juce::Rectangle<int> area) noexcept
{
    return { area.getX() + 14, area.getY() + 62, 120, 86 };
}

float envelopeTime (float seconds) noexcept
{
    if (! std::isfinite (seconds) || seconds <= 0.0f)
        return 0.0f;
    // The logarithm keeps short times visible beside long ones: 1 s gives about 0.07 and 10 s
    // about 0.24.
    return std::log10 (1.0f + seconds) / 4.30105f;
}

std::array<juce::Point<float>, 5> envelopeCorners (juce::Rectangle<int> area, float attack, float decay, float sustain, float release) noexcept
{
    const float a = envelopeTime (attack), d = envelopeTime (decay), r = envelopeTime (release);
    // Never below 0.35, so the divisions hold even when all three times are 0, and the hold then
    // fills the whole width. With 1 s for each time the total is 0.56, and a w of 200 puts the
    // corners at 25, 50, 175 and 200 pixels from x0.
    const float total = a + d + 0.35f + r;
    const float w = (float) juce::jmax (0, area.getWidth() - 40);
    const float x0 = (float) area.getX() + 20.0f;
    const float top = (float) area.getY() + 109.0f, bottom = (float) area.getY() + 151.0f;
    const float xA = x0 + w * a / total;
    const float xD = xA + w * d / total;
    const float xS = xD + w * 0.35f / total;
    // 42 is the distance from bottom to top, so a sustain of 1 sits level with the peak and 0.5
    // lies 21 pixels above the bottom.
    const float ySus = bottom - 42.0f * juce::jlimit (0.0f, 1.0f, finiteOr (sustain, 0.0f));
    return { { { x0, bottom }, { xA, top }, { xD, ySus }, { xS, ySus }, { x0 + w, bottom } } };
}

juce::Path envelopePath (const std::array<juce::Point<float>, 5>& c)
{
    juce::Path path;
    path.startNewSubPath (c[0]);
    // The control point already lies at the target's height, so the curve starts steeply and
    // flattens as it arrives. The decay and release do the same, with an earlier control point for
    // a sharper drop.
    path.quadraticTo ({ c[0].x + 0.4f * (c[1].x - c[0].x), c[1].y }, c[1]);
    path.quadraticTo ({ c[1].x + 0.2f * (c[2].x - c[1].x), c[2].y }, c[2]);
    path.lineTo (c[3]);
    path.quadraticTo ({ c[3].x + 0.2f * (c[4].x - c[3].x), c[4].y }, c[4]);
    return path;
}

float filterMagnitude (int type, float frequency, float cutoff, float q) noexcept
{
    // Works on the ratio to the cutoff. The floors of 1 Hz and 0.01 keep both divisors above zero.
    const float r = frequency / juce::jmax (finiteOr (cutoff, 1000.0f), 1.0f);
    const float qq = juce::jmax (finiteOr (q, 0.5f), 0.01f);
    // The denominator shared by all the responses. At the cutoff r is 1 and d is 1 / Q, so the
    // plain low pass returns Q itself there.
    const float d = std::sqrt ((1.0f - r * r) * (1.0f - r * r) + (r / qq) * (r / qq)) + 0.000001f;
    switch (type)
    {
        case 1:
        // Types 1 and 2 share one curve: the resonant low pass times a second one without a peak,
        // which adds a factor of 0.71 at the cutoff.
        case 2: return (1.0f / d) / std::sqrt (1.0f + r * r * r * r);
        case 3: return (r / qq) / d;
        case 4: return r * r / d;
        case 5: return std::abs (1.0f - r * r) / d;
        default: return 1.0f / d;
    }
}

std::array<juce::Point<float>, 81> filterPoints (juce::Rectangle<int> area, int type, float cutoff, float res) noexcept
{
    const float resonance = finiteOr (res, 0.0f);
    // Squaring keeps the lower half of the knob gentle: 0 gives a Q of 0.5, half way 2.75 and full
    // 9.5.
    const float q = 0.5f + 9.0f * resonance * resonance;
    const float w = (float) juce::jmax (0, area.getWidth() - 204);
    std::array<juce::Point<float>, 81> points;
    for (int i = 0; i <= 80; ++i)
    {
        // Equal steps across are equal frequency ratios: point 0 is 20 Hz, point 40 about 632 Hz
        // and point 80 is 20 kHz.
        const float f = 20.0f * std::pow (1000.0f, (float) i / 80.0f);
        // The small addend keeps the logarithm finite where a notch reaches 0; the result of -120
        // dB is then held at the picture's floor.
        const float level = 20.0f * std::log10 (filterMagnitude (type, f, cutoff, q) + 0.000001f);
        // Maps 54 dB onto 0 at the floor to -1 at the top, so 0 dB gives -0.67. A peak above 18 dB
        // is drawn flat.
        const float t = level > 18.0f ? -1.0f : level < -36.0f ? 0.0f : -(level + 36.0f) / 54.0f;
        points[(size_t) i] = { (float) area.getX() + 184.0f + (float) i * w / 80.0f, (float) area.getY() + 143.0f + 40.0f * t };
    }
    return points;
}

std::array<juce::Point<float>, 97> lfoPoints (juce::Rectangle<int> area, int wave, float depth)
{
    const float amount = juce::jlimit (0.05f, 1.0f, finiteOr (depth, 0.05f));
    juce::Random random (17 * wave + 3);
    float a = 2.0f * random.nextFloat() - 1.0f;
    float b = 2.0f * random.nextFloat() - 1.0f;
    int cycle = 0;

    std::array<juce::Point<float>, 97> points;
    for (int i = 0; i <= 96; ++i)
    {
        const float p = (float) i / 48.0f;
        const int whole = (int) std::floor (p);
        const float f = p - (float) whole;
        // Each new cycle takes over the last target as its start, which is what joins DRIFT
        // without a jump. At i = 96 p is exactly 2, so the last point already belongs to a third
        // cycle.
        while (cycle < whole)
        {
            ++cycle;
            a = b;
            b = 2.0f * random.nextFloat() - 1.0f;
        }

        float v;
        switch (wave)
        {
            case 0: v = std::sin (juce::MathConstants<float>::twoPi * f); break;
            case 1: v = 1.0f - 4.0f * std::abs (f - 0.5f); break;
            case 2: v = 1.0f - 2.0f * f; break;
            case 3: v = 2.0f * f - 1.0f; break;
            case 4: v = f < 0.5f ? 1.0f : -1.0f; break;
            case 5: v = a; break;
            // Eases from a to b with no slope at either end, passing the midpoint at f = 0.5.
            default: v = a + (b - a) * f * f * (3.0f - 2.0f * f); break;
        }
        points[(size_t) i] = { (float) area.getX() + 20.0f + (float) i * 108.0f / 96.0f, (float) area.getY() + 105.0f - 38.0f * amount * v };
    }
    return points;
}

juce::String noteName (float note)
{
    if (! std::isfinite (note))
        return {};
    const double n = std::trunc ((double) note);
    // The range is checked before the cast, since converting an out-of-range value to int is
    // undefined. Truncation goes towards zero, so -0.5 counts as note 0.
    if (n < 0.0 || n > 127.0)
        return {};
    return juce::MidiMessage::getMidiNoteName ((int) n, true, true, 3);
}

juce::String headerText (const Header& h)
{
    juce::String text (vuro::tolvane::kWindNames[(size_t) juce::jlimit (0, 3, h.wind)]);
    // Written as a negation so that NaN reads as off.
    if (! (h.on > 0.5f))
        text << "  (OFF: IT KEEPS EVERY SETTING)";
    if (std::isfinite (h.oscMode) && std::trunc (h.oscMode) == 2.0f)
    {
        text << "   |   SAMPLE  ";
        if (h.samplePath.isEmpty())
            text << "SNOW (BUILT IN)";
        else
        {
            // A stored path need not be absolute on this system, and juce::File's ordinary
            // constructor asserts on that. Only a name is needed here.
            text << layers::sampleName (juce::File::createFileWithoutCheckingPath (h.samplePath));
            if (! h.sampleLoaded)
                text << " (MISSING: THE SNOW PLAYS)";
        }
    }
    text << "   |   " << h.modules << " MODULES IN DI RAZUR";
    return text;
}

juce::String cardLine (int voices, float keyLow, float keyHigh, float arpOn)
{
    juce::String text;
    text << voices << (voices == 1 ? " VOICE" : " VOICES") << "   KEYS " << noteName (keyLow) << " .. " << noteName (keyHigh);
    if (arpOn > 0.5f)
        text << "   ARP";
    return text;
}

juce::String groupLine (int group, int knobs)
{
    return "GROUP " + juce::String (group + 1) + " HOLDS " + juce::String (knobs) + (knobs == 1 ? " KNOB" : " KNOBS");
}

juce::Rectangle<float> meterWell (juce::Rectangle<float> chip) noexcept
{
    return { chip.getRight() - 14.0f, chip.getY() + 6.0f, 6.0f, chip.getHeight() - 12.0f };
}

float torvellaMeter (float level) noexcept
{
    // The level is made finite first because jlimit would pass NaN on. The meter is full from
    // 0.625, a wind's from 0.5.
    return juce::jlimit (0.0f, 1.0f, 1.6f * finiteOr (level, 0.0f));
}

float windMeter (float peak) noexcept
{
    return juce::jlimit (0.0f, 1.0f, 2.0f * finiteOr (peak, 0.0f));
}
} // namespace vuro::torvella::ui::windpictures
