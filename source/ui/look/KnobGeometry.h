#pragma once

#include "ui/look/Angles.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** The geometry of a knob, shared by the machined knob and the lamp ring (angles as in
    Angles.h). */
namespace vuro::torvella::knob
{

/** Where a knob stands, computed once per paint. */
struct Frame
{
    juce::Point<float> centre;
    float d = 0.0f;          // the smaller side of the area inside a 2-pixel margin
    float r = 0.0f;          // d / 2
    float start = 0.0f;      // the travel's start angle
    float range = 0.0f;      // end - start
    float value = 0.0f;      // the knob's own position
    float arcStart = 0.0f;   // the lit arc's start: the middle when bipolar, else the start
    float heard = 0.0f;      // the heard position (clamped to the travel), else the value
    bool hasHeard = false;
};

/** `bounds` is the slider's drawing area, `position` its 0..1 place on the travel; `heard`
    the "heard" property when present (clamped here to 0..1). */
Frame frame (juce::Rectangle<float> bounds, float position, float startAngle, float endAngle,
             bool bipolar, std::optional<float> heard) noexcept;

/** The lamp ring: 28 segments on a knob whose d is above 44 pixels, else 20. */
int ringSegments (float d) noexcept;

/** The centre angle of segment i of n. */
float segmentAngle (const Frame& f, int i, int n) noexcept;

/** A segment is lit when its centre lies between the arc start and the heard angle (the
    knob's own angle when nothing differs). The caller leaves every segment unlit when the
    knob is disabled. */
bool segmentLit (const Frame& f, int i, int n) noexcept;

/** The machined knob: 36 knurl lines and a 2.2-pixel pointer above d = 40, else 24 and 1.7. */
int knurlLines (float d) noexcept;
float machinedPointerWidth (float d) noexcept;
} // namespace vuro::torvella::knob
