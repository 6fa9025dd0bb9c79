/*
 * Works out, for one audio block, which parameter values two synth engines play while the sound
 * moves between up to eight stored shores, and how loud the second engine is. Shores are handed
 * over under a spin lock, with a version counter telling the audio thread when to copy them.
 * crossBlock then runs the chain: read the controls, normalise the knobs, move the position or
 * puck, blend into two rows of values, hold back stepped changes that would be heard, and write
 * plain values back. startGlide and glideAt spread the blended rows' movement over the block
 * afterwards, and need the normalised blend that crossBlock leaves in `main`.
 */
#include "processor/Ferry.h"

#include "params/IntegerSetting.h"
#include "params/LayerParams.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include <algorithm>
#include <cmath>

namespace vuro::balunda
{
namespace
{

/** Places within a wind that decide which notes it plays and with how many voices: crossing
    them half-way would make no sense, so they stay with the knobs. */
bool isWindPlaceKept (int place) noexcept
{
    // `place` is an offset within one wind, the remainder crossingOf takes, so a single list
    // serves every wind.
    switch (place)
    {
        case tolvane::rowOn:
        case tolvane::rowKeyLow:
        case tolvane::rowKeyHigh:
        case tolvane::rowVoiceMode:
        case tolvane::rowVoices:
        case tolvane::rowUnison:
        case tolvane::rowArp:
            return true;
        default:
            return false;
    }
}
} // namespace

int crossingOf (int row)
{
    row = juce::jlimit (0, torvella::kNumParams - 1, row);

    namespace rows = torvella::row;

    // The range tests lean on the order of the main table: a row inserted between two of these
    // bounds becomes untouched without any change here.
    const bool kept = row == rows::hold
                   || (row >= rows::spread && row <= rows::tempo)          // SPREAD, WIDTH, OUT, MIX LOCK, the ferry, TEMPO
                   || (row >= rows::lfoOn (0) && row <= rows::lfoDepth (rows::numLfos - 1))
                   || row == rows::torvellaOn || row == rows::torvellaKeyLow || row == rows::torvellaKeyHigh
                   || (row >= rows::firstWind && row <= rows::lastWind
                       && isWindPlaceKept ((row - rows::firstWind) % rows::rowsPerWind))
                   || row >= rows::macro1;                                 // macros and morph sources

    if (kept)
        return untouched;

    // Any kind other than continuous counts as stepped, so a new kind of row would be switched,
    // not blended.
    return torvella::getParamSpec (row).kind == ParamRow::continuous ? interpolated : switched;
}

std::vector<int> makeCrossingModes()
{
    std::vector<int> modes ((size_t) torvella::kNumParams);
    for (int r = 0; r < torvella::kNumParams; ++r)
        modes[(size_t) r] = crossingOf (r);
    return modes;
}

// `modes` must stay declared before `rows` in the struct: members are initialised in declaration
// order, and `rows` takes its size from `modes`.
Ferry::Ferry()
    : modes (makeCrossingModes()),
      rows ((int) modes.size())
{
    for (auto& v : shoreValues)
        v.assign ((size_t) rows, 0.0f);
    for (auto& v : audioValues)
        v.assign ((size_t) rows, 0.0f);
}

Puck Ferry::shownPuck() const noexcept
{
    return { shownPuckX.load (std::memory_order_relaxed), shownPuckY.load (std::memory_order_relaxed) };
}

//==============================================================================
namespace
{
/** 0..1, with anything that is not a number taken as 0. */
float unitOf (float v) noexcept
{
    // Both tests are written so that not a number fails the first and gives 0; -0.2 gives 0 and
    // 1.7 gives 1.
    return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;
}

bool isStoredSlot (int slot) noexcept
{
    return slot >= 1 && slot < Ferry::numShores;
}

/** Whole part toward zero of a stepped row's value; 0 for what is not a finite number. */
bool isOn (float v) noexcept
{
    // Not a number compares false here, so it reads as off.
    return v >= 0.5f;
}

float blend (float from, float to, float t) noexcept
{
    // Exact at both ends, so a ferry parked on a shore gives that shore's own value.
    return from * (1.0f - t) + to * t;
}
} // namespace

void offerShore (Ferry& ferry, int slot, std::span<const float> normalised)
{
    // A row set of any other length is refused whole, leaving the slot's earlier shore and the
    // version as they were.
    if (! isStoredSlot (slot) || ferry.rows != torvella::kNumParams || (int) normalised.size() != ferry.rows)
        return;

    const juce::SpinLock::ScopedLockType hold (ferry.lock);
    auto& values = ferry.shoreValues[(size_t) slot];
    values.resize (normalised.size());   // already this size since construction: no allocation
    // Clamping on the way in means the blends on the audio thread need no check of stored values.
    std::transform (normalised.begin(), normalised.end(), values.begin(), unitOf);
    ferry.shorePresent[(size_t) slot] = true;
    // Raised while the lock is still held, so the audio thread can't see the new number with
    // half-written values.
    ++ferry.version;
}

void withdrawShore (Ferry& ferry, int slot)
{
    if (! isStoredSlot (slot))
        return;

    const juce::SpinLock::ScopedLockType hold (ferry.lock);
    // Only the flag drops; the old numbers stay in the vector until the next offer overwrites
    // them.
    ferry.shorePresent[(size_t) slot] = false;
    ++ferry.version;
}

bool takeShores (Ferry& ferry) noexcept
{
    const juce::SpinLock::ScopedTryLockType tried (ferry.lock);
    // `version` is a plain int, so it may be read only once the lock is held; the order of the two
    // tests matters. When the lock is busy the versions still differ, and a later block tries
    // again.
    if (! tried.isLocked() || ferry.version == ferry.audioVersion)
        return false;

    for (size_t i = 1; i < (size_t) Ferry::numShores; ++i)
    {
        ferry.audioPresent[i] = ferry.shorePresent[i];

        const auto& from = ferry.shoreValues[i];
        auto& to = ferry.audioValues[i];
        // An absent shore's old numbers stay in the audio copy, which does no harm because
        // shoresOf looks at the flag first.
        if (ferry.shorePresent[i] && ! from.empty())
            std::copy_n (from.begin(), std::min (from.size(), to.size()), to.begin());
    }

    // Several offers between two blocks cost one copy: from 3 to 5 the audio side goes straight to
    // 5.
    ferry.audioVersion = ferry.version;
    return true;
}

//==============================================================================
Shores shoresOf (const Ferry& ferry, std::span<const float> knobs) noexcept
{
    Shores shores;
    // The table holds views, not copies: it follows any later write to `knobs` or to the audio
    // side's vectors, and must not outlive them.
    shores[0] = knobs;

    for (size_t i = 1; i < shores.size(); ++i)
    {
        const auto& stored = ferry.audioValues[i];
        // The size test keeps the row loops of the blends from reading past the end of a shorter
        // stored row.
        const bool usable = ferry.audioPresent[i] && stored.size() >= knobs.size();
        shores[i] = usable ? std::span<const float> (stored) : knobs;
    }

    return shores;
}

namespace
{
/** Where `pos` stands on a route of `routeShores` shores: the leg from shore m to m + 1, and
    how far along it. */
struct Leg
{
    int m = 0;
    float t = 0.0f;
};

Leg legAt (float pos, int routeShores) noexcept
{
    const int n = juce::jlimit (2, Ferry::numShores, routeShores);
    const float x = (float) (n - 1) * unitOf (pos);
    // With 4 shores, 0.5 gives x = 1.5, so leg 1 at t = 0.5. At 1.0 x is 3, but the leg is held to
    // 2 with t = 1, so that m + 1 is still a shore of the route.
    const int m = juce::jlimit (0, n - 2, (int) std::floor (x));
    return { m, juce::jlimit (0.0f, 1.0f, x - (float) m) };
}
} // namespace

std::array<int, 2> routePair (float pos, int routeShores) noexcept
{
    const int m = legAt (pos, routeShores).m;
    // Along the route the pairs run {0, 1}, {2, 1}, {2, 3}: passing a shore changes one engine
    // only, and at that point the other engine has the whole share.
    return m % 2 == 0 ? std::array<int, 2> { m, m + 1 } : std::array<int, 2> { m + 1, m };
}

float crossRoute (std::span<const int> modes, const Shores& shores, float pos, int routeShores,
                  std::span<float> main, std::span<float> alt) noexcept
{
    const auto [m, t] = legAt (pos, routeShores);
    const auto engines = routePair (pos, routeShores);

    const auto& lo = shores[(size_t) m];
    const auto& hi = shores[(size_t) m + 1];
    // On the leg from 1 to 2 the pair is {2, 1}, so this is false; at t = 0.25 the share returned
    // is 0.75, as shore 1 is the odd one and still the nearer.
    const bool loIsEven = engines[0] == m;
    const auto& even = shores[(size_t) engines[0]];
    const auto& odd = shores[(size_t) engines[1]];
    const auto& knobs = shores[0];

    for (size_t r = 0; r < modes.size(); ++r)
    {
        switch (modes[r])
        {
            case switched:
                main[r] = even[r];
                alt[r] = odd[r];
                break;

            // Both engines get the same number, so crossing their outputs leaves only the switched
            // rows to differ.
            case interpolated:
                main[r] = alt[r] = blend (lo[r], hi[r], t);
                break;

            default:
                main[r] = alt[r] = knobs[r];
                break;
        }
    }

    // The second engine always holds the odd shore of the pair, so its share is that shore's.
    return loIsEven ? t : 1.0f - t;
}

std::array<float, 4> cornerWeights (Puck puck) noexcept
{
    const float x = unitOf (puck.x);
    const float y = unitOf (puck.y);
    // The four weights sum to 1 up to rounding: a puck at (0.25, 0.5) gives 0.375, 0.125, 0.375,
    // 0.125.
    return { (1.0f - x) * (1.0f - y), x * (1.0f - y), (1.0f - x) * y, x * y };
}

void chooseCorners (std::array<int, 2>& slots, const std::array<float, 4>& weights) noexcept
{
    for (auto& s : slots)
        s = juce::jlimit (0, 3, s);

    int best = 0;
    for (int c = 1; c < 4; ++c)
        if (weights[(size_t) c] > weights[(size_t) best])
            best = c;

    // Starts on a corner other than `best`, and the loop skips `best`, so the two can never be the
    // same corner.
    int second = best == 0 ? 1 : 0;
    for (int c = 0; c < 4; ++c)
        if (c != best && weights[(size_t) c] > weights[(size_t) second])
            second = c;

    const auto holds = [&slots] (int corner) { return slots[0] == corner || slots[1] == corner; };

    // With slots {0, 1}, corner 3 heaviest and corner 1 next, slot 1 already holds the second
    // heaviest, so slot 0 gives way and the result is {3, 1}. The engine on corner 1 plays on
    // undisturbed.
    if (! holds (best))
    {
        int replaced;
        if (slots[0] == second)
            replaced = 1;
        else if (slots[1] == second)
            replaced = 0;
        else
            replaced = weights[(size_t) slots[1]] < weights[(size_t) slots[0]] ? 1 : 0;

        slots[(size_t) replaced] = best;
    }

    // By now one slot surely holds `best`, so the other is free to take `second`: {0, 1} with 0
    // heaviest and 2 next becomes {0, 2}.
    if (! holds (second))
        slots[slots[0] == best ? 1u : 0u] = second;
}

float crossPad (std::span<const int> modes, const Shores& shores, Puck puck, const std::array<int, 2>& slots,
                std::span<float> main, std::span<float> alt) noexcept
{
    const auto w = cornerWeights (puck);
    const int s0 = juce::jlimit (0, 3, slots[0]);
    const int s1 = juce::jlimit (0, 3, slots[1]);
    const auto& first = shores[(size_t) s0];
    const auto& second = shores[(size_t) s1];
    const auto& knobs = shores[0];

    for (size_t r = 0; r < modes.size(); ++r)
    {
        switch (modes[r])
        {
            case switched:
                main[r] = first[r];
                alt[r] = second[r];
                break;

            case interpolated:
                // All four corners count here, also the two whose switched rows neither engine
                // plays. Rounding may carry the sum slightly past 1, which writeBlend clamps.
                main[r] = alt[r] = w[0] * shores[0][r] + w[1] * shores[1][r] + w[2] * shores[2][r] + w[3] * shores[3][r];
                break;

            default:
                main[r] = alt[r] = knobs[r];
                break;
        }
    }

    const float w0 = w[(size_t) s0];
    const float w1 = w[(size_t) s1];
    // Slot weights of 0.5 and 0.25 give a share of one third. Slots fresh from chooseCorners hold
    // the two heaviest corners, together about half or more, so the fallback only guards the
    // division for other slots.
    return w0 + w1 > 0.000001f ? w1 / (w0 + w1) : 0.5f;
}

float holdSwitches (std::array<int, 2>& playing, const std::array<int, 2>& wanted, float share, const Fade& fade) noexcept
{
    if (! fade.running)
    {
        // Taking both shores at once also drops whatever `playing` still held from before the
        // ferry was last off.
        playing = wanted;
        return share;
    }

    // Only a whole share is silence: the last block's ramp ended exactly on 0 or 1.
    const float start = fade.startShare;
    // At a starting share of 1 the main engine is silent and may change; at 0 the second one may.
    // No share allows both in one block.
    if (playing[0] != wanted[0] && start >= 1.0f)
        playing[0] = wanted[0];
    if (playing[1] != wanted[1] && start <= 0.0f)
        playing[1] = wanted[1];

    const bool mainWaits = playing[0] != wanted[0];
    const bool secondWaits = playing[1] != wanted[1];

    // Starting at 0.3 with both waiting, this block fades to 0; the next switches the second
    // engine and fades to 1; the one after switches the main engine and returns to the asked
    // share. This works only if the caller passes each block's end share back as the next
    // `startShare`.
    if (mainWaits && secondWaits)
        return start < 0.5f ? 0.0f : 1.0f;
    if (mainWaits)
        return 1.0f;
    if (secondWaits)
        return 0.0f;
    return share;
}

void playSwitched (std::span<const int> modes, const Shores& shores, const std::array<int, 2>& playing,
                   std::span<float> main, std::span<float> alt) noexcept
{
    const auto& first = shores[(size_t) juce::jlimit (0, Ferry::numShores - 1, playing[0])];
    const auto& second = shores[(size_t) juce::jlimit (0, Ferry::numShores - 1, playing[1])];

    for (size_t r = 0; r < modes.size(); ++r)
    {
        // Interpolated rows are left alone: they keep following the ferry's true position while a
        // switch is held back.
        if (modes[r] == switched)
        {
            main[r] = first[r];
            alt[r] = second[r];
        }
    }
}

//==============================================================================
Controls readControls (const torvella::ParamSet& values) noexcept
{
    Controls c;
    c.on = isOn (values[rowOn]);
    c.position = unitOf (values[rowPosition]);
    // The row counts from 0, so 0 means two shores and 6 means eight.
    c.shores = juce::jlimit (0, 6, truncated (values[rowRoute])) + 2;
    c.tide = isOn (values[rowTide]);
    c.tideRate = juce::jlimit (0, 8, truncated (values[rowTideRate]));
    c.tideShape = truncated (values[rowTideShape]);
    c.crossing = juce::jlimit (0, 8, truncated (values[rowCrossing]));
    c.pad = isOn (values[rowPad]);
    c.padTarget = { unitOf (values[rowPadX]), unitOf (values[rowPadY]) };
    return c;
}

float moveByHand (float pos, float target, double beats, int crossing, int routeShores) noexcept
{
    target = unitOf (target);
    const double time = crossingBeats (crossing);
    if (time <= 0.0)
        return target;

    const int n = juce::jlimit (2, Ferry::numShores, routeShores);
    // One leg is 1 / (n - 1) of the whole range, hence the last division: with 4 shores, a
    // crossing of 4 beats and a block of half a beat, the step is about 0.042, and a leg of one
    // third takes 4 beats.
    const float s = (float) (juce::jmax (0.0, beats) / time / (double) (n - 1));
    // The limit at `target` stops the last step from overshooting and swinging back in the next
    // block.
    return target > pos ? juce::jmin (pos + s, target) : juce::jmax (pos - s, target);
}

Puck moveByHand (Puck puck, Puck target, double beats, int crossing) noexcept
{
    target = { unitOf (target.x), unitOf (target.y) };
    const double time = crossingBeats (crossing);
    if (time <= 0.0)
        return target;

    const double s = juce::jmax (0.0, beats) / time;
    const double dx = (double) target.x - puck.x;
    const double dy = (double) target.y - puck.y;
    const double distance = std::sqrt (dx * dx + dy * dy);
    // Also covers a puck already on its target: the distance is then 0 and `s` at least 0, so the
    // division below never meets a zero.
    if (s >= distance)
        return target;

    return { (float) (puck.x + dx * s / distance), (float) (puck.y + dy * s / distance) };
}

void normalise (const HostParams& params, const torvella::ParamSet& plain, torvella::ParamSet& normalised) noexcept
{
    // The 0 for a row without a parameter is only a filler: writeBlend and glideAt skip such rows,
    // so it never reaches the plain values.
    for (size_t r = 0; r < plain.size(); ++r)
        normalised[r] = params[r] != nullptr ? unitOf (params[r]->convertTo0to1 (plain[r])) : 0.0f;
}

void writeBlend (std::span<const int> modes, const HostParams& params, const torvella::ParamSet& main,
                 const torvella::ParamSet& alt, torvella::ParamSet& values, torvella::ParamSet& fade) noexcept
{
    // Has to come before the loop: rows the loop skips must carry the knob's plain value in both
    // sets.
    fade = values;

    const size_t rows = std::min (modes.size(), values.size());
    for (size_t r = 0; r < rows; ++r)
    {
        const auto* param = params[r];
        if (modes[r] == untouched || param == nullptr)
            continue;

        values[r] = param->convertFrom0to1 (unitOf (main[r]));
        fade[r] = param->convertFrom0to1 (unitOf (alt[r]));
    }
}

void startGlide (BlockGlide& glide, std::span<const int> modes, const torvella::ParamSet& main, bool on) noexcept
{
    glide.count = 0;
    if (on && glide.blended)
    {
        for (size_t r = 0; r < std::min (modes.size(), main.size()); ++r)
        {
            // An exact comparison is enough, as a resting ferry computes the same blend again;
            // rows that stand still then cost glideAt nothing.
            if (modes[r] == interpolated && glide.last[r] != main[r])
            {
                glide.rows[(size_t) glide.count] = (int) r;
                glide.start[(size_t) glide.count] = glide.last[r];
                ++glide.count;
            }
        }
    }

    // Replaced only after the loop has compared against it. When the ferry is off, `last` goes
    // stale, but `blended` turns false, so the next start doesn't glide from it.
    if (on)
        glide.last = main;
    glide.blended = on;
}

void glideAt (const BlockGlide& glide, const HostParams& params, const torvella::ParamSet& main, float t,
              torvella::ParamSet& values, torvella::ParamSet& fade) noexcept
{
    // A row that starts at 0.2 and ends at 0.6 is at 0.3 when t is 0.25. Switched rows are never
    // in the list, so `values` and `fade` keep their differences.
    for (int k = 0; k < glide.count; ++k)
    {
        const auto r = (size_t) glide.rows[(size_t) k];
        if (const auto* param = params[r])
            values[r] = fade[r] = param->convertFrom0to1 (unitOf (blend (glide.start[(size_t) k], main[r], t)));
    }
}

Step crossBlock (Ferry& ferry, const HostParams& params, const BlockClock& clock, torvella::ParamSet& values,
                 torvella::ParamSet& fade, torvella::ParamSet& knobs, torvella::ParamSet& main, torvella::ParamSet& alt,
                 const Fade& crossfade) noexcept
{
    const auto controls = readControls (values);

    if (! controls.on)
    {
        // Off, the ferry stands where its controls do, so turning it on starts there.
        ferry.pos = controls.position;
        ferry.puck = controls.padTarget;
        ferry.shownPos.store (ferry.pos, std::memory_order_relaxed);
        ferry.shownPuckX.store (ferry.puck.x, std::memory_order_relaxed);
        ferry.shownPuckY.store (ferry.puck.y, std::memory_order_relaxed);
        // The default step has `on` false. `fade` and the working rows were not written in this
        // block and still hold older values.
        return {};
    }

    // Must run before writeBlend overwrites `values`: these are the true knob settings, and they
    // serve as shore A.
    normalise (params, values, knobs);
    // Comes before shoresOf, so that the whole block blends one consistent set of shores.
    takeShores (ferry);

    const double beats = blockBeats (clock.samples, clock.sampleRate, clock.bpm);

    double f = 0.0;
    if (controls.tide)
    {
        ferry.phase = advanceTide (ferry.phase, beats, tideCycleBeats (controls.tideRate), clock.lockedToSong(), clock.songPosition);
        // Keeps the fraction of the cycle: a phase of 2.75 gives 0.75, and -0.25 gives 0.75 as
        // well.
        f = ferry.phase - std::floor (ferry.phase);
    }

    const std::span<const int> modes (ferry.modes.data(), std::min (ferry.modes.size(), knobs.size()));
    const auto shores = shoresOf (ferry, knobs);
    float share = 0.0f;
    std::array<int, 2> wanted {};

    // Only the mode in use moves; the position or puck of the other one rests and goes on from
    // there when PAD is changed.
    if (! controls.pad)
    {
        ferry.pos = controls.tide ? routeTide (controls.tideShape, f, controls.shores)
                                  : moveByHand (ferry.pos, controls.position, beats, controls.crossing, controls.shores);
        ferry.shownPos.store (ferry.pos, std::memory_order_relaxed);

        share = crossRoute (modes, shores, ferry.pos, controls.shores, main, alt);
        wanted = routePair (ferry.pos, controls.shores);
    }
    else
    {
        ferry.puck = controls.tide ? padTide (controls.tideShape, f, controls.padTarget)
                                   : moveByHand (ferry.puck, controls.padTarget, beats, controls.crossing);
        ferry.shownPuckX.store (ferry.puck.x, std::memory_order_relaxed);
        ferry.shownPuckY.store (ferry.puck.y, std::memory_order_relaxed);

        // The slots are carried from block to block and must be settled before crossPad, which
        // reads the switched rows and the share from them.
        chooseCorners (ferry.cornerSlots, cornerWeights (ferry.puck));
        share = crossPad (modes, shores, ferry.puck, ferry.cornerSlots, main, alt);
        wanted = ferry.cornerSlots;
    }

    share = holdSwitches (ferry.playing, wanted, juce::jlimit (0.0f, 1.0f, share), crossfade);
    // The blend above filled the switched rows for the wanted shores; when an engine is held back,
    // they are rewritten for what it still plays, before anything is converted to plain values.
    if (ferry.playing != wanted)
        playSwitched (modes, shores, ferry.playing, main, alt);

    writeBlend (modes, params, main, alt, values, fade);
    return { true, juce::jlimit (0.0f, 1.0f, share) };
}
} // namespace vuro::balunda
