#pragma once

#include "engine/Engine.h"
#include "pad/Engine.h"
#include "params/ParamSpec.h"
#include "platform/FolderFiles.h"
#include "platform/SafeXml.h"
#include "processor/Ferry.h"
#include "processor/ParameterChanges.h"
#include "processor/ParameterHistory.h"
#include "processor/SampleCache.h"
#include "processor/SubBlockMidi.h"
#include "rack/CompiledRack.h"
#include "rack/LayerEngine.h"
#include "rack/Samples.h"
#include "rackmodel/RackModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace vuro
{
class MidiMap;
}

/** The program's one audio processor. It owns everything that is heard or saved: the parameter
    tree with its undo manager, THE TORVELLA's engine and a second one for crossfades, the layer
    engine of the four winds, the current rack and its compiled forms, the sample cache, the
    variations, the ferry and its shores, the held sound, the RANDOM dock's snapshots, the MIDI
    map and settings, and the XYZW pad.

    Threads: the audio thread runs `processBlock` only and touches the members marked "audio";
    everything else (construction, destruction, the timer, the editor, menus, undo) runs on the
    message thread. The audio thread only ever tries the locks it shares, never waits on them. */
class VuroTorvellaProcessor : public juce::AudioProcessor,
                              public juce::Timer
{
public:
    static constexpr int numParams = vuro::torvella::kNumParams;
    static constexpr int numLayerParams = vuro::tolvane::kNumParams;
    static constexpr int numPadAxes = 4;
    static constexpr int numVariations = 8;
    static constexpr int numShores = vuro::balunda::Ferry::numShores;
    static constexpr int timerIntervalMs = 33;

    /** Largest XML text of a saved state, written or read: a state whose text would be larger is
        never written (the last one within it is handed out instead, and the status line says
        so), and a block holding a larger one is never read. */
    static constexpr size_t maxStateBytes = vuro::xml::kMaxBytes;

    using Values = std::array<float, numParams>;

    /** A variation slot: the whole sound as it was stored (every row and the rack); a recall
        brings back only its wind rows and its rack. */
    struct Variation
    {
        Values values {};
        vuro::tolvane::Rack rack;
    };

    /** A stored shore of the ferry: its label and the plain value of every main row. */
    struct Shore
    {
        juce::String name;
        Values values {};
    };

    /** The sound shown to the user: its name and its factory index (the host's program). */
    struct Held
    {
        juce::String presetName { "INIT" };
        int factory = 0;
    };

    VuroTorvellaProcessor();
    ~VuroTorvellaProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;   // single precision only: the double form stays the base's
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    /** The saved state (see SavedState.cpp). When its text would be over `maxStateBytes` or
        break another limit of the reader, the last state that fitted is handed out again (an
        empty block when there was none) and the status line says so: a state the next start
        refuses would lose the sound. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    /** Takes a saved state; a block it refuses (see `takesState`) changes nothing, and the
        status line says why ("STATE  |  THAT FILE IS A PRESET  |  ...", "... IS EMPTY ...",
        "... IS NOT A SAVED STATE VURO TORVELLA CAN READ ..."): the window's "Load a saved
        state..." hands over whatever file the user chose. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Whether `setStateInformation` takes this block (the safe reader accepts it and its root
        is a state's); one it refuses changes nothing, and the caller may keep it aside. */
    static bool takesState (const void* data, size_t sizeInBytes);
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Every 33 ms on the message thread: the MIDI map's messages, lane recording, the
        freeing of compiled racks the audio thread has left, then a look whether the audio
        thread moved a pad axis while the pad slept. A tick on any other thread, or
        while no message manager exists, does nothing at all. */
    void timerCallback() override;

    //==============================================================================
    /** Music / Vellmor / VURO TORVELLA / Presets in the user's music folder. Only builds the
        path: it neither looks whether the folder exists nor creates it. */
    static juce::File getUserPresetFolder();

    /** The parameter layout: the 615 main rows in table order, then the pad axes "padX",
        "padY", "padZ", "padW". */
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    /** Compiles the current rack and offers it to the audio thread; frees, under the rack lock,
        every compiled rack that is neither played nor the new one. The sample cache first lets
        go of what no rack the processor holds names any more, beyond its spare allowance; then
        sample files named by the rack are read through it, and each it refused for want of
        memory is told (`tell`, "SAMPLE  |  NAME  |  TOO LARGE ..."). Message thread. Does
        not call `onRackChanged`. */
    void publish();

    /** Frees the compiled racks that are neither played nor the newest. Takes no lock while at
        most one exists. Message thread. */
    void pruneCompiled();

    /** The message-thread side of the MIDI map, in this order: the parameters controllers
        moved on the audio thread are told to their listeners (state, tree, controls, host); a
        link just learned is saved to the map's file and announced ("MIDI  |  CUTOFF  <  CC 74,
        CHANNEL 1", with a warning when the file could not be written); a queued program change
        loads that factory preset; a queued action is carried out (RANDOM only raises
        `rollRequested`). Each sends its own status line through `onNotice` when the editor
        installed it. Each learn, action and program change is taken from the map once. */
    void runMidi();

    //==============================================================================
    // Saved state and preset files: message thread.

    /** The tree that describes the sound: the parameter state (its values written first) with
        "presetName", "factory" and "version" set, then "RACK" and "VARIATIONS". A new tree the
        caller owns; the editor writes it as a user preset file. */
    juce::ValueTree makeStateTree();

    /** The main values a preset file describes, or nothing when the file cannot be read, is no
        XML, or its root is neither "VURO_TORVELLA" nor "VURO_TOLVANE". Rows the file leaves
        out keep their table defaults (THE TORVELLA's on switch is off for a "VURO_TOLVANE"
        file); rows it names take its numbers unclamped, a number that is not a number
        leaves the default, an infinity lands on the row's bound. Reads the file on every call
        and changes nothing. A file listed under a readable form of its name is read by its
        real name. */
    std::optional<vuro::torvella::ParamSet> filePresetValues (const vuro::files::FolderFile& file) const;

    //==============================================================================
    // Lane recording: message thread.

    /** Starts recording lane `lane` (0..3), stops it when it is the lane being recorded, or
        moves recording to it from another lane; any other value only stops. A lane whose DEST
        is OFF is refused with a notice. Starting opens the undo step "REC  VETA n". */
    void toggleRecord (int lane);

    /** Every timer tick: writes up to 32 keys the main engine caught into the steps they
        landed on (also after recording stopped), then, while a knob is recorded and the lanes
        run, the knob's travel from its start into the step the lane stands on. */
    void recordTick();

    /** How a MIDI target is named in notices and menus: a row's name in capitals, "WXYZ X" ..
        "WXYZ W" for the pad's axes, an action's name; empty for any other id. */
    juce::String describeMidiTarget (int target) const;

    /** The name of MIDI action n (0 RANDOM .. 6 PREVIOUS VARIATION); empty for any other n. */
    static juce::String getMidiActionName (int n);

    /** The index in `vuro::torvella::kDests` of the lane destination that moves main row `row`,
        or -1: the four pitch rows go to their oscillator's PITCH, every TAP level to TAPS
        LEVEL, a lane's AMOUNT to that lane's AMOUNT, any other row to the first destination of
        that row. PITCH, AMP and PAN move no single row and are never the answer. */
    static int destForParam (int row);

    /** Hands main row `row` to lane `lane` (0..3) as one undo step "SEND <dest> TO LANE n":
        the lane's DEST becomes the row's destination, a near-silent AMOUNT (or a negative one
        for pitch) is made audible, an empty lane (every step below 0.001) gets a figure to
        start from and the lanes are switched on; then a notice and `onShowLane`. A row no lane
        can move, or a lane outside 0..3, does nothing; a lane asked to play its own AMOUNT is
        refused with a notice and nothing changes. Message thread. */
    void sendToLane (int lane, int row);

    //==============================================================================
    // Named changes: every operation below runs on the message thread. Each one that sets
    // parameters inside a named undo step leaves the parameter state's tree written before it
    // returns, so that the step holds its own parameter changes and no one else's.

    /** Makes the main parameters equal to `values` as one undo transaction named `name`
        (opened first, even when nothing changes). Only rows that differ from their current
        plain value by more than 1e-6 are set, each inside its own change gesture; a non-finite
        value never counts as a change. The pad axes are never touched. */
    void setValues (const Values& values, const juce::String& name);

    /** The plain value of every main row now, read from the parameters. */
    Values currentValues() const;

    /** The plain value of every main row as the undo history knows it: a change the parameter
        state has not yet written into its tree (so into a step) is not in it. A row the tree
        holds no value for reads its parameter. */
    Values recordedValues() const;

    /** Sets main row `index` (0..614, not checked) to the plain `value` inside one change
        gesture, even when it already has that value; a non-finite value changes nothing.
        Opens no transaction: the change joins the one the caller opened. */
    void setParameterPlain (int index, float value);

    /** Records the change of `held` from `before` to its present value as one action of the
        open undo transaction (made even when the two are equal). Set `held` first. */
    void addHeldStep (const Held& before);

    /** UNDO and REDO: one step back or forward through the history, recording nothing of
        their own (`vuro::ParameterHistory::step`), after the pending changes have gone into
        the step they belong to (flushParameterChanges). Whether there was a step. */
    bool undoStep() { return historyStep (true); }
    bool redoStep() { return historyStep (false); }

    /** Writes the parameter changes still pending into the tree and the open transaction,
        controllers' moves not yet told to the tree among them. Message thread. */
    void flushParameterChanges();

    /** Flips HOLD as one undo step, "HOLD  ON" or "HOLD  OFF". */
    void toggleHold();

    /** Goes to variation slot `n` (0..7) as one undo step "VARIATION n+1": the sound is stored
        into the slot being left, then the chosen slot's wind rows (413..614) and rack come
        back; an empty slot starts as a copy of the sound being left. THE TORVELLA's rows are
        never recalled. Nothing for a slot outside 0..7 or the current one. */
    void selectVariation (int n);

    /** Records a change of `variations` and `currentVariation` that the caller has already
        made (from `before` and `indexBefore`) as one action of the open undo transaction. */
    void addVariationsStep (const std::array<std::optional<Variation>, numVariations>& before, int indexBefore);

    /** Loads factory preset `index` as one undo step "PRESET  " + its name: its values (HOLD,
        MIX LOCK and TEMPO kept; SPREAD, WIDTH and OUT kept under MIX LOCK; the BALUNDA rows
        kept unless the preset is an INIT), its rack, every variation slot emptied, and the
        preset as the held sound. Nothing for an index outside the bank. */
    void loadFactoryPreset (int index);

    /** Loads a user preset file (or one of the layer product's) as one undo step "PRESET  " +
        the file's name (as shown) without extension: its values clamped to their rows (HOLD, MIX LOCK,
        TEMPO and the ferry's rows kept; SPREAD, WIDTH and OUT kept under MIX LOCK), its rack
        (the default rack when it has none) and the file's name as the held sound (factory
        index 0). Variations, shores, pad settings and the name stored in the file are not
        read. False, and nothing changed, when the file is no preset. */
    bool loadPresetFile (const vuro::files::FolderFile& file);

    /** Replaces the rack as one undo step named after `label`, publishes it, calls
        `onRackChanged` and drops the RANDOM dock's memory. Nothing at all for a rack that is
        the same as the current one (the next-id counters are not compared). */
    void changeRack (const vuro::tolvane::Rack& newRack, const juce::String& label);

    /** Replaces the rack now, without undo, during a drag; publishes and calls the hook. */
    void setRackLive (const vuro::tolvane::Rack& newRack);

    /** Records the change from `before` (the rack at the start of a drag) to the current rack
        as one undo step named after `label`; none when the drag came back to its start. */
    void commitRack (const vuro::tolvane::Rack& before, const juce::String& label);

    /** Adds the rack change from `before` to `after` (the current rack already) to the open
        undo transaction; undo and redo replace, publish and call the hook. */
    void addRackStep (const vuro::tolvane::Rack& before, const vuro::tolvane::Rack& after);

    /** The wind front row (413..604) bound to knob `knob` of module `moduleId` of wind
        `layer`, or -1. */
    int boundParameter (int layer, int moduleId, int knob) const;

    /** The value a module knob stands at: the live front parameter when the knob is bound to
        one, else the stored knob (index limited to 0..11); 0 for a missing layer or module. */
    float getModuleValue (int layer, int moduleId, int knob) const;

    /** Sets the morph reach (limited to -1..1) of a module knob in morph slot `slot`, live and
        without undo: the target moves to the end of the list, or goes when the reach is
        0.005 or less in size. */
    void setMorphRangeLive (int layer, int moduleId, int knob, int slot, float amount);

    /** The morph reach of wind front row `param` in morph slot `slot`; 0 when none. */
    float getParamMorph (int param, int slot) const;

    //==============================================================================
    // RANDOM and RESET: message thread.

    /** Rolls the parts `keys` names (THE TORVELLA's parts, "WINDS", "RACK") by `amount`
        (0..1) from `random`, as one undo step "RANDOM  " + the keys joined by single blanks.
        `page` is the page shown (-1 THE TORVELLA's, 0..3 a wind's): on a wind page WINDS and
        RACK roll that wind alone, else every wind that is on. The first roll of a series, and
        a roll while the original is heard, first keep the sound as the series' original. A
        roll that changes nothing makes no step but still starts or continues the series. */
    void applyRoll (const juce::StringArray& keys, float amount, int page);

    /** Whether a series of rolls has an original to go back to. */
    bool hasRollSeries() const noexcept { return preRollValues.has_value(); }

    /** ORIGINAL and BACK TO RANDOM: while a series runs, swaps between the sound from before its
        first roll and the roll (with the edits made on it since), as one undo step "ORIGINAL"
        or "BACK TO RANDOM" that also brings the rack and the preset name. Nothing without a
        series. */
    void flipOriginal();

    /** Sends the ticked `parts` back to their start as one undo step "RESET  " + the parts
        that had something to reset: the rows of each part (HOLD, MIX LOCK, the ferry rows and
        TEMPO never), with LAYERS the whole layer section and the default rack, with RACK the
        patch of the wind `page` shows (all four from THE TORVELLA's page, -1) and its morph
        targets, with MORPH only those targets, with SHORES the eight stored shores. No step
        when nothing differs. Returns the line to show: "NOTHING TICKED", "NOTHING TO RESET",
        or "RESET  " + the parts + "  (UNDO takes it back)". */
    juce::String applyReset (const juce::StringArray& parts, int page);

    //==============================================================================
    // Shores: message thread.

    using ShoreSlots = std::array<std::optional<Shore>, numShores>;

    /** Makes `shores` a copy of `slots` and hands B to H to the audio thread as normalised
        values (a stored shore offered, an empty one withdrawn; each raises the ferry's version
        by one). Slot 0 is copied but never handed over: A is always the knobs. No undo step:
        the undo steps and the state load call it. */
    void putShores (const ShoreSlots& slots);

    /** Replaces the shore slots with `slots` as one undo step named after `label`; undo and
        redo put back the whole set of slots, names included. */
    void changeShores (const ShoreSlots& slots, const juce::String& label);

    /** Replaces the shore slots with `slots` as one action of the open undo transaction. */
    void addShoresStep (const ShoreSlots& slots);

    //==============================================================================
    // The crossfade of the main voice: audio thread, called by the block road.

    /** Before the ferry's step: whether the second engine plays on into a block of
        `numChannels` by `numSamples` from the last, and its share at the block's first sample. */
    vuro::balunda::Fade crossfadeGoingOn (int numChannels, int numSamples) const noexcept;

    /** After the ferry's step: whether the second engine plays this block of `numChannels`
        by `numSamples`. It plays while the ferry is on and the block fits `fadeBuffer`;
        otherwise it stops, its share 0, and is started afresh by the next block it plays.
        A start carries the main engine's notes over, and its first block has no ramp. */
    bool beginCrossfade (const vuro::balunda::Step& step, int numChannels, int numSamples);

    /** After the main engine has rendered the sub-block starting at `offset` into `out`: the
        second engine renders the same sub-block from `fadeValues`, with the same MIDI
        (`fadeMidi`), transport and winds, and is crossed into `out` by its share, ramped
        across the block of `blockLength` samples. */
    void crossSubBlock (juce::AudioBuffer<float>& out, int offset, int blockLength, const vuro::torvella::Transport& transport);

    /** The end of a block the second engine played: its share now starts the next ramp. */
    void endCrossfade() noexcept;

    //==============================================================================
    // Members, in the order they are built.

    /** Makes the editor that `createEditor` returns: the application sets it before the shell
        asks (the processor knows no interface library). Without it there is no editor. */
    std::function<juce::AudioProcessorEditor* (VuroTorvellaProcessor&)> makeEditor;

    // Hooks the editor installs and clears; called only when set, never from the audio thread.
    std::function<void (int)> onShowLane;
    std::function<void()> onRackChanged;
    std::function<void (const juce::String&)> onNotice;

    /** Says `text` on the editor's status line through `onNotice`; while no editor listens (at
        start-up, before the window opens) the texts wait, oldest first, for the next editor to
        take them one at a time (at most kWaitingNotices, the latest kept). Message thread;
        said from any other thread, the text is dropped. */
    void tell (const juce::String& text);

    /** Like tell, but waits its turn even while an editor listens: the editor shows it once the
        line it shows has had its time, so a start-up notice never hides another (the editor's
        own file set aside, then the window's). */
    void tellInTurn (const juce::String& text);

    /** The oldest text told while no editor listened, taken once (empty when there is none). */
    juce::String takeWaitingNotice();

    static constexpr size_t kWaitingNotices = 4;

    /** The undo history's limit. JUCE drops the oldest whole steps while the history holds more
        than `undoUnits` units and more than `undoMinimumSteps` steps, so after every step it
        holds at most `undoUnits` units, or else only its newest `undoMinimumSteps` steps. Those
        are bounded too: a step holds at most one record per parameter (the parameter history
        keeps each parameter's first and latest value in the open step, 32 units), beside the
        few records of the step's own (rack, variations, held sound, shores: 10 units each; the
        pad's settings when a template is applied). At most, then, 50 steps of 619 parameters:
        about a million units, under 2 MB. The figure a long session shows follows what its
        newest 50 steps moved: it grows as more rows move between two steps, not with time. */
    static constexpr int undoUnits = 30000;
    static constexpr int undoMinimumSteps = 50;

    juce::UndoManager undoManager { undoUnits, undoMinimumSteps };
    juce::AudioProcessorValueTreeState apvts;                // keeps no undo records itself:
    vuro::ParameterHistory parameterHistory { apvts, undoManager };   // they are kept here

    std::array<juce::RangedAudioParameter*, numParams> params {};
    std::array<std::atomic<float>*, numParams> raw {};
    vuro::ParameterChanges rowChanges;                       // which main rows moved since the audio thread read them
    vuro::torvella::ParamSet knobValues {};                  // audio: every main row as last read
    vuro::torvella::ParamSet blockValues {};                 // audio
    bool blockValuesMoved = true;                            // audio: the last block's LFOs or ferry moved `blockValues` off `knobValues`
    std::uint64_t blockValuesStamp = 1;                      // audio: moves on whenever `blockValues` may have changed
    bool shownStale = true;                                  // audio: `shownValues` do not yet show the values the road holds
    std::array<std::atomic<float>, numParams> shownValues {};
    std::array<std::atomic<float>, 4> lfoValues {};
    std::atomic<juce::uint32> shownAtMs { 0 };

    /** The values the last audio block used are shown while that block ended at most this long ago;
        after that the interface shows the parameters' own values. */
    static constexpr juce::uint32 shownFreshForMs = 399;

    /** True while values stamped at `stampMs` may be shown at `nowMs` (the 32-bit millisecond
        counter, wrapping: a stamp from the future is 2^32 - 1 ms old). */
    static constexpr bool shownFreshAt (juce::uint32 nowMs, juce::uint32 stampMs) noexcept
    {
        return (juce::uint32) (nowMs - stampMs) <= shownFreshForMs;
    }

    /** Whether the shown values are fresh now. */
    bool shownIsFresh() const noexcept
    {
        return shownFreshAt (juce::Time::getMillisecondCounter(), shownAtMs.load (std::memory_order_relaxed));
    }

    /** Main row `row`'s value to show (clamped to a row): what the last block heard while
        `fresh`, the parameter's own value otherwise. */
    float shownOrOwn (int row, bool fresh) const noexcept
    {
        const auto r = (size_t) juce::jlimit (0, numParams - 1, row);
        return fresh ? shownValues[r].load (std::memory_order_relaxed) : raw[r]->load (std::memory_order_relaxed);
    }
    double beatPosition = 0.0;                               // audio

    vuro::torvella::Engine engine;
    vuro::tolvane::Engine layers;
    vuro::tolvane::ParamSet layerValues {};                  // audio
    vuro::tolvane::ParamSet baseLayerValues {};              // audio: the block's layer values before the wind deltas
    bool layerValuesMoved = true;                            // audio: `layerValues` may differ from `baseLayerValues`
    juce::AudioBuffer<float> windBuffer;                     // audio
    vuro::midi::SubBlockMidi windMidi;                       // audio: the winds' MIDI of a sub-block
    std::vector<int> windDestRows;

    vuro::tolvane::Rack rack = vuro::tolvane::makeDefaultRack();
    std::vector<std::unique_ptr<vuro::tolvane::CompiledRack>> compiled;
    vuro::SampleCache samples;
    int focusLayer = 0;
    int shownPage = -1;
    std::array<std::optional<Variation>, numVariations> variations;
    int currentVariation = 0;

    vuro::torvella::Engine fadeEngine;
    juce::AudioBuffer<float> fadeBuffer;                     // audio
    Values fadeValues {};                                    // audio
    Values ferryAlt {};                                      // audio
    bool fadeSynced = false;                                 // audio
    float fadeMix = 0.0f;                                    // audio
    vuro::midi::SubBlockMidi fadeMidi;                       // audio: THE TORVELLA's, for both its engines
    float fadeShare = 0.0f;                                  // audio: the second engine's share at this block's end
    double sampleRate = 48000.0;

    int recLane = -1;
    int recParam = -1;
    int recLastStep = -1;
    float recStartKnob = 0.0f;

    vuro::balunda::Ferry ferry;
    std::array<std::optional<Shore>, numShores> shores;
    Values knobsNorm {};                                     // audio
    Values ferryMain {};                                     // audio
    vuro::balunda::BlockGlide ferryGlide;                    // audio

    Held held;
    std::optional<Values> preRollValues;
    std::optional<Held> preRollHeld;
    std::optional<vuro::tolvane::Rack> preRollRack;
    vuro::tolvane::Rack rollRack;
    Values rollValues {};
    Held rollHeld;
    bool showingPreRoll = false;
    juce::Random random;

    std::unique_ptr<vuro::MidiMap> midiMap;
    std::atomic<int> midiChannel { 0 };
    std::atomic<int> midiOutChannel { 1 };
    std::atomic<bool> midiProgramChange { true };
    std::atomic<bool> midiThru { false };

    std::unique_ptr<vuro::pad::Engine> pad;
    bool rollRequested = false;

    /** The plain value main row `index` stands at, from its parameter's 0..1 value. */
    float plainValue (int index) const;

private:
    std::deque<juce::String> waitingNotices;

    /** The last state block that was within `maxStateBytes`, written or taken: handed out again
        when the state of the moment is too large to be read back. */
    juce::MemoryBlock lastFittingState;

    /** Writes the parameter changes still pending into the tree, so into the transaction they
        belong to, then opens a new transaction named `name`. */
    void beginNamedStep (const juce::String& name);

    /** One step of the history back or forward, the pending changes flushed first. */
    bool historyStep (bool back);

    /** Overwrites, in `values`, the rows a preset never takes from the sound being played:
        HOLD, MIX LOCK, TEMPO; SPREAD, WIDTH and OUT while MIX LOCK is on; the ferry's rows
        when `keepFerry`. */
    void keepPlayingRows (Values& values, bool keepFerry) const;

    /** The sample paths named by the racks the processor holds: the current rack, the
        variations' and the RANDOM dock's. */
    std::set<juce::String> namedSamples() const;

    /** The sample paths `r`'s winds name. */
    static std::set<juce::String> samplesOf (const vuro::tolvane::Rack& r);

    /** The current rack := `newRack`, its spent patches renumbered (renumberSpentPatches);
        publish; then the editor's hook when installed. */
    void replaceRack (const vuro::tolvane::Rack& newRack);

    /** Whether a block of `numChannels` by `numSamples` fits `fadeBuffer`. */
    bool fitsCrossfade (int numChannels, int numSamples) const noexcept;

    /** After a new sound: the RANDOM dock's way back no longer leads to the sound it rolled
        from. */
    void forgetPreRoll() noexcept
    {
        preRollValues.reset();
        showingPreRoll = false;
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuroTorvellaProcessor)
};
