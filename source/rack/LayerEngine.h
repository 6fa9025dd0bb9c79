#pragma once

#include "params/LayerParams.h"
#include "rack/CompiledRack.h"
#include "rackmodel/RackModel.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <limits>
#include <atomic>
#include <memory>
#include <cstdint>
#include <vector>

// The layer engine: one pool of 64 voices shared by the four winds, the notes and
// arpeggiators that start and stop them, and the module interpreter that makes each voice's
// sound from its wind's compiled patch. Everything here runs on the audio thread, works on
// fixed-size storage and allocates nothing once prepared.
namespace vuro::tolvane
{

inline constexpr int kNumVoices = 64;
inline constexpr int kMaxUnison = 4;
inline constexpr int kMaxHeldNotes = 32;
inline constexpr int kMaxArpNotes = 32;
inline constexpr int kNumArpRates = 6;
inline constexpr int kDelayLines = kNumDelaySlots;   // a line for each slot the compile step hands out
inline constexpr int kDelayLength = 4096;
inline constexpr int kSliceLength = 16;
inline constexpr int kRunLength = kSliceLength;   // samples the interpreter takes a module through at once
inline constexpr int kScopeLength = 4096;
inline constexpr int kMaxLanes = 4;   // voices of one wind the interpreter takes through a run together
inline constexpr int kDisplayScopeLength = 1024;
inline constexpr int kMaxGlidedValues = 4;   // module levels set by front rows that glide, per wind

enum VoiceMode : int
{
    voicePoly = 0,
    voiceMono = 1,
    voiceLegato = 2
};

/** What a MORPH group's source row (194..201) chooses. */
enum MorphSource : int
{
    morphWheel = 0,
    morphVelocity = 1,
    morphPressure = 2,
    morphExpression = 3,
    morphMacro1 = 4,
    morphMacro2 = 5,
    morphKey = 6,
    morphSustain = 7
};

enum ArpMode : int
{
    arpUp = 0,
    arpDown = 1,
    arpUpDown = 2,
    arpRandom = 3,
    arpAsPlayed = 4
};

/** The step of ARP RATE `rate` (clamped to 0..5) in beats: 1/4, 1/8, 1/8T, 1/16, 1/16T, 1/32. */
constexpr double getArpRateBeats (int rate) noexcept
{
    constexpr double beats[kNumArpRates] = { 1.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125 };
    return beats[rate < 0 ? 0 : (rate > kNumArpRates - 1 ? kNumArpRates - 1 : rate)];
}

/** The layer engine's view of the host's transport for one sub-block. */
struct Transport
{
    bool playing = false;
    bool positionValid = false;
    double bpm = 120.0;   // 1 or less means 120
    double ppq = 0.0;     // song position in quarter notes at the sub-block's start
};

/** The module interpreter's working space for one run of one voice: each module's outputs
    sample by sample, the voice pitch and the input sums of the module being run. Ahead of each
    output's samples sits the value of the sample before the run, which a cable closing a
    feedback loop reads. */
struct RunBuffers
{
    static constexpr int lead = 4;   // the run starts here (16-byte aligned); lead - 1 is the sample before
    static constexpr int stride = lead + kRunLength;

    alignas (16) float outputs[kMaxModules][kMaxPorts][stride] {};
    alignas (16) float sums[kMaxPorts][kRunLength] {};
    alignas (16) float pitch[kRunLength] {};
    std::uint8_t held[kMaxModules] {};   // per module, its outputs (a bit each) that hold one value over the run
    std::uint8_t zero[kMaxModules] {};   // and those of them that hold exactly 0
    LayerPlan plan;   // the plan of a layer that was not compiled (and so has none)
};

/** The interpreter's working space for a group of voices of one wind kept side by side from
    module to module: each module's outputs, the input sums of the module being run and the
    voice pitch, a row per sample with lane l for voice l; each voice's held and zero outputs
    per module; and each voice's own copies of one module's inputs and outputs, for a module
    that takes the run voice by voice. */
struct LaneBuffers
{
    alignas (16) float outputs[kMaxModules][kMaxPorts][kRunLength][kMaxLanes] {};
    alignas (16) float sums[kMaxPorts][kRunLength][kMaxLanes] {};
    alignas (16) float pitch[kRunLength][kMaxLanes] {};
    alignas (16) float voiceIn[kMaxLanes][kMaxPorts][kRunLength] {};
    alignas (16) float voiceOut[kMaxLanes][kMaxPorts][kRunLength] {};
    std::uint8_t held[kMaxModules][kMaxPorts] {};   // per module and output, the voices (a bit each) where it held one value
    std::uint8_t zero[kMaxModules][kMaxPorts] {};   // and those where that value was exactly 0
};

struct LaneBindings;

class Engine
{
public:
    /** The running state of one compiled module in one voice. What each field holds depends
        on the module's type; a new voice starts with all of it zero. */
    struct ModState
    {
        float out[kMaxPorts] {};        // outputs, read by the modules it feeds
        float s[12] {};                 // memories: levels, filter states, held values, sub-phases
        float c[12] {};                 // coefficients and caches
        double phase[3] {};             // oscillator and LFO phases, sample read positions
        int stage = 0;                  // envelope stage, step index, gate count, sample ended
        int tick = 0;                   // countdown to the next coefficient update
        bool high = false;              // last level of the gate or trigger input
        bool high2 = false;             // a second edge flag, or SAMPLE's started flag
    };

    struct Voice
    {
        bool active = false;            // sounding and rendered
        bool gate = false;              // the key or arpeggiator step that started it is held
        bool fresh = false;             // started anew (or given a new patch) and not yet rendered
        int layer = 0;
        int note = 60;
        int unisonIndex = 0;
        int unisonCount = 1;
        float velocity = 0.0f;
        // The current pitch as a note number. Held in double: a slow glide moves it by less
        // than a single-precision step near its target and would stop short of the note.
        double glidePitch = 60.0;
        float glideCoef = 1.0f;         // per-sample glide step factor
        float random = 0.0f;            // uniform 0..1, drawn at every start
        float panOffset = 0.0f;         // unison spread: 0.8 · s · UNISON DETUNE
        float detune = 0.0f;            // unison spread in semitones: 0.5 · s · UNISON DETUNE
        float fade = 1.0f;              // gain of the 20 ms fade of a killed voice
        // The equal-power shares of each side for the pan they were worked out from (NaN for
        // none yet), kept from render to render: a pan that holds needs no square roots.
        float sharedPan = std::numeric_limits<float>::quiet_NaN();
        float leftShare = 0.0f, rightShare = 0.0f;
        bool killed = false;
        int silentSamples = 0;          // released samples below the silence threshold
        std::int64_t startOrder = 0;    // the engine's start counter at the last start
        double startBeat = 0.0;         // song position at the last start
        std::array<ModState, kMaxModules> mods {};
        float moduleValues[kMaxModules][kMaxModuleParams] {};
        // The stamp of the wind's module values (LayerState::valuesStamp) that moduleValues
        // holds unmorphed, so that they need no copy while the wind's stay put; 0 for none.
        std::uint64_t valuesStamp = 0;
        std::uint64_t refreshedFor = 0;   // the valuesStamp its coefficients were worked out for, 0 none
        std::array<std::vector<float>, kDelayLines> delay;
        int delayWrite[kDelayLines] {};
        juce::Random rng;
        double coefficientRate = 0.0;   // the rate the modules' cached coefficients were made for
    };

    struct LayerState
    {
        int heldNotes[kMaxHeldNotes] {};   // mono modes' held keys, oldest first
        int heldCount = 0;
        float lastNote = 60.0f;            // where a gliding new voice starts from
        int arpNotes[kMaxArpNotes] {};     // in the order they were added
        float arpVelocities[kMaxArpNotes] {};
        int arpCount = 0;
        int arpStep = 0;                   // steps since the arpeggiator started
        int arpNote = -1;                  // the arp note sounding, -1 for none
        double nextStep = 0.0;             // song position of the next step
        double noteOffAt = 0.0;            // song position where the arp note ends
        bool arpRunning = false;
        juce::Random arpRng;
        float base[kMaxModules][kMaxModuleParams] {};   // module values of the current block
        int baseCount = 0;                                 // the modules `base` holds
        std::uint64_t baseRack = 0;                        // the rack they came from (Engine::rackChanges)
        std::uint64_t valuesStamp = 0;                     // new (from valuesStamps) whenever base changes
        float front[kNumFrontAmounts] {};               // front LFO amount per destination
        // LEVEL and PAN glide toward the block's rows sample by sample: `gain` and `pan` are
        // where they stand, `level` and `panTarget` where they go. While either moves in a
        // slice, `gliding` is set and `gains` and `pans` hold their values at each of its
        // samples; otherwise they hold `gain` and `pan` throughout.
        float level = 0.0f;
        float panTarget = 0.0f;
        float gain = 0.0f;
        float pan = 0.0f;
        bool jumps = true;                 // the next slice sets both straight to their targets
        bool gliding = false;
        float gains[kSliceLength] {};
        float pans[kSliceLength] {};
        // The module levels that front rows set (OSC LEVEL, NOISE LEVEL) glide in `base` too,
        // slice by slice: each one's module, parameter and the row's value it goes to.
        struct GlidedValue
        {
            int module = 0, param = 0;
            float target = 0.0f;
        };
        GlidedValue glidedValues[kMaxGlidedValues] {};
        int glidedCount = 0;
        float peak = 0.0f;
        int voiceKey = -1;                 // VOICE × 8 + UNISON of the last block
    };

    /** What the editor shows of the winds, copied under displayLock (see takeDisplay). */
    struct Display
    {
        float scope[kDisplayScopeLength] {};
        int voices[kNumLayers] {};
        int keys[kNumLayers] {};
        float peaks[kNumLayers] {};
        float morph[kNumMorphGroups] {};
        int moduleIds[kNumLayers][kMaxModules] {};
        float moduleLevels[kNumLayers][kMaxModules] {};
        int moduleCounts[kNumLayers] {};
        float peak = 0.0f;
        bool hold = false;
        double bpm = 120.0;
        std::int64_t noteCount = 0;
    };

    Engine();
    ~Engine();

    Engine (const Engine&) = delete;
    Engine& operator= (const Engine&) = delete;

    // Block processing. Called by the processor: prepare and reset never while process runs.

    /** Sizes every buffer, builds what the audio thread reads (wave tables, the built-in
        sample, the catalogue) and resets. The rate is held at 8000 or more. */
    void prepare (double newSampleRate);

    /** Silences every voice and forgets keys, controllers, clock, DC and scope; keeps the
        voice-mode keys, counters, generators, racks and the display. */
    void reset();

    /** Renders the four winds into the buffer's samples (overwriting them): takes a newly
        published rack if its lock is free, then works in slices of 16 samples, applying the
        MIDI due and the arpeggiators at each slice's start. Allocates nothing and never waits.
        `block` must stay valid until the next call. */
    void process (const ParamSet& block, juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                  const Transport& transport);

    /** The editor's look at the display: when displayLock is free, copies the display into
        `into` and asks the next block for a new one; otherwise returns false, `into` kept.
        Never waits. */
    bool takeDisplay (Display& into) noexcept;

    // Notes and voices.

    /** The voice for a new voice of wind `layer`: a free one while the wind is below its
        VOICES × UNISON limit, else the oldest of, in turn, the wind's released voices, the
        wind's voices, any released voice, any voice. Never null. */
    Voice* findFreeVoice (int layer);

    /** Starts `voice`: in place (its modules run on) when it is this wind's and not killed,
        else anew with its module states and delay lines cleared. */
    void startVoice (Voice& voice, int layer, int note, float velocity, int unisonIndex, int unisonCount);

    /** One note-on for one wind, from a key or an arpeggiator step, under its VOICE mode. */
    void layerNoteOn (int layer, int note, float velocity);

    /** One note-off for one wind, from a key or an arpeggiator step. */
    void layerNoteOff (int layer, int note);

    /** The note-off of a key: held back while the pedal or HOLD is down, else taken out of
        every wind's arp list and passed to every wind. */
    void noteOff (int note);

    /** Adds a key's note to the wind's arp list (when not there yet and the list has room)
        and starts the arpeggiator in the current slice if it was idle. */
    void addArpNote (int layer, int note, float velocity);

    /** Steps the wind's arpeggiator at the start of a slice of `numSamples` samples. */
    void runArp (int layer, int numSamples);

    // The module interpreter.

    /** Sets the coefficients of the voice's modules from its current module values. Called
        before each render, after the morphs. */
    void refreshCoefficients (Voice& voice, const CompiledLayer& layer) noexcept;

    /** Renders `numSamples` samples of an active voice and adds them into left and right;
        `beat` is the song position at the first sample. May end the voice or start its fade. */
    void renderVoice (Voice& voice, const CompiledLayer& layer, float* left, float* right, int numSamples,
                      double beat) noexcept;

    /** Renders `count` (up to kMaxLanes) active voices of one wind together, each exactly as
        renderVoice would, voice j adding into left[j] and right[j]: the interpreter takes
        them through each module side by side. */
    void renderVoices (Voice* const* group, int count, const CompiledLayer& layer, float* const* left,
                       float* const* right, int numSamples, double beat) noexcept;

    // Reading the layer block (the block's defaults while none has been given yet).

    /** Row `row` (0..47) of wind `layer` (clamped to 0..3). */
    float windRow (int layer, int row) const noexcept
    {
        return blockRow (kRowsPerWind * std::clamp (layer, 0, kNumLayers - 1) + std::clamp (row, 0, kRowsPerWind - 1));
    }

    /** Row `index` (clamped to 0..226) of the layer block. Inline: voices read rows at every
        render. */
    float blockRow (int index) const noexcept
    {
        const int row = std::clamp (index, 0, kNumParams - 1);
        return params != nullptr ? (*params)[(size_t) row] : defaultRow (row);
    }

    /** Row `row` (0..226) of the defaults, read while no block has been given yet. */
    static float defaultRow (int row) noexcept;

    bool holdDown() const noexcept { return blockRow (rowHold) >= 0.5f; }

    /** The value of the source that MORPH group `group` (clamped to 0..7) follows, for
        `voice`; without a voice (null) VELOCITY and KEY give 0. */
    float morphSource (int group, const Voice* voice) const noexcept;

    // State, in declaration order.
    double sampleRate = 48000.0;

    std::array<Voice, kNumVoices> voices;
    std::int64_t startCounter = 0;
    std::uint64_t valuesStamps = 0;   // the last stamp handed to a wind's module values
    std::uint64_t rackChanges = 0;    // counts the racks taken
    std::array<LayerState, kNumLayers> layers;
    std::array<bool, 128> keyDown {};
    std::array<bool, 128> sustained {};
    bool pedal = false;

    bool holdSeen = false;
    float bend = 0.0f;
    float wheel = 0.0f;
    float pressure = 0.0f;
    float expression = 1.0f;
    std::atomic<std::int64_t> noteOnCount { 0 };
    const ParamSet* params = nullptr;
    double beat = 0.0;
    double sliceBeat = 0.0;
    double beatsPerSample = 0.0;
    double seconds = 0.0;
    juce::SpinLock rackLock;
    const CompiledRack* pendingRack = nullptr;
    const CompiledRack* liveRack = nullptr;
    std::vector<float> mixL, mixR;
    float dcInL = 0.0f, dcInR = 0.0f, dcOutL = 0.0f, dcOutR = 0.0f;
    juce::SpinLock displayLock;
    // Set by whoever copies the display, cleared by the block that makes a new one: a display
    // nobody has taken yet is not made again, so a window that looks every tick sees the
    // figures of the first block after its last look, and a closed one costs nothing.
    std::atomic<bool> displayWanted { true };
    std::array<float, kScopeLength> scope {};
    int scopeWrite = 0;
    float scopePeak = 0.0f;
    Display display;

    // Per module type, the runs a group of voices took through its side-by-side form (rather
    // than each voice alone): lets a test see that a form it means to check is taken.
    std::array<std::uint64_t, kNumModuleTypes> laneRuns {};

    // The runs a group of voices took side by side from module to module (the rest run the
    // group's voices through each module one view at a time).
    std::uint64_t sideBySideRuns = 0;

    // The times a group's side-by-side views were bound to its voices and plan (the other runs
    // found theirs bound): lets a test see that a run keeps what stands.
    std::uint64_t laneBinds = 0;

    // The runs whose voices went into their mix side by side, straight from OUT's rows.
    std::uint64_t mixesTogether = 0;

    // Resting at silence: work whose inputs are bit for bit those of the last time it was done
    // is not done again, and an output stage with nothing in it and nothing left in its
    // memories writes zeros. Each shortcut leaves exactly what the work would have; with
    // `resting` off every block and slice does all of it (tests compare the two).
    bool resting = true;

    /** Whether the last call of process wrote nothing but +0 (every slice's output stage
        rested), so that whoever reads the buffer need not look. */
    bool wroteSilence = false;

    /** How often each shortcut was taken: lets a test see that the rest it checks happened. */
    struct RestCounts
    {
        std::uint64_t windsKept = 0;        // blocks that kept the winds' worked-out settings
        std::uint64_t scansSkipped = 0;     // slices that looked at no voice
        std::uint64_t outputsRested = 0;    // slices whose output stage wrote zeros
        std::uint64_t displaysKept = 0;     // blocks whose display was already what they would show
        std::uint64_t arpsSkipped = 0;      // arpeggiators with nothing to do, not looked at
    } rested;

private:
    /** What the display shows while no voice sounds, apart from the module list (the rack's)
        and the scope: laid out without padding, so that two compare with memcmp. */
    struct DisplayInputs
    {
        std::uint64_t blockChanges = 0;
        std::uint64_t rackChanges = 0;
        std::int64_t noteCount = 0;
        double bpm = 0.0;
        float wheel = 0.0f, pressure = 0.0f, expression = 0.0f, scopePeak = 0.0f;
        float peaks[kNumLayers] {};
        int keys[kNumLayers] {};
        int pedal = 0, hold = 0;
    };

    ParamSet preparedBlock {};          // the layer block the winds' settings were last worked out from
    std::uint64_t preparedRack = 0;     // and rackChanges then
    bool windsPrepared = false;         // whether those two hold anything yet
    bool windsGlide = true;             // a wind's LEVEL, PAN or module level may still be moving
    std::uint64_t blockChanges = 0;     // counts the blocks whose settings were worked out anew
    bool anySounding = false;           // a voice was active at the end of the last look at them
    int soundingAtLook = kNumVoices;    // how many were (all of them, until a look counts them)
    std::int64_t lookedAtStarts = 0;    // startCounter at that look
    int renderedVoices[kNumVoices] {};  // the voices the last renderGroups took, by index
    int renderedCount = 0;
    int scopeQuiet = 0;                 // the zeros last written to the scope in a row, up to kScopeLength
    DisplayInputs shownInputs;          // what the display was last made from
    bool shownAtRest = false;           // and it was made with no voice and a silent scope

    /** Whether no voice can be sounding: none was at the last look and none started since. */
    bool noVoiceSounds() const noexcept { return ! anySounding && lookedAtStarts == startCounter; }

    /** Looks at the voices after renderGroups: notes how many are active (only those it
        rendered can be), and the start counter then. */
    void lookAtVoices() noexcept;

    /** Whether runArp would find nothing to do for `state`: no list, no note, not running. */
    static bool arpIdle (const LayerState& state) noexcept
    {
        return state.arpCount == 0 && state.arpNote < 0 && ! state.arpRunning;
    }

    /** The value of MORPH source `source` (see MorphSource) for `voice`, null for none. */
    float sourceValue (int source, const Voice* voice) const noexcept;

    /** Whether the output stage, given a silent mix, would write zeros and stay as it is: its
        DC blockers and the scope's peak have come down to 0. */
    bool outputAtRest() const noexcept
    {
        return dcInL == 0.0f && dcInR == 0.0f && dcOutL == 0.0f && dcOutR == 0.0f && scopePeak == 0.0f;
    }

    /** What renderOutput writes for a silent mix while outputAtRest(): zeros, to the buffer and
        to the scope (unless it holds nothing else), the memories left at 0. */
    void restOutput (juce::AudioBuffer<float>& buffer, int offset, int numSamples) noexcept;

    int voiceModeOf (int layer) const noexcept;
    int unisonOf (int layer) const noexcept;
    bool glides (int layer) const noexcept;
    void releaseWind (int layer) noexcept;

    // Block processing.
    void takePendingRack() noexcept;
    void prepareWinds() noexcept;
    /** Moves each wind's LEVEL and PAN on by the `numSamples` samples of a slice. */
    void glideWinds (int numSamples) noexcept;
    void releaseSustained();
    void allNotesOff() noexcept;
    void handleMidi (const juce::uint8* data, int numBytes);
    void keyOn (int note, float velocity);
    void controlChange (int controller, int value);
    /** Each voice of a group of one wind takes the wind's module values (morphed for the
        voice), its glide and the coefficients that go with them. */
    void prepareVoices (Voice* const* group, int voiceCount, const CompiledLayer& layer) noexcept;
    void renderOutput (juce::AudioBuffer<float>& buffer, int offset, int numSamples) noexcept;
    /** renderOutput's work where every sample of the slice (at most kSliceLength) comes out of
        the DC blockers finite, which is then done: false, with nothing changed, otherwise. */
    bool outputOfFinite (float* left, float* right, int numSamples) noexcept;
    template <typename Count>
    bool outputOfFiniteFor (float* left, float* right, Count numSamples) noexcept;
    void renderGroups (const CompiledRack& rack, int numSamples) noexcept;
    void publishDisplay (bool hold, double bpm) noexcept;
    void readMorphSources() noexcept;

    std::array<RunBuffers, kMaxLanes> laneBuffers;   // one per voice of a group
    LaneBuffers sideBySideBuffers;                   // a group's voices side by side
    std::unique_ptr<LaneBindings> laneBindings;      // and its views bound from run to run

    // Each rendered voice's samples of the slice, added into the mix in voice order.
    alignas (16) float voiceLeft[kNumVoices][kSliceLength] {};
    alignas (16) float voiceRight[kNumVoices][kSliceLength] {};

    // The MORPH groups' sources as this slice reads them: per group the source chosen and,
    // for the sources every voice shares, the value.
    struct
    {
        int source[kNumMorphGroups] {};
        float value[kNumMorphGroups] {};
    } sliceMorph;
};
} // namespace vuro::tolvane
