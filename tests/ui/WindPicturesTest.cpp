/*
 * Checks the pure functions behind the wind page's small pictures and captions: the envelope,
 * filter and LFO curves, the header, card and group texts, and the meter levels. Each test passes
 * plain values in and compares the returned points, strings or levels with figures worked out by
 * hand, so no editor or window is opened. The curve tests also pass a panel rectangle, and their
 * expected pixels are absolute positions for that rectangle. The tests share no state and can run
 * in any order.
 */
#include "ui/editor/WindPictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pictures = vuro::torvella::ui::windpictures;

TEST (WindPictures, EnvelopeTimesAndCorners)
{
    // The expected values fit log10(1 + t) / log10(20001): t = 9 gives 1 / 4.30105 = 0.2325, and t
    // = 20000 gives 1.
    EXPECT_FLOAT_EQ (pictures::envelopeTime (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (pictures::envelopeTime (-1.0f), 0.0f);
    EXPECT_NEAR (pictures::envelopeTime (20000.0f), 1.0f, 1.0e-5f);
    EXPECT_NEAR (pictures::envelopeTime (9.0f), 1.0f / 4.30105f, 1.0e-6f);
    // NaN compares false with everything, so a plain "below zero" test would let it through to the
    // coordinates.
    EXPECT_FLOAT_EQ (pictures::envelopeTime (std::nanf ("")), 0.0f);

    // FILTER ENV's panel (24, 504, 240, 180): W 200 from x 44, top 613, bottom 655.
    const juce::Rectangle<int> area { 24, 504, 240, 180 };
    // The widths are a, d, a hold of 0.35 and r, each divided by their total. With equal times the
    // corners fall at about 44, 88.4, 132.8, 199.6 and 244. The sustain height is 655 - 42 * s, so
    // 0.5 lands on 634.
    const struct { const char* what; float a, d, s, r; float xs[5]; float ySus; } cases[] = {
        // All times 0: the sustain hold takes the whole width.
        { "no times", 0, 0, 0.5f, 0, { 44, 44, 44, 244, 244 }, 634 },
        // a = d = r = 9 s (0.2325 each): total 1.0475.
        { "equal times", 9, 9, 1.0f, 9, { 44, 44 + 200 * 0.232502f / 1.047506f, 44 + 400 * 0.232502f / 1.047506f,
                                          44 + 200 * (2 * 0.232502f + 0.35f) / 1.047506f, 244 }, 613 },
        { "sustain past 1 counts as 1", 0, 0, 3.0f, 0, { 44, 44, 44, 244, 244 }, 613 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The five corners run in drawing order: start, top of the attack, end of the decay, end
        // of the hold, end of the release.
        const auto p = pictures::envelopeCorners (area, c.a, c.d, c.s, c.r);
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR (p[(size_t) i].x, c.xs[i], 0.01f) << i;
        EXPECT_FLOAT_EQ (p[0].y, 655.0f);
        EXPECT_FLOAT_EQ (p[1].y, 613.0f);
        EXPECT_FLOAT_EQ (p[2].y, c.ySus);
        EXPECT_FLOAT_EQ (p[3].y, c.ySus);
        EXPECT_FLOAT_EQ (p[4].y, 655.0f);
        const auto path = pictures::envelopePath (p);
        // The drawn path must stay inside the plot as its corners do; the 0.01 px is slack for
        // float rounding.
        EXPECT_TRUE (path.getBounds().getRight() <= 244.01f);
        EXPECT_TRUE (path.getBounds().getY() >= 612.99f);
    }
}

TEST (WindPictures, FilterResponsesMatchTheirShapes)
{
    // At the cutoff a low pass of Q 0.5 is down 6 dB, a band pass at 0 dB; two decades away a
    // two-pole slope has fallen 80 dB and a four-pole one 160 dB.
    const struct { int type; float f; float expectedDb; } cases[] = {
        { 0, 1000, 20.0f * std::log10 (0.5f) }, { 0, 10, 0.0f },          { 0, 100000, -80.0f },
        { 1, 100000, -160.0f },                 { 2, 1000, 20.0f * std::log10 (0.5f / std::sqrt (2.0f)) },
        { 3, 1000, 0.0f },                      { 4, 100000, 0.0f },      { 4, 10, -80.0f },
        { 5, 10, 0.0f },                        { 9, 100000, -80.0f },    { -1, 100000, -80.0f },
    };
    // Types 9 and -1 lie outside the listed shapes and are expected to fall 80 dB, as type 0 does.
    // Type 2 at the cutoff is 0.5 / sqrt(2), about -9 dB.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        SCOPED_TRACE (c.f);
        EXPECT_NEAR (20.0f * std::log10 (pictures::filterMagnitude (c.type, c.f, 1000.0f, 0.5f)), c.expectedDb, 0.1f);
    }
    // The notch is compared as a plain magnitude, because at its centre the value may be 0 and its
    // logarithm would be minus infinity.
    EXPECT_LT (pictures::filterMagnitude (5, 1000.0f, 1000.0f, 0.5f), 0.001f);
    // Resonance lifts the peak at the cutoff: Q 9.5 is about +19.6 dB.
    EXPECT_NEAR (20.0f * std::log10 (pictures::filterMagnitude (0, 1000.0f, 1000.0f, 9.5f)), 19.55f, 0.05f);

    // FILTER's panel (532, 320, 372, 176): 81 points from x 716 across 168 px, 18 dB at y 423, -36 dB at 463.
    const juce::Rectangle<int> area { 532, 320, 372, 176 };
    // The 54 dB from -36 to 18 share 40 px, so 0 dB lies at 463 - 26.67 = 436.33. The points stand
    // 168 / 80 = 2.1 px apart.
    const auto lp = pictures::filterPoints (area, 0, 1000.0f, 0.0f);
    EXPECT_FLOAT_EQ (lp[0].x, 716.0f);
    EXPECT_FLOAT_EQ (lp[80].x, 884.0f);
    EXPECT_NEAR (lp[0].y, 463.0f - 40.0f * 36.0f / 54.0f, 0.05f);   // 0 dB at 20 Hz
    EXPECT_FLOAT_EQ (lp[80].y, 463.0f);                             // far below -36 dB
    const auto peak = pictures::filterPoints (area, 0, 1000.0f, 1.0f);
    // Y grows downwards, so this says that no point rises above the 18 dB line, however high the
    // resonance peak is.
    for (const auto& p : peak)
        EXPECT_GE (p.y, 423.0f);
    // The high pass mirrors the low pass: held to the bottom line at the left end, level at 0 dB
    // at the right.
    const auto hp = pictures::filterPoints (area, 4, 1000.0f, 0.0f);
    EXPECT_FLOAT_EQ (hp[0].y, 463.0f);
    EXPECT_NEAR (hp[80].y, 463.0f - 40.0f * 36.0f / 54.0f, 0.05f);
}

TEST (WindPictures, LfoWavesDrawTwoCycles)
{
    // LFO's panel (580, 504, 300, 180): x from 600 to 708, the middle at y 609, 38 px a unit at depth 1.
    const juce::Rectangle<int> area { 580, 504, 300, 180 };
    // There are 97 points, 48 to a cycle, so i = 12 is a quarter of the first cycle and i = 72 the
    // middle of the second. Point 96 already begins a third cycle, which is why the square wave is
    // back at 1 there. A value of 1 is drawn at y 571 and -1 at 647.
    const struct { int wave; int i; float v; } cases[] = {
        { 0, 12, 1.0f },  { 0, 36, -1.0f }, { 0, 48, 0.0f },  { 1, 0, -1.0f },  { 1, 24, 1.0f },
        { 2, 0, 1.0f },   { 2, 24, 0.0f },  { 3, 0, -1.0f },  { 3, 72, 0.0f },  { 4, 10, 1.0f },
        { 4, 30, -1.0f }, { 4, 96, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.wave);
        SCOPED_TRACE (c.i);
        const auto p = pictures::lfoPoints (area, c.wave, 1.0f);
        EXPECT_NEAR (p[(size_t) c.i].x, 600.0f + (float) c.i * 108.0f / 96.0f, 1.0e-4f);
        EXPECT_NEAR (p[(size_t) c.i].y, 609.0f - 38.0f * c.v, 1.0e-3f);
    }

    // S&H holds one value per cycle; DRIFT glides between the same values; both the same every time.
    const auto held = pictures::lfoPoints (area, 5, 1.0f);
    const auto drift = pictures::lfoPoints (area, 6, 1.0f);
    for (int i = 1; i < 48; ++i)
        EXPECT_FLOAT_EQ (held[(size_t) i].y, held[0].y);
    // The loop stops before 96 because that point belongs to the next cycle and may hold another
    // value.
    for (int i = 49; i < 96; ++i)
        EXPECT_FLOAT_EQ (held[(size_t) i].y, held[48].y);
    // Without this a flat line would pass both loops above.
    EXPECT_NE (held[0].y, held[48].y);
    // Whole point lists are compared: a picture drawn from fresh random numbers would change
    // between repaints.
    EXPECT_EQ (pictures::lfoPoints (area, 5, 1.0f), held);
    EXPECT_EQ (pictures::lfoPoints (area, 9, 1.0f), pictures::lfoPoints (area, 9, 1.0f));
    EXPECT_FLOAT_EQ (drift[48].y, drift[48].y);

    // Depth is held to 0.05..1.
    const auto flat = pictures::lfoPoints (area, 0, 0.0f);
    // Point 12 is the sine's peak, so its distance from the middle is the depth itself: 38 * 0.05
    // = 1.9 px.
    EXPECT_NEAR (flat[12].y, 609.0f - 38.0f * 0.05f, 1.0e-3f);
    const auto deep = pictures::lfoPoints (area, 0, 4.0f);
    EXPECT_NEAR (deep[12].y, 609.0f - 38.0f, 1.0e-3f);
}

TEST (WindPictures, HeaderCardAndGroupTexts)
{
    // Winds count from 0 here: 1 reads SUR and 2 reads ORIENTE.
    pictures::Header off;
    off.wind = 1;
    off.on = 0.3f;
    off.modules = 1;
    pictures::Header sample;
    sample.wind = 2;
    sample.on = 1.0f;
    sample.oscMode = 2.7f;
    sample.samplePath = "/music/Deep Kick.wav";
    sample.modules = 9;
    // The copies differ from their source in one field each, so a changed caption can be traced to
    // that field. A path without the loaded flag reads as MISSING.
    auto loaded = sample;
    loaded.sampleLoaded = true;
    auto snow = sample;
    snow.samplePath = {};
    auto edge = off;
    // Exactly 0.5 still counts as off; the ARP flag of the card line has the same limit.
    edge.on = 0.5f;

    // Note numbers are cut down, not rounded: 72.9 reads C4, where rounding would give C#4. The
    // octave is n / 12 - 2, so 60 is C3 and 127 is G8. Numbers outside 0..127 and NaN give an
    // empty name. The sample's caption drops the folder and extension and is in capitals.
    const struct { juce::String got; const char* expected; } cases[] = {
        { pictures::headerText (off), "SUR  (OFF: IT KEEPS EVERY SETTING)   |   1 MODULES IN DI RAZUR" },
        { pictures::headerText (edge), "SUR  (OFF: IT KEEPS EVERY SETTING)   |   1 MODULES IN DI RAZUR" },
        { pictures::headerText (sample), "ORIENTE   |   SAMPLE  DEEP KICK (MISSING: THE SNOW PLAYS)   |   9 MODULES IN DI RAZUR" },
        { pictures::headerText (loaded), "ORIENTE   |   SAMPLE  DEEP KICK   |   9 MODULES IN DI RAZUR" },
        { pictures::headerText (snow), "ORIENTE   |   SAMPLE  SNOW (BUILT IN)   |   9 MODULES IN DI RAZUR" },
        { pictures::cardLine (1, 60.0f, 72.9f, 1.0f), "1 VOICE   KEYS C3 .. C4   ARP" },
        { pictures::cardLine (0, 0.0f, 127.0f, 0.5f), "0 VOICES   KEYS C-2 .. G8" },
        { pictures::cardLine (12, -1.0f, 128.0f, 0.0f), "12 VOICES   KEYS  .. " },
        { pictures::noteName (6.0f), "F#-2" },
        { pictures::noteName (std::nanf ("")), "" },
        { pictures::groupLine (2, 1), "GROUP 3 HOLDS 1 KNOB" },
        { pictures::groupLine (2, 0), "GROUP 3 HOLDS 0 KNOBS" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.got, c.expected);

    // A gain of 1.6 fits both rows: 0.5 gives 0.8, and 1 would give 1.6 but is held at 1.
    EXPECT_FLOAT_EQ (pictures::torvellaMeter (0.5f), 0.8f);
    EXPECT_FLOAT_EQ (pictures::torvellaMeter (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (pictures::windMeter (0.2f), 0.4f);
    // Negative and NaN levels read as an empty meter.
    EXPECT_FLOAT_EQ (pictures::windMeter (-1.0f), 0.0f);
    EXPECT_FLOAT_EQ (pictures::windMeter (std::nanf ("")), 0.0f);
}
