#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <vector>

namespace vuro::torvella
{
/** The parts of the knobs that stand still while their values move (ticks, shadow, body,
    knurling, cap), painted once and copied after. For each knob as it lands on the display
    (its look and its place to the fraction of a pixel), the pixels of its square as they lay
    beneath it and as the renderer left them once those parts were painted. A later paint over
    the very same pixels beneath copies what the renderer left, byte for byte what painting
    them again gives; over anything else (another backdrop, a clip cutting the square, a context
    that is not JUCE's software renderer) it paints them, and keeps the new pair. Message
    thread. */
class KnobBodies
{
public:
    /** What tells one knob's standing parts from another's, besides where they land. */
    using Look = std::array<float, 8>;

    /** Paints, with `paint`, the parts within `area` (user space of `g`) that `look` and the
        context's transform decide, or copies them. */
    void paint (juce::Graphics& g, juce::Rectangle<float> area, const Look& look, const std::function<void()>& paint);

    /** False paints always, as the knobs were painted before they were kept: the tests compare
        the two. */
    bool keeps = true;

    /** How many knobs are held, and how many of their paints were copies. */
    size_t size() const noexcept { return held.size(); }
    int copies = 0;

private:
    struct Key
    {
        std::array<float, 6> transform {};
        juce::Rectangle<float> area;
        Look look {};
        bool operator== (const Key&) const = default;
    };
    struct Held
    {
        Key key;
        juce::Rectangle<int> pixels;
        std::vector<std::uint8_t> beneath, painted;
    };

    std::list<Held> held;   // the most recently used first
    size_t bytes = 0;
};
} // namespace vuro::torvella
