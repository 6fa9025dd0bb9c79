#pragma once

#include "processor/VuroTorvellaProcessor.h"
#include "ui/look/Faults.h"
#include "ui/look/Light.h"
#include "ui/look/Touch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vuro::torvella::ui
{
/** THE TORVELLA's picture on the main page. Its top part, the melt, glows with what the main
    voice plays and is played by touch: a sideways drag moves CUTOFF, an upward drag RESONANCE,
    a double-click flips HOLD, a right-click opens RESONANCE's MIDI menu. Below it lie the four
    lanes of DID ADURO: the step values are drawn with the mouse (shift: fine, alt-click: 0), a
    strip under each drawing opens a step's act menu, a handle at the lane's end drags its
    LENGTH, and the label column at the left picks the lane the lane controls show.

    The view edits main parameters through the processor's parameter objects inside change
    gestures and reads their live values; its pictures of the lanes show what was heard while
    the audio is fresh. Callbacks the editor has not installed are skipped. Message thread only. */
class TorvellaView : public juce::Component
{
public:
    /** The view's hit areas. */
    enum Zone
    {
        none = 0,
        melt = 1,
        label = 2,     // a lane's label column
        drawing = 3,   // a lane's step drawing
        acts = 4,      // a lane's act strip
        length = 5     // a lane's length handle
    };

    /** Where everything lies in a view of a given size (design pixels). */
    struct Geometry
    {
        float width = 0.0f, height = 0.0f;
        float meltW = 0.0f, meltH = 0.0f;   // the melt is (2, 2, meltW, meltH)
        float lanesTop = 0.0f, rowH = 0.0f; // lane L's row begins at lanesTop + L rowH, rowH - 3 high
        float drawH = 0.0f;                 // the drawing's height from the row's top; the act strip follows
        float drawW = 0.0f, stepW = 0.0f;   // the 32 steps begin at x 32, stepW apart

        static Geometry of (float w, float h) noexcept;

        juce::Rectangle<float> meltArea() const noexcept { return { 2.0f, 2.0f, meltW, meltH }; }
        bool inMelt (juce::Point<float> p) const noexcept;
        float rowTop (int lane) const noexcept { return lanesTop + (float) lane * rowH; }
        float baseline (int lane) const noexcept { return rowTop (lane) + drawH; }
        float stepX (int step) const noexcept { return 32.0f + (float) step * stepW; }
        /** The step (0..31) under x; 0 when the steps have no width. */
        int stepAt (float x) const noexcept;
    };

    /** The hit test for a view of size `w` x `h` whose lanes have these LENGTHs (any number:
        truncated into 1..32). Lane and step are -1 unless the zone is one of a lane. */
    static Zone zoneAt (juce::Point<float> p, float w, float h, const std::array<float, 4>& lengths, int& lane, int& step);

    /** Every value the four lanes are painted from, worked out once: the lanes' rows as shown
        (what was heard while the audio is fresh, the parameters otherwise), the engine's
        positions, flashes, outputs and wanderings, and the shown lane. Numbers that are not
        finite are taken as 0. Two equal facts paint the same lanes. */
    struct LaneFacts
    {
        struct Lane
        {
            float length = 0.0f, dest = 0.0f, amount = 0.0f, rate = 0.0f;
            std::array<float, 32> values {}, acts {}, mutation {};
            int step = 0;
            float flash = 0.0f, output = 0.0f;
            bool operator== (const Lane&) const = default;
        };

        std::array<Lane, 4> lanes {};
        float seqOn = 0.0f;
        bool clockRunning = false;
        int shownLane = 0;
        bool operator== (const LaneFacts&) const = default;
    };

    /** The hover text of a zone (of lane `lane`). */
    static juce::String hint (Zone zone, int lane);

    /** The act menu of a step: header "LANE l  STEP s", items 1..8 the acts with their help
        (the current one ticked), then the submenu "EVERY STEP OF LANE l" with items 100..107. */
    static juce::PopupMenu actMenu (int lane, int step, int currentAct);

    /** A drawing drag's readout: "LANE l  STEP s  " and the value as a percentage, or, for a
        lane moving a pitch, AMOUNT x value x 24 in semitones. */
    static juce::String stepReadout (int lane, int step, float value, int dest, float amount);

    explicit TorvellaView (VuroTorvellaProcessor& processorToShow);
    ~TorvellaView() override;

    /** Called with the lane (0..3) after the view has taken it as shown. */
    std::function<void (int lane)> onLane;
    /** The readout line drawn in the melt's top-left corner; asked while painting. */
    std::function<juce::String()> meltText;
    /** Opens the MIDI menu of a main parameter row at a component. */
    std::function<void (int row, juce::Component* anchor)> midiMenu;

    /** Takes `lane` (clamped to 0..3) as the shown lane, tells `onLane`, repaints. */
    void pickLane (int lane);
    int getShownLane() const noexcept { return shownLane; }

    /** The hit test at the view's size with the lanes' live LENGTHs. */
    Zone zoneAt (juce::Point<float> p, int& lane, int& step) const;

    /** Sets main row `index` to a plain value, opening its change gesture the first time in
        the current gesture. Callers clamp lanes and steps first. */
    void set (int index, float plainValue);

    /** Opens the act menu of a step at the mouse; the choice goes to `chooseAct`. */
    void showActMenu (int lane, int step);

    /** The act menu's answer: 1..8 sets the step's act as the undo step "VETA l  STEP s  ACT";
        100..107 sets all 32 acts of the lane as "VETA l  EVERY STEP ACT"; anything else does
        nothing. */
    void chooseAct (int lane, int step, int result);

    /** One tick of the editor's timer at `nowMs` (the high-resolution millisecond counter):
        the view takes the engine's snapshot and a new trail frame, and its phase moves on;
        while it is `showing`, the faults and the running clock advance by the time since the
        last tick (1/30 s on the first, at most 0.2 s) and the melt repaints where it moved;
        the lanes repaint only when their facts differ from the last tick's. While hidden the
        faults still take the level, with a step of 0, and nothing else moves. */
    void advance (const View& snapshot, double nowMs, bool showing);

    /** The lanes' facts now, from the processor and the current snapshot. */
    LaneFacts laneFacts() const;

    /** The melt and its captions: the melt rectangle taken to whole pixels, which its own
        layer covers. */
    juce::Rectangle<int> meltBand() const;
    /** The melt's own opaque layer, which the tick repaints. */
    juce::Component& getMeltLayer() noexcept { return meltLayer; }
    /** The melt's captions as painted now: the readout with the voices and HOLD, the clock,
        the hovered gesture's hint, the touch's own text, and the hover plate of the lanes. */
    struct MeltCaptions
    {
        juce::String topLeft, clock, bottomRight, touchText, hover;
        bool operator== (const MeltCaptions&) const = default;
    };
    MeltCaptions meltCaptions() const;

    /** The band the lanes are painted in: the rest of the view, with a few pixels of the
        melt band for the first lane's output dot. */
    juce::Rectangle<int> lanesBand() const;

    /** Where the lanes of a view of this geometry look different when their facts go from
        `before` to `after`: a whole lane where what it shows throughout changed (its length,
        destination, amount, rate; the sequencer, the clock or the shown lane for every lane),
        else the columns of the steps whose value, act, wandering or playing light changed and
        the output dot where it was and is. Empty when the facts are equal. */
    static juce::RectangleList<int> lanesMoved (const LaneFacts& before, const LaneFacts& after, const Geometry& geometry);

    /** Whether the melt is quiet: its trails have held only silence for as many ticks as the
        ring has frames, and no fault flashes or cracks it. A quiet melt only sways, and its glow
        is composed on every `quietGlowTicks`-th tick; the ticks between hold the last one (the
        captions still change on every tick). */
    bool glowQuiet() const noexcept;
    static constexpr int quietGlowTicks = 2;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    Geometry geometry() const noexcept { return Geometry::of ((float) getWidth(), (float) getHeight()); }

    // The state the mouse, the timer and the painting share; public for the editor and tests.
    View view;                           // the main engine's snapshot, written every tick
    Zone pointerZone = none;             // the zone under the pointer or of the current press
    int pointerLane = -1, pointerStep = -1;
    bool dragging = false;               // a drawing or length drag is in progress
    int lastStep = -1;                   // the step drawn last in this drawing drag
    float startCutoff = 0.0f;            // CUTOFF's knob position at the melt's press
    float startResonance = 0.0f;         // RESONANCE's plain value at the melt's press
    std::vector<int> gestures;           // rows whose change gesture is open
    juce::String hoverText;              // the hover hint, or the readout of a lane drag
    std::array<std::array<float, 1024>, 9> trails {};   // the last nine scope frames, a ring
    int trailIndex = 0;                  // the frame written next: the oldest
    float phase = 0.0f;                  // +0.04 a tick
    float runningTime = 0.0f;            // seconds the view has been showing
    double lastTickMs = -1.0;            // the previous tick's time; below 0 before the first
    int silentTicks = 0;                 // ticks in a row whose scope frame held only zeros, at most the ring's size
    std::optional<LaneFacts> tickedLanes; // the lanes' facts at the last showing tick
    vuro::anima::Touch touch;            // the melt's gestures
    vuro::anima::Faults faults;          // the tears and flashes over the melt
    vuro::anima::Light light;            // the melt's glow
    bool meltPressed = false;            // this press belongs to the Touch

private:
    /** The melt painted on a layer of its own over the view. The layer is opaque, so the
        tick's repaint of the moving melt paints neither the view nor the canvas beneath it; it
        takes no mouse clicks, which reach the view. */
    struct MeltLayer : juce::Component
    {
        explicit MeltLayer (TorvellaView& view);
        void paint (juce::Graphics& g) override;
        TorvellaView& owner;
    };

    /** The melt's ground, glow, faults and captions, in the view's coordinates. */
    void paintMelt (juce::Graphics& g);

    /** What the glow was composed for: the display's pixel scale and the colours it used. */
    struct GlowKey
    {
        float scale = 0.0f;
        juce::uint32 well = 0, melt = 0;
        bool onLight = false;
        bool operator== (const GlowKey&) const = default;
    };
    GlowKey glowKey (float physicalScale) const;

    /** Composes the glow of the current state into the light's image for a display of
        `physicalScale`; returns where its pixels changed, in buffer pixels. While a quiet tick
        holds the glow, the state's animation clocks are the ones of the composition held. */
    const juce::RectangleList<int>& composeGlow (float physicalScale);

    /** The animation clocks a composition of the glow reads: the sway's phase and the faults'
        tick, which picks the torn bands. */
    struct GlowClock
    {
        float phase = 0.0f;
        int faultTicks = 0;
    };

    /** What a tick compares to find what moved besides the glow. */
    struct MeltLook
    {
        MeltCaptions captions;
        juce::uint32 ground = 0, plate = 0, text = 0;
        bool tears = false;
    };
    MeltLook meltLook() const;

    /** The faces the melt's captions are set in: the readout's and the strong touch text's.
        Made once and kept: a font keeps the typeface it found, where one made on every tick
        looks it up and lays its text out anew. They follow no skin. */
    struct CaptionFonts
    {
        juce::Font data, strong;
    };
    const CaptionFonts& captionFonts();

    /** The tick's repaint of the melt: the glow composed ahead of the paint, which then only
        draws it, and the layer repainted where the glow or a caption changed; wholly when the
        layer has not been painted yet, its colours changed or the faults tear it. */
    void repaintMoved();
    /** Repaints the layer under an area of the view. */
    void repaintMelt (juce::Rectangle<float> area);

    /** A main row's live plain value. */
    float live (int row) const;
    /** Ends every change gesture the view opened. */
    void endGestures();
    void setCursorFor (Zone zone);

    void drawAt (const juce::MouseEvent& e);
    void dragLength (const juce::MouseEvent& e);

    VuroTorvellaProcessor& processor;
    int shownLane = 0;
    MeltLayer meltLayer { *this };
    float layerScale = 0.0f;             // the display's pixel scale at the layer's last paint; 0 before
    std::optional<GlowKey> composed;     // the glow a tick composed (or held) for the next paint, if any
    std::optional<GlowKey> composedKey;  // what the light's image was last composed for
    GlowClock composedClock;             // and at which clocks
    bool composedQuiet = false;          // and whether the melt was quiet then (all its trails silent)
    bool holding = false;                // quiet ticks hold that image: a paint composes it again, not the state's
    int heldTicks = 0;                   // ticks in a row that held it
    std::optional<MeltLook> tickedLook;  // what the last showing tick saw besides the glow
    std::optional<CaptionFonts> madeCaptionFonts;   // made at the first use, under the window's look

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvellaView)
};
} // namespace vuro::torvella::ui
