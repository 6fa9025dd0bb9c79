/*
 * Copies the current palette into the framework's colour ids and paints the shared field box and
 * the popup menu's background. The ids hold copies, so a palette change shows in them only after
 * another applyColours(), while the painting methods read the palette on each call. A field takes
 * two stages: fieldShapes builds its paths and drawField fills them, so a caller can keep the
 * paths between paints.
 */
#include "ui/look/LookAndFeel.h"

#include "ui/look/ControlProperties.h"
#include "ui/look/Typefaces.h"

namespace vuro::torvella
{
LookAndFeel::LookAndFeel()
    : condensed (typefaces::condensed())
{
    // Setting it flushes the framework's typeface and glyph caches, so text made before
    // picks the face up too. Without the face the framework's own default stays.
    if (condensed != nullptr)
        setDefaultSansSerifTypeface (condensed);
    applyColours();
}

LookAndFeel::~LookAndFeel() = default;

void LookAndFeel::applyColours()
{
    const auto& p = currentPalette();
    // A highlighted menu row swaps the menu's two colours: ink at alpha 0xd9 (217 of 255, about
    // 85%) lies behind text in the well colour.
    const std::pair<int, juce::Colour> ids[] = {
        { juce::ResizableWindow::backgroundColourId, p.window },
        { juce::PopupMenu::backgroundColourId, p.well },
        { juce::PopupMenu::textColourId, p.ink },
        { juce::PopupMenu::headerTextColourId, p.dimText },
        { juce::PopupMenu::highlightedBackgroundColourId, p.ink.withAlpha ((juce::uint8) 0xd9) },
        { juce::PopupMenu::highlightedTextColourId, p.well },
        { juce::TooltipWindow::backgroundColourId, p.well },
        { juce::TooltipWindow::textColourId, p.ink },
        { juce::AlertWindow::backgroundColourId, p.panel },
        { juce::AlertWindow::textColourId, p.ink },
        { juce::TextEditor::backgroundColourId, p.well },
        { juce::TextEditor::textColourId, p.ink },
        { juce::TextEditor::outlineColourId, p.dim },
        { juce::TextEditor::focusedOutlineColourId, p.ink },
        { juce::TextButton::buttonColourId, p.button },
        { juce::TextButton::textColourOffId, p.ink },
        { juce::BubbleComponent::backgroundColourId, p.well },
        { juce::BubbleComponent::outlineColourId, p.outline },
    };
    for (const auto& [id, colour] : ids)
        setColour (id, colour);
}

bool LookAndFeel::shownOn (const juce::Button& button)
{
    // A heard state that is present wins even when it is false: heard false with the toggle on
    // shows the button as off.
    return property::heardState (button).value_or (button.getToggleState());
}

void LookAndFeel::drawField (juce::Graphics& g, juce::Rectangle<float> area, bool hovered)
{
    drawField (g, fieldShapes (area, g.getInternalContext().getPhysicalPixelScaleFactor()), hovered);
}

LookAndFeel::FieldShapes LookAndFeel::fieldShapes (juce::Rectangle<float> area, float physicalScale)
{
    // What Graphics' rounded rectangles and lines fill, made as they make them.
    FieldShapes shapes { area, physicalScale, currentPalette().isAcero, {}, {}, {} };
    const float corner = shapes.acero ? 2.0f : 3.0f;
    shapes.body.addRoundedRectangle (area, corner);
    // The stroke is traced from the body, so the body must be built first. It is centred on the
    // body's edge: at width 1.2, 0.6 lies outside the area.
    juce::PathStrokeType (shapes.acero ? 1.2f : 1.0f).createStrokedPath (shapes.outline, shapes.body, {}, physicalScale);
    // This line lies wholly below the area: with a bottom of 20 it covers 20.1 to 20.9, so a
    // repaint clipped to the area misses it.
    if (shapes.acero)
        shapes.shine.addLineSegment ({ area.getX() + 2.0f, area.getBottom() + 0.5f, area.getRight() - 2.0f, area.getBottom() + 0.5f }, 0.8f);
    return shapes;
}

void LookAndFeel::drawField (juce::Graphics& g, const FieldShapes& shapes, bool hovered)
{
    const auto& p = currentPalette();
    // The current palette picks the branch, not shapes.acero, so kept shapes must be made again
    // after a skin change.
    if (p.isAcero)
    {
        g.setColour (p.well);
        g.fillPath (shapes.body);
        g.setColour (juce::Colour (0xff000000));
        // Filled after the body, because the stroke's inner half overlaps it.
        g.fillPath (shapes.outline);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (hovered ? 0x40 : 0x1a)));
        g.fillPath (shapes.shine);
        return;
    }

    g.setColour (hovered ? p.button.brighter (0.06f) : p.well);
    g.fillPath (shapes.body);
    g.setColour (hovered ? p.ink.withAlpha ((juce::uint8) 0x73) : p.outline);
    g.fillPath (shapes.outline);
}

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto& p = currentPalette();
    g.fillAll (p.well);
    g.setColour (p.ink.withAlpha ((juce::uint8) 0x4c));
    g.drawRect (0, 0, width, height, 1);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return font (15.0f);
}

int LookAndFeel::getPopupMenuBorderSize()
{
    return 4;
}
} // namespace vuro::torvella
