#include "LayerProcessRig.h"

#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>

// The four winds of the default rack played from MIDI, measured at the output.
namespace
{
using namespace vt::test;

constexpr double rate = LayerRig::rate;

double noteHz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

/** The default rack with only the given winds on. */
LayerRig defaultRig (std::initializer_list<int> on)
{
    LayerRig rig (makeDefaultRack());
    for (int w = 0; w < kNumLayers; ++w)
        rig.wind (w, rowOn) = 0.0f;
    for (int w : on)
        rig.wind (w, rowOn) = 1.0f;
    return rig;
}

TEST (LayerProcessWinds, EachWindThatIsOnSoundsAtTheNotesPitch)
{
    for (int w = 0; w < kNumLayers; ++w)
    {
        for (const int note : { 45, 57, 69 })
        {
            LayerRig rig = defaultRig ({ w });
            rig.noteOn (note);
            const auto out = rig.render (24000);
            EXPECT_FALSE (hasBadSamples (out.data(), out.size()));
            EXPECT_GT (rms (out.data() + 4800, 19200), 0.01) << "wind " << w;
            EXPECT_NEAR (estimatePitch (out.data() + 4800, 16384, rate), noteHz (note), noteHz (note) * 0.01)
                << "wind " << w << " note " << note;
        }
    }
}

TEST (LayerProcessWinds, FourWindsAtFourOctavesSoundTogether)
{
    LayerRig rig = defaultRig ({ 0, 1, 2, 3 });
    for (int w = 0; w < kNumLayers; ++w)
        rig.wind (w, rowOctave) = (float) (w - 1);
    rig.noteOn (57);
    const auto out = rig.render (24000);

    const float* steady = out.data() + 4800;
    for (const double hz : { 110.0, 220.0, 440.0, 880.0 })
        EXPECT_GT (toneLevel (steady, 16384, hz, rate), 10.0 * toneLevel (steady, 16384, hz * 1.5 * 1.03, rate)) << hz;
}

TEST (LayerProcessWinds, WindsOffOrOutsideTheirKeysStaySilent)
{
    LayerRig rig = defaultRig ({ 0, 2 });
    rig.wind (2, rowKeyLow) = 70.0f;
    rig.noteOn (57);
    const auto out = rig.render (24000);

    // Only NORTE plays the note: SUR and PONIENTE are off, ORIENTE's keys start at 70.
    EXPECT_EQ (rig.activeVoices (0), 1);
    EXPECT_EQ (rig.activeVoices(), 1);

    LayerRig none = defaultRig ({ 1, 2 });
    none.wind (1, rowKeyHigh) = 56.0f;
    none.wind (2, rowKeyLow) = 58.0f;
    none.noteOn (57);
    const auto silent = none.render (24000);
    EXPECT_EQ (peak (silent.data(), silent.size()), 0.0);
    EXPECT_GT (rms (out.data() + 4800, 19200), 0.01);
}

TEST (LayerProcessWinds, LevelScalesAndPanPlacesEachWind)
{
    const auto play = [] (float level, float pan, double& left, double& right) {
        LayerRig rig = defaultRig ({ 1 });
        rig.wind (1, rowLevel) = level;
        rig.wind (1, rowPan) = pan;
        rig.noteOn (57, 64);
        std::vector<float> l, r;
        rig.run (24000, l, r);
        left = rms (l.data() + 4800, 19200);
        right = rms (r.data() + 4800, 19200);
    };

    double fullL, fullR, halfL, halfR;
    play (0.6f, 0.0f, fullL, fullR);
    play (0.3f, 0.0f, halfL, halfR);
    EXPECT_NEAR (halfL / fullL, 0.5, 0.01);
    EXPECT_NEAR (fullL, fullR, fullL * 1.0e-6);

    // Equal power: the sides go as sqrt (1 - pan) and sqrt (1 + pan), the power stays.
    for (const float pan : { -1.0f, -0.5f, 0.5f })
    {
        double left, right;
        play (0.6f, pan, left, right);
        EXPECT_NEAR (left / fullL, std::sqrt (1.0 - pan), 0.01) << pan;
        EXPECT_NEAR (right / fullR, std::sqrt (1.0 + pan), 0.01) << pan;
    }
}

/** The sample at which each arpeggiator note started on wind `w`, while rendering n samples. */
std::vector<std::pair<int, int>> arpOnsets (LayerRig& rig, int w, int n)
{
    std::vector<std::pair<int, int>> onsets;
    std::int64_t newest = 0;
    std::vector<float> left, right;
    rig.subBlock = 16;
    for (int offset = 0; offset < n; offset += 16)
    {
        rig.run (16, left, right);
        for (const auto& v : rig.engine->voices)
        {
            if (v.active && v.layer == w && v.startOrder > newest)
            {
                newest = v.startOrder;
                onsets.emplace_back (offset, v.note);
            }
        }
    }
    return onsets;
}

TEST (LayerProcessWinds, TheArpeggiatorPlaysInTimeWithTheHost)
{
    struct Case
    {
        double bpm;
        int arpRate;    // 1/8, 1/16, 1/8T
        double beats;   // of one step
    };
    for (const Case c : { Case { 120.0, 1, 0.5 }, Case { 90.0, 3, 0.25 }, Case { 140.0, 2, 1.0 / 3.0 } })
    {
        LayerRig rig = defaultRig ({ 3 });
        rig.wind (3, rowArp) = 1.0f;
        rig.wind (3, rowArpRate) = (float) c.arpRate;
        rig.wind (3, rowArpOctaves) = 2.0f;
        rig.transport = { true, true, c.bpm, 8.0 };
        rig.noteOn (64);
        rig.noteOn (60);
        const int n = 3 * (int) rate + 100;
        const auto onsets = arpOnsets (rig, 3, n);

        // Every step on time to the slice (steps are taken at slice starts), up two octaves.
        const double stepSamples = c.beats * 60.0 / c.bpm * rate;
        ASSERT_EQ ((int) onsets.size(), (int) ((n - 16) / stepSamples) + 1) << c.bpm;
        const int notes[] = { 60, 64, 72, 76 };
        for (size_t k = 0; k < onsets.size(); ++k)
        {
            EXPECT_NEAR (onsets[k].first, (double) k * stepSamples, 16.0) << c.bpm << " step " << k;
            EXPECT_EQ (onsets[k].second, notes[k % 4]) << c.bpm << " step " << k;
        }
    }
}

TEST (LayerProcessWinds, ArpeggiatedNotesSoundAtTheirPitchForHalfAStep)
{
    // 1/4 at 120 BPM: a step every 24000 samples, gate 0.5, so each note is held for 12000.
    LayerRig rig = defaultRig ({ 0 });
    rig.wind (0, rowArp) = 1.0f;
    rig.wind (0, rowArpRate) = 0.0f;
    rig.transport = { true, true, 120.0, 0.0 };
    rig.noteOn (57);
    rig.noteOn (64);
    const auto out = rig.render (96000);

    for (int k = 0; k < 4; ++k)
    {
        const int note = k % 2 == 0 ? 57 : 64;
        const float* held = out.data() + k * 24000 + 2000;
        EXPECT_NEAR (estimatePitch (held, 8192, rate), noteHz (note), noteHz (note) * 0.01) << k;
    }
}
} // namespace

TEST (LayerProcessWinds, AWindSoundingAloneMixesAsBesideAWindAtLevelZero)
{
    // Alone, a wind's voices add straight into the mix; beside another wind each voice has
    // samples of its own, added up after in voice order. A second wind at LEVEL 0 adds only
    // zeros, so the two mixes must agree bit for bit: six keys (a group of four and one of
    // two), held, released and struck again while they ring.
    const auto play = [] (bool beside, std::vector<float>& left, std::vector<float>& right) {
        LayerRig rig = defaultRig (beside ? std::initializer_list<int> { 0, 1 } : std::initializer_list<int> { 0 });
        rig.wind (1, rowLevel) = 0.0f;
        rig.wind (0, rowPan) = 0.3f;
        for (const int note : { 45, 52, 57, 60, 64, 69 })
            rig.noteOn (note, 90);
        rig.noteOff (52, 9000);
        rig.noteOff (60, 9000);
        rig.noteOn (52, 70, 12000);
        rig.run (24000, left, right);
        if (beside)
            EXPECT_GT (rig.activeVoices (1), 0);
    };

    std::vector<float> aloneL, aloneR, besideL, besideR;
    play (false, aloneL, aloneR);
    play (true, besideL, besideR);
    EXPECT_GT (rms (aloneL.data() + 4800, 19200), 0.01);
    EXPECT_EQ (aloneL, besideL);
    EXPECT_EQ (aloneR, besideR);
}
