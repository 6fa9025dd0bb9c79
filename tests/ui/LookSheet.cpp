/*
 * Fills a fixed-size sheet with widgets in chosen states, so that one picture shows how the
 * look-and-feel draws them. The constructor sets the size and then adds the widgets group by group
 * at hard-coded coordinates; each child passes through add, which places it, shows it and keeps it
 * alive in parts. What an ordinary child cannot show by itself, such as hovering, a tooltip or a
 * menu background, is painted by Drawn children that call the look-and-feel directly. The scope
 * samples are computed from their index, so every sheet gets the same curves.
 */
#include "LookSheet.h"

#include "ui/look/LookAndFeel.h"

#include <cmath>

namespace vt::test
{
using vuro::torvella::LookAndFeel;
using vuro::torvella::ui::IconKey;

LookSheet::LookSheet()
{
    setSize (width, height);
    addButtons();
    addCombos();
    addKnobs();
    addFaders();
    addSmallWidgets();
}

// Returns the concrete type, so a caller can go on setting state after the hand-over, as
// addSmallWidgets does. The reference is taken first because c is null after the move, while the
// widget itself stays at the same address. addAndMakeVisible does not take ownership: without the
// push into parts the widget would be destroyed on return and vanish from the sheet.
template <typename T>
T& LookSheet::add (std::unique_ptr<T> c, juce::Rectangle<int> bounds)
{
    auto& ref = *c;
    c->setBounds (bounds);
    addAndMakeVisible (*c);
    parts.push_back (std::move (c));
    return ref;
}

void LookSheet::paint (juce::Graphics& g)
{
    // The palette is read at each paint, so the background follows the skin current at that
    // moment.
    g.fillAll (vuro::torvella::currentPalette().window);
    LookAndFeel::drawPanel (g, { 10, 10, 240, 110 }, "01 OSC", true);
    LookAndFeel::drawPanel (g, { 260, 10, 240, 110 }, "02 WAVES", false);
    LookAndFeel::drawPanel (g, { 510, 10, 240, 110 }, "", true);
}

void LookSheet::addButtons()
{
    const char* styles[] = { "pill", "roll", "light", "tab", "preset", "icon" };
    for (int row = 0; row < 6; ++row)
    {
        for (int col = 0; col < 4; ++col)   // off, on, heard on while off, disabled and on
        {
            auto b = std::make_unique<juce::TextButton> (juce::String (styles[row]).toUpperCase());
            b->getProperties().set ("style", styles[row]);
            b->setToggleState (col == 1 || col == 3, juce::dontSendNotification);
            if (col == 2)
                b->getProperties().set ("heard", true);
            b->setEnabled (col != 3);
            // A step of 92 leaves 8 between buttons 84 wide; the hovered column below continues
            // the grid at 10 + 4 * 92 = 378.
            add (std::move (b), { 10 + col * 92, 140 + row * 30, 84, 24 });
        }

        auto hovered = std::make_unique<juce::TextButton> (juce::String (styles[row]).toUpperCase());
        hovered->getProperties().set ("style", styles[row]);
        hovered->setSize (84, 24);
        // This button is never a child of the sheet; it only supplies text, size and properties to
        // the drawing calls. The raw pointer survives the move into hoveredButtons, which must
        // hold the button for as long as the Drawn child can paint.
        auto* button = hovered.get();
        auto drawn = std::make_unique<Drawn>();
        drawn->draw = [button] (juce::Graphics& g) {
            auto& lf = button->getLookAndFeel();
            lf.drawButtonBackground (g, *button, {}, true, false);
            lf.drawButtonText (g, *button, true, false);
        };
        add (std::move (drawn), { 10 + 4 * 92, 140 + row * 30, 84, 24 });
        hoveredButtons.push_back (std::move (hovered));
    }
}

void LookSheet::addCombos()
{
    for (int i = 0; i < 3; ++i)   // plain, heard, disabled
    {
        auto box = std::make_unique<juce::ComboBox>();
        box->addItemList ({ "SAW", "TRIANGLE", "PULSE" }, 1);
        box->setSelectedId (i + 1, juce::dontSendNotification);
        if (i == 1)
            box->getProperties().set ("heard", true);
        box->setEnabled (i != 2);
        add (std::move (box), { 490, 140 + i * 30, 120, 24 });
    }
}

void LookSheet::addKnobs()
{
    struct Setting
    {
        double value;
        bool bipolar;
        const char* side;
        double heard;   // below 0: none
        bool enabled;
        int size;
    };
    const Setting settings[] = {
        { 0.0, false, "text", -1, true, 56 },  { 0.3, false, "text", -1, true, 56 }, { 1.0, false, "roll", -1, true, 56 },
        { 0.5, true, "text", -1, true, 56 },   { 0.8, true, "roll", -1, true, 56 },  { 0.2, false, "roll", 0.7, true, 56 },
        { 0.6, false, "text", -1, false, 56 }, { 0.5, false, "text", 0.1, true, 36 }, { 0.7, true, "roll", -1, true, 36 },
    };
    int x = 10;
    for (const auto& s : settings)
    {
        auto knob = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob->setRange (0.0, 1.0);
        knob->setValue (s.value, juce::dontSendNotification);
        knob->getProperties().set ("side", s.side);
        if (s.bipolar)
            knob->getProperties().set ("bipolar", true);
        // With nothing heard the property stays absent rather than negative; 0.0 would still be
        // set as a heard value.
        if (s.heard >= 0.0)
            knob->getProperties().set ("heard", s.heard);
        knob->setEnabled (s.enabled);
        // Smaller knobs are centred on the row of 56: a size of 36 gives y = 330 + 10 = 340.
        add (std::move (knob), { x, 330 + (56 - s.size) / 2, s.size, s.size });
        x += s.size + 8;
    }
}

void LookSheet::addFaders()
{
    for (int i = 0; i < 3; ++i)   // plain, heard, disabled
    {
        auto fader = std::make_unique<juce::Slider> (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        fader->setRange (0.0, 1.0);
        fader->setValue (0.6, juce::dontSendNotification);
        if (i == 1)
            fader->getProperties().set ("heard", 0.3);
        fader->setEnabled (i != 2);
        add (std::move (fader), { 630 + i * 40, 130, 30, 120 });
    }
    for (int i = 0; i < 2; ++i)   // from the start, from the middle
    {
        auto fader = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        // The range must precede the value, which the slider clamps to it. In the second fader
        // -0.5 lies a quarter of the way along -1 to 1.
        fader->setRange (i == 0 ? 0.0 : -1.0, 1.0);
        fader->setValue (i == 0 ? 0.4 : -0.5, juce::dontSendNotification);
        add (std::move (fader), { 490, 240 + i * 34, 130, 30 });
    }
}

void LookSheet::addSmallWidgets()
{
    int x = 10;
    for (const int icon : { 0, 1, 2, 3, 4, 5, 7 })
    {
        add (std::make_unique<IconKey> ("KEY", icon), { x, 410, 28, 28 });
        x += 32;
    }
    // Seven keys at a step of 32 have moved x from 10 to 234.
    auto& on = add (std::make_unique<IconKey> ("ON", IconKey::random), { x, 410, 28, 28 });
    on.setToggleState (true, juce::dontSendNotification);
    auto& off = add (std::make_unique<IconKey> ("DISABLED", IconKey::undo), { x + 32, 410, 28, 28 });
    off.setEnabled (false);
    add (std::make_unique<vuro::torvella::ui::SkinButton>(), { x + 64, 410, 28, 28 });

    auto& scope = add (std::make_unique<vuro::torvella::ui::LfoScope> (0, [] (int) { return 1.0f; }), { 10, 460, 140, 44 });
    auto& dim = add (std::make_unique<vuro::torvella::ui::LfoScope> (1, [] (int) { return 0.0f; }), { 160, 460, 140, 44 });
    for (int i = 0; i < vuro::torvella::ui::LfoScope::historySize; ++i)
    {
        // One sine cycle takes about 30 samples; the other scope gets a ramp from -1.0 to 0.9 that
        // restarts every 20.
        scope.push (std::sin ((float) i * 0.21f));
        dim.push ((float) (i % 20) / 10.0f - 1.0f);
    }

    auto tip = std::make_unique<Drawn>();
    // The size passed here has to match the bounds given to add, since the child paints in its own
    // coordinates.
    tip->draw = [this] (juce::Graphics& g) { getLookAndFeel().drawTooltip (g, "UNDO THE LAST STEP", 200, 40); };
    add (std::move (tip), { 320, 460, 200, 40 });

    auto menu = std::make_unique<Drawn>();
    menu->draw = [this] (juce::Graphics& g) { getLookAndFeel().drawPopupMenuBackground (g, 200, 60); };
    add (std::move (menu), { 540, 460, 200, 60 });
}
} // namespace vt::test
