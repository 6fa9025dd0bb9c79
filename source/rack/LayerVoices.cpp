#include "rack/LayerEngine.h"
#include "rack/LanePipeline.h"

#include "params/IntegerSetting.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The winds' voices and notes: taking and starting voices, the POLY, MONO and LEGATO note
// handling with unison, the sustain pedal and HOLD, and the four arpeggiators.
namespace vuro::tolvane
{
namespace
{
/** The layer block read while no block has been given yet. */
const ParamSet& defaultBlock()
{
    static const ParamSet block = makeDefaultParamSet();
    return block;
}

/** The voice's place in its note's unison spread, -1 for the first voice to +1 for the last;
    0 for a note of one voice. */
float unisonSpread (int index, int count) noexcept
{
    if (count < 2)
        return 0.0f;

    const float half = (float) (count - 1) * 0.5f;
    return ((float) index - half) / half;
}

template <size_t N>
void removeEntry (int (&list)[N], int& count, int note) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        if (list[i] == note)
        {
            std::copy (list + i + 1, list + count, list + i);
            --count;
            return;
        }
    }
}
} // namespace

Engine::Engine() : laneBindings (std::make_unique<LaneBindings>())
{
    // Fixed seeds: the same notes make the same random choices in every run.
    for (int i = 0; i < kNumVoices; ++i)
        voices[(size_t) i].rng.setSeed (24301 + 977 * i);

    for (int w = 0; w < kNumLayers; ++w)
        layers[(size_t) w].arpRng.setSeed (2577 + 13 * w);

    // The defaults are built here, on the constructing thread, not on the audio thread.
    defaultBlock();
}

Engine::~Engine() = default;

float Engine::defaultRow (int row) noexcept
{
    return defaultBlock()[(size_t) std::clamp (row, 0, kNumParams - 1)];
}

int Engine::voiceModeOf (int layer) const noexcept
{
    const float mode = windRow (layer, rowVoiceMode);
    if (! std::isfinite (mode))
        return voiceLegato;

    // Truncated toward zero: anything but POLY and MONO plays as LEGATO.
    const int whole = (int) std::clamp (mode, -2.0f, 3.0f);
    return whole == voicePoly || whole == voiceMono ? whole : voiceLegato;
}

int Engine::unisonOf (int layer) const noexcept
{
    return readInteger (windRow (layer, rowUnison), 1, kMaxUnison);
}

bool Engine::glides (int layer) const noexcept
{
    return windRow (layer, rowGlide) > 0.5f;
}

void Engine::releaseWind (int layer) noexcept
{
    for (auto& v : voices)
        if (v.active && v.layer == layer)
            v.gate = false;
}

Engine::Voice* Engine::findFreeVoice (int layer)
{
    layer = std::clamp (layer, 0, kNumLayers - 1);

    // The product of the two rows as they stand, each bounded so that it cannot overflow.
    const int limit = std::clamp (readInteger (windRow (layer, rowVoices), 0, kNumVoices)
                                      * readInteger (windRow (layer, rowUnison), 0, kNumVoices),
                                  1, kNumVoices);

    int count = 0;
    for (const auto& v : voices)
        if (v.active && v.layer == layer)
            ++count;

    if (count < limit)
        for (auto& v : voices)
            if (! v.active)
                return &v;

    // Steal the oldest voice of the first pass that has any; on equal age the lower index.
    const auto oldestWhere = [this] (auto&& candidate) -> Voice* {
        Voice* oldest = nullptr;
        for (auto& v : voices)
            if (v.active && candidate (v) && (oldest == nullptr || v.startOrder < oldest->startOrder))
                oldest = &v;
        return oldest;
    };

    if (auto* found = oldestWhere ([layer] (const Voice& v) { return v.layer == layer && ! v.gate; }))
        return found;
    if (auto* found = oldestWhere ([layer] (const Voice& v) { return v.layer == layer; }))
        return found;
    if (auto* found = oldestWhere ([] (const Voice& v) { return ! v.gate; }))
        return found;
    if (auto* found = oldestWhere ([] (const Voice&) { return true; }))
        return found;

    return &voices[0];   // unreachable: with no active voice the first branch returned one
}

void Engine::startVoice (Voice& voice, int layer, int note, float velocity, int unisonIndex, int unisonCount)
{
    layer = std::clamp (layer, 0, kNumLayers - 1);
    const bool glide = glides (layer);

    if (voice.active && voice.layer == layer && ! voice.killed)
    {
        // A legato restart: the modules run on, only their edge flags start over, so gates
        // and triggers see a fresh rising edge.
        for (auto& m : voice.mods)
            m.high = m.high2 = false;
    }
    else
    {
        voice.mods.fill (ModState {});
        voice.refreshedFor = 0;
        for (auto& line : voice.delay)
            std::fill (line.begin(), line.end(), 0.0f);
        voice.delayWrite[0] = voice.delayWrite[1] = 0;
        voice.fresh = true;
        voice.glidePitch = glide ? (double) layers[(size_t) layer].lastNote : (double) note;
    }

    if (! glide)
        voice.glidePitch = (double) note;

    voice.active = true;
    voice.gate = true;
    voice.killed = false;
    voice.fade = 1.0f;
    voice.layer = layer;
    voice.note = note;
    voice.velocity = velocity;
    voice.unisonIndex = unisonIndex;
    voice.unisonCount = unisonCount;

    voice.startOrder = ++startCounter;
    voice.random = voice.rng.nextFloat();
    voice.startBeat = sliceBeat;
    voice.silentSamples = 0;

    const float spread = unisonSpread (unisonIndex, unisonCount);
    const float width = windRow (layer, rowUnisonDetune);
    voice.panOffset = 0.8f * spread * width;
    voice.detune = 0.5f * spread * width;
}

void Engine::layerNoteOn (int layer, int note, float velocity)
{
    layer = std::clamp (layer, 0, kNumLayers - 1);
    note = std::clamp (note, 0, 127);
    auto& state = layers[(size_t) layer];
    const int unison = unisonOf (layer);
    const int mode = voiceModeOf (layer);

    if (mode == voicePoly)
    {
        // A re-struck note lets its sounding voices ring out in their release.
        for (auto& v : voices)
            if (v.active && v.layer == layer && v.note == note && v.gate)
                v.gate = false;

        for (int k = 0; k < unison; ++k)
            startVoice (*findFreeVoice (layer), layer, note, velocity, k, unison);
    }
    else
    {
        removeEntry (state.heldNotes, state.heldCount, note);
        const bool wasEmpty = state.heldCount == 0;

        // A key beyond the stack's room still plays; its note-off falls back to the top.
        if (state.heldCount < kMaxHeldNotes)
            state.heldNotes[state.heldCount++] = note;

        Voice* sounding[kMaxUnison] {};
        int found = 0;
        for (auto& v : voices)
            if (found < kMaxUnison && v.active && v.layer == layer && ! v.killed)
                sounding[found++] = &v;

        if (found == unison)
        {
            for (int i = 0; i < found; ++i)
            {
                auto& v = *sounding[i];
                if (mode == voiceLegato && ! wasEmpty && v.gate)
                    v.note = note;   // legato: the pitch moves (gliding by GLIDE), nothing restarts
                else
                    startVoice (v, layer, note, velocity, v.unisonIndex, unison);
            }
        }
        else
        {
            // The first note, or the voices no longer match UNISON: start the group over.
            for (auto& v : voices)
            {
                if (v.active && v.layer == layer)
                {
                    v.gate = false;
                    v.killed = true;
                }
            }

            for (int k = 0; k < unison; ++k)
            {
                auto* v = findFreeVoice (layer);
                v->active = false;
                startVoice (*v, layer, note, velocity, k, unison);
            }
        }
    }

    state.lastNote = (float) note;
}

void Engine::layerNoteOff (int layer, int note)
{
    layer = std::clamp (layer, 0, kNumLayers - 1);
    auto& state = layers[(size_t) layer];

    if (voiceModeOf (layer) == voicePoly)
    {
        for (auto& v : voices)
            if (v.active && v.layer == layer && v.note == note)
                v.gate = false;
        return;
    }

    removeEntry (state.heldNotes, state.heldCount, note);

    if (state.heldCount > 0)
    {
        // Back to the newest key still held, without a restart.
        const int top = state.heldNotes[state.heldCount - 1];
        for (auto& v : voices)
            if (v.active && v.layer == layer && v.gate)
                v.note = top;
        state.lastNote = (float) top;
    }
    else
    {
        releaseWind (layer);
    }
}

void Engine::noteOff (int note)
{
    note = std::clamp (note, 0, 127);
    keyDown[(size_t) note] = false;

    if (pedal || holdDown())
    {
        // Held back: the note stays in the arp lists and its voices keep their gates until
        // the pedal or HOLD lets go.
        sustained[(size_t) note] = true;
        return;
    }

    sustained[(size_t) note] = false;

    for (int w = 0; w < kNumLayers; ++w)
    {
        auto& state = layers[(size_t) w];
        for (int i = 0; i < state.arpCount; ++i)
        {
            if (state.arpNotes[i] == note)
            {
                std::copy (state.arpNotes + i + 1, state.arpNotes + state.arpCount, state.arpNotes + i);
                std::copy (state.arpVelocities + i + 1, state.arpVelocities + state.arpCount, state.arpVelocities + i);
                --state.arpCount;
                break;
            }
        }

        layerNoteOff (w, note);
    }
}

void Engine::addArpNote (int layer, int note, float velocity)
{
    auto& state = layers[(size_t) std::clamp (layer, 0, kNumLayers - 1)];
    note = std::clamp (note, 0, 127);

    if (state.arpCount < kMaxArpNotes
        && std::find (state.arpNotes, state.arpNotes + state.arpCount, note) == state.arpNotes + state.arpCount)
    {
        state.arpNotes[state.arpCount] = note;
        state.arpVelocities[state.arpCount] = velocity;
        ++state.arpCount;
    }

    if (! state.arpRunning)
    {
        // The first step sounds in this very slice.
        state.arpRunning = true;
        state.nextStep = sliceBeat;
        state.arpStep = 0;
    }
}

void Engine::runArp (int layer, int numSamples)
{
    layer = std::clamp (layer, 0, kNumLayers - 1);
    auto& state = layers[(size_t) layer];
    const bool on = windRow (layer, rowArp) >= 0.5f;

    if (! on || state.arpCount == 0)
    {
        if (state.arpNote >= 0)
        {
            layerNoteOff (layer, state.arpNote);
            state.arpNote = -1;
        }

        if (state.arpCount == 0)
            state.arpRunning = false;
        else
            state.arpCount = 0;   // switched off: the list is forgotten, the keys play no more
        return;
    }

    const double step = getArpRateBeats (readInteger (windRow (layer, rowArpRate), 0, kNumArpRates - 1));
    const double pos = sliceBeat;

    // After a jump of the song position, carry on from where the song now is.
    if (std::abs (state.nextStep - pos) > 8.0)
        state.nextStep = pos;

    if (state.arpNote >= 0 && pos >= state.noteOffAt)
    {
        layerNoteOff (layer, state.arpNote);
        state.arpNote = -1;
    }

    // At most one step per slice, taken at its start.
    if (! (state.nextStep <= pos + 1.0e-9 && state.nextStep <= pos + numSamples * beatsPerSample))
        return;

    const int n = state.arpCount;
    const int octaves = readInteger (windRow (layer, rowArpOctaves), 1, 4);
    const int total = octaves * n;
    const int s = state.arpStep;

    int notes[kMaxArpNotes];
    std::copy (state.arpNotes, state.arpNotes + n, notes);

    const int mode = readInteger (windRow (layer, rowArpMode), -1, arpAsPlayed + 1);
    int i = 0;

    if (mode == arpAsPlayed)
    {
        i = s % total;
    }
    else
    {
        std::sort (notes, notes + n);

        switch (mode)
        {
            case arpUp:
                i = s % total;
                break;
            case arpDown:
                i = total - 1 - s % total;
                break;
            case arpUpDown:
                if (total > 1)
                {
                    // Up and back down without repeating the turning notes.
                    const int period = 2 * total - 2;
                    const int r = s % period;
                    i = r < total ? r : period - r;
                }
                break;
            case arpRandom:
                i = state.arpRng.nextInt (total);
                break;
            default:
                break;
        }
    }

    // The octaves run above the list: every note once, then every note an octave up, ...
    const int base = notes[i % n];
    const int note = std::clamp (base + 12 * (i / n), 0, 127);

    float velocity = 0.8f;
    for (int k = n; --k >= 0;)
    {
        if (state.arpNotes[k] == base)
        {
            velocity = state.arpVelocities[k];
            break;
        }
    }

    if (state.arpNote >= 0)
        layerNoteOff (layer, state.arpNote);

    layerNoteOn (layer, note, velocity);
    state.arpNote = note;

    // Step times count on from the last step time, not from the slice, so the rhythm holds.
    const double gateRow = windRow (layer, rowArpGate);
    const double gate = gateRow >= 0.05 ? std::min (gateRow, 1.0) : 0.05;
    state.noteOffAt = state.nextStep + gate * step;
    state.nextStep += step;
    state.arpStep = s == std::numeric_limits<int>::max() ? 0 : s + 1;
}
} // namespace vuro::tolvane
