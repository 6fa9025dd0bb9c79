#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vuro::anima
{
/** Whether every pixel `g` may still paint is one that `area` (the context's coordinates)
    touches, at the context's scale: a component that lies beneath an opaque one covering
    `area` then has nothing to paint that would show. Where the area's edges fall between
    pixels, the pixels they cross count as touched; the answer errs only towards false (an
    edge that barely enters a pixel may leave it counted as outside), never the other way. */
bool clipWithin (juce::Graphics& g, juce::Rectangle<int> area);
} // namespace vuro::anima
