#include "InterpreterRig.h"

#include "rack/ModuleInterpreter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

// Voices of one wind rendered together (renderVoices) against the same voices rendered one by
// one (renderVoice): each voice must come out bit for bit the same, whatever its neighbours
// in the group do.
namespace vt::test
{
namespace
{
struct GroupCase
{
    const char* name;
    int voices;          // played, and so rendered together
    float type;          // FILTER TYPE of the even voices
    float otherType;     // and of the odd ones
    float drive;         // FILTER DRIVE of the even voices (the odd ones have none)
    bool poisoned;       // the second voice's filter memory is ruined before the first sample
    float oddWave = 0.0f;   // OSC WAVE of the odd voices (the even ones play SAW)
    bool gliding = false;   // the odd voices glide up to their notes throughout
};

void PrintTo (const GroupCase& c, std::ostream* os)
{
    *os << c.name;
}

class VoiceGroups : public ::testing::TestWithParam<GroupCase>
{
};

/** Saw into FILTER (its cutoff opened by an ENV and followed by the key) into OUT. Each voice
    gets its own ENV decay, so that the voices reach their sustains on different samples. */
Patch groupPatch (float res)
{
    PatchBuild b;
    const int key = b.add (typeKeyboard);
    const int osc = b.add (typeOsc);
    const int env = b.add (typeEnv, { { 0, 5.0f }, { 1, 120.0f }, { 2, 0.2f }, { 3, 80.0f } });
    const int filter = b.add (typeFilter, { { 1, 300.0f }, { 2, res }, { 4, 0.8f } });
    b.cable (key, 0, osc, 0);
    b.cable (osc, 0, filter, 0);
    b.cable (env, 0, filter, 2);
    b.toOut (filter);
    return b.patch;
}

/** The runs each module type took side by side, over one way of rendering. */
using LaneRuns = std::array<std::uint64_t, kNumModuleTypes>;

/** Per voice of wind 0, in voice order, its left samples, rendered together or alone; the
    side-by-side runs taken go to `laneRuns`. */
/** The rig's sounding voices, in voice order. */
std::vector<Engine::Voice*> soundingVoices (VoiceRig& rig)
{
    std::vector<Engine::Voice*> group;
    for (auto& v : rig.engine->voices)
        if (v.active)
            group.push_back (&v);
    return group;
}

/** One slice of `count` voices, side by side or one at a time, into their own left and right
    rows; the clock moves on by the slice. */
void renderVoicesOf (VoiceRig& rig, Engine::Voice* const* voices, int count, const CompiledLayer& layer,
                     float* const* lefts, float* const* rights, bool together)
{
    if (together)
        rig.engine->renderVoices (voices, count, layer, lefts, rights, kSliceLength, rig.beat);
    else
        for (int v = 0; v < count; ++v)
            rig.engine->renderVoice (*voices[v], layer, lefts[v], rights[v], kSliceLength, rig.beat);
    rig.engine->seconds += kSliceLength / rig.engine->sampleRate;
}

/** One slice of the group's sounding voices, side by side or one at a time: each takes its
    wind's module values, then `tune (voice, v)`, and renders into `leftOf (v)` and the shared
    `right`; the clock moves on by the slice. */
template <typename Tune, typename LeftOf>
void renderSlice (VoiceRig& rig, const std::vector<Engine::Voice*>& group, bool together, float* right,
                  Tune&& tune, LeftOf&& leftOf)
{
    const auto& layer = rig.layer();
    std::array<Engine::Voice*, kMaxLanes> sounding {};
    std::array<float*, kMaxLanes> lefts {}, rights {};
    int count = 0;
    for (size_t v = 0; v < group.size(); ++v)
    {
        auto& voice = *group[v];
        if (! voice.active)
            continue;
        for (int m = 0; m < layer.count; ++m)
            for (int k = 0; k < kMaxModuleParams; ++k)
                voice.moduleValues[m][k] = layer.modules[(size_t) m].p[(size_t) k];
        tune (voice, v);
        rig.engine->refreshCoefficients (voice, layer);
        sounding[(size_t) count] = &voice;
        lefts[(size_t) count] = leftOf (v);
        rights[(size_t) count] = right;
        ++count;
    }

    renderVoicesOf (rig, sounding.data(), count, layer, lefts.data(), rights.data(), together);
}

/** Each row rendered side by side holds, bit for bit, the row rendered one voice at a time;
    with `eachSounds`, every row also sounds, so that the comparison means something. */
void expectRowsBitForBit (const std::vector<std::vector<float>>& together, const std::vector<std::vector<float>>& alone,
                          bool eachSounds)
{
    ASSERT_EQ (together.size(), alone.size());
    for (size_t v = 0; v < alone.size(); ++v)
    {
        ASSERT_EQ (together[v].size(), alone[v].size()) << "row " << v;
        bool sounds = false;
        for (size_t i = 0; i < alone[v].size(); ++i)
        {
            ASSERT_EQ (std::bit_cast<std::uint32_t> (together[v][i]), std::bit_cast<std::uint32_t> (alone[v][i]))
                << "row " << v << " sample " << i;
            sounds = sounds || std::abs (alone[v][i]) > 1.0e-3f;
        }
        if (eachSounds)
            EXPECT_TRUE (sounds) << "row " << v;
    }
}

std::vector<std::vector<float>> renderEach (const GroupCase& c, bool together, LaneRuns& laneRuns)
{
    VoiceRig rig (groupPatch (0.85f));
    const int osc = rig.indexOf (2);
    const int env = rig.indexOf (3);
    const int filter = rig.indexOf (4);

    constexpr int notes[] { 43, 50, 57, 64 };
    constexpr float velocities[] { 1.0f, 0.35f, 0.7f, 0.1f };
    for (int v = 0; v < c.voices; ++v)
        rig.play (notes[v], velocities[v]);

    const auto group = soundingVoices (rig);
    EXPECT_EQ ((int) group.size(), c.voices);
    if (c.poisoned)
    {
        group[1]->mods[(size_t) filter].s[0] = std::numeric_limits<float>::infinity();
        group[1]->mods[(size_t) filter].s[3] = std::numeric_limits<float>::infinity();
    }
    if (c.gliding)
    {
        for (size_t v = 1; v < group.size(); v += 2)
        {
            group[v]->glidePitch = group[v]->note - 7.0;
            group[v]->glideCoef = 0.002f;
        }
    }

    constexpr int slices = 200;
    std::vector<std::vector<float>> out (group.size(), std::vector<float> ((size_t) (slices * kSliceLength)));
    std::vector<float> right ((size_t) (slices * kSliceLength));

    for (int slice = 0; slice < slices; ++slice)
    {
        if (slice == 150)
            for (int v = 0; v < c.voices; ++v)
                rig.release (notes[v]);

        const int offset = slice * kSliceLength;
        const auto tune = [&] (Engine::Voice& voice, size_t v) {
            voice.moduleValues[filter][0] = v % 2 == 0 ? c.type : c.otherType;
            voice.moduleValues[filter][3] = v % 2 == 0 ? c.drive : 0.0f;
            voice.moduleValues[osc][1] = v % 2 == 0 ? 0.0f : c.oddWave;
            voice.moduleValues[env][1] = 4.0f + 3.0f * (float) v;
        };
        renderSlice (rig, group, together, right.data() + offset, tune, [&] (size_t v) { return out[v].data() + offset; });
    }
    // The voices' right channels meet in one buffer, in voice order in either way of
    // rendering: compared after the lefts, so a lane form's right side or pan is checked too.
    out.push_back (std::move (right));
    laneRuns = rig.engine->laneRuns;
    return out;
}

TEST_P (VoiceGroups, EachVoiceSoundsAsItDoesAlone)
{
    const auto& c = GetParam();
    LaneRuns lanesTogether {}, lanesAlone {};
    const auto together = renderEach (c, true, lanesTogether);
    const auto alone = renderEach (c, false, lanesAlone);
    ASSERT_EQ (together.size(), alone.size());

    // The forms meant to be checked were taken (voices apart in their FILTER TYPE or OSC WAVE
    // never go side by side), and a voice alone never takes one.
    EXPECT_EQ (lanesTogether[typeFilter] > 0, c.type == c.otherType);
    EXPECT_EQ (lanesTogether[typeOsc] > 0, c.oddWave == 0.0f && ! c.gliding);
    EXPECT_GT (lanesTogether[typeEnv], 0u);
    EXPECT_GT (lanesTogether[typeKeyboard], 0u);
    EXPECT_EQ (lanesAlone, LaneRuns {});
    EXPECT_GT (lanesTogether[typeOut], 0u);

    ASSERT_NO_FATAL_FAILURE (expectRowsBitForBit (together, alone, true));

    // The ruined memory is caught on the first sample, which reads silence, and the voice
    // plays on from there.
    if (c.poisoned)
    {
        EXPECT_EQ (alone[1][0], 0.0f);
    }
}

/** A saw through DRIVE (no side-by-side form) into FILTER and VCA (which have one), its VCA's
    AM from a MATH (no form either) multiplying sums of two CONSTANTs, and a CONSTANT added into DRIVE's input.
    Each voice sets its CONSTANTs on its own: held at +0, at -0 or not at 0, so that within one
    group a sum skips a source in some voices and adds it in others, or reaches a voice through
    no source at all. */
Patch mixedPatch()
{
    PatchBuild b;
    const int key = b.add (typeKeyboard);
    const int osc = b.add (typeOsc);
    const int first = b.add (typeConstant);
    const int second = b.add (typeConstant);
    const int math = b.add (typeMath, { { 0, 2.0f } });   // A × B, which keeps the sign of a zero
    const int drive = b.add (typeDrive, { { 0, 0.3f } });
    const int env = b.add (typeEnv, { { 0, 5.0f }, { 1, 120.0f }, { 2, 0.4f }, { 3, 80.0f } });
    const int filter = b.add (typeFilter, { { 1, 900.0f }, { 2, 0.4f } });
    const int vca = b.add (typeVca);
    b.cable (key, 0, osc, 0);
    b.cable (osc, 0, drive, 0);
    b.cable (first, 0, drive, 0, 0.5f);
    b.cable (drive, 0, filter, 0);
    b.cable (env, 0, filter, 2);
    b.cable (first, 0, math, 0, 0.5f);
    b.cable (second, 0, math, 0);
    b.cable (second, 0, math, 1, -1.0f);
    b.cable (filter, 0, vca, 0);
    b.cable (env, 0, vca, 1);
    b.cable (math, 0, vca, 2);
    b.toOut (vca);
    return b.patch;
}

/** Per voice its left samples and, after them, every module's outputs at the end of every
    slice (their bits as floats), rendered together or alone; the side-by-side runs go to
    `runs`. */
std::vector<std::vector<float>> renderMixed (bool together, const std::array<float, 4>& first,
                                             const std::array<float, 4>& second, std::uint64_t& runs)
{
    VoiceRig rig (mixedPatch());
    const auto& layer = rig.layer();
    const int firstIndex = rig.indexOf (3), secondIndex = rig.indexOf (4);

    constexpr int notes[] { 45, 52, 59, 66 };
    for (int note : notes)
        rig.play (note, 0.8f);

    const auto group = soundingVoices (rig);
    EXPECT_EQ (group.size(), 4u);

    constexpr int slices = 120;
    std::vector<std::vector<float>> out (group.size());
    std::vector<float> right ((size_t) (slices * kSliceLength));
    for (auto& samples : out)
        samples.resize ((size_t) (slices * kSliceLength));

    for (int slice = 0; slice < slices; ++slice)
    {
        const int offset = slice * kSliceLength;
        const auto tune = [&] (Engine::Voice& voice, size_t v) {
            voice.moduleValues[firstIndex][0] = first[v];
            voice.moduleValues[secondIndex][0] = second[v];
        };
        renderSlice (rig, group, together, right.data() + offset, tune, [&] (size_t v) { return out[v].data() + offset; });

        for (size_t v = 0; v < group.size(); ++v)
            for (int m = 0; m < layer.count; ++m)
                for (float value : group[v]->mods[(size_t) m].out)
                    out[v].push_back (value);
    }
    runs = rig.engine->sideBySideRuns;
    return out;
}

struct MixedCase
{
    const char* name;
    std::array<float, 4> first, second;   // each voice's CONSTANT values
};

void PrintTo (const MixedCase& c, std::ostream* os)
{
    *os << c.name;
}

class MixedGroups : public ::testing::TestWithParam<MixedCase>
{
};

TEST_P (MixedGroups, EachVoiceSoundsAsItDoesAlone)
{
    const auto& c = GetParam();
    std::uint64_t runsTogether = 0, runsAlone = 0;
    const auto together = renderMixed (true, c.first, c.second, runsTogether);
    const auto alone = renderMixed (false, c.first, c.second, runsAlone);
    EXPECT_GT (runsTogether, 0u);
    EXPECT_EQ (runsAlone, 0u);

    ASSERT_NO_FATAL_FAILURE (expectRowsBitForBit (together, alone, false));
}

// The default rack's voices go side by side from module to module, every one of its modules
// in its side-by-side form.
TEST (DefaultRackGroups, GoSideBySideThroughout)
{
    VoiceRig rig (makeDefaultPatch());
    for (int note : { 48, 55, 62, 69 })
        rig.play (note, 0.9f);

    std::array<Engine::Voice*, kMaxLanes> group {};
    int count = 0;
    for (auto& v : rig.engine->voices)
        if (v.active && count < kMaxLanes)
            group[(size_t) count++] = &v;
    ASSERT_EQ (count, 4);

    const auto& layer = rig.layer();
    std::array<std::array<float, kSliceLength>, kMaxLanes> left {}, right {};
    std::array<float*, kMaxLanes> lefts {}, rights {};
    for (int l = 0; l < kMaxLanes; ++l)
    {
        lefts[(size_t) l] = left[(size_t) l].data();
        rights[(size_t) l] = right[(size_t) l].data();
    }

    constexpr int slices = 50;
    for (int slice = 0; slice < slices; ++slice)
    {
        for (auto* voice : group)
        {
            for (int m = 0; m < layer.count; ++m)
                for (int k = 0; k < kMaxModuleParams; ++k)
                    voice->moduleValues[m][k] = layer.modules[(size_t) m].p[(size_t) k];
            rig.engine->refreshCoefficients (*voice, layer);
        }
        rig.engine->renderVoices (group.data(), count, layer, lefts.data(), rights.data(), kSliceLength, rig.beat);
    }

    EXPECT_EQ (rig.engine->sideBySideRuns, (std::uint64_t) slices);
    for (int type : { typeKeyboard, typeOsc, typeEnv, typeFilter, typeVca, typeOut })
        EXPECT_GT (rig.engine->laneRuns[(size_t) type], 0u) << getModuleSpec (type).name;
}

struct MixCase
{
    const char* name;
    bool panMoves;       // an LFO moves every voice's pan
    int releasedAt;      // the slice where the second voice's key lets go (-1: never)
    bool mixedTogether;  // the group is expected to go into its mix side by side
    int stilledAt = -1;  // the slice from which the LFO's AMOUNT is 0 in every voice (-1: never)
};

void PrintTo (const MixCase& c, std::ostream* os)
{
    *os << c.name;
}

class GroupMix : public ::testing::TestWithParam<MixCase>
{
};

/** A saw into L and a sine into R of an OUT, each voice panned on its own (its OUT PAN and its
    spread apart) in a wind panned off centre. */
Patch mixPatch (bool panMoves)
{
    PatchBuild b;
    const int key = b.add (typeKeyboard);
    const int osc = b.add (typeOsc);
    const int sine = b.add (typeSine);
    const int out = b.toOut (osc);
    b.cable (key, 0, osc, 0);
    b.cable (sine, 0, out, 1);
    if (panMoves)
    {
        const int lfo = b.add (typeLfo, { { 1, 7.0f }, { 3, 0.8f } });
        b.cable (lfo, 0, out, 2);
    }
    return b.patch;
}

/** Per voice its left samples, then the voices' right samples (met in one buffer), then the
    wind's peak after every slice; the runs mixed side by side go to `mixes`. */
std::vector<std::vector<float>> renderMix (const MixCase& c, bool together, std::uint64_t& mixes)
{
    VoiceRig rig (mixPatch (c.panMoves));
    rig.setRow (kRowsPerWind * 0 + rowPan, 0.35f);
    const int out = rig.indexOf (4);

    constexpr int notes[] { 40, 47, 54, 61 };
    constexpr float pans[] { -0.6f, 0.25f, 0.5f, -0.15f }, spreads[] { 0.1f, -0.3f, 0.1f, 0.0f };
    for (int note : notes)
        rig.play (note, 0.8f);

    const auto group = soundingVoices (rig);
    EXPECT_EQ (group.size(), 4u);

    constexpr int slices = 80;
    std::vector<std::vector<float>> rendered (group.size() + 2);
    for (auto& samples : rendered)
        samples.resize ((size_t) (slices * kSliceLength));
    auto& right = rendered[group.size()];
    auto& peaks = rendered[group.size() + 1];
    peaks.clear();

    for (int slice = 0; slice < slices; ++slice)
    {
        if (slice == c.releasedAt)
            rig.release (notes[1]);

        const int offset = slice * kSliceLength;
        const auto tune = [&] (Engine::Voice& voice, size_t v) {
            voice.moduleValues[out][1] = pans[v];
            voice.panOffset = spreads[v];
            if (c.stilledAt >= 0 && slice >= c.stilledAt)
                voice.moduleValues[rig.indexOf (5)][3] = 0.0f;   // the LFO's AMOUNT
        };
        renderSlice (rig, group, together, right.data() + offset, tune, [&] (size_t v) { return rendered[v].data() + offset; });
        peaks.push_back (rig.engine->layers[0].peak);
    }
    mixes = rig.engine->mixesTogether;
    return rendered;
}

// A group's voices go into their mix as each voice alone does: their samples, panned and
// weighted, in voice order, and the wind's peak.
TEST_P (GroupMix, EachVoiceMixesAsItDoesAlone)
{
    const auto& c = GetParam();
    std::uint64_t mixesTogether = 0, mixesAlone = 0;
    const auto together = renderMix (c, true, mixesTogether);
    const auto alone = renderMix (c, false, mixesAlone);
    EXPECT_EQ (mixesTogether > 0, c.mixedTogether);
    EXPECT_EQ (mixesAlone, 0u);

    ASSERT_NO_FATAL_FAILURE (expectRowsBitForBit (together, alone, true));
}

/** Four voices through two patches in turn, now and then three of them: per slice, the left
    samples of each voice rendered, side by side or one at a time. Side by side, the bindings
    made go to `binds`. */
std::vector<float> renderInTurn (bool together, std::uint64_t& binds)
{
    VoiceRig rig (groupPatch (0.85f));
    Rack other;
    other.patches[0] = mixedPatch();
    const auto otherRack = compileRack (other, { nullptr, nullptr, nullptr, nullptr });
    for (int note : { 43, 50, 57, 64 })
        rig.play (note, 0.8f);
    const auto group = soundingVoices (rig);
    EXPECT_EQ ((int) group.size(), kMaxLanes);

    std::array<std::array<float, kSliceLength>, kMaxLanes> left {}, right {};
    std::array<float*, kMaxLanes> lefts {}, rights {};
    for (int l = 0; l < kMaxLanes; ++l)
    {
        lefts[(size_t) l] = left[(size_t) l].data();
        rights[(size_t) l] = right[(size_t) l].data();
    }

    std::vector<float> out;
    for (int slice = 0; slice < 60; ++slice)
    {
        const auto& layer = slice % 3 == 2 ? otherRack->layers[0] : rig.layer();
        const int count = slice % 5 == 4 ? 3 : 4;
        for (int v = 0; v < count; ++v)
        {
            auto& voice = *group[(size_t) v];
            for (int m = 0; m < layer.count; ++m)
                for (int k = 0; k < kMaxModuleParams; ++k)
                    voice.moduleValues[m][k] = layer.modules[(size_t) m].p[(size_t) k];
            rig.engine->refreshCoefficients (voice, layer);
        }
        renderVoicesOf (rig, group.data(), count, layer, lefts.data(), rights.data(), together);
        for (int v = 0; v < count; ++v)
            out.insert (out.end(), left[(size_t) v].begin(), left[(size_t) v].end());
    }
    binds = rig.engine->laneBinds;
    return out;
}

// A group keeps what it binds to its voices and plan from run to run; another plan or another
// set of voices binds its own once, and none of them plays through another's.
TEST (GroupBindings, EachPlanAndVoiceSetKeepsItsOwn)
{
    std::uint64_t bindsTogether = 0, bindsAlone = 0;
    const auto together = renderInTurn (true, bindsTogether);
    const auto alone = renderInTurn (false, bindsAlone);

    // Two patches, each with four and with three voices: four bindings over 60 runs.
    EXPECT_EQ (bindsTogether, 4u);
    EXPECT_EQ (bindsAlone, 0u);

    ASSERT_NO_FATAL_FAILURE (expectRowsBitForBit ({ together }, { alone }, true));
}

struct VcaCase
{
    const char* name;
    int voices;
    bool ctrl;                   // an LFO reaches CTRL (else the VCA is open)
    bool am;                     // another reaches AM
    std::array<float, 4> curve;  // each voice's CURVE: 0 LINEAR, 1 EXP
};

void PrintTo (const VcaCase& c, std::ostream* os)
{
    *os << c.name;
}

class VcaGroups : public ::testing::TestWithParam<VcaCase>
{
};

/** Per voice its left samples, a saw through a VCA whose CTRL and AM swing both ways, each
    voice on its own curve; rendered together or alone. The VCA's side-by-side runs go to
    `runs`. */
std::vector<std::vector<float>> renderVca (const VcaCase& c, bool together, std::uint64_t& runs)
{
    PatchBuild b;
    const int key = b.add (typeKeyboard);
    const int osc = b.add (typeOsc);
    const int vcaId = b.add (typeVca, { { 0, 1.3f } });
    b.cable (key, 0, osc, 0);
    b.cable (osc, 0, vcaId, 0);
    if (c.ctrl)
        b.cable (b.add (typeLfo, { { 1, 5.0f }, { 3, 0.9f } }), 0, vcaId, 1);
    if (c.am)
        b.cable (b.add (typeLfo, { { 1, 3.0f }, { 3, 0.7f } }), 0, vcaId, 2, 1.5f);
    b.toOut (vcaId);
    VoiceRig rig (b.patch);
    const int vca = rig.indexOf (vcaId);

    constexpr int notes[] { 41, 48, 55, 62 };
    for (int v = 0; v < c.voices; ++v)
        rig.play (notes[v], 0.8f);
    const auto group = soundingVoices (rig);
    EXPECT_EQ ((int) group.size(), c.voices);

    constexpr int slices = 60;
    std::vector<std::vector<float>> out (group.size(), std::vector<float> ((size_t) (slices * kSliceLength)));
    std::vector<float> right ((size_t) (slices * kSliceLength));
    for (int slice = 0; slice < slices; ++slice)
    {
        const int offset = slice * kSliceLength;
        const auto tune = [&] (Engine::Voice& voice, size_t v) { voice.moduleValues[vca][1] = c.curve[v]; };
        renderSlice (rig, group, together, right.data() + offset, tune, [&] (size_t v) { return out[v].data() + offset; });
    }
    runs = rig.engine->laneRuns[typeVca];
    return out;
}

// The VCA side by side gives each voice what it gives the voice alone, whatever curve each
// voice takes and whichever of CTRL and AM some cable reaches.
TEST_P (VcaGroups, EachVoiceSoundsAsItDoesAlone)
{
    const auto& c = GetParam();
    std::uint64_t runsTogether = 0, runsAlone = 0;
    const auto together = renderVca (c, true, runsTogether);
    const auto alone = renderVca (c, false, runsAlone);
    EXPECT_GT (runsTogether, 0u);
    EXPECT_EQ (runsAlone, 0u);

    ASSERT_EQ (together.size(), alone.size());
    ASSERT_NO_FATAL_FAILURE (expectRowsBitForBit (together, alone, true));
}

INSTANTIATE_TEST_SUITE_P (Curves, VcaGroups,
                          ::testing::Values (VcaCase { "Linear", 4, true, false, { 0.0f, 0.0f, 0.0f, 0.0f } },
                                             VcaCase { "CurvesApart", 4, true, false, { 1.0f, 0.0f, 1.0f, 0.0f } },
                                             VcaCase { "AllCurvedModulated", 3, true, true, { 1.0f, 1.0f, 1.0f, 1.0f } },
                                             VcaCase { "CurvesApartModulated", 4, true, true, { 0.0f, 1.0f, 1.0f, 0.0f } },
                                             VcaCase { "FirstCurvedOfThree", 3, true, false, { 1.0f, 0.0f, 0.0f, 0.0f } },
                                             VcaCase { "Open", 4, false, false, { 1.0f, 0.0f, 1.0f, 0.0f } },
                                             VcaCase { "OpenModulated", 2, false, true, { 0.0f, 1.0f, 0.0f, 0.0f } }),
                          [] (const auto& info) { return std::string (info.param.name); });

struct OutCase
{
    const char* name;
    float amount;   // of the saw's cable into L: loud enough to pass the output limit, or not
    bool right;     // a louder copy of it goes into R (else L is both)
};

void PrintTo (const OutCase& c, std::ostream* os)
{
    *os << c.name;
}

class OutGroups : public ::testing::TestWithParam<OutCase>
{
};

/** Per voice its left samples, then the voices' right samples (met in one buffer), of a saw
    into an OUT at full LEVEL; the largest size OUT's L held at the end of a slice goes to
    `loudest`. */
std::vector<std::vector<float>> renderOut (const OutCase& c, bool together, float& loudest)
{
    PatchBuild b;
    const int key = b.add (typeKeyboard);
    const int osc = b.add (typeOsc);
    const int outId = b.add (typeOut, { { 0, 1.5f } });
    b.cable (key, 0, osc, 0);
    b.cable (osc, 0, outId, 0, c.amount);
    if (c.right)
        b.cable (osc, 0, outId, 1, 1.2f * c.amount);
    VoiceRig rig (b.patch);
    const int out = rig.indexOf (outId);

    constexpr int notes[] { 45, 52, 57 };
    for (int note : notes)
        rig.play (note, 0.8f);
    const auto group = soundingVoices (rig);
    EXPECT_EQ (group.size(), 3u);

    constexpr int slices = 40;
    std::vector<std::vector<float>> rendered (group.size() + 1, std::vector<float> ((size_t) (slices * kSliceLength)));
    loudest = 0.0f;
    for (int slice = 0; slice < slices; ++slice)
    {
        const int offset = slice * kSliceLength;
        renderSlice (rig, group, together, rendered[group.size()].data() + offset, [] (Engine::Voice&, size_t) {},
                     [&] (size_t v) { return rendered[v].data() + offset; });
        for (const auto* voice : group)
            loudest = std::max (loudest, std::abs (voice->mods[(size_t) out].out[0]));
    }
    return rendered;
}

// OUT side by side gives each voice what it gives the voice alone, L alone or with R, within
// the output limit or beyond it.
TEST_P (OutGroups, EachVoiceSoundsAsItDoesAlone)
{
    const auto& c = GetParam();
    float loudestTogether = 0.0f, loudestAlone = 0.0f;
    const auto together = renderOut (c, true, loudestTogether);
    const auto alone = renderOut (c, false, loudestAlone);
    EXPECT_EQ (loudestTogether, loudestAlone);
    EXPECT_EQ (loudestAlone >= kOutputLimit, c.amount > kOutputLimit / 1.5f);

    ASSERT_NO_FATAL_FAILURE (expectRowsBitForBit (together, alone, false));
}

INSTANTIATE_TEST_SUITE_P (Sides, OutGroups,
                          ::testing::Values (OutCase { "Within", 0.8f, false },
                                             OutCase { "Beyond", 60.0f, false },
                                             OutCase { "WithinWithRight", 0.8f, true },
                                             OutCase { "BeyondWithRight", 60.0f, true }),
                          [] (const auto& info) { return std::string (info.param.name); });

INSTANTIATE_TEST_SUITE_P (Pans, GroupMix,
                          ::testing::Values (MixCase { "Held", false, -1, true },
                                             MixCase { "Moving", true, -1, false },
                                             MixCase { "OneLetGo", false, 30, true },
                                             MixCase { "MovingThenStilled", true, -1, true, 40 }),
                          [] (const auto& info) { return std::string (info.param.name); });

INSTANTIATE_TEST_SUITE_P (HeldZeros, MixedGroups,
                          ::testing::Values (MixedCase { "AllApart", { 0.0f, -0.0f, 0.3f, 0.1f }, { -0.0f, 0.2f, -0.0f, 0.4f } },
                                             MixedCase { "SignedZeros", { -0.0f, 0.3f, -0.0f, 0.2f }, { -0.0f, -0.0f, 0.5f, 0.1f } },
                                             MixedCase { "NoneZero", { 0.6f, -0.3f, 0.3f, 0.1f }, { 0.5f, 0.2f, -0.7f, 0.4f } },
                                             MixedCase { "AllZero", { -0.0f, -0.0f, 0.0f, -0.0f }, { -0.0f, 0.0f, -0.0f, -0.0f } },
                                             MixedCase { "OneVoiceApart", { 0.0f, 0.0f, 0.0f, 0.9f }, { -0.0f, -0.0f, -0.0f, 0.0f } },
                                             MixedCase { "SecondVoiceZero", { 0.4f, 0.0f, 0.3f, 0.1f }, { 0.5f, -0.0f, 0.2f, 0.4f } }),
                          [] (const auto& info) { return std::string (info.param.name); });

INSTANTIATE_TEST_SUITE_P (Filters, VoiceGroups,
                          ::testing::Values (GroupCase { "Lp12", 4, 0.0f, 0.0f, 0.0f, false },
                                             GroupCase { "Lp24Driven", 4, 1.0f, 1.0f, 0.7f, false },
                                             GroupCase { "Ladder", 3, 2.0f, 2.0f, 0.5f, false },
                                             GroupCase { "BandPass", 2, 3.0f, 3.0f, 0.0f, false },
                                             GroupCase { "HighPass", 4, 4.0f, 4.0f, 0.3f, false },
                                             GroupCase { "Notch", 4, 5.0f, 5.0f, 0.0f, false },
                                             GroupCase { "TypesApart", 4, 1.0f, 2.0f, 0.0f, false },
                                             GroupCase { "RuinedMemory", 4, 1.0f, 1.0f, 0.0f, true },
                                             GroupCase { "RuinedLadder", 2, 2.0f, 2.0f, 0.4f, true },
                                             GroupCase { "WavesApart", 4, 1.0f, 1.0f, 0.0f, false, 1.0f },
                                             GroupCase { "Gliding", 4, 1.0f, 1.0f, 0.0f, false, 0.0f, true }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
} // namespace vt::test
