#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vuro::anima
{
/** Glowing traces for the picture views. One frame is `begin` over a rectangle of the view,
    any number of `line` calls that add light into a floating-point buffer at the display's
    pixel density, and `show`, which turns the light (with a soft blurred halo around it) into
    an image drawn over the rectangle.

    The buffers live from frame to frame and are made again only when the size changes; each
    frame clears and writes only the rows the previous one lit, so a full-window trace that
    moves costs what it touches. Message thread, inside `paint`. */
class Light
{
public:
    /** How strongly the halo joins the trace; at or below 0.001 there is no halo. The owner
        sets it before `begin`. */
    float glowAmount = 0.0f;

    /** Per buffer column, the first row that light may not reach (that row and every row
        below it stay dark); a column past the span's end is not occluded. Owned by the caller,
        cleared by every `begin`: an owner that wants it sets it after `begin`. */
    std::span<const float> occlusion;

    /** The colour the image is drawn over, when the owner knows it: while it is opaque, the
        light is composed onto it and the image is opaque (every alpha 255), so that drawing it
        is a plain copy that leaves on that ground the very pixels the transparent image would.
        Otherwise (the default) the image is transparent where there is no light. The owner
        sets it before `begin`; a change makes the buffer anew. */
    juce::Colour ground;

    /** Prepares one frame over `area` (view coordinates) and returns the buffer pixels per
        view unit: the context's physical pixel scale, kept within 1..2, so that on a window
        shown larger than its design the buffer is made at the size it is seen, and on one
        shown smaller it keeps the design's own pixels and is drawn scaled down. The
        owner multiplies its coordinates, taken relative to the area's origin, by it before
        calling `line`. */
    float begin (juce::Graphics& g, juce::Rectangle<float> area);
    /** The same for a display of `physicalScale` display pixels per view unit, for a frame
        made ahead of the paint that will show it. */
    float begin (float physicalScale, juce::Rectangle<float> area);

    /** Adds a two-pixel-wide anti-aliased line without end caps from (x0, y0) to (x1, y1), in
        buffer pixels, carrying the light (r, g, b, a) per unit of length. Light accumulates
        without bound. Parts outside the buffer, and lines with a coordinate or a light that
        is not a finite number, are dropped. */
    void line (float x0, float y0, float x1, float y1, float r, float g, float b, float a);

    /** Turns the light into the image and draws it over the area, one buffer pixel per
        1 / scale view units from the area's origin; while the buffer is at the display's own
        scale its pixels land on whole display pixels, unresampled. `tint` paints every pixel
        in `colour` (its alpha unused) at the light's strength; `byAlpha` takes the strength
        from the light's alpha (for a light background), otherwise from its brightest colour
        channel. */
    void show (juce::Graphics& g, juce::Colour colour, bool tint, bool byAlpha);

    /** `show` in two steps: `compose` turns the light into the image (same arguments) and
        returns where the image's pixels now differ from the previous frame's, in buffer pixels
        (empty when none do); `draw` draws the image as it stands over the area. An owner that
        composes on its timer repaints only where the picture moved. */
    const juce::RectangleList<int>& compose (juce::Colour colour, bool tint, bool byAlpha);
    void draw (juce::Graphics& g) const;
    /** The whole view units where `draw` lays the image's own opaque pixels on every display
        pixel, whatever lies beneath: inside the band of rows the last compose wrote, when the
        image is opaque and copied at the display's own scale (a resampled image mixes in its
        edges); empty otherwise. An owner may leave its ground unpainted there. */
    juce::Rectangle<int> getCoveredArea() const noexcept;
    /** The view units the area spans for a rectangle of buffer pixels, rounded out. */
    juce::Rectangle<float> toArea (juce::Rectangle<int> pixels) const noexcept;

    // What a frame left behind, for the owner's and tests' eyes.
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    juce::Rectangle<float> getArea() const noexcept { return area; }
    /** The light added to pixel (x, y) since `begin`: R, G, B, A; zeros outside the buffer. */
    std::array<float, 4> sumAt (int x, int y) const noexcept;
    /** The rows that received light since `begin`: top > bottom when none did. */
    int getDirtyTop() const noexcept { return dirtyTop; }
    int getDirtyBottom() const noexcept { return dirtyBottom; }
    /** The shown result, buffer-sized, premultiplied ARGB: transparent where there is no light,
        or composed onto an opaque `ground` with every alpha 255. */
    const juce::Image& getImage() const noexcept { return image; }

private:
    /** A level line's light over columns x0..x1 (inside the buffer) at row position v. */
    void span (int x0, int x1, float v, float weight, float r, float g, float b, float a) noexcept;
    /** Blurs the halo for the rows from..to that a compose under the same rule as the last
        (`sameRule`) or not will write, `rowStands` telling; the frame has light and a halo. */
    void makeHalo (int from, int to, bool sameRule);
    void clearImageRows (int from, int to);
    /** For each row y from..to that `make` writes into `row` (returning true), copies the
        stretch that differs into the image and notes it as changed. (Light.cpp alone calls it.) */
    template <class Make>
    void storeRows (int from, int to, Make&& make);
    void writeRows (int from, int to, juce::Colour colour, bool tint, bool byAlpha, bool halo);
    /** Compares every row that held light in this frame or the last with the light it held in
        the last, keeps this frame's, and marks the rows and the halo's cell rows whose light
        changed. */
    void findMovedRows();
    /** Whether row y of the image is what this frame would write there again: it was written
        last frame with the same colour and rule, and neither its light nor the light of any
        row whose halo reaches it has changed. */
    bool rowStands (int y, bool halo) const noexcept;
    /** Notes that pixels x0..x1 of row y changed, growing the run of changed rows it ends. */
    void changedRow (int y, int x0, int x1);

    std::vector<float> glow;      // the quarter-size halo, 4 floats per cell
    std::vector<float> scratch;   // the blur's intermediate
    std::vector<float> gathered;  // per cell row, its pixels' light gathered and blurred along the row
    std::vector<float> gatheredRow;
    std::vector<juce::uint8> gatheredKept;   // per cell row: 1 while `gathered` holds its light as it stands
    int glowWidth = 0, glowHeight = 0;
    std::vector<float> sums;      // width x height x 4: the light so far, not clamped
    std::vector<juce::uint8> lit; // per row, per four pixels: 1 where any of them took light
    int cellsPerRow = 0;          // (width + 3) / 4
    juce::Image image;
    std::vector<juce::PixelARGB> row;   // a row being written, compared with the image's
    juce::PixelARGB blank { 0, 0, 0, 0 };   // a pixel without light: the opaque ground, or transparent
    std::array<juce::uint32, 256> underGround {};   // per alpha, what an opaque ground leaves beneath
    std::vector<juce::PixelARGB> haloTones;   // a row of halo cells' tones, shared by its four rows
    juce::RectangleList<int> changed;   // what the last compose changed
    juce::Rectangle<int> run;           // the run of changed rows being gathered
    juce::Rectangle<float> area;
    float scale = 1.0f;           // buffer pixels per view unit, as `begin` returned
    bool onPixels = false;        // the scale is the display's own
    int width = 0, height = 0;
    int dirtyTop = 0, dirtyBottom = -1;
    int shownTop = 0, shownBottom = -1;

    // What the last compose wrote its rows from, so that this one skips the rows it would
    // write unchanged: the last frame's lit cells and their light (kept for its lit rows; the
    // others hold no light), the rows and cell rows whose light changed, and the colour and
    // rule it used.
    std::vector<float> keptSums;
    std::vector<juce::uint8> keptLit;
    std::vector<juce::uint8> rowMoved, cellRowMoved;
    int keptTop = 0, keptBottom = -1;
    struct Rule
    {
        juce::uint32 colour = 0;
        bool tint = false, byAlpha = false, halo = false;
        float amount = 0.0f;
        bool operator== (const Rule&) const = default;
    };
    Rule ruleOf (juce::Colour colour, bool tint, bool byAlpha, bool halo) const noexcept;
    Rule written;
    bool writtenValid = false;   // false until a compose, and after the buffer is made anew
};
} // namespace vuro::anima
