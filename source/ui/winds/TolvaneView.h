#pragma once

#include "processor/VuroTorvellaProcessor.h"
#include "ui/look/Faults.h"
#include "ui/look/Light.h"
#include "ui/look/Touch.h"
#include "ui/winds/TolvaneGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vuro::torvella::ui
{
/** LA TOLVANE, the winds' front picture on a wind page, and a control surface: every wind that
    is on blows from its compass point onto a sheet of ice, the page wind's sun stands over it.

    - drag a wind: up and down its LEVEL, sideways its PAN; the wheel moves LEVEL;
    - drag the sun: up and down the page wind's CUTOFF (in knob position), sideways its RES;
      the wheel moves CUTOFF;
    - double-click a wind, the sun or the ice: HOLD on or off;
    - a single click on a crack of the ice opens DI RAZUR (a move of 5 px first cancels it);
    - right-click (or ctrl-click) a wind or the sun: the MIDI menu of its LEVEL or CUTOFF.

    Each drag and each wheel step is one named undo step; the status line shows the value as
    it moves. The gestures go through a Touch with six zones (the four winds, the sun, the
    ice), whose order is the hit code `hitTest` returns. Values are read fresh: what the last
    audio block heard while it is at most 399 ms old, else the parameters themselves; presses
    start from the parameters. The callbacks are the editor's, each called only when set.
    Message thread only. */
class TolvaneView : public juce::Component
{
public:
    explicit TolvaneView (VuroTorvellaProcessor& processorToShow);

    /** Shows DI RAZUR for the page's wind. */
    std::function<void()> openRack;
    /** One line for the status line. */
    std::function<void (const juce::String&)> status;
    /** Opens the MIDI menu of a main parameter row at a component. */
    std::function<void (int row, juce::Component* anchor)> midiMenu;

    VuroTorvellaProcessor& processor;

    /** The wind the page shows, 0..3, whose sun is drawn; written by the editor's page switch. */
    int layer = 0;
    /** The winds' display block, copied in by the editor's timer (each wind's peak is read). */
    vuro::tolvane::Engine::Display display {};

    vuro::anima::Touch touch;
    vuro::anima::Faults faults;

    // The animation, advanced by `tick`.
    double lastTickMs = 0.0;
    double clock = 0.0;
    float tickDt = 0.0f;
    int frame = 0;

    vuro::anima::Light light;
    /** False has the light draw itself always, as where its image cannot be blended straight
        into the window's pixels: the tests compare the two. */
    bool blendsLight = true;
    /** How many paints blended the light straight in, for the tests that compare the two ways. */
    int lightsBlended = 0;
    /** The cracks the last paint drew; a press is tested against what the user saw. */
    std::vector<juce::Line<float>> cracks;

    // The gesture in progress.
    float startVertical = 0.0f;     // the wind's LEVEL or the sun's CUTOFF knob position
    float startHorizontal = 0.0f;   // the wind's PAN or the sun's RES
    int pressedWind = -1;
    bool crackArmed = false;

    /** The picture as it stands now, from fresh values. */
    tolvane::Scene scene() const;

    /** What the point touches: 0..3 a wind, 4 the sun, 5 the ice, -1 nothing. */
    int hitTest (juce::Point<float> p) const;
    juce::Point<float> landing (int wind) const;
    juce::Rectangle<float> sunBounds() const;

    /** The editor timer's tick: takes the display block, measures the time since the last
        tick (1/30 s for the first, at most 0.2 s) and, while the view is `showing`, advances
        the clock and the faults (by the loudest wind) and repaints; hidden, no time passes.
        `nowMs` is the high-resolution millisecond counter. */
    void tick (const vuro::tolvane::Engine::Display& latest, double nowMs, bool showing);

    /** A row's value as heard while the last audio block is fresh, else as set. */
    float fresh (int row) const;
    /** A row's value as set. */
    float live (int row) const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

private:
    void makeZones();
    void sayHover();
    bool onCrack (juce::Point<float> p) const;

    juce::RangedAudioParameter* parameter (int row) const;
    int pageWind() const noexcept;

    // The painting's steps.
    void paintSky (juce::Graphics& g, const tolvane::Scene& s) const;
    void paintSun (juce::Graphics& g, const tolvane::Scene& s) const;
    void paintIce (juce::Graphics& g, const tolvane::Scene& s, float scale);
    void paintWinds (const tolvane::Scene& s, float scale);
    void paintCaptions (juce::Graphics& g, const tolvane::Scene& s) const;
    float glitchShift (float y, float innerHeight) const noexcept;

    std::vector<float> occlusion;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolvaneView)
};
} // namespace vuro::torvella::ui
