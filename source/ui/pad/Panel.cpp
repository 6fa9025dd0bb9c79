/*
 * Builds the pad panel's controls, wires their clicks to the engine and copies the engine's state
 * back onto the screen. A click that changes a setting writes it to the engine; `refresh` then
 * reads the engine and updates texts, toggle states and the slider. The drive's choice handlers
 * leave that refresh to `showChoice`. `refresh` also compares the mode with `lastCorners` and
 * calls `resized` when it changed. The engine is held by reference and used up to the destructor,
 * so it must outlive the panel.
 */
#include "ui/pad/Panel.h"

#include "pad/Drive.h"
#include "pad/Engine.h"
#include "pad/Letters.h"

// The panel's controls, what their clicks do, the layout and `refresh`.

namespace vuro::pad
{
namespace
{
constexpr const char* cornerTip = "+ pulls this corner's control up as the dot comes near, - pulls it down";

/** Sets a button's text only when it differs, so an unchanged button is not repainted. */
void setText (juce::Button& button, const juce::String& text)
{
    if (button.getButtonText() != text)
        button.setButtonText (text);
}
} // namespace

// The order matters: `refresh` fills controls that `buildControls` has set up, and the timer
// starts last so that its first tick finds a finished panel.
Panel::Panel (Engine& engineToShow, Style panelStyle, MidiLearn learn, Status statusLine)
    : engine (engineToShow), style (std::move (panelStyle)), midiLearn (std::move (learn)), status (std::move (statusLine))
{
    buildControls();
    setWantsKeyboardFocus (true);
    // `lastCorners` starts false, so an engine already in CORNERS mode makes this call run
    // `resized` while the panel still has no size; `layoutPanel` then yields empty rectangles
    // until real bounds arrive.
    refresh();
    startTimer (timerMs);
}

Panel::~Panel()
{
    stopTimer();
    // The hand can still be on the dot when the panel goes (Escape in a drag, RANDOM opened by
    // MIDI, a skin change, the window closing): let go as a release would, so the touch and
    // every gesture close and the drive or the spring-back go on.
    engine.releaseDot();
    dragAxis = -1;
    // A naming dialog left open would save for a panel that is gone: it goes with the panel.
    if (templateDialog != nullptr)
        templateDialog->exitModalState (0);
}

void Panel::say (const juce::String& text) const
{
    if (status)
        status (text);
}

void Panel::buildControls()
{
    for (int i = 0; i < 4; ++i)
    {
        auto& target = targetButtons[(size_t) i];
        target.onClick = [this, i] { showTargetMenu (i); };
        addAndMakeVisible (target);

        auto& corner = cornerButtons[(size_t) i];
        corner.setTooltip (cornerTip);
        corner.onClick = [this, i] {
            // The direction is read before `endTouch`, and the touch ends before the setting
            // changes, so a drag under way closes under the old direction. Corner 2 stores its
            // flag under "d2". The template name is cleared because the pad no longer matches that
            // template.
            const bool down = engine.cornerDown (i);
            engine.endTouch();
            engine.set ("d" + juce::String (i), ! down);
            engine.set ("template", juce::String());
            refresh();
        };
        addChildComponent (corner);
    }

    onButton.setTooltip ("The pad ON / OFF (OFF: moving it changes nothing; every setting stays)");
    onButton.onClick = [this] {
        const bool on = ! engine.isOn();
        engine.endTouch();
        engine.set ("on", on);
        refresh();
    };
    modeButton.setTooltip ("AXES: X, Y, Z and W each move one control.  CORNERS: W X Y Z are four corners; the dot blends them");
    modeButton.onClick = [this] {
        const bool corners = ! engine.isCorners();
        // Ended before the switch, while the slots still mean what they meant when the touch
        // began.
        engine.endTouch();
        engine.set ("corners", corners);
        refresh();
    };
    holdButton.setTooltip ("HOLD off: let go and the controls spring back.  On: they stay where you leave them");
    holdButton.onClick = [this] {
        engine.set ("hold", ! engine.isHold());
        refresh();
    };
    resetButton.setTooltip ("RESET: the dot back to the middle, Z and W to 0, DRIVE off (the targets stay; UNDO takes it back)");
    resetButton.onClick = [this] { resetPad(); };
    templatesButton.setTooltip ("TEMPLATES: ready-made pad setups, and yours (SAVE THIS PAD AS A TEMPLATE)");
    templatesButton.onClick = [this] { showTemplates(); };
    randomButton.setTooltip ("RANDOM: four new targets for the pad (UNDO takes them back)");
    randomButton.onClick = [this] { rollTargets(); };
    closeButton.setTooltip ("Close the pad (ESC). It keeps working: MIDI and the DAW still move it");
    closeButton.onClick = [this] {
        if (onClose)
            onClose();
    };
    driveButton.setTooltip ("DRIVE: the dot moves by itself in a shape, in time with the song. Touch the pad: your hand takes "
                            "over; let go and the drive carries on from there");
    driveButton.onClick = [this] {
        engine.setDrive (! engine.isDriveOn());
        refresh();
    };
    shapeButton.setTooltip ("The shape the dot draws: CIRCLE, FIGURE 8, SWEEP, BOUNCE, SQUARE (corner to corner), DRIFT (wanders)");
    shapeButton.onClick = [this] {
        showChoice (shapeButton, "DRIVE SHAPE", kNumDriveShapes, engine.driveShape(), driveShapeName, [this] (int s) { shapeChosen (s); });
    };
    rateButton.setTooltip ("How long one turn of the shape takes, in time with the tempo: 1/4 note .. 8 bars");
    rateButton.onClick = [this] {
        showChoice (rateButton, "ONE TURN TAKES", kNumDriveRates, engine.driveRate(), driveRateName, [this] (int r) { rateChosen (r); });
    };

    sizeSlider.setRange (0.1, 1.0);
    sizeSlider.setTooltip ("DRIVE SIZE: how far the shape reaches from where the dot was");
    sizeSlider.onValueChange = [this] {
        // The panel shows the drive's path, whose reach this sets, hence the repaint. `refresh`
        // moves the slider without notification, so its own updates do not come back through here.
        engine.set ("size", (double) juce::jlimit (0.1f, 1.0f, (float) sizeSlider.getValue()));
        repaint();
    };

    for (auto* button : { &onButton, &modeButton, &holdButton, &resetButton, &templatesButton, &closeButton, &driveButton,
                          &shapeButton, &rateButton })
        addAndMakeVisible (button);
    addChildComponent (randomButton);
    // Decided once, here: `refresh` leaves this button's visibility alone, and `layoutPanel` gives
    // it no room when RANDOM is not offered.
    randomButton.setVisible (engine.setup.offerRandom);
    addAndMakeVisible (sizeSlider);
}

void Panel::shapeChosen (int shape)
{
    engine.set ("shape", juce::jlimit (0, kNumDriveShapes - 1, shape));
    engine.driftSegment = -1;   // the wander starts afresh
}

void Panel::rateChosen (int rate)
{
    engine.set ("rate", juce::jlimit (0, kNumDriveRates - 1, rate));
}

juce::String Panel::candidateName (int index) const
{
    // A slot without a target arrives as -1 and shows "-", as do an index past the list and a null
    // entry.
    const auto& params = engine.setup.params;
    if (index < 0 || index >= (int) params.size() || params[(size_t) index] == nullptr)
        return "-";
    return params[(size_t) index]->getName (40).toUpperCase();
}

void Panel::refresh()
{
    const bool corners = engine.isCorners();

    for (int i = 0; i < 4; ++i)
    {
        const auto letter = corners ? cornerLetter (i) : axisLetter (i);
        auto& target = targetButtons[(size_t) i];
        setText (target, letter + "   " + candidateName (engine.target (i)));
        target.setTooltip ("What " + letter + " moves (click to choose; MIDI LEARN is in the same menu)");

        auto& corner = cornerButtons[(size_t) i];
        corner.setVisible (corners);
        setText (corner, engine.cornerDown (i) ? "-" : "+");
    }

    const bool on = engine.isOn();
    setText (onButton, on ? "ON" : "OFF");
    // With a notification, JUCE would treat this as a click and run `onClick`, which would flip
    // the setting that is just being shown.
    onButton.setToggleState (on, juce::dontSendNotification);
    setText (modeButton, corners ? "CORNERS" : "AXES");
    holdButton.setToggleState (engine.isHold(), juce::dontSendNotification);
    const bool drive = engine.isDriveOn();
    setText (driveButton, drive ? "DRIVE ON" : "DRIVE");
    driveButton.setToggleState (drive, juce::dontSendNotification);
    setText (shapeButton, driveShapeName (engine.driveShape()));
    setText (rateButton, driveRateName (engine.driveRate()));
    // Silent as well, or `onValueChange` would write the value straight back to the engine.
    sizeSlider.setValue (engine.driveSize(), juce::dontSendNotification);

    if (lastCorners != corners)
    {
        // Stored before the layout, because `resized` reads `lastCorners`. The layout must follow
        // the mode: in CORNERS each target button gives up 28 px of its row to its corner button.
        lastCorners = corners;
        resized();
    }
    repaint();
}

void Panel::resized()
{
    // Uses `lastCorners` and not the engine's mode, so that a resize between a mode change and the
    // next `refresh` still fits the buttons now visible.
    const auto l = layoutPanel (getWidth(), getHeight(), lastCorners, engine.setup.offerRandom);
    closeButton.setBounds (l.close);
    for (size_t i = 0; i < 4; ++i)
    {
        targetButtons[i].setBounds (l.targets[i]);
        cornerButtons[i].setBounds (l.corners[i]);
    }
    onButton.setBounds (l.on);
    modeButton.setBounds (l.mode);
    holdButton.setBounds (l.hold);
    resetButton.setBounds (l.reset);
    templatesButton.setBounds (l.templates);
    randomButton.setBounds (l.random);
    driveButton.setBounds (l.drive);
    shapeButton.setBounds (l.shape);
    rateButton.setBounds (l.rate);
    sizeSlider.setBounds (l.size);
    padArea = l.pad;
}
} // namespace vuro::pad
