#pragma once

#include "ui/look/Ink.h"

#include <array>

namespace vuro::anima
{
/** The flash-and-tear overlay of a picture view: a sudden jump of a sound level raises a
    flash that decays in about a third of a second and, by chance, a crack that the owner may
    draw for a few frames; while the flash is strong, pairs of coloured tear lines cross the
    picture at rows that change every third tick. The editor's timer feeds `update` once a
    tick; the owner calls `paintOver` in its paint. Message thread. */
struct Faults
{
    /** One step: `level` is clamped to 0..1 (a value that is not a number counts as 0), `dt`
        is the time since the last step in seconds, at most 0.2; 0 or less counts as 1/30. */
    void update (float level, float dt);

    /** The tear lines over an area of width x height starting at the graphics origin (the
        owner moves the origin to the area's corner first); nothing while `strength` is at or
        below 0.02 or the flash at or below 0.6. */
    void paintOver (juce::Graphics& g, juce::Rectangle<float> area, const Ink& ink) const;

    /** Whether `paintOver` draws anything now. */
    bool tearsShow() const noexcept { return strength > 0.02f && flash > 0.6f; }

    /** The rows of the three tear pairs for this tick over a height of `height`. */
    std::array<float, 3> tearRows (float height) const noexcept;

    float strength = 0.5f;   // how strongly the overlay reacts; the owner sets it once
    float flash = 0.0f;      // raised by a jump, decaying 2.5 per second
    float crack = 0.0f;      // 1 after a lucky jump, decaying 12 per second; owners test > 0.5
    float level = 0.0f;      // the smoothed input level
    int ticks = 0;           // steps so far: the owners' and the tears' animation clock
    juce::Random random { 7 };
};
} // namespace vuro::anima
