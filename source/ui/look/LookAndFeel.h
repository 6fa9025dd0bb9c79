#pragma once

#include "ui/look/StandingParts.h"
#include "ui/look/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vuro::torvella
{
/** The program's one look-and-feel. The editor makes it before any control, installs it as
    its own and as the desktop's default (so the framework's menus, tooltips and dialogs use it
    and the embedded condensed face becomes the default sans-serif face), and takes it off both
    before it dies.

    It keeps no state but the typeface: every decision comes from the arguments, the current
    skin's palette and the component properties of ControlProperties.h, read at paint time, so
    a skin change is `applyColours()` and a repaint. Message thread only.

    The static members serve the views that paint themselves: the same fonts, field box and
    section panel without a look-and-feel object at hand. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();
    ~LookAndFeel() override;

    /** Writes the current palette into the framework's colour ids of this look-and-feel. */
    void applyColours();

    /** True when the embedded condensed face was made and is the default sans-serif face. */
    bool hasCondensedFace() const noexcept { return condensed != nullptr; }

    // Fonts and text.
    /** Body text: the default sans-serif face at max(14, h), extra kerning 0.06. */
    static juce::Font font (float h);
    /** Headings: on NOCHE the display face at max(8.658009, 0.72 h) with kerning 0.2; elsewhere
        font(1.3 h) below 16, font(h) from 16. */
    static juce::Font heading (float h);
    /** Numbers and small data labels: the monospaced face at max(10, h), kerning 0.04. */
    static juce::Font data (float h);
    /** A tooltip's text in font(13.5) and ink, wrapped by word into lines of similar length. */
    static juce::TextLayout tooltipLayout (const juce::String& text, float maxWidth);

    // Shared painting.
    /** The common box of combo boxes, plain buttons, the LFO scopes and several views. */
    static void drawField (juce::Graphics& g, juce::Rectangle<float> area, bool hovered);
    /** The outlines a field is filled from, for the current skin, a display of `physicalScale`
        pixels per unit (a stroke is flattened finer for a denser display) and an area. Making
        them costs more than filling them in a small repaint: a view that draws its field on
        every tick keeps them. */
    struct FieldShapes
    {
        juce::Rectangle<float> area;
        float scale = 0.0f;
        bool acero = false;
        juce::Path body, outline, shine;   // shine: ACERO's lit lower edge, else empty
    };
    static FieldShapes fieldShapes (juce::Rectangle<float> area, float physicalScale);
    /** `drawField` from shapes made for the skin, the area and the context's scale. */
    static void drawField (juce::Graphics& g, const FieldShapes& shapes, bool hovered);
    /** The state a button's face and text show: its "heard" property when present, else its
        toggle state. */
    static bool shownOn (const juce::Button& button);
    /** A titled section panel; an unlit one is fainter. Draws inside `area` only, but for the
        ACERO title tab, which rises 1 pixel above it. */
    static void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, bool lit);

    /** What a panel lays under its frame: a fill of one colour, square (corner 0) or rounded. */
    struct PanelFill
    {
        juce::Colour colour;
        float corner = 0.0f;
    };
    /** The current skin's panel fill. */
    static PanelFill panelFill();

    /** While one lives, `drawPanel` leaves out the fill of a panel whose area is one of these:
        the canvas's ground holds those fills already. One at a time; message thread. */
    class PanelFillsHeld
    {
    public:
        explicit PanelFillsHeld (const std::vector<juce::Rectangle<float>>& areas);
        ~PanelFillsHeld();

    private:
        const std::vector<juce::Rectangle<float>>* const previous;
        JUCE_DECLARE_NON_COPYABLE (PanelFillsHeld)
    };

    // The framework's drawing.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    int getPopupMenuBorderSize() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    /** A combo box's text in the current skin's colour; every other label as the framework
        draws it. */
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float startAngle, float endAngle, juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** What stands still in the knobs and the pictures, painted once and copied after. */
    StandingParts standingParts;

private:
    juce::Typeface::Ptr condensed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace vuro::torvella
