#include "audition/Audition.h"

#include <gtest/gtest.h>

#include "params/LayerParams.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "presets/FactoryBank.h"
#include "presets/FactoryBuilder.h"
#include "rackmodel/RackModel.h"
#include "support/Signal.h"
#include "support/TempHome.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace au = vuro::audition;
namespace row = vuro::torvella::row;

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
    EXPECT_NEAR (m.centroidHz, 440.0, 15.0);
    EXPECT_LE (m.attackMs, 5.0);
    EXPECT_NEAR (m.lowShare, 0.0, 0.01);

    const auto low = au::measure (tone (60.0, 0.5, 1.0), kRate);
    EXPECT_GT (low.lowShare, 0.99);
}

namespace
{
/** The gain (dB) at `freq` of the K-weighting that ITU-R BS.1770 puts before its loudness
    sum, from the two biquads the standard gives for 48 kHz: a high shelf of about +4 dB and a
    high pass near 38 Hz. */
double kWeightingDb (double freq)
{
    const auto biquadDb = [freq] (const double (&b)[3], const double (&a)[3])
    {
        const std::complex<double> z1 = std::polar (1.0, -kTwoPi * freq / kRate), z2 = z1 * z1;
        return 20.0 * std::log10 (std::abs ((b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2)));
    };
    const double shelfB[3] = { 1.53512485958697, -2.69169618940638, 1.19839281085285 };
    const double shelfA[3] = { 1.0, -1.69065929318241, 0.73248077421585 };
    const double passB[3] = { 1.0, -2.0, 1.0 };
    const double passA[3] = { 1.0, -1.99004745483398, 0.99007225036621 };
    return biquadDb (shelfB, shelfA) + biquadDb (passB, passA);
}

/** The loudness (LUFS) the standard gives a steady sine of `amplitude` at `freq` in both
    channels: -0.691 + 10 log10 of the two channels' weighted mean squares. */
double sineLufs (double freq, double amplitude)
{
    return -0.691 + 10.0 * std::log10 (2.0 * amplitude * amplitude / 2.0) + kWeightingDb (freq);
}
} // namespace

// Loudness as ITU-R BS.1770 defines it: a 997 Hz sine at full scale in one channel reads
// -3.01 LUFS, in both 0; other pitches as the K-weighting lifts the highs and cuts the lows.
// Silence reads as silent.
TEST (Audition, LoudnessFollowsTheStandard)
{
    EXPECT_NEAR (sineLufs (997.0, 1.0), 0.0, 0.01) << "the reference itself";

    struct Case
    {
        double freq, amplitude;
    };
    const Case cases[] = { { 997.0, 1.0 }, { 997.0, 0.5 }, { 997.0, 0.05 }, { 4000.0, 0.5 }, { 100.0, 0.5 },
                           { 40.0, 0.5 } };
    for (const auto& c : cases)
    {
        const auto m = au::measure (tone (c.freq, c.amplitude, 3.0), kRate);
        EXPECT_NEAR (m.lufs, sineLufs (c.freq, c.amplitude), 0.05) << c.freq << " Hz at " << c.amplitude;
        EXPECT_NEAR (m.lra, 0.0, 0.1) << "a steady tone has no loudness range";
    }
    EXPECT_GT (kWeightingDb (4000.0), 3.0);
    EXPECT_LT (kWeightingDb (40.0), -3.0);

    auto mono = tone (997.0, 1.0, 3.0);
    mono.setSize (1, mono.getNumSamples(), true);
    EXPECT_NEAR (au::measure (mono, kRate).lufs, -3.01, 0.05);

    const auto silent = au::measure (tone (997.0, 0.0, 1.0), kRate);
    EXPECT_EQ (silent.lufs, au::kSilentLufs);
    EXPECT_EQ (silent.truePeakDb, au::kSilentLufs);
}

// The true peak lies between the samples: a sine at a quarter of the sample rate, struck 45
// degrees off its crest, never has a sample above 0.707 of its height, yet peaks at its full
// height. Samples past the soft clip's knee are counted, those at or below it are not.
TEST (Audition, TruePeakAndTheKnee)
{
    const int n = (int) kRate;
    juce::AudioBuffer<float> quarter (2, n);
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < 2; ++ch)
            quarter.setSample (ch, i, (float) (0.9 * std::sin (kTwoPi * 0.25 * i + kTwoPi / 8.0)));
    const auto m = au::measure (quarter, kRate);
    EXPECT_NEAR (m.peak, 0.9 * std::sqrt (0.5), 1.0e-3);
    EXPECT_NEAR (m.truePeakDb, 20.0 * std::log10 (0.9), 0.3);
    EXPECT_EQ (m.pastKnee, 0);

    struct Case
    {
        double amplitude;
        bool past;
    };
    for (const auto& c : { Case { 0.89, false }, Case { 0.95, true } })
    {
        const auto k = au::measure (tone (440.0, c.amplitude, 0.5), kRate);
        EXPECT_NEAR (k.truePeakDb, 20.0 * std::log10 (c.amplitude), 0.05) << c.amplitude;
        if (c.past)
            EXPECT_GT (k.pastKnee, 1000) << "both channels, on every crest";
        else
            EXPECT_EQ (k.pastKnee, 0);
    }
}

// The loudness range of a render that steps from one level to another 10 dB down reads the
// step; a render shorter than the 3 s window has none to read.
TEST (Audition, LoudnessRangeReadsASteppedLevel)
{
    const int half = (int) (6.0 * kRate);
    auto stepped = tone (997.0, 0.5, 12.0);
    stepped.applyGain (half, stepped.getNumSamples() - half, (float) std::pow (10.0, -10.0 / 20.0));
    const auto m = au::measure (stepped, kRate);
    EXPECT_NEAR (m.lra, 10.0, 1.0);
    EXPECT_NEAR (m.lufs, -6.02 - 2.4, 0.5) << "the loud half outweighs the quiet one";

    auto shortStep = tone (997.0, 0.5, 2.0);
    shortStep.applyGain ((int) kRate, (int) kRate, 0.1f);
    EXPECT_EQ (au::measure (shortStep, kRate).lra, 0.0);
}

TEST (Audition, DecayAndLoudnessIgnoreSilence)
{
    // Half a second of silence, a sine held 0.2 s, then falling 100 dB per second: 20 dB down
    // 0.2 s after it starts to fall. The silence before it counts neither in the loudness nor
    // in the attack.
    const auto m = au::measure (tone (1000.0, 0.5, 2.0, 0.7, 100.0, 0.5), kRate);
    EXPECT_NEAR (m.decayMs, 400.0, 15.0);
    EXPECT_LE (m.attackMs, 5.0);
    const double steady = au::measure (tone (1000.0, 0.5, 2.0), kRate).lufs;
    EXPECT_LT (m.lufs, steady);
    EXPECT_GT (m.lufs, steady - 10.0) << "the gate leaves the silence out";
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

// A list of renders read as a bank's: the nearest two by their fingerprints, and each
// category's quietest, middle and loudest (halfway between the middle two of an even count).
TEST (Audition, ClosestPairAndLoudnessSpans)
{
    struct Render
    {
        const char* category;
        double freq, amplitude;
    };
    const Render renders[] = { { "PAD", 997.0, 0.5 }, { "BASS", 55.0, 0.5 }, { "PAD", 1760.0, 0.05 },
                               { "PAD", 997.0, 0.2 }, { "BASS", 110.0, 0.1 } };
    std::vector<au::Sound> sounds;
    std::vector<au::Heard> heard;
    for (const auto& r : renders)
    {
        sounds.emplace_back().category = r.category;
        heard.push_back (au::hear (tone (r.freq, r.amplitude, 1.0), kRate));
    }

    const auto closest = au::closestPair (heard);
    EXPECT_EQ (closest.a, 0);
    EXPECT_EQ (closest.b, 3) << "the same tone, quieter";
    EXPECT_NEAR (closest.distance, au::distance (heard[0].print, heard[3].print), 1.0e-12);

    const auto spans = au::loudnessSpans (sounds, heard);
    ASSERT_EQ (spans.size(), 2u);
    const auto& pad = spans.at ("PAD");
    EXPECT_NEAR (pad.loudest, sineLufs (997.0, 0.5), 0.05);
    EXPECT_NEAR (pad.median, sineLufs (997.0, 0.2), 0.05);
    EXPECT_NEAR (pad.quietest, sineLufs (1760.0, 0.05), 0.05);
    const auto& bass = spans.at ("BASS");
    EXPECT_NEAR (bass.loudest, sineLufs (55.0, 0.5), 0.05);
    EXPECT_NEAR (bass.quietest, sineLufs (110.0, 0.1), 0.05);
    EXPECT_NEAR (bass.median, 0.5 * (bass.quietest + bass.loudest), 1.0e-12);

    EXPECT_LT (au::closestPair ({ heard[0] }).a, 0) << "one render makes no pair";

    // How far apart the categories lie: from the quieter middle to the louder one.
    const auto spread = au::medianSpread (spans);
    EXPECT_EQ (spread.quietest, "BASS");
    EXPECT_EQ (spread.loudest, "PAD");
    EXPECT_NEAR (spread.lu, pad.median - bass.median, 1.0e-12);
    EXPECT_EQ (au::medianSpread ({}).lu, 0.0);
    EXPECT_EQ (au::medianSpread ({ { "PAD", pad } }).lu, 0.0) << "one category lies nowhere apart";
}

TEST (Audition, PhrasesFitTheirCategories)
{
    const char* categories[] = { "BASS", "SEQUENCE", "EVOLVE", "DRONE", "PAD", "LEAD", "PERC", "TEXTURE", "PLUCK",
                                 "ARP", "KEYS", "PATCH", "WINDS", "MORPH", "other" };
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

    // The chord every sound also plays: C3, G3 and C4 at velocity 100, struck together and
    // held, the top note last.
    const auto chord = au::heldChord (2.0);
    EXPECT_EQ (chord.seconds, 2.0);
    EXPECT_TRUE (chord.moves.empty());
    ASSERT_EQ (chord.keys.size(), 3u);
    const int notes[] = { 48, 55, 60 };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (chord.keys[i].note, notes[i]);
        EXPECT_EQ (chord.keys[i].on, 0.0);
        EXPECT_EQ (chord.keys[i].off, chord.keys[0].off);
        EXPECT_GE (chord.keys[i].off, 2.0 * 0.5) << "held";
        EXPECT_LE (chord.keys[i].off, 2.0 * 0.9) << "room for the release";
        EXPECT_EQ (std::lround (chord.keys[i].velocity * 127.0f), 100);
    }

    // Other keys held the same way, the top one last whatever order they come in; one key
    // alone is a single held note.
    const auto wide = au::heldChord (2.0, { 72, 36, 43 });
    ASSERT_EQ (wide.keys.size(), 3u);
    EXPECT_EQ (wide.keys[0].note, 36);
    EXPECT_EQ (wide.keys[2].note, 72);
    EXPECT_EQ (wide.keys[2].off, chord.keys[0].off);
    const auto one = au::heldChord (2.0, { 60 });
    ASSERT_EQ (one.keys.size(), 1u);
    EXPECT_EQ (one.keys[0].note, 60);
}

TEST (Audition, PlayHeadIsASongPlayingFromItsStart)
{
    au::PlayHead head (90.0);
    auto at = head.getPosition();
    ASSERT_TRUE (at.hasValue());
    EXPECT_TRUE (at->getIsPlaying());
    EXPECT_EQ (*at->getBpm(), 90.0);
    EXPECT_EQ (*at->getPpqPosition(), 0.0);
    EXPECT_EQ (at->getTimeSignature()->numerator, 4);

    head.moveTo (72000, kRate);   // 1.5 s at 90 BPM: two and a quarter beats
    at = head.getPosition();
    EXPECT_NEAR (*at->getPpqPosition(), 2.25, 1.0e-12);
    EXPECT_EQ (*at->getTimeInSamples(), 72000);
    EXPECT_NEAR (*at->getTimeInSeconds(), 1.5, 1.0e-12);
}

TEST (Audition, SoundsComeFromBothBanksAsTheProgramLoadsThem)
{
    const auto main = au::mainSounds();
    const auto& bank = vuro::torvella::getFactoryPresets();
    ASSERT_EQ (main.size(), (size_t) vuro::torvella::kNumMainSounds - 1);
    for (const auto& sound : main)
    {
        EXPECT_EQ (sound.number, sound.preset);
        EXPECT_EQ (sound.name, bank[(size_t) sound.preset].name);
    }

    // The winds' sounds: the converted presets in order from the first one after THE
    // TORVELLA's own (renamed where the conversion renames), the FM sounds set directly.
    const auto winds = au::windSounds();
    ASSERT_EQ (winds.size(), 41u);
    int converted = vuro::torvella::kNumMainSounds, direct = 0;
    for (const auto& sound : winds)
    {
        if (sound.preset < 0)
        {
            ++direct;
            EXPECT_EQ (sound.category, "FM") << sound.name;
            EXPECT_EQ (sound.values[(size_t) row::torvellaOn], 0.0f) << sound.name;
            continue;
        }
        EXPECT_EQ (sound.preset, converted++);
        EXPECT_EQ (sound.name, bank[(size_t) sound.preset].name);
        EXPECT_TRUE (bank[(size_t) sound.preset].fromWind) << sound.name;
    }
    EXPECT_EQ (direct, 2);
    EXPECT_EQ (converted, (int) bank.size());
    EXPECT_EQ (winds[5].name, "Cueva Del Viento");
    EXPECT_EQ (winds[5].number, 6);
}

TEST (Audition, WindPhrasesReachWhatTheirSoundsDo)
{
    // WINDS: low and high keys at once, for winds split across the keyboard.
    const auto winds = au::phraseFor ("WINDS", 2.0);
    int lowest = 127, highest = 0;
    for (const auto& key : winds.keys)
    {
        lowest = std::min (lowest, key.note);
        highest = std::max (highest, key.note);
    }
    EXPECT_LE (lowest, 48);
    EXPECT_GE (highest, 67);

    // MORPH: the wheel and the pressure both climb from 0 to the top while the chord is held.
    const auto morph = au::phraseFor ("MORPH", 2.0);
    ASSERT_FALSE (morph.keys.empty());
    for (bool pressure : { false, true })
    {
        int last = -1, count = 0;
        for (const auto& m : morph.moves)
        {
            if (m.pressure != pressure)
                continue;
            EXPECT_GE (m.value, last);
            EXPECT_LT (m.at, morph.keys.front().off);
            last = m.value;
            ++count;
        }
        EXPECT_GT (count, 4) << pressure;
        EXPECT_EQ (last, 127) << pressure;
    }

    // Only MORPH moves a hand.
    for (const auto* category : { "PAD", "BASS", "ARP", "PATCH" })
        EXPECT_TRUE (au::phraseFor (category, 2.0).moves.empty()) << category;
}

TEST (Audition, MeasuresTheSideShare)
{
    auto audio = tone (440.0, 0.5, 0.5);
    EXPECT_NEAR (au::measure (audio, kRate).sideShare, 0.0, 1.0e-9);

    audio.clear (1, 0, audio.getNumSamples());   // left alone
    EXPECT_NEAR (au::measure (audio, kRate).sideShare, 0.5, 1.0e-6);

    audio = tone (440.0, 0.5, 0.5);
    audio.applyGain (1, 0, audio.getNumSamples(), -1.0f);   // the sides in opposite phase
    EXPECT_NEAR (au::measure (audio, kRate).sideShare, 1.0, 1.0e-6);
}

namespace
{
/** Renders through the processor inside a temporary HOME. */
class AuditionRender : public ::testing::Test
{
protected:
    vt::test::TempHome home;
};

/** The spectral centroid of `audio` between two times (seconds). */
double centroidBetween (const juce::AudioBuffer<float>& audio, double from, double to)
{
    const int start = (int) (from * kRate), length = (int) ((to - from) * kRate);
    juce::AudioBuffer<float> part (audio.getNumChannels(), length);
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        part.copyFrom (ch, 0, audio, ch, start, length);
    return au::measure (part, kRate).centroidHz;
}

/** The main table at rest with THE TORVELLA off and NORTE on: NORTE alone plays the
    default patch. */
vuro::torvella::ParamSet windsAtRest()
{
    auto values = vuro::torvella::makeDefaultParamSet();
    values[(size_t) row::torvellaOn] = 0.0f;
    values[(size_t) row::wind (0, vuro::tolvane::rowOn)] = 1.0f;
    values[(size_t) row::spaceOn] = 0.0f;
    return values;
}

au::Phrase oneKey (int note, double on, double off, double seconds)
{
    au::Phrase phrase;
    phrase.seconds = seconds;
    phrase.keys.push_back ({ on, off, note, 1.0f });
    return phrase;
}

float rmsOf (const juce::AudioBuffer<float>& audio, double from, double to)
{
    return audio.getRMSLevel (0, (int) (from * kRate), (int) ((to - from) * kRate));
}
} // namespace

TEST_F (AuditionRender, RenderPlaysThePhrase)
{
    // The table at rest played through the processor: sound while the key is down, silence at
    // the start of the render before any key, and a stereo buffer of the asked length.
    auto values = vuro::torvella::makeDefaultParamSet();
    au::Phrase phrase;
    phrase.seconds = 1.0;
    phrase.keys.push_back ({ 0.25, 0.6, 69, 1.0f });
    const auto audio = au::render (values, vuro::tolvane::makeDefaultRack(), phrase, kRate);
    ASSERT_EQ (audio.getNumChannels(), 2);
    ASSERT_EQ (audio.getNumSamples(), (int) kRate);
    EXPECT_EQ (audio.getMagnitude (0, (int) (0.2 * kRate)), 0.0f);
    EXPECT_GT (audio.getRMSLevel (0, (int) (0.3 * kRate), (int) (0.2 * kRate)), 0.01f);
}

TEST_F (AuditionRender, LfosMoveWithThePhraseTempo)
{
    // LFO 1 squares CUTOFF once a bar. At 120 BPM a bar lasts 2 s: the held note is bright for
    // one second and dark for the next (or the other way round). At 60 BPM both seconds lie in
    // the same half of the bar; with the LFO off they sound alike too.
    auto values = vuro::torvella::makeDefaultParamSet();
    values[(size_t) row::cutoff] = 800.0f;
    values[(size_t) row::seqOn] = 0.0f;          // no lane moves anything,
    values[(size_t) row::envAmount] = 0.0f;      // no envelope the filter,
    values[(size_t) row::filterDrive] = 0.0f;    // no level the tone,
    values[(size_t) row::osc2Level] = 0.0f;      // and no second oscillator beats with the first
    values[(size_t) row::lfoOn (0)] = 1.0f;
    values[(size_t) row::lfoWave (0)] = 2.0f;     // SQUARE
    values[(size_t) row::lfoRate (0)] = 7.0f;     // 1 BAR
    values[(size_t) row::lfoTarget (0)] = 0.0f;   // CUTOFF
    values[(size_t) row::lfoDepth (0)] = 1.0f;
    auto still = values;
    still[(size_t) row::lfoOn (0)] = 0.0f;

    au::Phrase phrase;
    phrase.seconds = 2.0;
    phrase.keys.push_back ({ 0.0, 2.0, 48, 0.8f });
    auto slow = phrase;
    slow.bpm = 60.0;

    const auto rack = vuro::tolvane::makeDefaultRack();
    const auto ratio = [&] (const vuro::torvella::ParamSet& set, const au::Phrase& p)
    {
        const auto audio = au::render (set, rack, p, kRate);
        const double first = centroidBetween (audio, 0.2, 0.9), second = centroidBetween (audio, 1.2, 1.9);
        return std::max (first, second) / std::min (first, second);
    };

    EXPECT_GT (ratio (values, phrase), 2.0);
    EXPECT_LT (ratio (values, slow), 1.05);
    EXPECT_LT (ratio (still, phrase), 1.05);
}

TEST_F (AuditionRender, APresetLoadedSoundsAsItsValuesSetDirectly)
{
    // A main sound with running lanes and LFOs, by both routes into the processor.
    const auto main = au::mainSounds();
    const auto found = std::find_if (main.begin(), main.end(), [] (const au::Sound& s) { return s.category == "SEQUENCE"; });
    ASSERT_NE (found, main.end());

    const auto phrase = au::phraseFor (found->category, 1.0);
    const auto loaded = au::render (*found, phrase, kRate);
    const auto direct = au::render (found->values, found->rack, phrase, kRate);
    EXPECT_GT (loaded.getRMSLevel (0, 0, loaded.getNumSamples()), 0.01f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < loaded.getNumSamples(); ++i)
            ASSERT_EQ (loaded.getSample (ch, i), direct.getSample (ch, i)) << found->name << ", channel " << ch << ", sample " << i;
}

TEST_F (AuditionRender, WindsPlayInTune)
{
    const auto values = windsAtRest();
    const auto audio = au::render (values, vuro::tolvane::makeDefaultRack(), oneKey (57, 0.2, 0.7, 1.0), kRate);
    ASSERT_EQ (audio.getNumChannels(), 2);
    ASSERT_EQ (audio.getNumSamples(), (int) kRate);
    EXPECT_EQ (audio.getMagnitude (0, (int) (0.19 * kRate)), 0.0f) << "nothing before the key";

    const int from = (int) (0.3 * kRate), length = (int) (0.3 * kRate);
    EXPECT_NEAR (vt::test::estimatePitch (audio.getReadPointer (0, from), (size_t) length, kRate), 220.0, 2.0);
    EXPECT_GT (rmsOf (audio, 0.3, 0.6), 0.02f);
    EXPECT_FALSE (vt::test::hasBadSamples (audio.getReadPointer (1), (size_t) audio.getNumSamples()));
}

TEST_F (AuditionRender, WindsTakeTheSharedChainFromTheValues)
{
    // SPACE and OUT are the main chain's, read from the values: the winds get a tail from
    // SPACE, and OUT at -12 dB lowers them by 12 dB.
    const auto rack = vuro::tolvane::makeDefaultRack();
    const auto phrase = oneKey (60, 0.0, 0.3, 1.5);

    const auto values = windsAtRest();
    auto roomy = values;
    roomy[(size_t) row::spaceOn] = 1.0f;
    roomy[(size_t) row::spaceLevel] = 0.5f;
    auto quiet = values;
    quiet[(size_t) row::output] = -12.0f;

    const auto plain = au::render (values, rack, phrase, kRate);
    const auto tail = au::render (roomy, rack, phrase, kRate);
    const auto lower = au::render (quiet, rack, phrase, kRate);

    EXPECT_LT (rmsOf (plain, 1.0, 1.5), 1.0e-4f) << "the key's release is over";
    EXPECT_GT (rmsOf (tail, 1.0, 1.5), 1.0e-3f) << "the room rings on";
    EXPECT_NEAR (juce::Decibels::gainToDecibels (rmsOf (lower, 0.1, 0.3) / rmsOf (plain, 0.1, 0.3)), -12.0, 0.5);
}

TEST_F (AuditionRender, TheHandsReachTheWinds)
{
    // A morph of the wheel opens NORTE's filter, set low; the pressure is not its hand.
    auto rack = vuro::tolvane::makeDefaultRack();
    rack.morphs.push_back ({ 0, 6, 1, 0, 0.5f });
    auto values = windsAtRest();
    values[(size_t) row::wind (0, vuro::tolvane::rowCutoff)] = 300.0f;

    auto still = oneKey (48, 0.0, 0.9, 1.0);
    auto wheel = still;
    wheel.moves.push_back ({ 0.0, 127, false });
    auto pressure = still;
    pressure.moves.push_back ({ 0.0, 127, true });

    const auto rest = au::measure (au::render (values, rack, still, kRate), kRate);
    const auto opened = au::measure (au::render (values, rack, wheel, kRate), kRate);
    const auto pressed = au::measure (au::render (values, rack, pressure, kRate), kRate);
    EXPECT_GT (opened.centroidHz, rest.centroidHz * 2.0);
    EXPECT_NEAR (pressed.centroidHz, rest.centroidHz, 1.0);
}

// The held chord under one hand: a mono sound, THE TORVELLA's or a wind's, plays its top note
// (C4); a poly sound sounds all three, whose common period is an octave below the lowest
// (C2: C3, G3 and C4 stand as 2, 3 and 4 times 65.4 Hz).
TEST_F (AuditionRender, AMonoSoundPlaysTheHeldChordsTopNote)
{
    constexpr double c2 = 65.41, c4 = 261.63;
    struct Case
    {
        const char* name;
        bool winds;
        bool mono;
        double pitch;
    };
    const Case cases[] = {
        { "THE TORVELLA, MONO", false, true, c4 },
        { "THE TORVELLA, POLY", false, false, c2 },
        { "NORTE, MONO", true, true, c4 },
        { "NORTE, POLY", true, false, c2 },
    };
    for (const auto& c : cases)
    {
        auto values = c.winds ? windsAtRest() : vuro::torvella::makeDefaultParamSet();
        if (c.winds)
            values[(size_t) row::wind (0, vuro::tolvane::rowVoiceMode)] = c.mono ? 1.0f : 0.0f;
        else
        {
            vuro::torvella::silenceLaneOne (values);
            values[(size_t) row::voiceMode] = c.mono ? 0.0f : 6.0f;
            values[(size_t) row::slop] = 0.0f;
        }
        const auto audio = au::render (values, vuro::tolvane::makeDefaultRack(), au::heldChord (1.0), kRate);
        const int from = (int) (0.3 * kRate), length = (int) (0.4 * kRate);
        EXPECT_NEAR (vt::test::estimatePitch (audio.getReadPointer (0, from), (size_t) length, kRate, 60.0, 1000.0),
                     c.pitch, c.pitch * 0.01)
            << c.name;
    }
}
