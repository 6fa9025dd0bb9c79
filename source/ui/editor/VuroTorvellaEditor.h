#pragma once

#include "platform/KeyboardReturn.h"
#include "platform/SettingsFile.h"
#include "processor/VuroTorvellaProcessor.h"
#include "rackmodel/RackModel.h"
#include "ui/editor/CanvasGround.h"
#include "ui/editor/TooltipHost.h"
#include "ui/editor/TopBarTexts.h"
#include "ui/editor/WindowFit.h"
#include "ui/look/IconKey.h"
#include "ui/look/KeysStrip.h"
#include "ui/look/Learnable.h"
#include "ui/look/LfoScope.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/MarkedButton.h"
#include "ui/look/NameSpot.h"
#include "ui/look/Skin.h"
#include "ui/look/SkinButton.h"
#include "ui/look/StepKeys.h"
#include "ui/look/ThanksPage.h"
#include "ui/pad/Panel.h"
#include "ui/views/BalundaStrip.h"
#include "ui/views/HistoryPanel.h"
#include "ui/views/RandomDock.h"
#include "ui/views/TorvellaView.h"
#include "ui/winds/RackView.h"
#include "ui/winds/TolvaneView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

/** The synthesizer's window content. It owns, as plain members, everything the user sees: its
    look-and-feel, the 1200 x 1124 design canvas `content` (scaled as a whole to the window),
    every button, knob, combo box, view and strip of every page, the lists through which the
    timer and the menus reach those controls, and the slots of the overlays that open on demand
    (PAD, RANDOM, RESET, HISTORY) and of the SAVE dialog.

    Members are declared in the order they are made, so they die in the reverse order: the
    attachments and the lists that point at controls after every control, so each goes before
    what it points at; the look-and-feel, made first, goes last. The constructor installs the
    processor's three hooks, the destructor empties them before anything else, so the processor
    never calls into an editor that is going or gone.

    The editor's work is split by concept over several files: construction and teardown here,
    the settings (EditorSettings), the top bar (TopBar), the binders (ControlBinding,
    FrontBinding, TorvellaPageBinding), the "heard" writer (ComponentProperties), the layout,
    the pages, the overlays, the timer and the canvas painting. The members are public: the
    views, the menus and the tests reach them by their names. Message thread only. */
class VuroTorvellaEditor : public juce::AudioProcessorEditor,
                           public juce::Timer
{
public:
    using Knob = vuro::torvella::ui::Learnable<juce::Slider>;
    using Toggle = vuro::torvella::ui::Learnable<juce::TextButton>;
    using LearnableKey = vuro::torvella::ui::Learnable<vuro::torvella::ui::IconKey>;
    using IconKey = vuro::torvella::ui::IconKey;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    static constexpr int timerIntervalMs = 33;
    static constexpr int tooltipDelayMs = 650;
    static constexpr int minWidth = 840;
    static constexpr int minHeight = 786;
    static constexpr int maxWidth = 2100;
    static constexpr int maxHeight = 1967;

    /** The design canvas: the editor's one child, the parent of every control, view and open
        overlay. It paints through the editor's `paintContent` and lays out through its
        `layoutContent`. */
    struct Content : juce::Component
    {
        explicit Content (VuroTorvellaEditor& editor) : owner (editor) {}
        void paint (juce::Graphics& g) override { owner.paintContent (g); }
        void resized() override { owner.layoutContent(); }

        VuroTorvellaEditor& owner;
    };

    /** One chip of the layer strip: THE TORVELLA (0) or a wind (1..4), with its ON switch and
        LEVEL knob. Destroyed LEVEL, ON, chip. */
    struct LayerChip
    {
        juce::TextButton chip;
        Toggle on { "ON" };
        Knob level;
    };

    /** The seven settings of one lane of DID ADURO; only the shown lane's are visible. */
    struct Lane
    {
        juce::ComboBox dest;
        Knob amount;
        Knob length;
        juce::ComboBox rate;
        juce::ComboBox direction;
        Knob mutate;
        Knob chance;

        std::array<juce::Component*, 7> all() { return { &dest, &amount, &length, &rate, &direction, &mutate, &chance }; }
    };

    /** A wind's card: PAN, OCTAVE, KEY LOW and KEY HIGH, and the list of what the card shows. */
    struct WindCard
    {
        Knob pan;
        Knob octave;
        Knob keyLow;
        Knob keyHigh;
        std::vector<juce::Component*> parts;
    };

    /** A wind's FRONT panel: nine choices, 32 knobs, ARP, LOAD and SNOW, the OSC MODE whose
        wave names it shows (-1: none yet) and the list of its 44 controls. Destroyed: the list,
        SNOW, LOAD, ARP, the knobs last to first, the choices last to first. */
    struct Front
    {
        std::array<juce::ComboBox, 9> combos;
        std::array<Knob, 32> knobs;
        Toggle arp { "ARP" };
        juce::TextButton load { "LOAD" };
        juce::TextButton snow { "SNOW" };
        int lastOscMode = -1;
        std::vector<juce::Component*> all;
    };

    explicit VuroTorvellaEditor (VuroTorvellaProcessor& owner);
    ~VuroTorvellaEditor() override;

    /** A new editor for `owner`; the caller owns it. */
    static juce::AudioProcessorEditor* make (VuroTorvellaProcessor& owner);

    //==============================================================================
    // Binders: each makes one control live on main row `row` (the table's entry is read with
    // the row clamped to 0..614; the number given is what goes into "midiTarget" and the
    // lists) and adds it, visible, to the canvas.

    /** A rotary knob: no text box, the value in a popup while dragged and on hover, attached
        undoably to its parameter, back to the row's default on double-click or alt-click. It
        joins `heardKnobs` unless the row is 378..388, and `captions` when the caption is not
        empty. */
    void knob (Knob& control, int row, const juce::String& caption, const juce::String& tooltip, const juce::String& side);

    /** A combo box of the row's choice words (item ids 1..n). It joins `heardCombos` unless the
        row is 378..387. */
    void choice (juce::ComboBox& control, int row, const juce::String& tooltip);

    /** An on/off button that toggles on click; an empty text becomes the row's name; a
        "midiTarget" already set stays. It joins `heardToggles` unless the row is 378..387. */
    void toggle (Toggle& control, int row, const juce::String& tooltip, const juce::String& style);

    /** OSC n's PITCH, FINE, WAVE, PW and LEVEL knobs. */
    void oscColumn (Knob& pitch, int pitchRow, Knob& fine, int fineRow, Knob& wave, int waveRow, Knob& pw, int pwRow,
                    Knob& level, int levelRow, const juce::String& n);

    /** WAVE n's TABLE choice and PITCH, FINE, SCAN and LEVEL knobs. */
    void waveColumn (juce::ComboBox& table, int tableRow, Knob& pitch, int pitchRow, Knob& fine, int fineRow, Knob& scan,
                     int scanRow, Knob& level, int levelRow, const juce::String& n);

    /** Binds wind `wind`'s FRONT panel (its 42 controls on rows 413 + 48 wind + 6..47, LOAD
        and SNOW) and fills its list. */
    void bindFront (Front& front, int wind);

    //==============================================================================
    // The rest of the editor's work.

    /** The status line: the text, the time it was set, a repaint of its strip. */
    void say (const juce::String& text);
    /** Shows page `p` (-1 THE TORVELLA, 0..3 a wind; clamped) and lays the canvas out. */
    void showPage (int p);
    /** Shows DI RAZUR in place of the wind's FRONT (or not), then the page again. */
    void showRack (bool on);
    /** Makes `lane` (clamped to 0..3) the lane shown everywhere. */
    void showLane (int lane);
    /** Brings the wave names, SHAPE and MOD captions, LOAD and SNOW of wind `wind`'s FRONT up
        to date with its OSC MODE; nothing when the mode is the one already shown. */
    void refreshWaveNames (int wind);
    /** Lights each MORPH group button whose group holds a target of any wind. */
    void showMorph();

    /** Writes "heard" on every control of the three heard lists (see ComponentProperties.h)
        that shows; `windowShows` is the editor's own isShowing(), asked once a tick (each ask
        is a round trip to the X server). */
    void writeHeard (bool windowShows);
    void writeHeard() { writeHeard (isShowing()); }
    /** The tick's `writeHeard`: a pass only when what a pass reads has changed since the last
        pass, or on the tick after one that changed it. */
    void writeHeardOnTick (bool windowShows);
    /** isShowing() as the tick asks it: the same answer, but whether the window system has the
        window minimised is asked only every `minimisedAskTicks` calls while it has not (each
        ask is a round trip to the X server), and on every call while it has. */
    bool windowShowing();
    static constexpr int minimisedAskTicks = 30;   // about once a second
    /** Whether `c`, a component within the editor, shows when the editor does: it and every
        parent up to the editor are visible. */
    bool visibleWithin (const juce::Component& c) const;

    // The layer panels' actions (each says what it did on the status line).

    /** Goes to variation `slot` (0..7) as one undo step; the current one makes none. */
    void pickVariation (int slot);
    /** Makes `group` (clamped to 0..7) the MORPH group that EDIT and CLEAR work on. */
    void pickMorphGroup (int group);
    /** MORPH EDIT follows its button: while on, the wind knobs bound to rack modules let
        presses through to the canvas, where they set the chosen group's reach. */
    void switchMorphEdit();
    /** The chosen group lets go of every knob of every wind, as one undo step. */
    void clearMorphGroup();
    /** Wind `wind` plays the built-in snow again, as one undo step. */
    void snowSample (int wind);
    /** Opens the dialog for a sound file for wind `wind`; its answer goes to `loadSample`. */
    void chooseSample (int wind);
    /** Puts `file` on wind `wind` as one undo step, or says that it cannot be read and changes
        nothing; an empty path (a dialog cancelled) does nothing at all. */
    void loadSample (int wind, const juce::File& file);

    /** The timer's part for the winds: copies the winds' display block and moves the winds'
        picture and DI RAZUR on. */
    void feedWindViews (bool windowShows);

    /** Loads the factory preset `step` away from the current one (wrapping), one undo step. */
    void stepPreset (int step);
    void showPresetMenu();
    void savePreset();

    // Presets (EditorPresets.cpp): the PRESETS menu's two halves, the preset files and SAVE.
    /** The PRESETS menu: the factory bank by category (ids 1..N), MY PRESETS and FROM VURO
        TOLVANE (ids 1000 + j for `files[j]`, which it fills). */
    juce::PopupMenu buildPresetMenu (std::vector<vuro::files::FolderFile>& files);
    /** Carries out choice `id` of the PRESETS menu that offered `files`. */
    void presetMenuChosen (int id, const std::vector<vuro::files::FolderFile>& files);
    /** Loads a preset file as one undo step and says so; false (nothing said) when the file is
        no preset. */
    bool loadPresetFile (const vuro::files::FolderFile& file);
    /** The SAVE dialog's answer: cancelled, refused, written, or written once the user agrees
        to replace another file the preset extension leads to. */
    void saveChosen (const juce::File& chosen);
    /** Writes the sound to `file` under the file's name, which becomes the held name only when
        the file was written. */
    bool writePreset (const vuro::files::FolderFile& file);
    void showMidiLinks();
    void showViewMenu();

    //==============================================================================
    // The menus of the top bar and the right click, the view's skin and size, KEEP and the
    // callbacks handed to the views (EditorMenus, ModuleMenu, VariationMenu, EditorCallbacks).
    // Each menu is a builder and a handler of the chosen id; `show...` joins the two.

    /** One numbered section of THE TORVELLA page as a whole: its name, its area on the canvas
        and the rows of its on/off lights when they are given rather than found. */
    struct ModuleZone
    {
        juce::String name;
        juce::Rectangle<int> bounds;
        std::vector<int> lights;
    };

    /** The 13 zones of sections 01..13, built afresh from `sections`. */
    std::vector<ModuleZone> moduleZones() const;
    /** The rows of the visible controls whose centre lies in the zone, and its lights. */
    void collectModule (const ModuleZone& zone, std::vector<int>& rows, std::vector<int>& lights) const;
    juce::PopupMenu buildModuleMenu (const ModuleZone& zone, const std::vector<int>& lights) const;
    void moduleMenuChosen (const juce::String& zoneName, const std::vector<int>& rows, const std::vector<int>& lights, int id);
    void showModuleMenu (const ModuleZone& zone);

    juce::PopupMenu buildVariationMenu (int slot) const;
    void variationMenuChosen (int slot, int id);
    void showVariationMenu (int slot);

    juce::PopupMenu buildMidiLinks() const;
    void midiLinksChosen (int id);

    juce::PopupMenu buildViewMenu() const;
    void viewMenuChosen (int id);
    /** Makes `skin` current everywhere: colours, an open PAD panel rebuilt, layout, the
        settings file, a repaint of everything. */
    void applySkin (vuro::torvella::Skin skin, bool unused = false);
    /** Resizes the window to the canvas times `scale` (0.7..1.75), or to the largest size that
        fits the screen, and keeps the scale it got. */
    void applyScale (double scale);
    /** Sizes the editor to the canvas times `scale`, or, in a window of its own, to the largest
        size up to that at which the window fits the work area of its screen, and moves the
        window in where it would reach past the area's edge. Returns the scale it got. */
    float fitWindow (float scale);
    /** The same at the editor's present scale: the application's window as it opens. */
    float fitWindow();
    /** The largest size at which the editor's own window, where it stands, fits its screen;
        the largest size of all without a window of its own. */
    juce::Point<int> largestFittingSize();

    /** KEEP: the blend the ferry makes heard becomes the knobs, as one undo step. */
    void keep();
    /** The melt's readout line: voices, cutoff, resonance and poles as heard. */
    juce::String meltReadout() const;
    mutable std::array<float, 5> readoutInputs {};   // what the readout line was last written from
    mutable juce::String readoutLine;
    mutable bool readoutValid = false;

    void toggleRandomDock();
    void toggleResetPanel();
    /** The RANDOM dock's action: a roll of `keys` on the page shown, reported on the dock. */
    void rollSound (const juce::StringArray& keys, float amount);
    /** ORIGINAL and BACK TO RANDOM, reported on the dock. */
    void flipOriginal();
    /** The RESET panel's action on the page shown, reported on the panel. */
    void resetParts (const juce::StringArray& keys);
    /** The timer's part for RANDOM: the ORIGINAL toggle follows the processor's roll series. */
    void showOriginalToggle();
    void toggleHistory();
    void toggleVuroPad();

    /** The PAD panel's look in the current skin, titled "WXYZ". */
    static vuro::pad::Style padStyle();
    /** The PAD panel's MIDI hook: the MIDI menu for pad axes (0..3) as targets 615..618. */
    void padMidiMenu (const std::vector<int>& axes, const juce::String& name, juce::Component* anchor);
    /** Opens the MIDI menu for several targets at once at a component; empty until the
        control MIDI menu sets it. */
    std::function<void (std::vector<int> targets, const juce::String& name, juce::Component* anchor)> midiMenuFor;

    void paintContent (juce::Graphics& g);
    /** ACERO's two wooden cheeks at the canvas's sides; nothing on the other skins. */
    void paintCheeks (juce::Graphics& g);
    /** The captions of the visible bound knobs, under each, or beside one whose panel's border would cut it there. */
    void paintCaptions (juce::Graphics& g);
    /** THE TORVELLA page's small labels: lane settings, oscillator rows, envelopes, POLES,
        the clock and BALUNDA's face. */
    void paintTorvellaLabels (juce::Graphics& g);
    /** Beneath the controls: the layer strip, and on a wind page its header, card, FRONT
        panels with their pictures, and the MORPH, THE KEYS and VARIATIONS panels. */
    void paintLayers (juce::Graphics& g);
    /** A row's value as the last audio block heard it while that is fresh, else as set. */
    float shownValue (int row) const;
    void layoutContent();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    /** The components that stay on every page: the thanks spot, the top bar, ECHO, SPACE, THE
        MIXER, BALUNDA, KEEP and the ferry strip. */
    std::vector<juce::Component*> everyPageControls();

    //==============================================================================
    // The mouse and the keys (EditorMouse, GestureNaming, EditorKeys). The editor listens to
    // the mouse of every nested component and acts after the component's own handler.

    /** Where a popup click (right button, or ctrl) goes, tried in this order. */
    struct PopupRoute
    {
        enum Kind
        {
            goOn,            // not taken: the press goes on like any other
            variationMenu,   // `value` is the slot
            rackView,        // inside DI RAZUR, which handles its own clicks: nothing at all
            midiMenu,        // `value` is the MIDI target, `anchor` the clicked component
            moduleMenu       // `value` is the zone (0..12) of THE TORVELLA page under the mouse
        };

        Kind kind = goOn;
        int value = -1;
        juce::Component* anchor = nullptr;
    };

    /** The route of a popup click `e` (which must be one). */
    PopupRoute routePopup (const juce::MouseEvent& e) const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** Names the newest undo step after what changed since the gesture's press, when that step
        holds something and has no name yet; otherwise does nothing. */
    void nameGesture();

    /** The context menus that a popup click opens, installed by the code that builds them; a
        route whose menu is not installed takes the click and shows nothing. */
    std::function<void (int slot)> openVariationMenu;
    std::function<void (int target, juce::Component* anchor)> openMidiMenu;
    std::function<void (int zone)> openModuleMenu;

    //==============================================================================
    // Members, in the order they are made.

    VuroTorvellaProcessor& processor;   // 1
    vuro::torvella::LookAndFeel lookAndFeel;   // 2: before any control, so each is made under it
    Content content { *this };                 // 3

    // 4: the top bar.
    Toggle prevPresetButton { "<" };
    Toggle nextPresetButton { ">" };
    juce::TextButton presetButton;
    juce::TextButton saveButton { "SAVE" };
    IconKey midiButton { vuro::torvella::ui::topbar::midiText, IconKey::midi };
    vuro::torvella::ui::SkinButton skinButton;
    LearnableKey randomKey { vuro::torvella::ui::topbar::randomTip, IconKey::random };
    LearnableKey undoKey { vuro::torvella::ui::topbar::undoTip(), IconKey::undo };
    LearnableKey redoKey { vuro::torvella::ui::topbar::redoTip(), IconKey::redo };
    LearnableKey historyKey { vuro::torvella::ui::topbar::historyTip, IconKey::history };
    LearnableKey resetKey { vuro::torvella::ui::topbar::resetTip, IconKey::reset };
    IconKey padKey { vuro::torvella::ui::topbar::padTip, IconKey::pad };

    std::unique_ptr<vuro::pad::Panel> padPanel;      // 5
    vuro::torvella::ui::TorvellaView torvellaView { processor };   // 6
    int shownLane = 0;                               // 7

    // 8: THE TORVELLA page's controls (DID ADURO, REC, the step keys, OSC ... THE MIXER, MIX
    // LOCK, BALUNDA and KEEP). Each control is named after the id of the row it is bound to.
    std::array<Lane, 4> lanes;
    Toggle seqOn { "SEQ" };
    juce::ComboBox trig, scale;
    Toggle keyReset { "KEY RESET" };
    Knob swing;
    Toggle hold { "HOLD" };
    juce::TextButton recButton { "REC" };
    vuro::torvella::ui::StepKeys<VuroTorvellaProcessor> stepKeys { processor };
    Knob osc1Pitch, osc1Fine, osc1Wave, osc1Pw, osc1Level;
    Knob osc2Pitch, osc2Fine, osc2Wave, osc2Pw, osc2Level;
    Toggle sync { "SYNC" };
    Knob slop, noise;
    Toggle wavesOn { "WAVES" };
    juce::ComboBox wave3Table;
    Knob wave3Pitch, wave3Fine, wave3Scan, wave3Level;
    juce::ComboBox wave4Table;
    Knob wave4Pitch, wave4Fine, wave4Scan, wave4Level;
    Knob ring;
    Knob cutoff, resonance, filterDrive, envAmount, keyTrack;
    juce::ComboBox poles;
    Knob split, highPass, velocity;
    Toggle fbOn { "FEEDBACK" };
    Knob fbTune, fbAmount, fbDamp;
    Toggle heatOn { "HEAT" };
    Knob heat, escoria, bits, heatTone;
    std::array<std::array<Knob, 4>, 3> envelopes;   // ENV 1, 2, 3: A, D, S, R
    Toggle env3On { "ENV 3" };
    juce::ComboBox env3Dest;
    Knob env3Amount;
    juce::ComboBox voiceMode;
    Knob unison, detune, glide, bend;
    juce::ComboBox wheelDest;
    Knob wheelAmount;
    Knob tempo;
    Toggle tapsOn { "TAPS" };
    std::array<juce::ComboBox, 3> tapTimes;
    std::array<Knob, 3> tapLevels;
    Knob tapsFeedback, tapsTone;
    Toggle echoOn { "ECHO" };
    juce::ComboBox echoType, echoTime;
    Knob echoFeedback, echoLevel;
    Toggle spaceOn { "SPACE" };
    juce::ComboBox spaceType;
    Knob spaceSize, spaceDecay, spaceLevel;
    Knob spread, width, output;
    Toggle mixLock { "LOCK" };
    Toggle balundaOn { "BALUNDA" };
    juce::ComboBox balundaRoute, balundaCrossing;
    Toggle balundaTide { "TIDE" };
    juce::ComboBox balundaTideRate, balundaTideShape;
    Toggle balundaPad { "PAD" };
    Knob balundaPadX, balundaPadY, balundaPos;
    juce::TextButton keepButton { "KEEP" };
    bool padFace = false;

    vuro::torvella::ui::BalundaStrip balundaStrip { processor };   // 9

    // 10: the four LFOs: ON, WAVE, RATE, TARGET, DEPTH.
    std::array<Toggle, 4> lfoOn { { Toggle { "LFO 1" }, Toggle { "LFO 2" }, Toggle { "LFO 3" }, Toggle { "LFO 4" } } };
    std::array<juce::ComboBox, 4> lfoWave;
    std::array<juce::ComboBox, 4> lfoRate;
    std::array<juce::ComboBox, 4> lfoTarget;
    std::array<Knob, 4> lfoDepth;

    std::array<vuro::torvella::ui::LfoScope, 4> lfoScopes = makeLfoScopes();   // 11
    std::array<LayerChip, 5> layerChips;                     // 12

    std::array<juce::Rectangle<int>, 5> chipAreas {};   // 13
    juce::Rectangle<int> layerStrip;

    int page = -1;   // 14
    bool rackMode = false;

    std::vector<juce::Component*> torvellaControls;   // 15
    std::vector<juce::Component*> windControls;

    juce::TextButton frontTab { "FRONT" };   // 16
    juce::TextButton rackTab { "DI RAZUR" };

    vuro::tolvane::ui::RackView rackView { processor };   // 17
    juce::Viewport rackViewport { juce::String() };

    vuro::torvella::ui::TolvaneView tolvaneView { processor };   // 18
    vuro::torvella::ui::KeysStrip<VuroTorvellaProcessor> keysStrip { processor };   // 19

    std::array<WindCard, 4> windCards;   // 20
    std::array<Front, 4> fronts;

    std::array<juce::Rectangle<int>, 13> windSections {};   // 21

    // 22: MORPH and VARIATIONS.
    std::array<juce::TextButton, 8> morphButtons;
    std::array<juce::ComboBox, 8> sourceBoxes;
    juce::TextButton morphEditButton { "EDIT" };
    juce::TextButton morphClearButton { "CLEAR" };
    int morphGroup = 0;
    bool morphEdit = false;
    std::array<Knob, 2> macroKnobs;
    std::array<vuro::torvella::MarkedButton, 8> variationButtons;   // marked while a slot other than the current one is stored

    std::vector<std::pair<juce::Slider*, int>> morphKnobs;   // 23

    // 24: the morph reach drag.
    juce::Slider* morphDragKnob = nullptr;
    int morphDragParam = -1;
    float morphDragReach = 0.0f;
    juce::Point<int> morphDragFrom;
    vuro::tolvane::Rack morphDragRack;

    // 25: the timer's copies.
    vuro::tolvane::Engine::Display windSnapshot {};
    std::array<bool, 9> litWinds {};

    // 26: the binding lists, after every control.
    std::vector<std::pair<juce::Slider*, int>> heardKnobs;
    std::vector<std::pair<juce::Button*, int>> heardToggles;
    std::vector<std::pair<juce::ComboBox*, int>> heardCombos;
    std::vector<std::unique_ptr<SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<ComboBoxAttachment>> comboAttachments;
    std::vector<std::pair<juce::Component*, juce::String>> captions;

    // 27: the overlays, empty while closed.
    std::unique_ptr<vuro::torvella::ui::RandomDock> randomDock;
    std::unique_ptr<vuro::torvella::ui::RandomDock> resetPanel;
    std::unique_ptr<vuro::torvella::ui::HistoryPanel> historyPanel;

    /** 28: the tooltip window, there while the pointer is over the editor. */
    vuro::torvella::ui::TooltipHost tooltips { *this, tooltipDelayMs };

    // 29: the spot over the title, and the thanks page it opens (titled "VURO TORVELLA").
    vuro::thanks::NameSpot nameSpot;
    vuro::thanks::Page thanksPage;

    std::unique_ptr<vuro::SettingsFile> settingsFile;   // 30
    std::unique_ptr<juce::FileChooser> fileChooser;
    /** Asks whether `file` may be replaced and answers through the function (true: replace). */
    std::function<void (const vuro::files::FolderFile&, std::function<void (bool)>)> askToReplace = askToReplaceInAWindow;
    /** The size limits and shape, kept within the screen where the editor has a window of its
        own. */
    vuro::torvella::ui::windowfit::FittingConstrainer sizeLimits;

    std::array<float, 615> gestureSnapshot {};   // 31
    int gestureCount = 0;

    juce::String statusText;   // 32
    juce::uint32 statusAtMs = 0;

    vuro::torvella::View view {};   // 33

    std::array<juce::Rectangle<int>, 14> sections {};   // 34
    vuro::torvella::ui::CanvasGround ground;           // the canvas's ground, kept at the display's scale

    juce::String hintText;   // 35
    std::array<bool, 11> litSections {};
    int lastRecLane = -2;
    std::array<float, 11> layerStripShown {};   // what the layer strip showed at the last tick: chips' ONs, meters, page
    std::array<float, 6> cardShown {};          // and a wind page's card: page, ON, voices, keys, ARP
    std::array<float, 11> morphShown {};        // and its MORPH panel: the eight meters, group, EDIT, knobs held
    std::array<std::array<float, 6>, 4> picturesShown {};   // and its FRONT pictures: envelopes, filter, LFO

    /** The tick paced by the display's refresh, about every `timerIntervalMs`: from the
        window's first refresh on, the tick and the paint it asks for share one wake-up of the
        message thread, and the processor's timer work runs first on the same wake-up. The
        two timers tick until then, and again once the editor has no window or is gone. */
    void refreshTick();
    void parentHierarchyChanged() override;
    /** Starts the processor's timer when the refresh had stopped it. */
    void giveProcessorItsTimer();
    static constexpr double refreshSlackMs = 8.0;   // a refresh this much early still ticks
    double lastRefreshTickMs = -1.0e9;
    /** What a pass of the heard marks reads, as the last tick's pass read it. Bit-wise floats:
        a value that is not a number still equals itself. */
    struct HeardInputs
    {
        VuroTorvellaProcessor::Values shown {}, own {};
        bool windowShows = false, fresh = false, rackMode = false;
        int page = 0, lane = 0;
        bool operator== (const HeardInputs& o) const noexcept
        {
            return windowShows == o.windowShows && fresh == o.fresh && rackMode == o.rackMode && page == o.page && lane == o.lane
                   && std::memcmp (shown.data(), o.shown.data(), sizeof (shown)) == 0
                   && std::memcmp (own.data(), o.own.data(), sizeof (own)) == 0;
        }
    };
    std::optional<HeardInputs> heardInputs;
    bool heardPassedUnchanged = false;   // the last pass found them as the one before it
    juce::ComponentPeer* askedPeer = nullptr;   // the window windowShowing asked about last
    bool windowMinimised = false;               // and its answer,
    int ticksSinceAsked = 0;                    // that many calls ago
    vuro::compat::KeyboardReturn keyboardReturn;   // the keys come back when a menu or dialog goes
    juce::VBlankAttachment refreshTicks { this, [this] { refreshTick(); } };

private:
    static void askToReplaceInAWindow (const vuro::files::FolderFile& file, std::function<void (bool)> answer);

    void wireTopBar();
    void wireToolKeys();
    void wireCallbacks();
    void readSkin();
    void attachViews();
    void bindTorvellaPage();
    void bindDidAduro();
    void bindVoiceSections();
    void bindEffects();
    void bindBalunda();
    void bindLfos();
    void layoutHeader();
    void layoutTorvellaSections();
    void layoutBalunda();
    void layoutLayers();
    void layoutWindPage();
    void layoutOverlays();
    void buildLayers();
    void buildChips();
    void buildWindCards();
    void buildMorphBlock();
    void paintFront (juce::Graphics& g, int wind, bool on);
    void sizeToStoredScale();
    void showOverlay (juce::Component& overlay, juce::Button& key, bool takeFocus = true);
    std::unique_ptr<vuro::pad::Panel> makePadPanel();

    /** Writes the parameter changes the parameter tree still holds back into the tree, and so
        into the undo transaction they belong to. */
    void flushParameters();
    void startMorphDrag (juce::Point<int> at);
    void closeNamedGesture();
    void escape();
    /** A MIDI learn waits for its controller. */
    bool learnArmed() const;

    // The timer's steps (EditorTimer).
    void takeRollRequest();
    void feedMainViews (bool windowShows);
    void followPadFace();
    void showRecLane();
    void showLayerStrip();
    void showHint();
    void feedWindPage();
    void showCard();
    void showFrontPictures();
    void showMorphPanel();
    void enableFrontGroups();
    void pushLfoScopes();
    void lightSections();
    void expireStatus();

    std::array<vuro::torvella::ui::LfoScope, 4> makeLfoScopes();

    template <typename Attachment, typename Control>
    std::unique_ptr<Attachment> attach (int row, Control& control);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuroTorvellaEditor)
};
