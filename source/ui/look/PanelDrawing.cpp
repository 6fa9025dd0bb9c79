#include "ui/look/ClipWithin.h"
#include "ui/look/ExactFill.h"
#include "ui/look/Legible.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/PanelTitle.h"

#include <algorithm>

namespace vuro::torvella
{
namespace
{
/** The panels whose fills lie in the canvas's ground, while a PanelFillsHeld lives. */
const std::vector<juce::Rectangle<float>>* heldFills = nullptr;

void fillPanel (juce::Graphics& g, juce::Rectangle<float> area)
{
    if (heldFills != nullptr && std::find (heldFills->begin(), heldFills->end(), area) != heldFills->end())
        return;
    const auto fill = LookAndFeel::panelFill();
    g.setColour (fill.colour);
    if (fill.corner > 0.0f)
        g.fillRoundedRectangle (area, fill.corner);
    else
        g.fillRect (area);
}

/** Whether the panel's frame, a line along its edges, may show in the clip: a tick that
    repaints a few small areas inside a large panel leaves its frame alone. */
bool frameMayShow (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    return vuro::anima::mayShowIn (g, { x, y, w, 1.0f }) || vuro::anima::mayShowIn (g, { x, y + h - 1.0f, w, 1.0f })
           || vuro::anima::mayShowIn (g, { x, y, 1.0f, h }) || vuro::anima::mayShowIn (g, { x + w - 1.0f, y, 1.0f, h });
}

/** ACERO: a dark inset box with a thin ink frame and the whole title on a solid tab. */
void drawMachinedPanel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, bool lit)
{
    const auto& p = currentPalette();
    fillPanel (g, area);
    if (frameMayShow (g, area))
    {
        const auto frame = p.ink.withAlpha ((juce::uint8) (lit ? 0x8c : 0x4c));
        g.setColour (frame);
        if (! vuro::anima::exact::drawRect (g, area, 1.0f, frame))
            g.drawRect (area, 1.0f);
    }

    if (title.isEmpty())
        return;

    const auto text = title.trim();
    const auto f = LookAndFeel::font (12.5f).boldened();
    const juce::Rectangle<float> tab (area.getX() + 10.0f, area.getY() - 1.0f, f.getStringWidthFloat (text) + 16.0f, 16.0f);
    if (! vuro::anima::mayShowIn (g, tab))
        return;
    g.setColour (lit ? p.ink : p.ink.withAlpha ((juce::uint8) 0x8c));
    g.fillRect (tab);
    g.setColour (p.window.darker (0.4f));
    g.setFont (f);
    g.drawText (text, tab, juce::Justification::centred, true);
}

/** The other skins: a rounded translucent box, a number badge and the name beside it. */
void drawRoundedPanel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, bool lit)
{
    const auto& p = currentPalette();
    fillPanel (g, area);
    if (frameMayShow (g, area))
    {
        g.setColour (lit ? p.outline : p.outline.withAlpha ((juce::uint8) 0x80));
        g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);
    }

    // The badge and the name stand within 340 x 26 of the panel's top left.
    if (title.isEmpty() || ! vuro::anima::mayShowIn (g, area.withSize (340.0f, 26.0f)))
        return;

    const auto parts = splitPanelTitle (title);
    float x = area.getX() + 12.0f;
    const float y = area.getY();

    if (parts.number.isNotEmpty())
    {
        const juce::Rectangle<float> badge (x, y + 10.0f, 20.0f, 13.0f);
        g.setColour (lit ? p.ink.withAlpha ((juce::uint8) 0xd1) : p.dimText.withAlpha ((juce::uint8) 0x99));
        g.fillRoundedRectangle (badge, 2.0f);
        g.setColour (p.well);
        g.setFont (LookAndFeel::data (10.0f));
        g.drawText (parts.number, badge, juce::Justification::centred, false);
        x += 26.0f;
    }

    g.setColour (lit ? p.ink.withAlpha ((juce::uint8) 0xd9) : legible::reach (p.dimText, p.panel, 5.0f));
    g.setFont (LookAndFeel::heading (10.5f));
    g.drawText (parts.name, juce::Rectangle<float> (x, y + 9.0f, 300.0f, 15.0f), juce::Justification::centredLeft, true);
}
} // namespace

LookAndFeel::PanelFill LookAndFeel::panelFill()
{
    const auto& p = currentPalette();
    if (p.isAcero)
        return { juce::Colours::black.withAlpha ((juce::uint8) 0x1f), 0.0f };
    return { p.panel.withAlpha ((juce::uint8) 0xdb), 4.0f };
}

LookAndFeel::PanelFillsHeld::PanelFillsHeld (const std::vector<juce::Rectangle<float>>& areas) : previous (heldFills)
{
    heldFills = &areas;
}

LookAndFeel::PanelFillsHeld::~PanelFillsHeld()
{
    heldFills = previous;
}

void LookAndFeel::drawPanel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, bool lit)
{
    if (currentPalette().isAcero)
        drawMachinedPanel (g, area, title, lit);
    else
        drawRoundedPanel (g, area, title, lit);
}
} // namespace vuro::torvella
