/*
 * Checks how the layer engine hands its voices to notes: which voice a note takes, whether that
 * voice starts anew or restarts in place, and what a note-off leaves behind. The tests call
 * layerNoteOn for one wind, or noteOff for all of them, and then read the engine's public voice
 * and layer fields. No audio is rendered, so released and killed voices stay active and nothing
 * clears a voice's fresh flag between events. Winds therefore clears it in mark(), which has to
 * run just before the event whose effect describe() is to show.
 */
#include "rack/LayerEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vuro::tolvane;

namespace
{
/** An engine with a layer block of its own, and a way to see what each note did. */
struct Winds
{
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    ParamSet block = makeDefaultParamSet();
    // Each voice's startOrder at the last mark(). A value that has changed since then means the
    // voice was started or restarted by a later event.
    std::vector<std::int64_t> ordersBefore = std::vector<std::int64_t> (kNumVoices, 0);

    // The engine reads its settings through this pointer, so block has to stay where it is for as
    // long as the engine is used. Moving a Winds would leave the engine pointing at the old
    // object's block.
    Winds() { engine->params = &block; }

    // The winds' rows lie one wind after another, so row r of wind 2 is at 2 * kRowsPerWind + r.
    // Rows that belong to no wind, such as rowHold, are written to block directly.
    void set (int wind, int row, float value) { block[(size_t) (kRowsPerWind * wind + row)] = value; }

    /** Forgets which voices were fresh, as a render would, so the next call shows only what
        the next event did. */
    void mark()
    {
        for (int i = 0; i < kNumVoices; ++i)
        {
            auto& v = engine->voices[(size_t) i];
            // Without this a voice started by an earlier event would still show + after the next
            // one.
            v.fresh = false;
            ordersBefore[(size_t) i] = v.startOrder;
        }
    }

    /** The wind's active voices in index order, as "index:note" and a state letter: G gate
        on, r released, k killed; then + when the last event started the voice anew, ~ when it
        restarted it in place. */
    std::string describe (int wind) const
    {
        std::string text;
        for (int i = 0; i < kNumVoices; ++i)
        {
            const auto& v = engine->voices[(size_t) i];
            // Voices fading out after a release or a kill are still active, so they are listed
            // too. That is what lets a sequence expect "0:60k" beside the group that replaced it.
            if (! v.active || v.layer != wind)
                continue;

            if (! text.empty())
                text += ' ';
            text += std::to_string (i) + ":" + std::to_string (v.note);
            text += v.gate ? "G" : (v.killed ? "k" : "r");
            // fresh is looked at first, so ~ is left for voices whose startOrder alone changed. A
            // legato move or a fall back to a held key changes the note but neither of these, and
            // shows no sign.
            if (v.fresh)
                text += "+";
            else if (v.startOrder != ordersBefore[(size_t) i])
                text += "~";
        }
        return text;
    }

    // Counts released and killed voices as well, as long as they are active.
    int activeCount (int wind) const
    {
        int n = 0;
        for (const auto& v : engine->voices)
            n += v.active && v.layer == wind ? 1 : 0;
        return n;
    }
};

struct Step
{
    bool on;
    int note;
    const char* expect;   // the wind after the event
    int unison = 0;       // when above 0, UNISON is set to it before the event
};

struct Sequence
{
    const char* name;
    int mode;
    int voices;
    int unison;
    std::vector<Step> steps;
};

// Each sequence runs on one engine from its first step to its last, so every expected text builds
// on the steps before it. Age goes by when a voice was started, not by when it was released: in
// the sequence at the limit, 62 is let go before 61, yet 72 takes voice 1 (61) and only then does
// 74 take voice 2 (62). With nothing released any more, 76 takes voice 0, the oldest start left.
const std::vector<Sequence> kSequences = {
    { "poly: notes take free voices, a re-struck note rings out and starts anew", voicePoly, 8, 1,
      { { true, 60, "0:60G+" },
        { true, 64, "0:60G 1:64G+" },
        { false, 60, "0:60r 1:64G" },
        { true, 60, "0:60r 1:64G 2:60G+" },
        { true, 60, "0:60r 1:64G 2:60r 3:60G+" } } },

    { "poly, one voice: every note restarts it in place", voicePoly, 1, 1,
      { { true, 60, "0:60G+" },
        { true, 60, "0:60G~" },
        { true, 64, "0:64G~" },
        { false, 64, "0:64r" },
        { true, 67, "0:67G~" } } },

    { "poly at its limit: the oldest released voice of the wind, else its oldest voice", voicePoly, 8, 1,
      { { true, 60, "0:60G+" },
        { true, 61, "0:60G 1:61G+" },
        { true, 62, "0:60G 1:61G 2:62G+" },
        { true, 63, "0:60G 1:61G 2:62G 3:63G+" },
        { true, 64, "0:60G 1:61G 2:62G 3:63G 4:64G+" },
        { true, 65, "0:60G 1:61G 2:62G 3:63G 4:64G 5:65G+" },
        { true, 66, "0:60G 1:61G 2:62G 3:63G 4:64G 5:65G 6:66G+" },
        { true, 67, "0:60G 1:61G 2:62G 3:63G 4:64G 5:65G 6:66G 7:67G+" },
        { false, 62, "0:60G 1:61G 2:62r 3:63G 4:64G 5:65G 6:66G 7:67G" },
        { false, 61, "0:60G 1:61r 2:62r 3:63G 4:64G 5:65G 6:66G 7:67G" },
        { true, 72, "0:60G 1:72G~ 2:62r 3:63G 4:64G 5:65G 6:66G 7:67G" },
        { true, 74, "0:60G 1:72G 2:74G~ 3:63G 4:64G 5:65G 6:66G 7:67G" },
        { true, 76, "0:76G~ 1:72G 2:74G 3:63G 4:64G 5:65G 6:66G 7:67G" } } },

    { "poly unison: VOICES x UNISON voices before stealing", voicePoly, 2, 2,
      { { true, 60, "0:60G+ 1:60G+" },
        { true, 64, "0:60G 1:60G 2:64G+ 3:64G+" },
        { true, 67, "0:67G~ 1:67G~ 2:64G 3:64G" },
        { false, 64, "0:67G 1:67G 2:64r 3:64r" },
        { true, 69, "0:67G 1:67G 2:69G~ 3:69G~" } } },

    { "mono: a new key restarts in place, releasing falls back without a restart", voiceMono, 1, 1,
      { { true, 60, "0:60G+" },
        { true, 64, "0:64G~" },
        { false, 64, "0:60G" },
        { false, 60, "0:60r" },
        { true, 62, "0:62G~" } } },

    { "mono: the released key that is not sounding changes nothing", voiceMono, 1, 1,
      { { true, 60, "0:60G+" },
        { true, 64, "0:64G~" },
        { false, 60, "0:64G" },
        { true, 67, "0:67G~" },
        { false, 67, "0:64G" },
        { false, 64, "0:64r" } } },

    { "legato: later keys only move the pitch; the voice is released at the last note-off", voiceLegato, 1, 1,
      { { true, 60, "0:60G+" },
        { true, 64, "0:64G" },
        { false, 60, "0:64G" },
        { false, 64, "0:64r" },
        { true, 67, "0:67G~" },
        { true, 69, "0:69G" } } },

    { "mono unison: the whole group restarts together", voiceMono, 1, 2,
      { { true, 60, "0:60G+ 1:60G+" },
        { true, 64, "0:64G~ 1:64G~" },
        { false, 64, "0:60G 1:60G" },
        { false, 60, "0:60r 1:60r" } } },

    { "mono: voices that no longer match UNISON are killed and a fresh group starts", voiceMono, 8, 1,
      { { true, 60, "0:60G+" },
        { true, 64, "0:60k 1:64G+ 2:64G+", 2 },
        { true, 67, "0:60k 1:67G~ 2:67G~" } } },

    { "legato unison: the group moves together", voiceLegato, 1, 3,
      { { true, 48, "0:48G+ 1:48G+ 2:48G+" },
        { true, 50, "0:50G 1:50G 2:50G" },
        { false, 50, "0:48G 1:48G 2:48G" } } },
};

class NoteSequences : public ::testing::TestWithParam<Sequence>
{
};

TEST_P (NoteSequences, StartStealRestartAndRelease)
{
    const auto& sequence = GetParam();
    Winds w;
    w.set (0, rowVoiceMode, (float) sequence.mode);
    w.set (0, rowVoices, (float) sequence.voices);
    w.set (0, rowUnison, (float) sequence.unison);

    for (size_t i = 0; i < sequence.steps.size(); ++i)
    {
        const auto& step = sequence.steps[i];
        if (step.unison > 0)
            w.set (0, rowUnison, (float) step.unison);

        // Comes after the rows are set and right before the event, so that + and ~ belong to this
        // step alone.
        w.mark();
        if (step.on)
            w.engine->layerNoteOn (0, step.note, 0.7f);
        else
            w.engine->noteOff (step.note);

        EXPECT_EQ (w.describe (0), step.expect) << "after step " << i << (step.on ? " on " : " off ") << step.note;
    }
}

// Tests are named by index because GoogleTest allows only letters, digits and underscores in these
// names, and the sequences' own names hold spaces and punctuation.
INSTANTIATE_TEST_SUITE_P (Voices, NoteSequences, ::testing::ValuesIn (kSequences),
                          [] (const auto& info) { return "Sequence" + std::to_string (info.index); });

TEST (LayerVoices, FourWindsShareThePoolAndStealInFourPasses)
{
    Winds w;
    w.set (0, rowVoices, 8);
    w.set (1, rowVoices, 16);
    w.set (1, rowUnison, 4);

    for (int note = 40; note < 44; ++note)
        w.engine->layerNoteOn (0, note, 0.5f);   // voices 0..3
    // Voices 0 and 2 are released but stay active, so they still count towards the pool.
    w.engine->noteOff (40);
    w.engine->noteOff (42);

    for (int note = 60; note < 75; ++note)
        w.engine->layerNoteOn (1, note, 0.5f);   // 15 notes of four: voices 4..63
    // 4 + 60 voices fill the pool, so each note from here on has to take a voice from another.
    ASSERT_EQ (w.activeCount (0), 4);
    ASSERT_EQ (w.activeCount (1), 60);

    struct Take
    {
        int wind, note, voice;
        bool anew;
        const char* pass;
    };

    // The order matters, as each take changes what the next one finds. Notes 50 and 51 use up the
    // released voices 0 and 2, which leaves voice 1 as wind 0's oldest. Once that has restarted
    // too, voice 3 is the oldest start in the pool. It changes from wind 0 to wind 3 and so starts
    // anew, where a voice kept by its own wind restarts in place.
    const Take takes[] = {
        { 0, 50, 0, false, "the wind's oldest released voice, although the wind is below its limit" },
        { 0, 51, 2, false, "the wind's next released voice" },
        { 0, 52, 1, false, "the wind's oldest voice" },
        { 3, 81, 3, true, "the oldest voice of any wind (nothing is released)" },
    };

    for (const auto& take : takes)
    {
        w.mark();
        w.engine->layerNoteOn (take.wind, take.note, 0.5f);
        const auto& v = w.engine->voices[(size_t) take.voice];
        EXPECT_TRUE (v.active && v.gate && v.layer == take.wind && v.note == take.note) << take.pass;
        EXPECT_EQ (v.fresh, take.anew) << take.pass;
    }

    w.engine->noteOff (60);   // wind 1's oldest note: voices 4..7 released
    w.mark();
    w.engine->layerNoteOn (2, 80, 0.5f);
    EXPECT_EQ (w.describe (2), "4:80G+") << "the oldest released voice of any wind";
    // Only voice 4 changed wind. The other three voices of the same unison note stay with wind 1,
    // still released, so a group can be taken apart by stealing.
    EXPECT_EQ (w.describe (1).substr (0, 14), "5:60r 6:60r 7:");

    int total = 0;
    for (int wind = 0; wind < kNumLayers; ++wind)
        total += w.activeCount (wind);
    // Stealing moves voices between winds without adding or losing one.
    EXPECT_EQ (total, kNumVoices);
}

TEST (LayerVoices, WindLimitHoldsWhileThePoolHasRoom)
{
    Winds w;
    w.set (2, rowVoices, 3);
    w.set (2, rowUnison, 1);

    for (int note = 60; note < 70; ++note)
        w.engine->layerNoteOn (2, note, 0.5f);

    // Clears the signs left by the ten notes, so that the text below shows only indices and notes.
    // The three voices are taken in turn: 60, 63, 66 and 69 all land on voice 0, 67 ends on voice
    // 1 and 68 on voice 2.
    w.mark();
    EXPECT_EQ (w.activeCount (2), 3);
    EXPECT_EQ (w.describe (2), "0:69G 1:67G 2:68G");
}

TEST (LayerVoices, UnisonSpreadsDetuneAndPanEvenly)
{
    struct Case
    {
        int unison;
        float width;
        std::vector<float> detune;
    };

    // The voices are spaced evenly from -width / 2 to +width / 2, and a voice alone sits at 0.
    // Four voices at width 1 are 1/3 apart: -1/2, -1/6, 1/6, 1/2.
    const Case cases[] = {
        { 1, 1.0f, { 0.0f } },
        { 2, 1.0f, { -0.5f, 0.5f } },
        { 3, 1.0f, { -0.5f, 0.0f, 0.5f } },
        { 4, 1.0f, { -0.5f, -0.5f / 3.0f, 0.5f / 3.0f, 0.5f } },
        { 3, 0.5f, { -0.25f, 0.0f, 0.25f } },
    };

    for (const auto& c : cases)
    {
        Winds w;
        w.set (0, rowUnison, (float) c.unison);
        w.set (0, rowUnisonDetune, c.width);
        w.engine->layerNoteOn (0, 60, 1.0f);

        for (int k = 0; k < c.unison; ++k)
        {
            const auto& v = w.engine->voices[(size_t) k];
            EXPECT_EQ (v.unisonIndex, k);
            EXPECT_EQ (v.unisonCount, c.unison);
            EXPECT_NEAR (v.detune, c.detune[(size_t) k], 1.0e-6) << "unison " << c.unison << " voice " << k;
            // Pan follows detune, so the width narrows both: the outer voices sit at ±0.8 for
            // width 1 and at ±0.4 for width 0.5.
            EXPECT_NEAR (v.panOffset, 1.6f * c.detune[(size_t) k], 1.0e-6) << "unison " << c.unison << " voice " << k;
        }
    }
}

TEST (LayerVoices, GlideStartsNewVoicesFromTheLastNote)
{
    for (const float glide : { 0.0f, 300.0f })
    {
        Winds w;
        w.set (0, rowVoiceMode, voiceMono);
        w.set (0, rowGlide, glide);

        w.engine->layerNoteOn (0, 48, 1.0f);
        // The reference holds for the whole pass, since in mono the later notes keep using voice
        // 0.
        auto& v = w.engine->voices[0];
        EXPECT_EQ (v.glidePitch, glide > 0 ? 60.0 : 48.0) << "a new voice glides from the wind's last note (60 at first)";

        v.glidePitch = 50.0;   // part-way, as rendering would leave it
        w.engine->layerNoteOn (0, 55, 1.0f);
        EXPECT_EQ (v.glidePitch, glide > 0 ? 50.0 : 55.0) << "a restart in place glides on from where it is";
        EXPECT_EQ (v.note, 55);

        w.engine->noteOff (55);
        EXPECT_EQ (v.note, 48) << "falls back to the held key";
        // The wind's last note follows the fall back as well, so it is 48 here and not the
        // released 55.
        EXPECT_FLOAT_EQ (w.engine->layers[0].lastNote, 48.0f);
    }
}

TEST (LayerVoices, StartingAnewClearsModulesButARestartKeepsThem)
{
    Winds w;
    w.set (0, rowVoiceMode, voiceMono);
    // The delay lines need their length before the test writes to index 100 below.
    w.engine->voices[0].delay[0].assign (kDelayLength, 0.0f);
    w.engine->voices[0].delay[1].assign (kDelayLength, 0.0f);

    w.engine->layerNoteOn (0, 60, 1.0f);
    auto& v = w.engine->voices[0];
    // Leaves traces in a module's memory, its edge flags, a delay line and its write position, to
    // see which of them each kind of start wipes. Clearing fresh here lets the check after the
    // next note tell whether that note set it.
    v.mods[3].s[0] = 0.5f;
    v.mods[3].high = v.mods[3].high2 = true;
    v.delay[1][100] = 0.25f;
    v.delayWrite[1] = 7;
    v.fresh = false;

    w.engine->layerNoteOn (0, 62, 1.0f);   // restart in place
    EXPECT_FLOAT_EQ (v.mods[3].s[0], 0.5f);
    EXPECT_FALSE (v.mods[3].high || v.mods[3].high2) << "edge flags start over so gates retrigger";
    EXPECT_FALSE (v.fresh);
    EXPECT_FLOAT_EQ (v.delay[1][100], 0.25f);

    w.set (0, rowVoiceMode, voicePoly);
    w.engine->voices[0].killed = true;    // a killed voice is never restarted in place
    w.engine->voices[0].gate = false;
    // A limit of one makes the next note take voice 0, although the rest of the pool is idle.
    w.set (0, rowVoices, 1);
    w.engine->layerNoteOn (0, 64, 1.0f);
    EXPECT_TRUE (v.fresh);
    EXPECT_FALSE (v.killed);
    EXPECT_FLOAT_EQ (v.fade, 1.0f);
    EXPECT_FLOAT_EQ (v.mods[3].s[0], 0.0f);
    EXPECT_FLOAT_EQ (v.delay[1][100], 0.0f);
    EXPECT_EQ (v.delayWrite[1], 0);
}

TEST (LayerVoices, AThirtyThirdHeldKeySoundsAndFallsBackToTheTop)
{
    Winds w;
    w.set (0, rowVoiceMode, voiceMono);

    // Notes 30 to 61 are 32 keys, which fills the list of held keys exactly.
    for (int note = 30; note < 62; ++note)
        w.engine->layerNoteOn (0, note, 1.0f);
    EXPECT_EQ (w.engine->layers[0].heldCount, kMaxHeldNotes);

    w.engine->layerNoteOn (0, 100, 1.0f);
    EXPECT_EQ (w.engine->voices[0].note, 100);
    EXPECT_EQ (w.engine->layers[0].heldCount, kMaxHeldNotes);

    w.engine->noteOff (100);
    // 61 is still held, so the voice returns to it with its gate on instead of being released.
    EXPECT_EQ (w.engine->voices[0].note, 61);
    EXPECT_TRUE (w.engine->voices[0].gate);
}

TEST (LayerVoices, PedalAndHoldKeepNotesUntilLetGo)
{
    for (const bool byHold : { false, true })
    {
        Winds w;
        if (byHold)
            w.block[rowHold] = 1.0f;
        else
            w.engine->pedal = true;

        // Set by hand because layerNoteOn is called directly here. It gives the check that noteOff
        // clears it something to see.
        w.engine->keyDown[60] = true;
        w.engine->layerNoteOn (0, 60, 1.0f);
        w.engine->noteOff (60);

        EXPECT_TRUE (w.engine->voices[0].gate);
        EXPECT_TRUE (w.engine->sustained[60]);
        EXPECT_FALSE (w.engine->keyDown[60]);

        // Letting go: the block processing passes every sustained key that is up to noteOff.
        w.block[rowHold] = 0.0f;
        // Both have to be let go before the second noteOff, or the key would be kept again.
        w.engine->pedal = false;
        w.engine->noteOff (60);
        EXPECT_FALSE (w.engine->voices[0].gate);
        EXPECT_FALSE (w.engine->sustained[60]);
    }
}

TEST (LayerVoices, NoteOffsReachEveryWind)
{
    Winds w;
    for (int wind = 0; wind < kNumLayers; ++wind)
        w.engine->layerNoteOn (wind, 60, 1.0f);

    w.mark();
    w.engine->noteOff (60);
    // Each wind took one free voice in turn, so the voice index equals the wind's number.
    for (int wind = 0; wind < kNumLayers; ++wind)
        EXPECT_EQ (w.describe (wind), std::to_string (wind) + ":60r");

    w.engine->noteOff (-5);   // clamped, harmless
    w.engine->noteOff (400);
}

TEST (LayerVoices, VoicesDrawFromTheirOwnSeededGenerators)
{
    Winds a, b;
    // Twenty notes from 40 to 97. Steps of 3 visit winds 0, 3, 2 and 1 in turn, so the draws are
    // compared with notes spread over all four.
    for (int note = 40; note < 100; note += 3)
    {
        a.engine->layerNoteOn (note % 4, note, 0.5f);
        b.engine->layerNoteOn (note % 4, note, 0.5f);
    }

    for (int i = 0; i < kNumVoices; ++i)
    {
        // Compared exactly: the same notes in the same order have to give the same draws, or two
        // renders of one piece could differ.
        EXPECT_EQ (a.engine->voices[(size_t) i].random, b.engine->voices[(size_t) i].random);
        EXPECT_EQ (a.engine->voices[(size_t) i].startOrder, b.engine->voices[(size_t) i].startOrder);
    }

    // Voice i's first draw is the first float of a generator seeded 24301 + 977 i.
    for (int i = 0; i < 4; ++i)
    {
        // For voice 3 the seed is 24301 + 2931 = 27232. With a generator of its own, a voice's
        // draws do not depend on how often other voices were started.
        juce::Random reference (24301 + 977 * i);
        EXPECT_EQ (a.engine->voices[(size_t) i].random, reference.nextFloat());
    }
}
} // namespace
