#pragma once

#include "engine/FilterSetup.h"
#include "engine/HalfBand.h"
#include "engine/SpaceReverb.h"
#include "engine/TapeEcho.h"
#include "params/Destinations.h"
#include "params/Modulation.h"
#include "params/ParamSpec.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace vuro::torvella
{
/** The song position and tempo the processor hands to every `Engine::process` call. */
struct Transport
{
    bool playing = false;
    bool positionValid = false;   // `ppq` holds a real song position
    double bpm = 120.0;           // 1 or less means 120
    double ppq = 0.0;             // quarter notes at the start of the block
    int beatsPerBar = 4;          // values below 1 count as 1
};

/** What the editor draws of the engine, copied by `Engine::copyView` without a lock. */
struct View
{
    float scope[1024] {};          // from a rising zero crossing
    int step[4] {};                // each lane's position
    int length[4] {};              // each lane's LENGTH as last processed
    float mutation[4][32] {};      // each lane's MUTATE offsets
    float value[4] {};             // each lane's raw output
    float flash[4] {};             // each lane's strike flash
    float scopePeak = 0.0f;
    float glow = 0.0f;
    float level = 0.0f;
    int activeVoices = 0;          // voices rendered in the latest slice
    int gatedVoices = 0;           // voices sounding with their key (or the hold) down
    bool clockRunning = false;
    bool hold = false;
    std::uint64_t noteOnCount = 0;
};

/** THE TORVELLA's synthesis engine: 32 voices, the keyboard, the four lanes, the voices'
    internal-rate buffers with their decimators, the effect chain with its own ECHO and SPACE,
    a scope ring and the lane-recording queue.

    Everything runs on the audio thread except `prepare` (message thread, no block running),
    `copyView`, `readRecorded` and the recording switches `recLane` / `recFirstNote`. Nothing
    allocates after `prepare`. The data are public: the processor reads and writes some of them
    directly (wind inputs, row deltas, the clock, the keyboard when it seeds its crossfade
    engine). */
struct KeptSharedCall;   // engine/VoiceCall.h
struct VoiceCall;        // engine/VoiceCall.h

class Engine
{
public:
    using HalfBand = vuro::torvella::HalfBand;

    static constexpr int numVoices = 32;
    static constexpr int numLanes = 4;
    static constexpr int numSteps = 32;
    static constexpr int maxHeld = 32;
    static constexpr int scopeSize = 4096;
    static constexpr int sliceLength = 16;     // host samples per slice
    static constexpr int recQueueSize = 64;
    static constexpr std::int64_t noCounter = std::numeric_limits<std::int64_t>::min();

    /** Envelope stages. */
    enum Stage : int
    {
        idle = 0,
        attack = 1,
        decay = 2,
        sustainStage = 3,
        release = 4
    };

    /** VOICES, by value of row 347. */
    enum VoiceMode : int
    {
        mono = 0,
        legato = 1,
        poly2 = 2,
        poly4 = 3,
        poly8 = 4,
        poly16 = 5,
        poly32 = 6,
        unisonMode = 7
    };

    struct Voice
    {
        bool active = false;
        bool gate = false;
        int note = 60;
        int group = 0;         // POLY: the group; MONO, LEGATO, UNISON: 0
        int index = 0;         // place inside the group
        int groupSize = 1;
        float velocity = 0.8f;
        float pitch = 60.0f;   // semitones; glides toward `note`
        std::uint64_t age = 0; // `startCounter` when the voice last took a note
        double phase[4] {};    // OSC 1, OSC 2, WAVE 3, WAVE 4, in cycles
        float drift[4] {};
        float driftTarget[4] {};
        int driftCounter = 0;
        float slopPitch = 0.0f, slopCutoff = 0.0f;   // −1..1, drawn at each start
        int env1Stage = idle;
        float env1Level = 0.0f;
        int env2Stage = idle;
        float env2Level = 0.0f;
        int env3Stage = idle;
        float env3Level = 0.0f;
        float ladderL[4] {}, ladderSatL[4] {}, svfL[2] {};
        float ladderR[4] {}, ladderSatR[4] {}, svfR[2] {};
        std::vector<float> combL, combR;
        int combWrite = 0;
        float combDampL = 0.0f, combDampR = 0.0f;
        float noiseState = 0.0f;
        juce::Random rng;

        /** The filter's cutoffs and coefficients last worked out for this voice, with what
            they came from (each a pure function of it): a held note whose ENV 1 has settled
            works out no logarithm or exponential. */
        struct FilterMemo
        {
            bool valid = false;
            float cutoff = 0.0f, log2Cutoff = 0.0f;
            float octaves = 0.0f, halfSplit = 0.0f;
            double rate = 0.0;
            bool fourPole = false;
            float cutoffs[2] {}, g[2] {};
        };
        FilterMemo filterMemo;

        /** Where the voice's filter stood at the end of its last call: its coefficients and
            output scale, from which a glide to new filter settings starts. */
        struct FilterHeard
        {
            bool valid = false;    // nothing heard since the voice started
            bool fourPole = false;
            float g[2] {}, feedback[2] {};
            float damping = 2.0f, drive = 0.0f;
            float outputScale = 0.0f;
        };
        FilterHeard filterHeard;

        /** What the voice's last call worked out that is a pure function of a few of its
            inputs, with those inputs: a call whose inputs are bit for bit the same takes it as
            it stands. Each is worked out anew whenever one input differs. */
        struct KeptCall
        {
            // OSC 1 and OSC 2: the increments and frequencies of their pitches (semitones).
            float pitch[2] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() };
            double incrementRate = 0.0;
            double increment[2] {};
            float hz[2] {};

            // The pan: both sides' factors of a position.
            float position = std::numeric_limits<float>::quiet_NaN();
            float leftFactor = 0.0f, rightFactor = 0.0f;

            // The filter and comb settings (before a glide) and what they came from: the
            // shared part by its generation (0: none kept) and the voice's own inputs.
            std::uint64_t sharedGeneration = 0;
            int note = 0, combLength = 0;
            float basePitch = 0.0f, env1Level = 0.0f, velocityScale = 0.0f, slopCutoff = 0.0f;
            double filterRate = 0.0;
            FilterSetup filter;
        };
        KeptCall kept;
    };

    struct Lane
    {
        std::int64_t lastCounter = noCounter;   // step counter now playing; `noCounter` = none
        int pos = 0;
        int prevPos = -1;
        float value = 0.0f;
        float slideFrom = 0.0f, slideTo = 0.0f;
        bool slide = false;
        int strikes = 1;
        int strikeIndex = 0;
        float out = 0.0f;       // raw output 0..1
        float smooth = 0.0f;    // smoothed output: what modulates
        float flash = 0.0f;
        float mutation[numSteps] {};
        juce::Random rng;
        std::int64_t mutateEpoch = 0;

        // The latest slice left the lane where another slice at the same step counter moves
        // nothing but the flash: no strikes to come, no slide, and the output where its glide
        // (or jump, as `stillJumps` says) stays.
        bool still = false;
        bool stillJumps = false;
    };

    /** One key recorded into a lane: the lane, the step it landed on and the step value that
        plays its pitch back. */
    struct RecEvent
    {
        int lane = 0;
        int step = 0;
        float value = 0.0f;
    };

    Engine();
    ~Engine();

    Engine (const Engine&) = delete;
    Engine& operator= (const Engine&) = delete;

    /** Sizes every buffer for this host rate (at least 8000 Hz) and largest block (at least
        16), builds the wave tables, prepares ECHO and SPACE, then `reset`s. Message thread,
        never while a block runs. */
    void prepare (double newSampleRate, int newMaxBlock);

    /** Silences the engine: voices, keyboard stack, lane steps, clock, filter and effect
        memories, scope. Keeps the controllers, the mode caches, the counters and the recording
        members. */
    void reset();

    /** True once `prepare` has sized the buffers; before that `process` only outputs silence. */
    bool isPrepared() const noexcept { return ! mixL.empty(); }

    /** Renders one block into `buffer` (overwritten) from the block's parameter set, MIDI and
        transport. Audio thread. */
    void process (const ParamSet& values, juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                  const Transport& transport);

    /** Fills the editor's snapshot. Message thread, no lock: a snapshot may mix two slices. */
    void copyView (View& view) const;

    //==============================================================================
    // Keys and voices

    /** A key goes down (note clamped to 0..127, velocity to 0..1; 0 or less is a key-up). */
    void noteOn (int note, float velocity);

    /** A key comes up (note clamped to 0..127). */
    void noteOff (int note);

    /** Moves the group-0 voices of MONO, LEGATO and UNISON to `note`; without `retrigger`
        LEGATO leaves their envelopes undisturbed. */
    void monoTo (int note, float velocity, bool retrigger);

    /** Starts a voice on a note, or strikes it again if it already sounds. */
    void startVoice (Voice& voice, int note, float velocity, int group, int index, int groupSize, bool glide);

    /** Gate off; every envelope that is not idle goes to its release. */
    static void releaseVoice (Voice& voice) noexcept;

    /** Envelopes back to attack; ENV 1 and ENV 3 from 0, ENV 2 from where it stands. */
    static void restrikeVoice (Voice& voice) noexcept;

    /** A lane's strike: re-strikes every voice that is sounding with its key down. */
    void strikeGatedVoices() noexcept;

    /** Renders `n` samples of one voice at the internal rate (twice the slice's host samples)
        and adds them into `mixL` and `mixR`: oscillators, noise, envelopes, comb and filters,
        amplifier and pan, all set from `values` once per call. `pitchOffsets` are four
        semitone offsets of OSC 1, OSC 2, WAVE 3 and WAVE 4, `gain` scales the amplitude and
        `pan` moves the voice's pan position. Ends the voice once its key is up and ENV 2 idle. */
    void renderVoice (Voice& voice, const ParamSet& values, const float* pitchOffsets, float gain, float pan,
                      int n) noexcept;

    /** One sample of the analog oscillator at `phase` (cycles) and `increment` (cycles per
        sample): saw, triangle, pulse and saw + pulse as `wave` goes 0..3, PolyBLEP corners. */
    static float analog (double phase, double increment, float wave, float pw) noexcept;

    /** Controller 64. Lifting the pedal (63 or less) with HOLD off lets go of every key that
        is up. */
    void sustainPedal (int value);

    /** Controllers 120 and 123: empties the held stack, marks every key up and releases every
        sounding voice. */
    void allNotesOff() noexcept;

    /** The checks at the start of every block, on the set `params` points to (nothing without
        one): a changed VOICES or UNISON releases everything once; HOLD turning on with nothing
        held plays note 36, turning off (pedal up) lets go of the keys that are up. `process`
        calls it after pointing `params` at the block's set. */
    void blockStartChecks();

    /** Acts on one MIDI message as the engine reads MIDI: note-on and note-off, mod wheel,
        pitch bend, sustain, all notes off; anything else is ignored. */
    void handleMidi (const std::uint8_t* data, int numBytes);

    /** Voice groups of each VOICES mode (clamped to 0..7): 1, 1, 2, 4, 8, 16, 32, 1. */
    static constexpr int voicesFor (int voiceMode) noexcept
    {
        constexpr int groups[8] = { 1, 1, 2, 4, 8, 16, 32, 1 };
        return groups[voiceMode < 0 ? 0 : (voiceMode > 7 ? 7 : voiceMode)];
    }

    /** True for the POLY modes, whose voices are laid out in groups of their own. */
    static constexpr bool isPoly (int voiceMode) noexcept { return voiceMode >= poly2 && voiceMode <= poly32; }

    /** VOICES of a set: row 347 truncated, clamped to 0..7 (NaN reads as MONO). */
    static int readVoiceMode (const ParamSet& values) noexcept;

    /** UNISON of a set: row 348 truncated, clamped to 0..32 (NaN reads as 0). */
    static int readUnison (const ParamSet& values) noexcept;

    /** Where a voice sits in its group's spread, −1..1: 0 for a single voice, otherwise the
        group's voices lie evenly from −1 (index 0) to +1 (the last). */
    static float unisonPosition (int index, int groupSize) noexcept;

    /** The main rows that modulation moves in knob space, in a fixed order: every
        destination row of `kDests` in list order, then TAP 2 and TAP 3 (360, 361), then the
        four lane AMOUNT rows. Computed at compile time. */
    static constexpr int numMovable = 56;
    static const std::array<int, numMovable>& movable() noexcept;

    /** Takes up to `maxEvents` recorded keys from the queue, oldest first; returns how many.
        Message thread (the single reader). */
    int readRecorded (RecEvent* dest, int maxEvents) noexcept;

    //==============================================================================
    // Lanes and the effect chain

    /** The step a lane plays at step counter `counter` (negative counts as 0) over `length`
        steps (at most 32) in DIRECTION `direction` (clamped to 0..4); `lane` (0..3) keeps the
        RANDOM and DRUNK walks of the four lanes apart. Pure. */
    static int lanePosition (int direction, std::int64_t counter, int length, int lane) noexcept;

    /** What the lanes read of a block's values at every slice: read once for all of them. */
    struct LaneSettings
    {
        double cycle[numLanes] {};     // beats of a step (RATE)
        int length[numLanes] {};       // LENGTH, 1..32
        int direction[numLanes] {};    // DIRECTION
        bool jumps[numLanes] {};       // DEST is a pitch: the output lands on each step exactly
        float swing = 0.0f;            // SWING, 0..0.75
        bool seq = false;              // SEQ
        int trig = 0;                  // TRIG
    };
    static LaneSettings readLaneSettings (const ParamSet& values, int beatsPerBar) noexcept;

    /** Moves the four lanes to song position `beat` (in beats): new steps, strikes, outputs,
        with the settings `values` give already read (by `readLaneSettings`). A strike
        re-strikes the held voices when SEQ and TRIG allow it for that lane. */
    void runLanes (const ParamSet& values, const LaneSettings& settings, double beat) noexcept;

    /** The output chain on `n` host-rate samples of `left` and `right`, in place: HIGH PASS,
        HEAT with ESCORIA and BITS, TAPS, the main level, the winds' mix, ECHO, SPACE, WIDTH,
        OUT, a DC blocker and a soft clip. Does nothing before `prepare`. */
    void effects (const ParamSet& values, float* left, float* right, int n, double bpm) noexcept;

    //==============================================================================
    // State, in declaration order.

    double sampleRate = 48000.0;
    double internalRate = 96000.0;     // always twice the host rate: voices render here
    int maxBlock = 512;
    std::array<Voice, numVoices> voices;
    int activeVoices = 0;              // voices rendered in the most recent slice
    std::uint64_t startCounter = 0;    // counts voice starts, re-strikes and legato moves
    std::uint64_t scannedStarts = ~std::uint64_t { 0 };   // `startCounter` when the voices were last looked at
    int held[maxHeld] {};              // held keys of MONO, LEGATO and UNISON, oldest first
    int heldCount = 0;
    bool keyDown[128] {};
    float keyVelocity[128] {};
    bool sustain = false;
    bool holdSeen = false;             // HOLD as the previous block saw it
    float bend = 0.0f;                 // −1 .. 8191/8192
    float wheel = 0.0f;                // 0..1
    int lastVoiceMode = -1, lastUnison = -1;
    std::atomic<std::uint64_t> noteOnCount { 0 };
    const ParamSet* params = nullptr;  // the set of the current block
    float lastNote = 60.0f;            // a gliding voice starts here
    std::array<Lane, numLanes> lanes;
    double freeClock = 0.0;            // the engine's own song position in beats
    double lastBeat = -1.0;
    bool clockRunning = false;
    std::atomic<int> recLane { -1 };       // lane recorded from the keyboard, −1 none
    std::atomic<int> recFirstNote { -1 };  // first recorded key, −1 none yet
    juce::AbstractFifo recFifo { recQueueSize };   // one slot always stays free: 63 can wait
    std::array<RecEvent, recQueueSize> recEvents {};
    std::vector<float> mixL, mixR;     // one slice at the internal rate
    HalfBand halfBandL, halfBandR;
    float highPassL[2] {}, highPassR[2] {};
    float heatToneL[2] {}, heatToneR[2] {};
    float dcInL = 0.0f, dcInR = 0.0f, dcOutL = 0.0f, dcOutR = 0.0f;
    bool chainFault = false;           // a sample came out non-finite: clear the chain's memories
    float escoriaCount = 0.0f, escoriaHeldL = 0.0f, escoriaHeldR = 0.0f;
    std::vector<float> tapsL, tapsR;
    int tapsWrite = 0;
    int tapsQuietWrites = 0;           // the latest writes into the TAPS lines were all +0, so many, up to their length
    float tapDelay[3] {};
    float tapsFeedbackL = 0.0f, tapsFeedbackR = 0.0f;
    float tapLevels[3] {};             // the taps' smoothed levels
    bool tapLevelsJump = true;         // the next slice of TAPS sets them straight to their rows
    vuro::TapeEcho echo;
    vuro::SpaceReverb space;
    std::array<std::vector<float>, 4> scratch;   // mono slice (0, 1); the chain's dry copies (2, 3)
    float scope[scopeSize] {};
    int scopeWrite = 0;
    int scopeQuiet = 0;                // +0 written into the ring in a row, up to its size: then it holds only +0
    float scopePeak = 0.0f;
    float glow = 0.0f;
    int laneLength[numLanes] { 16, 16, 16, 16 };
    bool holdShown = false;
    float levelMeter = 0.0f;
    float heatDrive = 0.0f;
    float outGain = 1.0f;
    float outDecibels = 0.0f;          // the OUT setting that `outTarget` was worked out for,
    float outTarget = 1.0f;            // its gain (the power is paid when OUT moves, not every slice)
    bool outTargetSet = false;
    float levelGain = -1.0f;           // −1: the next block jumps straight to its target
    float width = 1.0f;                // the smoothed WIDTH
    bool widthJumps = true;            // the next block sets `width` straight to its target
    const float* windInL = nullptr;    // the winds' mix of the current sub-block, or null
    const float* windInR = nullptr;
    bool windsSilent = false;          // true: that mix is known to be all +0 (not looked at again)
    std::uint64_t valuesStamp = 0;     // the caller's name for the values it gives: the same non-zero
                                       // stamp as the latest block's means bit for bit the same values
    int sliceOffset = 0;
    bool chainMayRest = true;          // false: every stage of the chain works through silence (to compare with)
    float rowDelta[kNumParams] {};     // knob-space modulation of the wind rows 413..614

    /** The filter's rows (CUTOFF to SPLIT) of the values the latest block was given: a block
        given others glides the filter to them. Audio thread. */
    struct GivenFilter
    {
        bool valid = false;            // no block yet
        float rows[7] {};
    };
    GivenFilter givenFilter;

    /** Host samples over which the filter glides to new settings: a sub-block of the
        processor's, so that a glide ends where the next sub-block's values come in. */
    static constexpr int filterGlideLength = 64;

    /** The filter's glide to new settings: an S-shaped curve over `filterGlideLength` host
        samples from where each voice's filter stands, so that the move has neither a jump nor
        a kink. Per slice: the share of what is left of the way that the slice covers, and
        sample by sample (at the internal rate) how far along that share the filter stands,
        the last sample at 1. Audio thread. */
    struct FilterGlide
    {
        int done = -1;                 // host samples of the glide behind; -1 no glide
        float share = 0.0f;            // 0: the current slice does not glide
        float weights[2 * sliceLength] {};
    };
    FilterGlide filterGlide;

    /** The envelope step factors last worked out for each of ENV 1, 2 and 3, with the times
        (attack, decay, release in ms) and the rate they came from. The voices of a slice
        share their envelope settings, so the exponentials are worked out once rather than
        once per voice. Audio thread. */
    struct EnvelopeMemo
    {
        float times[3][3] {};
        double rate[3] {};             // 0: nothing worked out yet
        float factors[3][3] {};
    };
    EnvelopeMemo envelopeMemo;

    /** Moves on whenever the block's values may have changed (a block given other values, a
        slice's modulation mapped back): what was worked out from values of the same count
        still holds. Audio thread. */
    std::uint64_t valuesCount = 0;

    /** What the voices' calls of the latest slice shared, kept with the count of the values
        and the rate it was worked out for; made with the engine. Audio thread. */
    std::unique_ptr<KeptSharedCall> keptSharedCall;

    /** Room for a call of every voice, made with the engine: a slice fills in the calls of the
        voices that sound, in voice order, rather than making each anew. Audio thread. */
    std::unique_ptr<VoiceCall[]> voiceCalls;

    /** Modulation in knob space, kept from block to block, by main row for the movable rows:
        each row's value in the latest block and its knob position; the position the latest
        slice's modulation moved it to; the position last mapped back to a value and that
        value. A row whose value or position is bit for bit the one mapped before is not
        mapped again: the mapping would give the same. Audio thread. */
    struct KnobSpace
    {
        bool valid = false;   // nothing mapped yet
        float value[kNumParams] {};
        float knob[kNumParams] {};
        float moved[kNumParams] {};
        float mapped[kNumParams] {};
        float mappedValue[kNumParams] {};
    };
    KnobSpace knobSpace;

    /** What a block's modulation leaves for the next block: the values it was given and the
        same values with the movable rows mapped back, what the latest pass moved (knobs,
        pitches, gain and pan), the lanes' signals and the wheel it was moved by, whether it
        was a whole pass (every movable row), and what the lanes read of the values. A block
        given bit for bit the same values starts from them without copying; when the lanes
        and the wheel also stand where a whole pass left them, its first slice keeps what that
        pass moved, which a new pass would give again. Audio thread. */
    struct HeldModulation
    {
        bool valid = false;        // nothing held yet
        bool wholePass = false;    // the latest pass moved every movable row
        std::uint64_t stamp = 0;   // the caller's stamp of `given` (0: none)
        ParamSet given {};
        ParamSet values {};
        ModSink sink;
        float signals[numLanes] {};
        float wheel = 0.0f;
        LaneSettings lanes;        // what the lanes read of `given`, once they run
        int lanesBeatsPerBar = 0;  // the bar they were read for; 0: not read since `given` changed
    };
    HeldModulation heldModulation;

    /** The four pitch offsets of the latest slice before and after SCALE pulled them: an
        offset bit for bit the same under the same SCALE is not pulled again. Audio thread. */
    struct PulledPitches
    {
        int scale[4] { -1, -1, -1, -1 };   // -1: nothing pulled yet
        float offset[4] {};
        float pulled[4] {};
    };
    PulledPitches pulledPitches;

    /** Silent internal-rate samples the decimators have taken in a row, up to their length:
        at that length their history holds nothing but silence. */
    int silentDecimatorInputs = 0;

private:
    /** What the steps of one block of `process` share. */
    struct Block;

    // The steps of `process`: the block's settings, then per slice its MIDI, the song clock
    // and the lanes, the modulation, the voices, the decimators, the effect chain and the
    // scope; last what the editor shows of the block.
    void startBlock (Block& block, const ParamSet& values, const Transport& transport) noexcept;
    void playMidi (Block& block, int end);
    void moveClock (Block& block, int offset, int length) noexcept;
    void modulate (Block& block) noexcept;
    void glideFilter (int length) noexcept;
    void renderVoices (Block& block, int internalLength) noexcept;
    bool decimate (float* left, float* right, int length) noexcept;
    bool runEffects (const Block& block, float* left, float* right, int offset, int length, bool silentIn) noexcept;
    void feedScope (const float* left, const float* right, int length, bool silent) noexcept;

    // What a slice's steps already know of its silence, so that the next does not look at the
    // samples again: set by runEffects for the one call of `effects` it makes (which takes it
    // back at once), and by `effects` for its caller.
    bool chainInputSilent = false;     // the slice comes into the chain all +0
    bool chainOutputSilent = false;    // the chain's last stage let silence through at rest

    /** What the stages of one slice of `effects` share. */
    struct ChainSlice;

    // The stages of `effects`, in the order the sound goes through them.
    void highPassStage (ChainSlice& s) noexcept;
    void heatStage (ChainSlice& s) noexcept;
    void tapsStage (ChainSlice& s, double bpm) noexcept;
    void levelStage (ChainSlice& s) noexcept;
    void joinWinds (ChainSlice& s) noexcept;
    void echoStage (ChainSlice& s, double bpm) noexcept;
    void spaceStage (ChainSlice& s) noexcept;
    void outStage (ChainSlice& s) noexcept;
    template <typename Effect, typename Params>
    void throughLines (ChainSlice& s, Effect& effect, const Params& p) noexcept;
    void showBlock (const ParamSet& values) noexcept;

    void recordKey (int note);
    void releaseUpKeys();
    bool anyGated() const noexcept;
    float valueAt (int index) const noexcept;
    bool rowOn (int index) const noexcept;
};
} // namespace vuro::torvella
