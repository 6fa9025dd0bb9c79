#include "audition/Audition.h"

#include <gtest/gtest.h>

#include "params/MainParams.h"

#include <cmath>
#include <limits>

namespace au = vuro::audition;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;

/** A stereo sine of `amplitude` at `freq`, whose level falls by `dbPerSecond` after `holdSeconds`. */
juce::AudioBuffer<float> tone (double freq, double amplitude, double seconds, double holdSeconds = 1.0e9,
                               double dbPerSecond = 0.0, double startSeconds = 0.0)
{
    const int n = (int) (seconds * kRate);
    juce::AudioBuffer<float> audio (2, n);
    audio.clear();
    for (int i = (int) (startSeconds * kRate); i < n; ++i)
    {
        const double t = i / kRate;
        const double fall = t > holdSeconds ? std::pow (10.0, -dbPerSecond * (t - holdSeconds) / 20.0) : 1.0;
        const float x = (float) (amplitude * fall * std::sin (kTwoPi * freq * t));
        audio.setSample (0, i, x);
        audio.setSample (1, i, x);
    }
    return audio;
}
} // namespace

TEST (Audition, MeasuresASteadySine)
{
    const auto m = au::measure (tone (440.0, 0.5, 1.0), kRate);
    EXPECT_TRUE (m.finite);
    EXPECT_NEAR (m.peak, 0.5, 1.0e-3);
    EXPECT_NEAR (m.loudnessDb, 20.0 * std::log10 (0.5 / std::sqrt (2.0)), 0.1);
    EXPECT_NEAR (m.centroidHz, 440.0, 15.0);
    EXPECT_LE (m.attackMs, 5.0);
    EXPECT_NEAR (m.lowShare, 0.0, 0.01);

    const auto low = au::measure (tone (60.0, 0.5, 1.0), kRate);
    EXPECT_GT (low.lowShare, 0.99);
}

TEST (Audition, DecayAndLoudnessIgnoreSilence)
{
    // Half a second of silence, a sine held 0.2 s, then falling 100 dB per second: 20 dB down
    // 0.2 s after it starts to fall. The silence before it counts neither in the loudness nor
    // in the attack.
    const auto m = au::measure (tone (1000.0, 0.5, 2.0, 0.7, 100.0, 0.5), kRate);
    EXPECT_NEAR (m.decayMs, 400.0, 15.0);
    EXPECT_LE (m.attackMs, 5.0);
    EXPECT_LT (m.loudnessDb, 20.0 * std::log10 (0.5 / std::sqrt (2.0)));
    EXPECT_GT (m.loudnessDb, 20.0 * std::log10 (0.5 / std::sqrt (2.0)) - 25.0);
}

TEST (Audition, NonFiniteSamplesAreReported)
{
    auto audio = tone (440.0, 0.5, 0.2);
    audio.setSample (1, 100, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE (au::measure (audio, kRate).finite);
}

TEST (Audition, FingerprintsTellSoundsApart)
{
    const auto a = au::fingerprint (tone (440.0, 0.5, 1.0), kRate);
    const auto quieter = au::fingerprint (tone (440.0, 0.1, 1.0), kRate);
    const auto higher = au::fingerprint (tone (1760.0, 0.5, 1.0), kRate);
    const auto shorter = au::fingerprint (tone (440.0, 0.5, 1.0, 0.2, 200.0), kRate);

    EXPECT_NEAR (au::distance (a, a), 0.0, 1.0e-9);
    EXPECT_LT (au::distance (a, quieter), 0.5) << "level alone is not a different sound";
    EXPECT_GT (au::distance (a, higher), 10.0);
    EXPECT_GT (au::distance (a, shorter), 5.0);
    EXPECT_NEAR (au::distance (a, higher), au::distance (higher, a), 1.0e-9);
}

TEST (Audition, PhrasesFitTheirCategories)
{
    const char* categories[] = { "BASS", "SEQUENCE", "EVOLVE", "DRONE", "PAD", "LEAD", "PERC", "TEXTURE", "PLUCK", "other" };
    for (const auto* category : categories)
    {
        const auto phrase = au::phraseFor (category, 2.0);
        ASSERT_FALSE (phrase.keys.empty()) << category;
        for (const auto& key : phrase.keys)
        {
            EXPECT_GE (key.on, 0.0) << category;
            EXPECT_GT (key.off, key.on) << category;
            EXPECT_LE (key.off, 2.0 * 0.9 + 1.0e-9) << category << ": room for the release";
        }
    }

    EXPECT_EQ (au::phraseFor ("PAD", 2.0).keys.size(), 4u);   // a chord
    for (const auto& key : au::phraseFor ("BASS", 2.0).keys)
        EXPECT_LE (key.note, 48) << "a bass line lies low";
}

TEST (Audition, RenderPlaysThePhrase)
{
    // The table at rest played through the engine: sound while the key is down, silence at
    // the start of the render before any key, and a stereo buffer of the asked length.
    auto values = vuro::torvella::makeDefaultParamSet();
    au::Phrase phrase;
    phrase.seconds = 1.0;
    phrase.keys.push_back ({ 0.25, 0.6, 69, 1.0f });
    const auto audio = au::render (values, phrase, kRate);
    ASSERT_EQ (audio.getNumChannels(), 2);
    ASSERT_EQ (audio.getNumSamples(), (int) kRate);
    EXPECT_EQ (audio.getMagnitude (0, (int) (0.2 * kRate)), 0.0f);
    EXPECT_GT (audio.getRMSLevel (0, (int) (0.3 * kRate), (int) (0.2 * kRate)), 0.01f);
}
