#include "rack/LayerEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// What the editor shows of the winds: the display block the audio thread fills when the
// editor wants one, under a lock the audio thread only ever tries, and hands over on request.
namespace vuro::tolvane
{
namespace
{
/** The winds' peaks fall by this each block (unless the editor is copying the display). */
constexpr float peakFall = 0.7f;
} // namespace

bool Engine::takeDisplay (Display& into) noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (displayLock);
    if (! lock.isLocked())
        return false;
    into = display;
    displayWanted.store (true, std::memory_order_relaxed);
    return true;
}

void Engine::publishDisplay (bool hold, double bpm) noexcept
{
    // A display the editor has not taken yet is left as it is; the winds' peaks fall as they
    // would have with it made, so that the next one shows what this block's would have.
    if (! displayWanted.load (std::memory_order_relaxed))
    {
        for (auto& state : layers)
            state.peak *= peakFall;
        return;
    }

    // With no voice sounding, no wind peak left and only zeros in the part of the scope it
    // shows, the display follows from these, the rack and the block alone: made from the same
    // ones as the display it holds, it would be that display again, bit for bit.
    DisplayInputs inputs;
    inputs.blockChanges = blockChanges;
    inputs.rackChanges = rackChanges;
    inputs.noteCount = noteOnCount.load (std::memory_order_relaxed);
    inputs.bpm = bpm;
    inputs.wheel = wheel;
    inputs.pressure = pressure;
    inputs.expression = expression;
    inputs.scopePeak = scopePeak;
    bool peaksDown = true;
    for (int w = 0; w < kNumLayers; ++w)
    {
        const auto& state = layers[(size_t) w];
        inputs.peaks[w] = state.peak;
        inputs.keys[w] = state.heldCount + state.arpCount;
        peaksDown = peaksDown && state.peak == 0.0f;
    }
    inputs.pedal = pedal ? 1 : 0;
    inputs.hold = hold ? 1 : 0;
    static_assert (sizeof (DisplayInputs) == 4 * 8 + 4 * 4 + kNumLayers * 8 + 2 * 4, "DisplayInputs has padding");

    const bool atRest = noVoiceSounds() && peaksDown && scopeQuiet >= kDisplayScopeLength;
    if (resting && atRest && shownAtRest && std::memcmp (&inputs, &shownInputs, sizeof (DisplayInputs)) == 0)
    {
        ++rested.displaysKept;
        return;
    }

    // One try: while the editor copies the snapshot it keeps the one it has.
    if (! displayLock.tryEnter())
        return;

    // Per wind its sounding voices and the newest of them, and the newest of all.
    int sounding[kNumLayers] {};
    const Voice* newestOf[kNumLayers] {};
    const Voice* newest = nullptr;
    for (const auto& v : voices)
    {
        if (! v.active || v.layer < 0 || v.layer >= kNumLayers)
            continue;

        ++sounding[v.layer];
        if (newestOf[v.layer] == nullptr || v.startOrder > newestOf[v.layer]->startOrder)
            newestOf[v.layer] = &v;
        if (newest == nullptr || v.startOrder > newest->startOrder)
            newest = &v;
    }

    for (int w = 0; w < kNumLayers; ++w)
    {
        auto& state = layers[(size_t) w];
        display.voices[w] = sounding[w];
        display.keys[w] = state.heldCount + state.arpCount;
        display.peaks[w] = state.peak;
        state.peak *= peakFall;
    }

    for (int g = 0; g < kNumMorphGroups; ++g)
        display.morph[g] = morphSource (g, newest);

    for (int w = 0; w < kNumLayers; ++w)
    {
        if (liveRack == nullptr)
        {
            display.moduleCounts[w] = 0;
            continue;
        }

        // Modules past the count keep what they showed: the editor reads only `count` of them.
        const auto& layer = liveRack->layers[(size_t) w];
        const int count = std::clamp ((int) layer.count, 0, kMaxModules);
        const Voice* voice = newestOf[w];
        display.moduleCounts[w] = count;

        for (int m = 0; m < count; ++m)
        {
            display.moduleIds[w][m] = layer.modules[(size_t) m].id;
            display.moduleLevels[w][m] = voice != nullptr ? voice->mods[(size_t) m].out[0] : 0.0f;
        }
    }

    display.peak = scopePeak;
    display.hold = hold;
    display.bpm = bpm;
    display.noteCount = inputs.noteCount;

    // The last kDisplayScopeLength samples of the ring, oldest first: at most two stretches.
    const int from = (scopeWrite - kDisplayScopeLength) & (kScopeLength - 1);
    const int before = std::min (kDisplayScopeLength, kScopeLength - from);
    std::copy_n (scope.begin() + from, before, display.scope);
    std::copy_n (scope.begin(), kDisplayScopeLength - before, display.scope + before);

    shownInputs = inputs;
    shownAtRest = atRest;
    displayWanted.store (false, std::memory_order_relaxed);
    displayLock.exit();
}
} // namespace vuro::tolvane
