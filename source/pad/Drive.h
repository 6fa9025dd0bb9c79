#pragma once

#include <juce_core/juce_core.h>

namespace vuro::pad
{
/** The drive's rates and shapes, by the index stored in the pad's settings. */
inline constexpr int kNumDriveRates = 6;
inline constexpr int kNumDriveShapes = 6;

enum DriveShape : int
{
    circle = 0,
    figure8 = 1,
    sweep = 2,
    bounce = 3,
    square = 4,
    drift = 5
};

/** Menu text of a drive rate ("1/4" .. "8 BARS"); the index clamped to 0..5. */
juce::String driveRateName (int rate);

/** Quarter notes per turn of the drive at a rate (1, 2, 4, 8, 16, 32); the index clamped. */
double driveBeats (int rate);

/** Menu text of a drive shape ("CIRCLE" .. "DRIFT"); the index clamped to 0..5. */
juce::String driveShapeName (int shape);

/** A point on the pad, both coordinates normalised 0..1. */
struct PadPoint
{
    float x = 0.5f;
    float y = 0.5f;
};

/** Where the drive puts the dot at phase k (in turns) for a shape, a path width `size` (the
    share of the pad the path spans) and the path's centre. Both coordinates are clamped to the
    pad. DRIFT has no fixed path (it wanders at random) and, like any unknown shape, gives the
    circle here. Non-finite inputs fall back to phase 0, size 0.7 and the pad's centre, so the
    result is always a finite point on the pad. */
PadPoint drivePoint (int shape, double k, double size, double originX, double originY);
} // namespace vuro::pad
