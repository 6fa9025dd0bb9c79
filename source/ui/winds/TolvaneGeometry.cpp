/*
 * Turns the view's size and a few values into the picture's points, and pointer movement back into
 * values. Scene's points are offsets inside a 1 px frame; hitTest follows the line from source to
 * landing for the winds that are on, then weighs the nearest one against the sun and the ice. The
 * drag functions share moved, and the PAN and CUTOFF spans reuse the scene's own proportions. No
 * state is kept between calls.
 */
#include "ui/winds/TolvaneGeometry.h"

#include "params/LayerParams.h"
#include "platform/JuceAdapter.h"

#include <cmath>

namespace vuro::torvella::ui::tolvane
{
namespace
{
int clampWind (int wind) noexcept
{
    return juce::jlimit (0, numWinds - 1, wind);
}

/** `start` moved by `delta / span`, clamped; `start` alone when there is no span. */
float moved (float start, float delta, float span, float low, float high) noexcept
{
    // Written as a negation so that a NaN span also ends here, along with the zero or negative
    // span of a view 2 px or less across.
    if (! (span > 0.0f))
        return juce::jlimit (low, high, start);
    return juce::jlimit (low, high, start + delta / span);
}

juce::String dot()
{
    return juce::String::fromUTF8 ("  \xc2\xb7  ");
}
} // namespace

float Scene::innerWidth() const noexcept
{
    return (float) juce::jmax (width - 2, 0);
}

float Scene::innerHeight() const noexcept
{
    return (float) juce::jmax (height - 2, 0);
}

float Scene::iceLine() const noexcept
{
    return 1.0f + 0.64f * innerHeight();
}

juce::Point<float> Scene::source (int wind) const noexcept
{
    const float w = innerWidth(), h = innerHeight();
    switch (clampWind (wind))
    {
        case 0: return { 1.0f + w / 2.0f, 1.0f };
        case 1: return { 1.0f + w / 2.0f, 1.0f + h };
        case 2: return { 1.0f + w, 1.0f + 0.31f * h };
        default: return { 1.0f, 1.0f + 0.31f * h };
    }
}

juce::Point<float> Scene::landing (int wind) const noexcept
{
    const int l = clampWind (wind);
    const float w = innerWidth();
    // PAN 1 lies 0.38 of the inner width from the middle, the span panAfterDrag uses, so the
    // landing keeps pace with the pointer. At width 202 and PAN 0.5, x is 1 + 100 + 38 = 139.
    const float pan = juce::jlimit (-1.0f, 1.0f, winds[(size_t) l].pan);
    return { 1.0f + w / 2.0f + 0.38f * w * pan, iceLine() + 0.06f * innerHeight() + 3.0f * (float) l };
}

juce::Rectangle<float> Scene::sunBounds() const noexcept
{
    // s is half the square's side. At height 102 it is 20 and the horizon is at 65, so the centre
    // climbs from 65 at knob 0 to 8 at knob 1, where the square reaches above the view.
    const float s = height <= 2 ? 0.0f : 0.2f * (float) (height - 2);
    const float k = juce::jlimit (0.0f, 1.0f, cutoffKnob);
    const float ice = iceLine();
    const juce::Point<float> centre { 1.0f + 0.74f * innerWidth(), ice - k * (ice - 1.0f - 0.35f * s) };
    return { centre.x - s, centre.y - s, 2.0f * s, 2.0f * s };
}

float hitRadius (float level) noexcept
{
    return 18.0f + 22.0f * juce::jlimit (0.0f, 1.0f, level);
}

int hitTest (const Scene& scene, juce::Point<float> p) noexcept
{
    int candidate = hitNothing;
    float best = 1.0e9f;
    for (int wind = 0; wind < numWinds; ++wind)
    {
        const auto& state = scene.winds[(size_t) wind];
        if (! state.on)
            continue;
        const float radius = hitRadius (state.level);
        const auto from = scene.source (wind), to = scene.landing (wind);
        // The path is sampled at 21 points, so between two samples a wind reads slightly farther
        // away than its true line. The strict comparison leaves a tie with the lower wind.
        for (int step = 0; step <= 20; ++step)
        {
            const float t = 0.05f * (float) step;
            const float distance = p.getDistanceFrom (from + (to - from) * t);
            if (distance < radius && distance < best)
            {
                candidate = wind;
                best = distance;
            }
        }
    }

    const float ice = scene.iceLine();
    // The sun counts only above the horizon, with a 6 px margin. A wind 15 px away loses to it
    // although its own radius is at least 18 px; at 8 px the wind wins.
    if (scene.sunBounds().expanded (6.0f).contains (p) && p.y < ice)
        return candidate != hitNothing && best <= 10.0f ? candidate : hitSun;
    if (candidate != hitNothing)
        return candidate;
    // A point exactly on the horizon is neither sun nor ice.
    return p.y > ice ? hitIce : hitNothing;
}

float distanceToSegment (juce::Point<float> p, juce::Line<float> segment) noexcept
{
    const auto a = segment.getStart(), b = segment.getEnd();
    const auto ab = b - a;
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    // A segment of no length skips the division and is measured from its end points. From (0, 0)
    // to (10, 0), the point (4, 3) gives t = 40 / 100 = 0.4 and a distance of 3.
    if (lengthSquared > 0.0f)
    {
        const float t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared;
        if (t >= 0.0f && t <= 1.0f)
            return p.getDistanceFrom (a + ab * t);
    }
    return juce::jmin (p.getDistanceFrom (a), p.getDistanceFrom (b));
}

float panAfterDrag (float startPan, float dx, int width) noexcept
{
    return moved (startPan, dx, 0.38f * (float) (width - 2), -1.0f, 1.0f);
}

float levelAfterDrag (float startLevel, float dy, int height) noexcept
{
    // Screen y grows downwards, hence the minus: 20 px up at height 102 adds 20 / 80 = 0.25.
    return moved (startLevel, -dy, 0.8f * (float) (height - 2), 0.0f, 1.0f);
}

float resAfterDrag (float startRes, float dx, int width) noexcept
{
    return moved (startRes, dx, 0.5f * (float) (width - 2), 0.0f, 1.0f);
}

float cutoffKnobAfterDrag (float startKnob, float dy, int height) noexcept
{
    return moved (startKnob, -dy, 0.64f * (float) juce::jmax (height - 2, 0), 0.0f, 1.0f);
}

juce::String windName (int wind)
{
    // An index out of range gives an empty name here, whereas Scene clamps it.
    return wind >= 0 && wind < numWinds ? juce::String (vuro::tolvane::kWindNames[(size_t) wind]) : juce::String();
}

juce::String panText (const juce::String& name, float pan)
{
    const auto side = [pan] {
        if (std::abs (pan) < 0.02f)
            return juce::String ("CENTRE");
        return juce::String (compat::roundHalfAway (100.0 * std::abs (pan))) + (pan < 0.0f ? "% L" : "% R");
    };
    return name + "  PAN  " + side();
}

juce::String levelText (const juce::String& name, float level)
{
    return name + "  LEVEL  " + juce::String (compat::roundHalfAway (100.0 * level)) + "%";
}

juce::String windStepLabel (int wind, int axis)
{
    return windName (wind) + (axis == 2 ? "  PAN" : "  LEVEL") + "  (LA TOLVANE)";
}

juce::String sunStepLabel (int wind, int axis)
{
    return windName (wind) + (axis == 2 ? "  RES" : "  CUTOFF") + "  (THE SUN)";
}

juce::String windHint (int wind)
{
    return "UP: " + windName (wind) + " LEVEL" + dot() + "SIDEWAYS: PAN" + dot() + "DOUBLE-CLICK: HOLD";
}

juce::String sunHint()
{
    return "THE SUN" + dot() + "UP: CUTOFF" + dot() + "SIDEWAYS: RES";
}

juce::String iceHint()
{
    return "THE ICE" + dot() + "DOUBLE-CLICK: HOLD" + dot() + "CLICK A CRACK: DI RAZUR";
}

juce::String topCaption (const Scene& scene, bool hold)
{
    juce::String text ("LA TOLVANE");
    bool anyOn = false;
    for (int wind = 0; wind < numWinds; ++wind)
    {
        const auto& state = scene.winds[(size_t) wind];
        if (! state.on)
            continue;
        anyOn = true;
        text << "   " << windName (wind) << " " << compat::roundHalfAway (100.0 * juce::jlimit (0.0f, 1.0f, state.level)) << "%";
    }
    if (! anyOn)
        text << "   EVERY WIND IS STILL: TURN ONE ON ABOVE";
    if (hold)
        text << "   HOLD";
    return text;
}

juce::String clockText (double seconds)
{
    // A non-finite time becomes 0 before the integer cast, which would be undefined for it.
    // Minutes do not roll over into hours: 65.5 gives "01:05:15" and 3600 gives "60:00:00".
    const double t = std::isfinite (seconds) ? juce::jmax (0.0, seconds) : 0.0;
    const auto whole = (long long) t;
    return juce::String::formatted ("%02d:%02d:%02d", (int) (whole / 60), (int) (whole % 60), (int) ((t - (double) whole) * 30.0));
}
} // namespace vuro::torvella::ui::tolvane
