#include "ParallelRenders.h"
#include "RollChecks.h"

#include "audition/Audition.h"
#include "params/LayerParams.h"
#include "params/MainRows.h"
#include "presets/FactoryBank.h"
#include "presets/SoundRoll.h"
#include "support/Signal.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tv = vuro::torvella;
namespace au = vuro::audition;

namespace
{
constexpr double kRate = 48000.0;

// Below this peak (-80 dBFS) a render counts as silent. A roll may make a sound very quiet
// (the filter at its lowest CUTOFF closed further by a negative ENV AMOUNT, the first half
// second of a slow attack); it must never make it mute.
constexpr float kSilence = 1.0e-4f;

const juce::StringArray kEveryKey { "VETAS", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES",
                                    "TAPS", "ECHO", "SPACE", "MIXER", "LFO", tv::kWindsKey, tv::kRackKey };

/** One press of the RANDOM dock: what is ticked, how far it goes, which page is shown. */
struct Press
{
    juce::StringArray keys;
    float amount = 1.0f;
    int page = -1;
};

/** A press drawn from `choose` (a generator apart from the roll's, so that the roll draws
    exactly as the dock's would): every key ticked in half the presses and a random choice of
    them in the rest, any amount, THE TORVELLA's page three times in seven, else one wind's. */
Press pressFrom (juce::Random& choose)
{
    Press press;
    if (choose.nextBool())
        press.keys = kEveryKey;
    else
        for (const auto& key : kEveryKey)
            if (choose.nextBool())
                press.keys.add (key);
    press.amount = choose.nextFloat();
    const int page = choose.nextInt (7);
    press.page = page < 3 ? -1 : page - 3;
    return press;
}

/** The sound a fresh program starts from, with THE TORVELLA and the winds in one of four
    layouts: THE TORVELLA alone, with NORTE, NORTE and ORIENTE without it, all five. */
tv::ParamSet initLayout (int layout)
{
    auto values = tv::getFactoryPresets().front().values;
    const auto on = [&values] (int wind) { values[(size_t) tv::row::wind (wind, vuro::tolvane::rowOn)] = 1.0f; };
    if (layout == 1)
        on (0);
    if (layout == 2)
    {
        values[(size_t) tv::row::torvellaOn] = 0.0f;
        on (0);
        on (2);
    }
    if (layout == 3)
        for (int w = 0; w < 4; ++w)
            on (w);
    return values;
}

au::Phrase heldNote()
{
    au::Phrase held;
    held.seconds = 0.5;
    held.keys.push_back ({ 0.0, 1.0, 60, 0.8f });   // still down when the render ends
    return held;
}

struct Heard
{
    bool finite = false;
    float peak = 0.0f;
    std::string roll;   // what was rolled, for the messages
};

/** Renders `count` rolled sounds of `rollNumber (n, values, rack)`, which rolls its sound in
    place and says what it rolled, on a few threads. */
std::vector<Heard> renderRolls (int count, const std::function<std::string (int, tv::ParamSet&, vuro::tolvane::Rack&)>& rollNumber)
{
    std::vector<Heard> heard ((size_t) count);
    vt::test::forEachInParallel ((size_t) count, [&] (size_t i)
    {
        const int n = (int) i;
        tv::ParamSet values {};
        vuro::tolvane::Rack rack;
        auto& h = heard[(size_t) n];
        h.roll = rollNumber (n, values, rack);

        const auto audio = au::render (values, rack, heldNote(), kRate);
        h.finite = true;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            h.finite = h.finite && ! vt::test::hasBadSamples (audio.getReadPointer (ch), (size_t) audio.getNumSamples());
        h.peak = audio.getMagnitude (0, audio.getNumSamples());
    });
    return heard;
}

std::string describe (const Press& press)
{
    return "amount " + std::to_string (press.amount) + ", page " + std::to_string (press.page) + ", "
         + press.keys.joinIntoString (" ").toStdString();
}
} // namespace

// Whatever the dock rolls, a held key makes sound: finite, not silent, and no further than the
// output's soft clip, through the processor as a host plays it. Each sound starts from INIT
// with THE TORVELLA and the winds in one of four layouts and is rolled one to three times in a
// row from one generator, as a user pressing RANDOM again and again.
TEST (RandomRollRender, EveryRolledSoundPlaysAHeldNote)
{
    const vt::test::TempHome home;
    au::keepFreedMemory();

    const auto heard = renderRolls (300, [] (int n, tv::ParamSet& values, vuro::tolvane::Rack& rack)
    {
        juce::Random choose (vt::test::seedFor (n + 100000));
        juce::Random random (vt::test::seedFor (n));
        values = initLayout (n % 4);
        rack = tv::getFactoryPresets().front().rack;

        std::string rolled = "layout " + std::to_string (n % 4);
        const int presses = 1 + (n / 4) % 3;
        for (int p = 0; p < presses; ++p)
        {
            const auto press = pressFrom (choose);
            tv::rollSound (values, rack, press.keys, press.amount, random, press.page);
            rolled += "; " + describe (press);
        }
        return rolled;
    });

    float quietest = 1.0f;
    for (size_t n = 0; n < heard.size(); ++n)
    {
        const auto& h = heard[n];
        EXPECT_TRUE (h.finite) << "roll " << n << ": " << h.roll;
        EXPECT_GT (h.peak, kSilence) << "roll " << n << ": " << h.roll << ": silent";
        EXPECT_LE (h.peak, 1.0f) << "roll " << n << ": " << h.roll << ": past the soft clip";
        quietest = std::min (quietest, h.peak);
    }
    std::printf ("quietest peak of a rolled sound: %.4f\n", (double) quietest);
}

// Every factory sound rolled once, by any amount, plays finite samples within the soft clip.
// Whether it stays audible depends on the sound: one made by a single source that the roll
// may take away (a wind of noise alone, whose noise the roll sets to 0 more often than not,
// or a sound of the wave oscillators alone when WAVES flips off) can roll silent.
TEST (RandomRollRender, EveryFactorySoundRollsFinite)
{
    const vt::test::TempHome home;
    au::keepFreedMemory();

    const auto& bank = tv::getFactoryPresets();
    const auto heard = renderRolls ((int) bank.size(), [&bank] (int n, tv::ParamSet& values, vuro::tolvane::Rack& rack)
    {
        juce::Random choose (vt::test::seedFor (n + 200000));
        juce::Random random (vt::test::seedFor (n + 300000));
        values = bank[(size_t) n].values;
        rack = bank[(size_t) n].rack;
        const auto press = pressFrom (choose);
        tv::rollSound (values, rack, press.keys, press.amount, random, press.page);
        return "\"" + bank[(size_t) n].name.toStdString() + "\", " + describe (press);
    });

    for (size_t n = 0; n < heard.size(); ++n)
    {
        EXPECT_TRUE (heard[n].finite) << heard[n].roll;
        EXPECT_LE (heard[n].peak, 1.0f) << heard[n].roll << ": past the soft clip";
    }
}
