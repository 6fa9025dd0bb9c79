#pragma once

#include "processor/VuroTorvellaProcessor.h"
#include "rackmodel/RackModel.h"
#include "ui/winds/ModuleFace.h"
#include "ui/winds/RackGeometry.h"
#include "ui/winds/RackShown.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vuro::tolvane::ui
{
/** DI RAZUR: the rack editor of one wind. The modules of the wind's patch stand as boxes on a
    floor of 8 x 4 cells, cables run from output jacks to input jacks, and every module shows its
    knobs. It lives inside a viewport and sizes itself to the whole floor and its help line, so
    the viewport scrolls when the window is smaller.

    It keeps no copy of the patch: it reads the shown wind's patch from the processor's current
    rack at every paint and every event, and edits only by handing whole racks to the processor
    (a one-shot edit as one undo step, a drag live and then as one step from the rack at the
    press), or, for a knob bound to the wind's front panel, through that front parameter inside
    an undo transaction it names itself. Modules are found by id, never by place, so an edit
    whose module went away (undo, a preset, MIDI) does nothing.

    What it needs of the editor comes through the function objects below; any left empty is
    skipped. Message thread only. */
class RackView : public juce::Component
{
public:
    static constexpr int kWidth = 1152;
    static constexpr int kHeight = 434;
    static constexpr int kMostModules = kMaxModules;

    /** The gesture a left press started. */
    enum Gesture : int
    {
        noGesture = 0,
        cableGesture = 1,   // from an output jack; made on release over an input
        moveGesture = 2,    // a module by its title bar
        knobGesture = 3,    // a continuous or stepped knob while no morph group is selected
        reachGesture = 4    // the same knob's morph reach while a group is selected
    };

    explicit RackView (VuroTorvellaProcessor& processorToEdit);
    ~RackView() override;

    //==============================================================================
    // What the editor installs.

    /** The MORPH group (0..7) chosen while MORPH EDIT is on, -1 while it is off. */
    std::function<int()> morphGroup;

    /** Writes one line to the editor's status line. */
    std::function<void (const juce::String&)> status;

    /** Opens the right-click MIDI menu of a main parameter row, anchored at a component; its
        own messages go to the status function it is given. */
    std::function<void (int target, juce::Component* anchor, std::function<void (const juce::String&)> say)> midiMenu;

    //==============================================================================
    VuroTorvellaProcessor& processor;

    /** The wind shown, 0..3; written by the editor, which then repaints. */
    int layer = 0;

    /** The editor's copy of the layer engine's display record; painting lights the jacks from
        it. */
    Engine::Display display;

    // The gesture in progress, and what it started from.
    int dragMode = noGesture;
    int dragModule = -1;
    int dragPort = -1;
    int dragKnob = -1;
    juce::Point<float> pressPoint;
    juce::Point<float> dragPoint;
    juce::Point<float> grabOffset;     // press position minus the box origin of the module moved
    float startValue = 0.0f;           // knob position 0..1, or the morph reach -1..1, at the press
    Rack rackAtPress;                  // the whole rack at the last left press

    // What the mouse is over, and the help line.
    int hoverModule = -1;
    int hoverKnob = -1;
    juce::String hint;

    //==============================================================================
    // Geometry, hit tests and names, on the shown wind's patch.

    /** The shown wind's patch in the processor's current rack. */
    const Patch& patch() const;

    static juce::Rectangle<float> moduleBounds (const Module& module) { return moduleBox (module); }

    /** The knob under the point, or -1; on a hit `moduleId` is set to its module's id. */
    int findKnobAt (juce::Point<float> point, int& moduleId) const;

    std::optional<Jack> inputAt (juce::Point<float> point) const;
    std::optional<Jack> outputAt (juce::Point<float> point) const;
    std::optional<int> moduleAt (juce::Point<float> point) const;

    /** "AMP ENV" or "FILTER ENV" for an envelope in that role, else the type's name. */
    static juce::String nameOf (const Module& module);

    /** The knob's name in hints and undo labels: an OSC's SHAPE and MOD are named after its
        mode; any other knob by the catalogue. */
    juce::String knobLabel (const Module& module, int knob) const;

    /** The knob's position 0..1, read from its front parameter when it is bound to one. */
    float knobOf (const Module& module, int knob) const;

    /** The knob's value with its unit. */
    juce::String valueText (const Module& module, int knob) const;

    /** What the module's face shows and where, at the origin of its box: its jack names and its
        knobs' captions (an OSC's named after its mode) fitted among its controls. */
    const ModuleFace& faceOf (const Module& module) const;

    /** The main parameter row a module knob is bound to, or -1. */
    int boundRow (const Module& module, int knob) const;

    /** The chosen morph group, -1 without one. */
    int group() const;

    //==============================================================================
    // Menus: a builder that makes the menu from the current rack, a handler that acts on the
    // chosen id (0 or less: nothing) after looking its target up again, and the operation that
    // shows the menu and hands the choice to the handler while the view still exists.

    juce::PopupMenu moduleMenu (int moduleId) const;
    void moduleMenuChosen (int moduleId, int result);
    void showModuleMenu (int moduleId);

    /** Every cable into the input, ordinary and front, in patch order: what the menu lists. */
    std::vector<Cable> cablesInto (int moduleId, int input) const;
    juce::PopupMenu inputMenu (int moduleId, int input) const;
    void inputMenuChosen (const std::vector<Cable>& shown, int result);
    void showInputMenu (int moduleId, int input);

    juce::PopupMenu addMenu() const;
    void addMenuChosen (Cell cell, int result);
    void showAddMenu (juce::Point<float> point);

    juce::PopupMenu choiceMenu (int moduleId, int knob) const;
    void choiceMenuChosen (int moduleId, int knob, int result);
    void showChoiceMenu (int moduleId, int knob);

    //==============================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    void paint (juce::Graphics& g) override;

    /** One cable from a to b: it leaves the output to the right, enters the input from the
        left and sags with its length; solid with a shadow, or dashed without. */
    void drawCable (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Colour colour,
                    float thickness, bool dashed) const;

    /** One tick of the editor's timer while the view shows (after `display` is written):
        repaints where what it shows changed since the last tick, and returns those areas, empty
        for a rack at rest. */
    juce::RectangleList<int> tick();

    /** What the view shows now of what can change without the mouse. */
    RackShown shownNow() const;

    /** The line the help strip shows while no hover or drag has written one. */
    static const char* const defaultHint;

    /** The status line of a floor that holds as many modules as a wind may. */
    static juce::String fullLayerLine();

protected:
    /** Shows a menu and later hands the chosen id (0 when dismissed) to `chosen`. Tests stand
        in for it to answer menus without showing them. */
    virtual void presentMenu (juce::PopupMenu menu, juce::PopupMenu::Options options, std::function<void (int)> chosen);

private:
    // Mouse steps.
    void popupPress (juce::Point<float> at);
    void leftPress (juce::Point<float> at);
    void pressKnob (const Module& module, int knob);
    void flipSwitch (const Module& module, int knob);
    void takeOutOfGroup (const Module& module, int knob, int g);
    void dragMove (juce::Point<float> at);
    void dragKnobTo (float delta);
    void dragReachTo (float delta);
    void releaseCable (juce::Point<float> at);
    void releaseMove();
    void releaseKnob();
    void releaseReach();

    // Edits.
    void say (const juce::String& text) const;
    /** One-shot edit of a knob as one named undo step: its front parameter when it is bound,
        else the module's own value in the rack. */
    void setKnob (const Module& module, int knob, float value, const juce::String& label);
    Patch& shownPatchOf (Rack& rack) const;
    /** The reach of the knob's morph target in group g, 0 without one. */
    float reachOf (int moduleId, int knob, int g) const;
    void duplicate (const Module& module);
    void resetKnobs (const Module& module);
    void remove (const Module& module);

    // Painting steps.
    void paintFloor (juce::Graphics& g) const;
    void paintModule (juce::Graphics& g, const Module& module, int morph) const;
    void paintKnob (juce::Graphics& g, const Module& module, int knob, juce::Point<float> centre, int morph) const;
    void paintCables (juce::Graphics& g) const;
    void paintHelpLine (juce::Graphics& g) const;
    /** How lit output 0 of a module is, 0..1, from the display record. */
    float outputActivity (int moduleId) const;
    /** The alpha output 0 of a module is filled with: a quarter, up to whole as it is lit. */
    juce::uint8 litAlpha (int moduleId) const;

    std::optional<RackShown> ticked;   // what the last tick saw

    // Faces laid out so far, by module kind and captions: the same texts always fit alike.
    mutable std::map<juce::String, ModuleFace> faces;

    int gestureRow = -1;       // the front row whose change gesture a bound knob press began
    int gestureGroup = -1;     // the morph group a reach gesture began in

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackView)
};
} // namespace vuro::tolvane::ui
