#pragma once

#include "pad/Template.h"
#include "ui/pad/PanelLayout.h"
#include "ui/pad/Style.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace vuro::pad
{
class Engine;

/** The PAD panel: the overlay that shows the XYZW pad (the dot, its trail, the drive's path,
    the targets' names and values) and its controls: four target buttons, four corner
    directions, ON/OFF, AXES/CORNERS, HOLD, RESET, TEMPLATES, RANDOM, CLOSE, DRIVE with its
    shape, rate and size.

    It owns no pad state: every setting lives in the pad engine's "PAD" settings and every move
    goes through the engine's four axis parameters, so closing the panel leaves the pad
    working. Its buttons never toggle themselves: texts and toggle states come from `refresh`,
    which its 33 ms timer calls whenever the engine's settings changed.

    Menus are built by builders and answered by handlers taking the chosen id, so each half can
    be exercised without showing a menu. Menu and dialog answers hold only a weak reference to
    the panel. Message thread only. */
class Panel : public juce::Component,
              public juce::Timer
{
public:
    /** Opens the MIDI menu for one or more pad axes (0..3) at a component. */
    using MidiLearn = std::function<void (std::vector<int> axes, const juce::String& name, juce::Component* anchor)>;
    /** Writes one line to the status line. */
    using Status = std::function<void (const juce::String& text)>;

    static constexpr int timerMs = 33;
    static constexpr int trailLength = 32;

    /** Ids of the target menu besides the candidates (candidate k is k + 1). */
    static constexpr int learnItem = 90000;
    static constexpr int nothingItem = 90001;

    /** Ids of the templates menu: factory template i is i + 1, user template i is
        `firstUserItem` + i, deleting user template i is `firstDeleteItem` + i. At most
        `maxListedTemplates` user templates are listed, so the ranges never meet. */
    static constexpr int firstUserItem = 1000;
    static constexpr int firstDeleteItem = 2000;
    static constexpr int saveItem = 3000;
    static constexpr int maxListedTemplates = 999;

    Panel (Engine& engineToShow, Style panelStyle, MidiLearn learn, Status statusLine);

    /** Lets go of the dot when it is still held, as a release would: a panel closed in the
        middle of a drag leaves no touch or gesture open. */
    ~Panel() override;

    /** The panel asks to be closed (CLOSE, Escape). Set by the editor. */
    std::function<void()> onClose;
    /** True while a MIDI learn is armed: Escape is then not this panel's but goes on to the
        editor, whose Escape cancels the learn first and leaves the panel open. */
    std::function<bool()> learnArmed;

    const Style& getStyle() const noexcept { return style; }

    //==============================================================================
    /** Brings every text, toggle state, visibility and the size slider in line with the
        engine; lays the controls out again when the mode changed; repaints. */
    void refresh();

    /** The target menu of slot i (axis X, Y, Z, W or corner W, X, Y, Z). */
    juce::PopupMenu targetMenu (int slot) const;
    void targetChosen (int slot, int result);
    void showTargetMenu (int slot);

    /** RANDOM: four different candidates of 17 steps or more for the current mode's slots
        (random directions in CORNERS mode). Nothing when fewer than four qualify. */
    void rollTargets();
    /** RESET: DRIVE off, the dot in the middle, Z and W at 0. The targets stay. */
    void resetPad();

    /** A list of `count` choices under a title, `current` ticked; ids are choice + 1. */
    static juce::PopupMenu choiceMenu (const juce::String& title, int count, int current, juce::String (*name) (int));
    void showChoice (juce::Button& button, const juce::String& title, int count, int current, juce::String (*name) (int),
                     std::function<void (int)> onChoice);
    void shapeChosen (int shape);
    void rateChosen (int rate);

    /** The PAD TEMPLATES menu for this list of user templates. */
    juce::PopupMenu templatesMenu (const std::vector<Template>& userList) const;
    /** Carries out a templates menu answer; `userList` is the list the menu showed. */
    void templateChosen (int result, const std::vector<Template>& userList);
    void showTemplates();
    /** The SAVE THE PAD dialog. */
    void askTemplateName();
    /** What the dialog's SAVE does with the typed name: saves it under the name made from it,
        in place of one of the user's templates of that name. */
    void saveTemplateAs (const juce::String& typedName);
    /** Saves the pad as the user's template `name` (replacing one of that name) and says how it
        went. */
    void storeTemplate (const juce::String& name);

    //==============================================================================
    // The texts the pad square shows.

    /** The hint line: the template's name and three blanks first when there is one. */
    static juce::String hintLine (const juce::String& templateName);
    /** A corner's label: its letter, + or -, and its target's name ("-" for none). */
    juce::String cornerLabel (int corner) const;
    /** The readout beside the dot: X's target and value, then Y's; a part without a target
        is left out. */
    juce::String readoutText() const;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void timerCallback() override;

    //==============================================================================
    struct TrailPoint
    {
        float x = 0.0f;
        float y = 0.0f;
        float age = 1.0f;
    };

    Engine& engine;
    const Style style;
    const MidiLearn midiLearn;
    const Status status;

    std::array<juce::TextButton, 4> targetButtons;
    std::array<juce::TextButton, 4> cornerButtons;
    juce::TextButton onButton { "ON" }, modeButton { "AXES" }, holdButton { "HOLD" }, resetButton { "RESET" },
        templatesButton { "TEMPLATES" }, randomButton { "RANDOM" }, closeButton { "CLOSE" }, driveButton { "DRIVE" },
        shapeButton, rateButton;
    juce::Slider sizeSlider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };

    juce::Rectangle<int> padArea;
    juce::Random random;
    int dragAxis = -1;
    int dragStartY = 0;
    int lastChangeCount = -1;
    float dragStartValue = 0.0f;
    bool lastCorners = false;
    std::array<TrailPoint, trailLength> trail {};
    int trailHead = 0;
    float lastX = -1.0f, lastY = -1.0f;
    juce::Component::SafePointer<juce::AlertWindow> templateDialog;   // SAVE THE PAD while it is open

private:
    void say (const juce::String& text) const;
    void buildControls();
    float axisValue (int axis) const;
    void writeAxis (int axis, float value);
    void moveDotTo (juce::Point<float> position);
    void paintPad (juce::Graphics& g);
    void paintCorners (juce::Graphics& g, const PadSquare& square, juce::Point<float> dot);
    void paintAxes (juce::Graphics& g, const PadSquare& square, juce::Point<float> dot);
    juce::String candidateName (int index) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};
} // namespace vuro::pad
