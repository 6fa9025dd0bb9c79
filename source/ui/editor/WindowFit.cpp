/*
 * Keeps the editor window inside the screen's work area. fitInto turns a wanted scale into one
 * that fits together with the window frame, then moves the window inside; FittingConstrainer
 * applies a changeable upper size while the user drags.
 */
#include "ui/editor/WindowFit.h"

#include "ui/editor/EditorSettings.h"

#include <cmath>

namespace vuro::torvella::ui::windowfit
{
Fit fitInto (float wanted, juce::Point<int> frame, juce::Point<int> at, juce::Rectangle<int> workArea)
{
    const auto room = juce::Point<int> (workArea.getWidth() - frame.x, workArea.getHeight() - frame.y);
    const auto fits = [room] (float scale) {
        const auto size = settings::sizeAt (scale);
        return size.x <= room.x && size.y <= room.y;
    };

    // A non-finite wish falls back to the default scale before the room is considered.
    const float asked = std::isfinite (wanted) ? juce::jlimit (settings::minScale, settings::maxScale, wanted) : settings::defaultScale;
    float scale = juce::jmin (asked, (float) room.x / (float) settings::canvasWidth, (float) room.y / (float) settings::canvasHeight);
    // A side that rounds up past the room by a float's last bit takes the scale a pixel down.
    for (int pixel = 0; pixel < 2 && scale > settings::minScale && ! fits (scale); ++pixel)
        scale -= 1.0f / (float) settings::canvasWidth;
    // The minimum scale wins over fitting, so in a very small work area the window may overhang.
    scale = juce::jmax (settings::minScale, scale);

    const auto size = settings::sizeAt (scale) + frame;
    const auto within = [] (int position, int length, int start, int end) {
        // The start is applied last: a length of 1200 in 0..1000 gives -200, then 0, keeping the
        // top left corner visible.
        return juce::jmax (start, juce::jmin (position, end - length));
    };
    return { scale, { within (at.x, size.x, workArea.getX(), workArea.getRight()),
                      within (at.y, size.y, workArea.getY(), workArea.getBottom()), size.x, size.y } };
}

void FittingConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                      bool isStretchingBottom, bool isStretchingRight)
{
    // Asked on every check, so a changed limit takes effect during a drag. Clamping it below keeps
    // the maximum from dropping under the minimum.
    const auto most = largest ? largest() : juce::Point<int> (getMaximumWidth(), getMaximumHeight());
    fitted.setSizeLimits (getMinimumWidth(), getMinimumHeight(), juce::jlimit (getMinimumWidth(), getMaximumWidth(), most.x),
                          juce::jlimit (getMinimumHeight(), getMaximumHeight(), most.y));
    fitted.setFixedAspectRatio (getFixedAspectRatio());
    fitted.checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft, isStretchingBottom, isStretchingRight);
}
} // namespace vuro::torvella::ui::windowfit
