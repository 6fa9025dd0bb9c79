#pragma once

#include "params/MainRows.h"
#include "params/ParamSpec.h"
#include "processor/Tide.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <span>
#include <vector>

namespace vuro::balunda
{
/** How the ferry treats a main row while it crosses between shores. */
enum Crossing : int
{
    untouched = 0,     // the row keeps the knob's value
    interpolated = 1,  // continuous: blended between shores
    switched = 2       // stepped: switched between the two main engines
};

/** The crossing of main row `row` (clamped to 0..614): untouched for HOLD, SPREAD, WIDTH, OUT,
    MIX LOCK, the ferry's own rows, TEMPO, the LFOs, THE TORVELLA's on and key range, each
    wind's on, key range, voice mode, voices, unison and arp switch, and the macros and morph
    sources; otherwise interpolated for continuous rows and switched for the stepped ones. */
int crossingOf (int row);

/** The crossing of every main row, in row order. */
std::vector<int> makeCrossingModes();

/** The ferry's rows in the main table. */
enum FerryRow : int
{
    rowOn = torvella::row::balundaOn,
    rowPosition = torvella::row::balundaPos,
    rowRoute = torvella::row::balundaRoute,
    rowTide = torvella::row::balundaTide,
    rowTideRate = torvella::row::balundaTideRate,
    rowTideShape = torvella::row::balundaTideShape,
    rowCrossing = torvella::row::balundaCrossing,
    rowPad = torvella::row::balundaPad,
    rowPadX = torvella::row::balundaPadX,
    rowPadY = torvella::row::balundaPadY
};

/** The ferry's state inside the processor: the crossing of every row, the shores' hand-over
    to the audio thread, and the position, puck, corner slots and tide phase the audio thread
    works with. Made whole at construction: every vector already has its final size, so the
    audio thread only ever overwrites them. */
struct Ferry
{
    static constexpr int numShores = 8;

    Ferry();

    std::vector<int> modes;                       // crossing per row, fixed after construction
    int rows = 0;                                 // the size of `modes`

    // The shores' hand-over: written by the message thread under `lock`, copied by the audio
    // thread when `version` moved past `audioVersion`.
    juce::SpinLock lock;
    std::array<std::vector<float>, numShores> shoreValues;   // normalised, message side
    std::array<bool, numShores> shorePresent {};
    int version = 0;
    std::array<std::vector<float>, numShores> audioValues;   // the audio thread's copy
    std::array<bool, numShores> audioPresent {};
    int audioVersion = 0;

    // Audio thread.
    float pos = 0.0f;
    Puck puck;
    std::array<int, 2> cornerSlots { 0, 1 };      // corners of the main and the second engine
    std::array<int, 2> playing { 0, 1 };          // shores whose switched rows the two engines play
    double phase = 0.0;                           // tide phase in cycles

    // Published for the views: written by the audio thread, read without a lock. The two
    // coordinates of the puck may come from neighbouring blocks; a view draws either well.
    std::atomic<float> shownPos { 0.0f };
    std::atomic<float> shownPuckX { 0.0f };
    std::atomic<float> shownPuckY { 0.0f };

    /** The published puck, for the message thread. */
    Puck shownPuck() const noexcept;

    JUCE_DECLARE_NON_COPYABLE (Ferry)
};

//==============================================================================
// The shores' hand-over.

/** Message thread: hands stored shore `slot` (1..7) to the audio thread as `normalised`, the
    normalised value of every row. Waits for the lock, which the audio thread holds only for
    its copy. Does nothing for slot 0 (A is always the knobs), for slots out of range, and when
    the ferry or the values do not hold exactly 615 rows. Values are held to 0..1 (not a number
    taken as 0). Raises `version` by one. */
void offerShore (Ferry& ferry, int slot, std::span<const float> normalised);

/** Message thread: marks slot `slot` (1..7) empty for the audio thread and raises `version`
    by one; slot 0 and slots out of range are left alone. */
void withdrawShore (Ferry& ferry, int slot);

/** Audio thread: when the lock is free and `version` has moved since the last copy, copies
    the present flags and every present shore into the audio side, in place. Never waits and
    never allocates; keeps its copy when the lock is busy. True when it copied. */
bool takeShores (Ferry& ferry) noexcept;

//==============================================================================
// The crossing as pure functions over rows of normalised values.

/** The eight shores of a block, A to H, each a row of normalised values. */
using Shores = std::array<std::span<const float>, Ferry::numShores>;

/** The block's shore table: A is `knobs`; B to H are the audio side's stored shores, or
    `knobs` again where a slot is empty, so an empty shore sounds like A. */
Shores shoresOf (const Ferry& ferry, std::span<const float> knobs) noexcept;

/** Blends the route of `shores` shores (clamped to 2..8) at `pos` (clamped to 0..1) into
    `main` and `alt`. Interpolated rows: the two neighbouring shores blended linearly, the same
    in both. Switched rows: the neighbour with the even index (A, C, E, G) in `main`, the one
    with the odd index in `alt`. Untouched rows: the knobs in both. Returns the second engine's
    share: the weight of the odd neighbour. Rows are those of `modes`; every other span must
    hold at least as many. */
float crossRoute (std::span<const int> modes, const Shores& shores, float pos, int routeShores,
                  std::span<float> main, std::span<float> alt) noexcept;

/** The two shores of the route at `pos` whose switched rows the engines take: the neighbour
    with the even index for the main engine, the one with the odd index for the second. */
std::array<int, 2> routePair (float pos, int routeShores) noexcept;

/** The bilinear weights of the corners A, B, C, D at `puck` (each coordinate clamped 0..1). */
std::array<float, 4> cornerWeights (Puck puck) noexcept;

/** Keeps `slots` (the corners whose shores the main and the second engine play on switched
    rows) on the two heaviest corners, moving a slot only when its corner has left them: the
    heaviest corner (earlier corner on ties) takes the slot that does not hold the second
    heaviest, or, when neither does, the slot whose corner weighs less now (slot 0 on a tie);
    then the second heaviest takes the slot that does not hold the heaviest. */
void chooseCorners (std::array<int, 2>& slots, const std::array<float, 4>& weights) noexcept;

/** Blends the pad at `puck` into `main` and `alt`. Interpolated rows: the corners' shores
    A..D by their bilinear weights. Switched rows: the shore of the corner in slot 0 in `main`,
    of slot 1 in `alt`. Untouched rows: the knobs. Returns the second engine's share, slot 1's
    weight over the two slots' weights (0.5 when both are about 0). */
float crossPad (std::span<const int> modes, const Shores& shores, Puck puck, const std::array<int, 2>& slots,
                std::span<float> main, std::span<float> alt) noexcept;

//==============================================================================
// The ferry's step in the block road.

/** The ferry's controls as a block reads them: stepped rows truncated toward zero, ROUTE as
    a count of 2..8 shores, TIDE RATE and CROSSING within 0..8, TIDE SHAPE as it stands,
    the position and the pad target within 0..1, switches on at 0.5. */
struct Controls
{
    bool on = false;
    float position = 0.0f;
    int shores = 2;
    bool tide = false;
    int tideRate = 0;
    int tideShape = 0;
    int crossing = 0;
    bool pad = false;
    Puck padTarget;
};

Controls readControls (const torvella::ParamSet& values) noexcept;

/** The block's clock as the ferry sees it. `bpm` is the host's tempo (120 without one; in the
    standalone application the TEMPO row); the tide follows the song only when the host gives
    a position and plays, and never in the standalone application. */
struct BlockClock
{
    int samples = 0;
    double sampleRate = 0.0;
    double bpm = 120.0;
    double songPosition = 0.0;    // quarter notes at the block's first sample
    bool hasPosition = false;
    bool playing = false;
    bool standalone = true;

    bool lockedToSong() const noexcept { return hasPosition && playing && ! standalone; }
};

/** The position after a hand-made move towards `target` over `beats`: at once with CUT,
    otherwise one shore-to-shore leg of the route per crossing time. */
float moveByHand (float pos, float target, double beats, int crossing, int routeShores) noexcept;

/** The puck after a hand-made move towards `target` over `beats`: at once with CUT,
    otherwise along the straight line, one side of the square per crossing time. */
Puck moveByHand (Puck puck, Puck target, double beats, int crossing) noexcept;

/** Host parameters of the main rows by index: they turn plain values into the normalised form
    the ferry blends in and back. */
using HostParams = std::array<juce::RangedAudioParameter*, torvella::kNumParams>;

/** `plain` in normalised form, row by row, by each row's host parameter. */
void normalise (const HostParams& params, const torvella::ParamSet& plain, torvella::ParamSet& normalised) noexcept;

/** Writes the blend back as plain values: `fade` becomes a copy of `values`, then every row
    that is not untouched takes `main` in `values` and `alt` in `fade`. A normalised value
    outside 0..1, or not a number, is held to 0..1 first. */
void writeBlend (std::span<const int> modes, const HostParams& params, const torvella::ParamSet& main,
                 const torvella::ParamSet& alt, torvella::ParamSet& values, torvella::ParamSet& fade) noexcept;

/** What the crossfade of the main voice tells the ferry before its step: whether the second
    engine plays on from the last block, and its share at this block's first sample. */
struct Fade
{
    bool running = false;
    float startShare = 0.0f;
};

/** Which shores' switched rows the engines play in a block, `playing` coming in as they played
    the last block, and the second engine's share at the block's end.

    An engine takes the shore it is `wanted` on only on a sample where it has no share: at the
    block's first sample, when the last block ended with the other engine alone. Until then it
    keeps the shore it plays, and the block's share is ramped to leave it silent at the end,
    so that the next block may switch it. With both engines waiting, the quieter one goes
    first. The ferry's motion is thus followed one block late at a switch, but a stepped value
    never changes where it is heard, however large the blocks.

    Without a running second engine (just started, or a block too large for it) there is
    nothing to fade: both take their wanted shores at once, and `share` stands. */
float holdSwitches (std::array<int, 2>& playing, const std::array<int, 2>& wanted, float share, const Fade& fade) noexcept;

/** Writes the switched rows of `main` and `alt` from the shores the engines play. */
void playSwitched (std::span<const int> modes, const Shores& shores, const std::array<int, 2>& playing,
                   std::span<float> main, std::span<float> alt) noexcept;

/** What the ferry's step tells the crossfade of the main voice. */
struct Step
{
    bool on = false;       // the ferry is on: the second engine may play `fade`
    float share = 0.0f;    // the second engine's share of the main voice, 0..1
};

/** The interpolated rows' way through a block: from the blend the last block ended on to
    this block's, sub-block by sub-block, so that a large block neither holds the blend still
    nor jumps to the next at its start. Audio thread; sized once, never allocates. */
struct BlockGlide
{
    torvella::ParamSet last {};                     // normalised: the blend the last block ended on
    bool blended = false;                           // the last block was blended by the ferry
    std::array<int, torvella::kNumParams> rows {};  // the interpolated rows that move in this block
    std::array<float, torvella::kNumParams> start {};   // where each of them starts, normalised
    int count = 0;
};

/** After the ferry's step of a block (`on`: the ferry blended it into `main`, normalised):
    the interpolated rows whose blend moved since the last block, with where they start. None
    in the first block the ferry blends: it starts where its step put it. */
void startGlide (BlockGlide& glide, std::span<const int> modes, const torvella::ParamSet& main, bool on) noexcept;

/** Writes the moving rows of the block's glide at `t` (0..1) of the way to `main` as plain
    values into `values` and `fade`: at 1 exactly what the ferry's step wrote. */
void glideAt (const BlockGlide& glide, const HostParams& params, const torvella::ParamSet& main, float t,
              torvella::ParamSet& values, torvella::ParamSet& fade) noexcept;

/** The ferry's work in one block, on the audio thread, before anything reads `values`.
    Off: the position and puck follow their controls, `values` stays as it is. On: takes the
    newest shores, moves the position (route) or puck (pad) by hand or by the tide, blends the
    shores and rewrites `values` (the main engine's set) and `fade` (the second engine's, which
    differs only in switched rows), holding a switch back while the engine it concerns is heard
    (`crossfade`: see holdSwitches); `knobs`, `main` and `alt` are its working rows. Publishes
    the position and puck. Allocates nothing and never waits. */
Step crossBlock (Ferry& ferry, const HostParams& params, const BlockClock& clock, torvella::ParamSet& values,
                 torvella::ParamSet& fade, torvella::ParamSet& knobs, torvella::ParamSet& main, torvella::ParamSet& alt,
                 const Fade& crossfade = {}) noexcept;
} // namespace vuro::balunda
