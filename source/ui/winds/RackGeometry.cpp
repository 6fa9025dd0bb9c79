/*
 * Maps modules to rectangles and points on the rack floor, and decides where a module can stand
 * and which role it takes. The hit tests start from moduleBox, which turns a module's cell
 * position into a rectangle; jack and knob centres are offsets from that rectangle, and a point is
 * compared with those same centres, so a layout built on them matches what can be hit. The patch
 * is only read, and a search with no hit returns an empty optional.
 */
#include "ui/winds/RackGeometry.h"

#include <algorithm>
#include <cmath>

namespace vuro::tolvane::ui
{
namespace
{
int widthOf (const Module& module)
{
    return getModuleSpec (module.type).width;
}

bool holdsRole (const Patch& patch, int role)
{
    return std::any_of (patch.modules.begin(), patch.modules.end(), [role] (const Module& m) { return m.role == role; });
}

/** Whether a module other than `ignoreId` stands on `row` across any of the columns
    [column, column + width). */
bool taken (const Patch& patch, int column, int row, int width, int ignoreId)
{
    for (const auto& m : patch.modules)
    {
        if (m.id == ignoreId || nearestEven (m.y) != row)
            continue;

        const int left = nearestEven (m.x);
        // Two half-open spans overlap only if each starts before the other ends: modules of width
        // 2 at columns 0 and 2 touch without clashing.
        if (left < column + width && column < left + widthOf (m))
            return true;
    }

    return false;
}

template <typename Centre>
std::optional<Jack> jackAt (const Patch& patch, juce::Point<float> point, Centre centreOf, bool inputs)
{
    for (const auto& m : patch.modules)
    {
        const auto& spec = getModuleSpec (m.type);
        const auto box = moduleBox (m);
        const int count = inputs ? spec.numInputs : spec.numOutputs;

        for (int i = 0; i < count; ++i)
            if (onJack (centreOf (box, i), point))
                return Jack { m.id, i };
    }

    return std::nullopt;
}
} // namespace

int nearestEven (double value) noexcept
{
    // The default rounding mode of the floating-point unit takes halves to the even neighbour.
    return (int) std::nearbyint (value);
}

juce::Rectangle<float> moduleBox (const Module& module)
{
    using namespace rackFloor;
    return { module.x * cellWidth + boxInset, module.y * cellHeight + boxInset,
             (float) widthOf (module) * cellWidth - 2.0f * boxInset, boxHeight };
}

juce::Point<float> inputJackCentre (juce::Rectangle<float> box, int input)
{
    using namespace rackFloor;
    return { box.getX() + jackInset, box.getY() + jackTop + jackPitch * (float) input };
}

juce::Point<float> outputJackCentre (juce::Rectangle<float> box, int output)
{
    using namespace rackFloor;
    return { box.getRight() - jackInset, box.getY() + jackTop + jackPitch * (float) output };
}

int knobColumns (juce::Rectangle<float> box)
{
    using namespace rackFloor;
    // The cast drops the fraction, so two or more columns are never narrower than knobMinPitch.
    // The minimum of 1 covers narrow boxes and keeps knobCentre from dividing by zero.
    return std::max (1, (int) ((box.getWidth() - 2.0f * knobMargin) / knobMinPitch));
}

juce::Point<float> knobCentre (juce::Rectangle<float> box, int knob)
{
    using namespace rackFloor;
    const int n = knobColumns (box);
    const float pitch = (box.getWidth() - 2.0f * knobMargin) / (float) n;
    // Knobs fill row by row, each in the middle of its column: with three columns, knob 4 stands
    // 1.5 pitches past the margin in the second row.
    return { box.getX() + knobMargin + ((float) (knob % n) + 0.5f) * pitch,
             box.getY() + knobTop + knobPitchY * (float) (knob / n) };
}

bool inKnobHitBox (juce::Point<float> centre, juce::Point<float> point)
{
    using namespace rackFloor;
    // The right and bottom edges are left out, so boxes that touch never both claim a point.
    return point.x >= centre.x - knobHitHalfWidth && point.x < centre.x + knobHitHalfWidth
        && point.y >= centre.y - knobHitHalfHeight && point.y < centre.y + knobHitHalfHeight;
}

bool onJack (juce::Point<float> centre, juce::Point<float> point)
{
    return centre.getDistanceFrom (point) < rackFloor::jackReach;
}

bool inTitleBar (juce::Rectangle<float> box, juce::Point<float> point)
{
    // Only the height is tested, so the point must already be known to lie in the box.
    return point.y < box.getY() + rackFloor::titleHeight;
}

Cell cellAt (juce::Point<float> point)
{
    // The casts cut toward zero, so a point less than one cell left of or above the origin still
    // gives 0.
    return { (int) (point.x / rackFloor::cellWidth), (int) (point.y / rackFloor::cellHeight) };
}

std::optional<Jack> inputAt (const Patch& patch, juce::Point<float> point)
{
    return jackAt (patch, point, inputJackCentre, true);
}

std::optional<Jack> outputAt (const Patch& patch, juce::Point<float> point)
{
    return jackAt (patch, point, outputJackCentre, false);
}

std::optional<KnobRef> knobAt (const Patch& patch, juce::Point<float> point)
{
    for (const auto& m : patch.modules)
    {
        const auto box = moduleBox (m);
        const int count = getModuleSpec (m.type).numParams;

        for (int k = 0; k < count; ++k)
            if (inKnobHitBox (knobCentre (box, k), point))
                return KnobRef { m.id, k };
    }

    return std::nullopt;
}

std::optional<int> moduleAt (const Patch& patch, juce::Point<float> point)
{
    // Runs backwards, so where boxes overlap the module latest in the list wins.
    for (auto m = patch.modules.rbegin(); m != patch.modules.rend(); ++m)
        if (moduleBox (*m).contains (point))
            return m->id;

    return std::nullopt;
}

int roleFor (int type, const Patch& patch)
{
    const auto free = [&patch] (int role) { return holdsRole (patch, role) ? (int) roleNone : role; };

    switch (type)
    {
        case typeOsc:      return free (roleOsc);
        case typeNoise:    return free (roleNoise);
        case typeKeyboard: return free (roleKeyboard);
        // An envelope takes the amp role if no module holds it, else the filter role, else
        // roleNone.
        case typeEnv:      return ! holdsRole (patch, roleAmpEnv) ? (int) roleAmpEnv : free (roleFilterEnv);
        case typeLfo:      return free (roleLfo);
        case typeFilter:   return free (roleFilter);
        case typeVca:      return free (roleVca);
        case typeOut:      return free (roleOut);
        default:           return roleNone;
    }
}

std::optional<Cell> findFreeCell (const Patch& patch, int column, int row, int width, int ignoreId)
{
    const auto candidate = [&] (int dx, int dy) -> std::optional<Cell>
    {
        const int c = column + dx, r = row + dy;
        if (c < 0 || r < 0 || c + width > rackFloor::columns || taken (patch, c, r, width, ignoreId))
            return std::nullopt;
        return Cell { c, r };
    };

    // Rings widen around the wanted cell, so the first free cell found is among the nearest, a
    // diagonal step counting as one. Around column 3, row 1, ring 1 tries columns 2 to 4 of row 0,
    // then columns 2 and 4 of row 1, then row 2 if the rack has it.
    for (int ring = 0; ring < rackFloor::searchRings; ++ring)
    {
        for (int dy = -ring; dy <= ring; ++dy)
        {
            // The candidate test checks the top and side limits only, so the bottom one is kept
            // here.
            if (row + dy > rackFloor::rows - 1)
                continue;

            if (std::abs (dy) == ring)
            {
                for (int dx = -ring; dx <= ring; ++dx)
                    if (auto cell = candidate (dx, dy))
                        return cell;
            }
            else
            {
                for (const int dx : { -ring, ring })
                    if (auto cell = candidate (dx, dy))
                        return cell;
            }
        }
    }

    return std::nullopt;
}
} // namespace vuro::tolvane::ui
