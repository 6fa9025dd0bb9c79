#include "engine/Engine.h"
#include "params/IntegerSetting.h"
#include "params/MainRows.h"

#include <algorithm>
#include <cmath>

// Keys to voices: the VOICES modes, voice groups for UNISON, stealing, re-strikes, legato,
// the sustain pedal and HOLD, the releases on all-notes-off and on a mode change, and the
// recording of keys into a lane.
namespace vuro::torvella
{
namespace
{
constexpr int holdNote = 36;
constexpr float holdVelocity = 0.8f;
} // namespace

//==============================================================================
int Engine::readVoiceMode (const ParamSet& values) noexcept
{
    return readInteger (values[row::voiceMode], mono, unisonMode);
}

int Engine::readUnison (const ParamSet& values) noexcept
{
    return readInteger (values[row::unison], 0, numVoices);
}

float Engine::unisonPosition (int index, int groupSize) noexcept
{
    const int g = std::max (1, groupSize);
    if (g < 2)
        return 0.0f;

    // In floating point: an integer (g − 1) / 2 would be 0 for a pair of voices.
    const float half = (float) (g - 1) * 0.5f;
    return ((float) index - half) / half;
}

float Engine::valueAt (int index) const noexcept
{
    return params != nullptr ? (*params)[(size_t) index] : 0.0f;
}

bool Engine::rowOn (int index) const noexcept
{
    return valueAt (index) > 0.5f;
}

bool Engine::anyGated() const noexcept
{
    return std::any_of (voices.begin(), voices.end(), [] (const Voice& v) { return v.active && v.gate; });
}

//==============================================================================
void Engine::releaseVoice (Voice& voice) noexcept
{
    voice.gate = false;
    for (int* stage : { &voice.env1Stage, &voice.env2Stage, &voice.env3Stage })
        if (*stage != idle)
            *stage = release;
}

void Engine::restrikeVoice (Voice& voice) noexcept
{
    voice.env1Stage = voice.env2Stage = voice.env3Stage = attack;
    voice.env1Level = 0.0f;
    voice.env3Level = 0.0f;
}

void Engine::strikeGatedVoices() noexcept
{
    for (auto& v : voices)
        if (v.active && v.gate)
            restrikeVoice (v);
}

void Engine::startVoice (Voice& voice, int note, float velocity, int group, int index, int groupSize, bool glide)
{
    voice.note = note;
    voice.velocity = velocity;
    voice.group = group;
    voice.index = index;
    voice.groupSize = groupSize;
    voice.gate = true;
    voice.age = ++startCounter;

    if (! voice.active)
    {
        voice.active = true;
        voice.pitch = glide ? lastNote : (float) note;

        const float slop = valueAt (row::slop);
        const float r1 = voice.rng.nextFloat();
        const float r2 = voice.rng.nextFloat();
        voice.phase[0] = (double) (slop * r1);
        voice.phase[1] = (double) (slop * r2);
        voice.phase[2] = voice.phase[3] = 0.0;

        std::fill (std::begin (voice.drift), std::end (voice.drift), 0.0f);
        std::fill (std::begin (voice.driftTarget), std::end (voice.driftTarget), 0.0f);
        for (float* state : { voice.ladderL, voice.ladderSatL, voice.ladderR, voice.ladderSatR })
            std::fill (state, state + 4, 0.0f);
        std::fill (std::begin (voice.svfL), std::end (voice.svfL), 0.0f);
        std::fill (std::begin (voice.svfR), std::end (voice.svfR), 0.0f);
        voice.combDampL = voice.combDampR = 0.0f;
        voice.filterHeard.valid = false;
        voice.env1Level = voice.env2Level = voice.env3Level = 0.0f;

        const float r3 = voice.rng.nextFloat();
        const float r4 = voice.rng.nextFloat();
        voice.slopPitch = 2.0f * r3 - 1.0f;
        voice.slopCutoff = 2.0f * r4 - 1.0f;
    }

    restrikeVoice (voice);
}

//==============================================================================
void Engine::noteOn (int note, float velocity)
{
    note = std::clamp (note, 0, 127);
    if (! (velocity > 0.0f))   // NaN too
    {
        noteOff (note);
        return;
    }
    velocity = std::min (velocity, 1.0f);

    noteOnCount.fetch_add (1, std::memory_order_relaxed);

    keyDown[note] = true;
    keyVelocity[note] = velocity;

    recordKey (note);

    const bool firstKey = ! anyGated();

    if (firstKey && rowOn (row::keyReset))
    {
        // On the engine's own clock the lanes start again from their first step with the key.
        freeClock = 0.0;
        for (auto& lane : lanes)
            lane.lastCounter = noCounter;
    }

    const int mode = params != nullptr ? readVoiceMode (*params) : mono;

    if (isPoly (mode))
    {
        const int groups = voicesFor (mode);
        const int unison = readUnison (*params);
        const int size = unison <= 0 ? 1 : std::min (unison, std::max (numVoices / groups, 1));
        auto first = [&] (int g) -> Voice& { return voices[(size_t) (g * size)]; };

        int target = -1;

        // The key struck again while its note still sounds keeps its own group.
        for (int g = 0; g < groups && target < 0; ++g)
            if (first (g).active && first (g).gate && first (g).note == note)
                target = g;

        // A free group, else the oldest released one, else the oldest held one.
        for (int g = 0; g < groups && target < 0; ++g)
            if (! first (g).active)
                target = g;

        for (bool gated : { false, true })
        {
            if (target >= 0)
                break;

            int oldest = -1;
            for (int g = 0; g < groups; ++g)
                if (first (g).active && first (g).gate == gated && (oldest < 0 || first (g).age < first (oldest).age))
                    oldest = g;

            target = oldest;
        }

        const bool glideOn = valueAt (row::glide) > 0.5f;
        for (int i = 0; i < size; ++i)
        {
            auto& v = voices[(size_t) (target * size + i)];
            startVoice (v, note, velocity, target, i, size, ! v.active && glideOn);
        }

        lastNote = (float) note;
        return;
    }

    // MONO, LEGATO, UNISON (and anything before the first block): the held stack.
    auto* end = held + heldCount;
    auto* found = std::find (held, end, note);
    if (found != end)
    {
        std::copy (found + 1, end, found);
        --heldCount;
    }

    const bool retrigger = firstKey || heldCount == 0;

    // A 33rd key plays but is not remembered.
    if (heldCount < maxHeld)
        held[heldCount++] = note;

    monoTo (note, velocity, retrigger);
}

void Engine::monoTo (int note, float velocity, bool retrigger)
{
    int count = 1;
    bool glide = false;
    bool legatoMove = false;

    if (params != nullptr)
    {
        const int mode = readVoiceMode (*params);
        const int unison = readUnison (*params);
        count = mode == unisonMode ? std::min (std::max (unison, 8), numVoices) : std::clamp (unison, 1, 4);
        glide = valueAt (row::glide) > 0.5f;
        legatoMove = mode == legato && ! retrigger;
    }

    for (int i = 0; i < count; ++i)
    {
        auto& v = voices[(size_t) i];

        if (legatoMove && v.active)
        {
            // The note changes under running envelopes.
            v.note = note;
            v.velocity = velocity;
            v.gate = true;
            v.group = 0;
            v.index = i;
            v.groupSize = count;
            v.age = ++startCounter;
        }
        else
        {
            startVoice (v, note, velocity, 0, i, count, glide);
        }
    }

    lastNote = (float) note;
}

void Engine::noteOff (int note)
{
    note = std::clamp (note, 0, 127);
    keyDown[note] = false;

    if (sustain)
        return;

    if (params != nullptr && rowOn (row::hold))
        return;

    if (params != nullptr && isPoly (readVoiceMode (*params)))
    {
        for (const auto& v : voices)
        {
            if (! (v.active && v.gate && v.note == note))
                continue;

            const int group = v.group;
            for (auto& w : voices)
                if (w.active && w.gate && w.group == group)
                    releaseVoice (w);
        }
        return;
    }

    if (heldCount == 0)
        return;

    const int top = held[heldCount - 1];
    auto* end = held + heldCount;
    auto* found = std::find (held, end, note);
    if (found != end)
    {
        std::copy (found + 1, end, found);
        --heldCount;
    }

    if (note != top)
        return;   // an older key was lifted: nothing is heard

    if (heldCount > 0)
    {
        const int back = held[heldCount - 1];
        monoTo (back, keyVelocity[back], false);
        return;
    }

    for (auto& v : voices)
        if (v.active && v.gate && v.group == 0)
            releaseVoice (v);
}

//==============================================================================
void Engine::releaseUpKeys()
{
    for (int n = 0; n < 128; ++n)
        if (! keyDown[n])
            noteOff (n);
}

void Engine::sustainPedal (int value)
{
    sustain = value >= 64;
    if (value <= 63 && ! rowOn (row::hold))
        releaseUpKeys();
}

void Engine::allNotesOff() noexcept
{
    heldCount = 0;
    std::fill (std::begin (keyDown), std::end (keyDown), false);
    for (auto& v : voices)
        if (v.active)
            releaseVoice (v);
}

void Engine::blockStartChecks()
{
    if (params == nullptr)
        return;

    const int mode = readVoiceMode (*params);
    const int unison = readUnison (*params);

    if (mode != lastVoiceMode || unison != lastUnison)
    {
        // The voices were laid out for the old setting: let them all go once. Keys still down
        // stay marked so that the pedal and HOLD logic keep working, but sound only when struck.
        if (lastVoiceMode >= 0)
        {
            for (auto& v : voices)
                if (v.active)
                    releaseVoice (v);
            heldCount = 0;

            // HOLD's own note went with them: while HOLD stays on it starts again below, laid
            // out for the new setting, as when HOLD is turned on.
            holdSeen = false;
        }
        lastVoiceMode = mode;
        lastUnison = unison;
    }

    const bool hold = rowOn (row::hold);

    if (hold && ! holdSeen && ! anyGated())
    {
        // HOLD with nothing held sounds a low C of its own, a note like any other: it counts
        // as played and an armed lane records it.
        noteOn (holdNote, holdVelocity);
        keyDown[holdNote] = false;
    }
    else if (! hold && holdSeen && ! sustain)
    {
        releaseUpKeys();
    }

    holdSeen = hold;
}

//==============================================================================
void Engine::recordKey (int note)
{
    const int lane = recLane.load (std::memory_order_acquire);
    if (lane < 0 || lane >= numLanes || params == nullptr)
        return;

    const int dest = readDest (valueAt (row::laneDest (lane)));
    if (! isPitchKind (kDests[(size_t) dest].kind))
        return;

    int first = recFirstNote.load (std::memory_order_acquire);
    if (first < 0)
    {
        int expected = first;
        first = recFirstNote.compare_exchange_strong (expected, note) ? note : (expected >= 0 ? expected : note);
    }

    // The lane plays a step value v as v · AMOUNT · 24 semitones: this value plays the key's
    // distance from the first recorded key; keys out of the lane's reach clamp to 0 or 1.
    const float amount = valueAt (row::laneAmount (lane));
    const float span = std::abs (amount) > 0.05f ? 24.0f * amount : 24.0f;
    float value = (float) (note - first) / span;
    value = value > 0.0f ? std::min (value, 1.0f) : 0.0f;   // NaN reads as 0

    if (recFifo.getFreeSpace() < 1)
        return;   // a full queue drops the key

    int start1, size1, start2, size2;
    recFifo.prepareToWrite (1, start1, size1, start2, size2);
    auto& slot = recEvents[(size_t) (size1 > 0 ? start1 : start2)];
    slot.lane = lane;
    slot.step = lanes[(size_t) lane].pos;
    slot.value = value;
    recFifo.finishedWrite (1);
}
} // namespace vuro::torvella
