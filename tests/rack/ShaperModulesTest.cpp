#include "rack/ModuleDriver.h"

#include "support/Signal.h"

#include <cmath>
#include <complex>
#include <string>
#include <vector>

using namespace vt::test;

namespace
{
constexpr double kRate = 48000.0;
constexpr double pi = 3.14159265358979323846;

/** One module with steady inputs at some of its ports and the output it settles at. */
struct Case
{
    std::string what;
    ModuleType type;
    std::vector<std::pair<int, float>> params;
    std::vector<int> fed;
    std::vector<float> inputs;
    float expected;
};

/** The output after the inputs have been held for long enough for any tone filter to settle. */
float settled (const Case& c)
{
    ModuleDriver d (c.type, c.params, c.fed);
    d.start();
    float y = 0.0f;
    for (int i = 0; i < 200; ++i)
        y = d.step (c.inputs);
    return y;
}
} // namespace

TEST (ShaperModules, OutputsForATableOfInputs)
{
    const Case cases[] = {
        // VCA: ports IN, CTRL, AM; GAIN, CURVE.
        { "VCA open without CTRL", typeVca, { { 0, 1.5f } }, { 0 }, { 0.5f }, 0.75f },
        { "VCA linear", typeVca, { { 0, 1.0f } }, { 0, 1 }, { 0.8f, 0.5f }, 0.4f },
        { "VCA exp keeps the sign", typeVca, { { 0, 1.0f }, { 1, 1.0f } }, { 0, 1 }, { 0.8f, -0.5f }, -0.2f },
        { "VCA CTRL at 0 shuts it", typeVca, { { 0, 1.0f } }, { 0, 1 }, { 0.8f, 0.0f }, 0.0f },
        { "VCA AM opens", typeVca, { { 0, 2.0f } }, { 0, 1, 2 }, { 0.5f, 1.0f, 0.5f }, 1.5f },
        { "VCA AM at -1 is silent", typeVca, { { 0, 1.0f } }, { 0, 2 }, { 0.5f, -1.0f }, 0.0f },
        { "VCA AM below -1 is silent", typeVca, { { 0, 1.0f } }, { 0, 2 }, { 0.5f, -3.0f }, 0.0f },

        // MIX: four inputs, four levels; an input without a cable reads 0.
        { "MIX weights", typeMix, { { 0, 1.0f }, { 1, 0.5f }, { 2, 0.25f }, { 3, 0.0f } }, { 0, 1, 2, 3 }, { 1.0f, 2.0f, -1.0f, 0.5f }, 1.75f },
        { "MIX one input", typeMix, {}, { 2 }, { 0.8f }, 0.8f },

        // XFADE: A, B, CV; POSITION.
        { "XFADE a quarter", typeXfade, { { 0, 0.25f } }, { 0, 1 }, { 1.0f, -1.0f }, 0.5f },
        { "XFADE pushed past B", typeXfade, { { 0, 0.25f } }, { 0, 1, 2 }, { 1.0f, -1.0f, 1.0f }, -1.0f },
        { "XFADE pulled past A", typeXfade, { { 0, 0.25f } }, { 0, 1, 2 }, { 1.0f, -1.0f, -1.0f }, 1.0f },

        // RING: A, B; MIX.
        { "RING without B passes A", typeRing, { { 0, 0.5f } }, { 0 }, { 0.7f }, 0.7f },
        { "RING full", typeRing, { { 0, 1.0f } }, { 0, 1 }, { 0.5f, 0.5f }, 0.35f },
        { "RING half", typeRing, { { 0, 0.5f } }, { 0, 1 }, { 0.5f, -1.0f }, -0.1f },

        // FOLD: IN, FOLD; FOLD, SYMMETRY, MIX.
        { "FOLD at the top", typeFold, { { 0, 1.0f }, { 2, 1.0f } }, { 0 }, { 1.0f }, 1.0f },
        { "FOLD folds back to 0", typeFold, { { 0, 1.0f }, { 2, 1.0f } }, { 0 }, { 2.0f }, 0.0f },
        { "FOLD folds to the bottom", typeFold, { { 0, 1.0f }, { 2, 1.0f } }, { 0 }, { 3.0f }, -1.0f },
        { "FOLD x2", typeFold, { { 0, 2.0f }, { 2, 1.0f } }, { 0 }, { 0.25f }, 0.70710678f },
        { "FOLD symmetry", typeFold, { { 0, 1.0f }, { 1, 1.0f }, { 2, 1.0f } }, { 0 }, { 0.0f }, 0.70710678f },
        { "FOLD input doubles it", typeFold, { { 0, 1.0f }, { 2, 1.0f } }, { 0, 1 }, { 1.0f, 1.0f }, 0.0f },
        { "FOLD below zero is none", typeFold, { { 0, 2.0f }, { 2, 1.0f } }, { 0, 1 }, { 0.9f, -2.0f }, 0.0f },
        { "FOLD half mix", typeFold, { { 0, 1.0f }, { 2, 0.5f } }, { 0 }, { 3.0f }, 1.0f },

        // DRIVE: DRIVE, TYPE, TONE, LEVEL; a steady input passes the tone filter whole.
        { "SOFT", typeDrive, { { 0, 0.0f }, { 1, 0.0f }, { 2, 20000.0f }, { 3, 1.0f } }, { 0 }, { 0.5f }, 0.46211716f },
        { "SOFT driven", typeDrive, { { 0, 0.5f }, { 1, 0.0f }, { 2, 20000.0f }, { 3, 1.0f } }, { 0 }, { 0.1f }, 0.53704957f / 1.25f },
        { "SOFT level", typeDrive, { { 0, 0.0f }, { 1, 0.0f }, { 2, 20000.0f }, { 3, 1.5f } }, { 0 }, { 0.5f }, 1.5f * 0.46211716f },
        { "HARD", typeDrive, { { 0, 0.0f }, { 1, 1.0f }, { 2, 20000.0f }, { 3, 1.0f } }, { 0 }, { 0.5f }, 0.5f },
        { "HARD clips", typeDrive, { { 0, 0.0f }, { 1, 1.0f }, { 2, 20000.0f }, { 3, 1.0f } }, { 0 }, { -3.0f }, -1.0f },
        { "HARD driven", typeDrive, { { 0, 1.0f }, { 1, 1.0f }, { 2, 20000.0f }, { 3, 1.0f } }, { 0 }, { 0.1f }, 1.0f / 1.5f },
        { "TUBE silence", typeDrive, { { 0, 0.0f }, { 1, 2.0f }, { 2, 20000.0f }, { 3, 1.0f } }, { 0 }, { 0.0f }, 0.0f },
        { "TUBE", typeDrive, { { 0, 0.0f }, { 1, 2.0f }, { 2, 20000.0f }, { 3, 1.0f } }, { 0 }, { 0.5f }, 0.63514895f - 0.24491866f },
        { "TUBE is lopsided", typeDrive, { { 0, 0.0f }, { 1, 2.0f }, { 2, 20000.0f }, { 3, 1.0f } }, { 0 }, { -0.5f }, -0.24491866f - 0.24491866f },
        { "FUZZ", typeDrive, { { 0, 0.0f }, { 1, 3.0f }, { 2, 20000.0f }, { 3, 1.0f } }, { 0 }, { 0.5f }, 0.77686984f },
        { "FUZZ below", typeDrive, { { 0, 0.0f }, { 1, 3.0f }, { 2, 20000.0f }, { 3, 1.0f } }, { 0 }, { -0.5f }, -0.77686984f },
        { "FUZZ silence", typeDrive, { { 0, 0.0f }, { 1, 3.0f }, { 2, 20000.0f }, { 3, 1.0f } }, { 0 }, { 0.0f }, 0.0f },

        // BITS: BITS, RATE, MIX; 2^(BITS - 1) steps per unit, halves away from zero.
        { "BITS 1 down", typeBits, { { 0, 1.0f }, { 1, 1.0f }, { 2, 1.0f } }, { 0 }, { -1.2f }, -1.0f },
        { "BITS 1 to 0", typeBits, { { 0, 1.0f }, { 1, 1.0f }, { 2, 1.0f } }, { 0 }, { 0.4f }, 0.0f },
        { "BITS 1 up", typeBits, { { 0, 1.0f }, { 1, 1.0f }, { 2, 1.0f } }, { 0 }, { 1.4f }, 1.0f },
        { "BITS half up", typeBits, { { 0, 1.0f }, { 1, 1.0f }, { 2, 1.0f } }, { 0 }, { 0.5f }, 1.0f },
        { "BITS half down", typeBits, { { 0, 1.0f }, { 1, 1.0f }, { 2, 1.0f } }, { 0 }, { -0.5f }, -1.0f },
        { "BITS 3", typeBits, { { 0, 3.0f }, { 1, 1.0f }, { 2, 1.0f } }, { 0 }, { 0.3f }, 0.25f },
        { "BITS 3 half", typeBits, { { 0, 3.0f }, { 1, 1.0f }, { 2, 1.0f } }, { 0 }, { 0.375f }, 0.5f },
        { "BITS 8", typeBits, { { 0, 8.0f }, { 1, 1.0f }, { 2, 1.0f } }, { 0 }, { 0.1f }, 13.0f / 128.0f },
        { "BITS half mix", typeBits, { { 0, 1.0f }, { 1, 1.0f }, { 2, 0.5f } }, { 0 }, { 0.4f }, 0.2f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (settled (c), c.expected, 2.0e-6f) << c.what;
}

TEST (ShaperModules, VcaWithOnlyAFrontCableStaysOpen)
{
    // A port reached by the front LFO's cable alone is not patched: CTRL stays open and the
    // front amount is added on top of nothing.
    PatchBuild build;
    const int src = build.add (typeConstant, { { 0, 0.5f } });
    const int lfo = build.add (typeConstant, { { 0, 0.25f } });
    const int vca = build.add (typeVca, { { 0, 1.0f } });
    build.cable (src, 0, vca, 0).cable (lfo, 0, vca, 1, 1.0f, frontCutoff);
    build.toOut (vca);
    VoiceRig rig (build.patch);
    rig.engine->layers[0].front[frontCutoff] = 1.0f;
    auto& v = rig.play (60);
    EXPECT_FLOAT_EQ (rig.probe (v, vca, 0, 4).back(), 0.5f);
}

TEST (ShaperModules, DriveToneIsAOnePoleLowPass)
{
    // DRIVE 0 and a small sine keep SOFT linear: what is left is the tone filter, 3 dB down at
    // TONE and above it falling as a one-pole y += (x - y) c with c = 1 - e^(-2π TONE / sr).
    for (float tone : { 500.0f, 2000.0f })
    {
        ModuleDriver d (typeDrive, { { 0, 0.0f }, { 1, 0.0f }, { 2, tone }, { 3, 1.0f } }, { 0 });
        d.start();
        const auto gainAt = [&d] (double hz) {
            std::vector<float> x;
            for (int i = 0; i < 9600; ++i)
                x.push_back (0.01f * (float) std::sin (2.0 * pi * hz * i / kRate));
            const auto y = d.respond (x);
            return toneLevel (y.data() + 4800, 4800, hz, kRate) / 0.01;
        };
        EXPECT_NEAR (dbOf (gainAt (tone)), -3.0, 0.3) << tone;
        const double c = 1.0 - std::exp (-2.0 * pi * tone / kRate);
        for (double hz : { tone * 4.0, tone * 8.0 })
        {
            const double onePole = c / std::abs (1.0 - (1.0 - c) * std::polar (1.0, -2.0 * pi * hz / kRate));
            EXPECT_NEAR (dbOf (gainAt (hz)), dbOf (onePole), 0.1) << tone << " at " << hz;
        }
        EXPECT_LT (dbOf (gainAt (tone * 8.0)), dbOf (gainAt (tone * 4.0)) - 3.0) << tone;
        EXPECT_NEAR (dbOf (gainAt (tone * 0.05)), 0.0, 0.05) << tone;
    }
}

TEST (ShaperModules, BitsTakesASampleEveryRateSamples)
{
    // A ramp through BITS 16 (steps of 1/32768): the output holds the input of the samples at
    // which the counter reaches RATE, and a fractional RATE keeps its remainder.
    struct Case
    {
        float rate;
        std::vector<int> taken;   // the first samples at which a new value is taken
        int perThousand;          // values taken in 1000 samples
    };
    const Case cases[] = {
        { 1.0f, { 0, 1, 2, 3 }, 1000 },
        { 4.0f, { 3, 7, 11, 15 }, 250 },
        { 2.5f, { 2, 4, 7, 9, 12 }, 400 },
        { 64.0f, { 63, 127 }, 15 },
    };

    for (const auto& c : cases)
    {
        ModuleDriver d (typeBits, { { 0, 16.0f }, { 1, c.rate }, { 2, 1.0f } }, { 0 });
        d.start();
        std::vector<int> taken;
        float last = 0.0f;
        for (int i = 0; i < 1000; ++i)
        {
            const float x = 0.001f * (float) (i + 1);
            const float y = d.step ({ x });
            if (y != last)
            {
                taken.push_back (i);
                EXPECT_NEAR (y, x, 1.0f / 65536.0f) << "RATE " << c.rate << " sample " << i;
            }
            last = y;
        }
        ASSERT_GE (taken.size(), c.taken.size());
        EXPECT_EQ (std::vector<int> (taken.begin(), taken.begin() + (long) c.taken.size()), c.taken) << "RATE " << c.rate;
        EXPECT_EQ ((int) taken.size(), c.perThousand) << "RATE " << c.rate;
    }
}
