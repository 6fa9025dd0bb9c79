#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <vector>

namespace vuro::torvella
{
/** The parts of a drawing that stand still while the rest moves (a knob's ticks, shadow, body,
    knurling and cap; a machined key; a step key's body; a picture's sky), painted once and
    copied after. For each such part as it lands on the display (its look and its place to the
    fraction of a pixel), the pixels of its area as they lay beneath it and as the renderer left
    them once it was painted. A later paint over the very same pixels beneath copies what the
    renderer left, byte for byte what painting it again gives; over anything else (another
    backdrop, a clip cutting the area, a context that is not JUCE's software renderer) it paints
    it, and keeps the new pair. The parts held are the most recently used, within a budget of
    memory. Message thread. */
class StandingParts
{
public:
    /** What tells one part from another, besides where it lands: the first number names the
        kind of drawing (each keeps its own), the rest are its own. */
    using Look = std::array<float, 9>;

    /** Paints, with `paint`, the parts within `area` (user space of `g`) that `look` and the
        context's transform decide, or copies them. */
    void paint (juce::Graphics& g, juce::Rectangle<float> area, const Look& look, const std::function<void()>& paint);

    /** False paints always, as the parts were painted before they were kept: the tests compare
        the two. */
    bool keeps = true;

    /** How many parts are held, and how many of their paints were copies. */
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
        size_t bytes() const noexcept { return beneath.size() + painted.size(); }
    };

    /** Lets a held part go, and its bytes with it. */
    void forget (std::list<Held>::iterator part);

    std::list<Held> held;   // the most recently used first
    size_t bytes = 0;
};
} // namespace vuro::torvella
