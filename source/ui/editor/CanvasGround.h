#pragma once

#include "ui/look/RowRuns.h"
#include "ui/look/Skin.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vuro::torvella::ui
{
/** What lies beneath everything on the 1200 x 1124 canvas and stands still while the window is
    open: the skin's gradient and texture, the fills of the page's panels and ACERO's wooden
    cheeks. It is painted once for a skin, a display scale and a set of panels into an image at
    the display's pixel density, and copied from there: a repaint of a part of the canvas pays
    for a copy of that part, and a new image costs a fraction of painting the same directly.

    The copy gives what painting directly gives, pixel for pixel, where the canvas lands on the
    display at a pure scale with its origin on a whole pixel: every window of this program and
    every image painted at a scale. Anywhere else (a desktop scale that puts the canvas between
    pixels, a context that is not JUCE's software renderer) the ground is painted directly, as
    the canvas always painted it. Message thread. */
class CanvasGround
{
public:
    /** The panels whose fills the ground holds, in the order the canvas paints them. */
    using Panels = std::vector<juce::Rectangle<float>>;

    /** Paints the ground into `g`, whose user space is the canvas's. Returns true when it copied
        it from its image, the panels' fills and the cheeks included; false when it painted the
        gradient and texture alone, directly, and the canvas paints the fills with their panels
        and the cheeks over them itself. */
    bool paint (juce::Graphics& g, const Panels& panels);

    /** The gradient and texture, painted directly. */
    static void paintBackground (juce::Graphics& g);
    /** ACERO's two wooden cheeks at the canvas's sides, painted directly; nothing on the
        other skins. */
    static void paintCheeks (juce::Graphics& g);

    /** False paints the ground directly always, as where it cannot be copied: the tests compare
        the two. */
    bool copies = true;

    /** The image, for the tests' eyes: the pixels the canvas covers wholly at its scale. */
    const juce::Image& getImage() const noexcept { return image; }

private:
    struct Key
    {
        Skin skin = Skin::acero;
        float scale = 0.0f;
        Panels panels;
        bool operator== (const Key&) const = default;
    };

    /** ACERO's cheeks as the ground holds them at one scale: the pixels of the columns they
        touch, gradient and texture beneath included. Their grain's strokes are the dearest part
        of a new ground, and nothing that differs between pages or skins lies under them, so a
        ground made again at that scale (another page, a skin changed back) takes them from here. */
    struct Cheeks
    {
        float scale = 0.0f;
        std::vector<juce::Rectangle<int>> areas;
        std::vector<juce::Image> pixels;
    };

    /** A skin's gradient and texture as runs, as a ground at one scale holds them beneath its
        panels: most of a new ground's work, and the same on every page. Those of the skins
        last made are kept (a few hundred kilobytes each). */
    struct Texture
    {
        Skin skin;
        float scale;
        vuro::anima::exact::RowRuns runs;
    };

    void make (const Key& key);
    /** The runs of the gradient and texture for `key` on `ground`, from the kept ones or made. */
    vuro::anima::exact::RowRuns textureOf (juce::Image& ground, const Key& key);
    /** Paints the cheeks into `ground`, made at `key`'s scale, or copies them from `cheeks`. */
    void putCheeks (juce::Image& ground, const Key& key);

    juce::Image image;
    Key made;
    Cheeks cheeks;
    std::vector<Texture> textures;   // the most recently used last
};
} // namespace vuro::torvella::ui
