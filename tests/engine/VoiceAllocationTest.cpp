#include "engine/Engine.h"
#include "params/MainParams.h"
#include "params/MainRows.h"

#include "support/Allocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace vuro::torvella;

namespace
{
/** One engine with a parameter set of its own, driven the way the block road drives it:
    settings change between blocks, keys and controllers arrive inside them. */
struct Rig
{
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    ParamSet values {};
    int notesStarted = 0;   // keys struck and HOLD's own notes

    Rig (int mode, int unison)
    {
        engine->prepare (8000.0, 64);   // allocation does not depend on the rate
        values[row::voiceMode] = (float) mode;
        values[row::unison] = (float) unison;
        block();
    }

    Engine& e() { return *engine; }

    bool holdOn() const { return values[row::hold] > 0.5f; }

    bool anyGated() const
    {
        return std::any_of (std::begin (engine->voices), std::end (engine->voices), [] (const auto& v) { return v.active && v.gate; });
    }

    void block()
    {
        engine->params = &values;
        engine->blockStartChecks();
    }

    /** What the voice renderer does when a release has run out: the voice falls idle. */
    void endReleases()
    {
        for (auto& v : engine->voices)
            if (v.active && ! v.gate)
            {
                v.active = false;
                v.env1Stage = v.env2Stage = v.env3Stage = Engine::idle;
            }
    }

    /** Plays a script: +N key down (velocity 0.8), +N@0 key down with velocity 0, -N key up,
        P+ / P- pedal, H+ / H- HOLD (then a block), X all notes off, Vn VOICES and Un UNISON
        (then a block), ~ the release tails end. */
    void play (const std::string& script)
    {
        std::istringstream in (script);
        std::string t;
        while (in >> t)
        {
            if (t[0] == '+')
            {
                const bool silent = t.find ("@0") != std::string::npos;
                engine->noteOn (std::stoi (t.substr (1)), silent ? 0.0f : 0.8f);
                notesStarted += silent ? 0 : 1;
            }
            else if (t[0] == '-')
                engine->noteOff (std::stoi (t.substr (1)));
            else if (t == "P+")
                engine->sustainPedal (127);
            else if (t == "P-")
                engine->sustainPedal (0);
            else if (t == "H+" || t == "H-")
            {
                // HOLD turned on over silence plays its own note.
                notesStarted += t == "H+" && ! holdOn() && ! anyGated() ? 1 : 0;
                values[row::hold] = t == "H+" ? 1.0f : 0.0f;
                block();
            }
            else if (t == "X")
                engine->allNotesOff();
            else if (t[0] == 'V' || t[0] == 'U')
            {
                // A new layout lets every voice go; HOLD, when on, starts its note again.
                auto& setting = values[t[0] == 'V' ? row::voiceMode : row::unison];
                const auto before = setting;
                setting = (float) std::stoi (t.substr (1));
                notesStarted += setting != before && holdOn() ? 1 : 0;
                block();
            }
            else if (t == "~")
                endReleases();
            else
                ADD_FAILURE() << "unknown step " << t;
        }
    }

    /** The sounding voices in index order, runs of equal voices joined: "0-3:60g 4:64r"
        (g: key down, r: released). */
    std::string voices() const
    {
        std::vector<std::string> tokens;
        for (const auto& v : engine->voices)
            tokens.push_back (v.active ? std::to_string (v.note) + (v.gate ? "g" : "r") : "");

        std::string out;
        for (size_t i = 0; i < tokens.size();)
        {
            size_t j = i;
            while (j + 1 < tokens.size() && tokens[j + 1] == tokens[i])
                ++j;
            if (! tokens[i].empty())
            {
                out += out.empty() ? "" : " ";
                out += std::to_string (i) + (j > i ? "-" + std::to_string (j) : "") + ":" + tokens[i];
            }
            i = j + 1;
        }
        return out;
    }

    std::string heldStack() const
    {
        std::string out;
        for (int i = 0; i < engine->heldCount; ++i)
            out += (i > 0 ? "," : "") + std::to_string (engine->held[i]);
        return out;
    }

    int gatedVoices() const
    {
        int n = 0;
        for (const auto& v : engine->voices)
            n += v.active && v.gate ? 1 : 0;
        return n;
    }
};

std::string keys (int first, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "+" + std::to_string (first + i) + " ";
    return s;
}

/** " 1:41g 2:42g ..." for voices first..last playing ascending notes from `note`. */
std::string singles (int first, int last, int note)
{
    std::string s;
    for (int i = first; i <= last; ++i)
        s += " " + std::to_string (i) + ":" + std::to_string (note + i - first) + "g";
    return s;
}

struct Case
{
    const char* what;
    int mode, unison;
    std::string script;
    std::string voices;
    std::string held;
};

TEST (VoiceAllocation, CasesOverEveryMode)
{
    const std::vector<Case> cases {
        // MONO: one voice (UNISON voices per note, 1..4), the newest key wins, lifting it
        // goes back to the key below.
        { "mono key", 0, 1, "+60", "0:60g", "60" },
        { "mono second key", 0, 1, "+60 +64", "0:64g", "60,64" },
        { "mono back to held key", 0, 1, "+60 +64 -64", "0:60g", "60" },
        { "mono last key up", 0, 1, "+60 +64 -64 -60", "0:60r", "" },
        { "mono older key up", 0, 1, "+60 +64 -60", "0:64g", "64" },
        { "mono velocity 0 is key up", 0, 1, "+60 +60@0", "0:60r", "" },
        { "mono same key twice", 0, 1, "+60 +64 +60", "0:60g", "64,60" },
        { "mono unison 4", 0, 4, "+60", "0-3:60g", "60" },
        { "mono unison 3", 0, 3, "+60 +62", "0-2:62g", "60,62" },
        { "mono unison 0 plays one", 0, 0, "+60", "0:60g", "60" },
        { "legato unison 2", 1, 2, "+60 +64 -64", "0-1:60g", "60" },
        { "legato release", 1, 1, "+60 -60", "0:60r", "" },

        // UNISON: eight voices whatever UNISON says.
        { "unison 1", 7, 1, "+60", "0-7:60g", "60" },
        { "unison 2", 7, 2, "+60", "0-7:60g", "60" },
        { "unison 4", 7, 4, "+60 +64", "0-7:64g", "60,64" },
        { "unison back and off", 7, 3, "+60 +64 -64 -60", "0-7:60r", "" },

        // POLY: free groups first (lowest), then the oldest released, then the oldest held.
        { "poly2 steals oldest held", 2, 1, "+60 +64 +67", "0:67g 1:64g", "" },
        { "poly2 prefers released", 2, 1, "+60 +64 -64 +67", "0:60g 1:67g", "" },
        { "poly2 prefers free", 2, 1, "+60 -60 +64", "0:60r 1:64g", "" },
        { "poly2 oldest released", 2, 1, "+60 -60 +64 -64 +67", "0:67g 1:64r", "" },
        { "poly2 idle voice again", 2, 1, "+60 +64 -60 -64 ~ +67", "0:67g", "" },
        { "poly2 struck key keeps group", 2, 1, "+60 +64 +60", "0:60g 1:64g", "" },
        { "poly2 key up", 2, 1, "+60 +64 -60", "0:60r 1:64g", "" },
        { "poly4 unison 3", 3, 3, "+60 +62", "0-2:60g 3-5:62g", "" },
        { "poly4 unison 3 fifth key", 3, 3, keys (60, 5), "0-2:64g 3-5:61g 6-8:62g 9-11:63g", "" },
        { "poly8 unison 4 full", 4, 4, keys (60, 8),
          "0-3:60g 4-7:61g 8-11:62g 12-15:63g 16-19:64g 20-23:65g 24-27:66g 28-31:67g", "" },
        { "poly8 unison 4 ninth key", 4, 4, keys (60, 9),
          "0-3:68g 4-7:61g 8-11:62g 12-15:63g 16-19:64g 20-23:65g 24-27:66g 28-31:67g", "" },
        { "poly8 unison 4 ninth takes released", 4, 4, keys (60, 8) + "-63 -61 +68",
          "0-3:60g 4-7:68g 8-11:62g 12-15:63r 16-19:64g 20-23:65g 24-27:66g 28-31:67g", "" },
        { "poly16 unison 4 pairs", 5, 4, "+60 +61", "0-1:60g 2-3:61g", "" },
        { "poly32 unison 4 singles", 6, 4, "+60 +61", "0:60g 1:61g", "" },
        { "poly32 33rd key steals", 6, 1, keys (40, 33), "0:72g" + singles (1, 31, 41), "" },

        // Pedal: lifted keys sound on; lifting the pedal lets go of exactly the keys that are up.
        { "pedal holds", 3, 1, "+60 +64 P+ -60 -64", "0:60g 1:64g", "" },
        { "pedal up releases up keys", 3, 1, "+60 +64 P+ -60 -64 +67 P-", "0:60r 1:64r 2:67g", "" },
        { "pedal keeps down keys", 3, 1, "+60 +64 P+ -60 P-", "0:60r 1:64g", "" },
        { "mono pedal", 0, 1, "+60 P+ -60 +64 P-", "0:64g", "64" },
        { "mono pedal off", 0, 1, "+60 P+ -60 P-", "0:60r", "" },

        // HOLD: with nothing held it sounds a low C; it keeps lifted keys sounding.
        { "hold plays 36", 3, 1, "H+", "0:36g", "" },
        { "hold off releases 36", 3, 1, "H+ H-", "0:36r", "" },
        { "mono hold", 0, 1, "H+", "0:36g", "36" },
        { "mono hold off", 0, 1, "H+ H-", "0:36r", "" },
        { "hold keeps lifted key", 3, 1, "+60 H+ -60", "0:60g", "" },
        { "hold off lets it go", 3, 1, "+60 H+ -60 H-", "0:60r", "" },
        { "hold off under the pedal", 3, 1, "P+ H+ H-", "0:36g", "" },
        { "then the pedal lets go", 3, 1, "P+ H+ H- P-", "0:36r", "" },
        { "pedal up under hold", 3, 1, "+60 H+ P+ -60 P-", "0:60g", "" },

        // All notes off and settings changes release everything once.
        { "all notes off poly", 3, 1, "+60 +64 P+ X", "0:60r 1:64r", "" },
        { "all notes off mono", 0, 1, "+60 +64 X", "0:64r", "" },
        { "voices change", 3, 1, "+60 +64 V0", "0:60r 1:64r", "" },
        { "voices change then a key", 3, 1, "+60 +64 V0 +67", "0:67g 1:64r", "67" },
        { "mono to poly", 0, 1, "+60 +64 V3 -64", "0:64r", "" },
        { "unison change", 7, 2, "+60 U3", "0-7:60r", "" },
        { "same setting again", 3, 1, "+60 V3 U1", "0:60g", "" },

        // HOLD's note goes with the rest, and starts again on the new layout.
        { "voices change under hold", 3, 1, "H+ V0", "0:36g", "36" },
        { "unison change under hold", 7, 2, "H+ U3", "0-7:36g", "36" },
        { "poly to unison under hold", 3, 1, "H+ V7", "0-7:36g", "36" },
        { "a lifted key under hold gives way", 3, 1, "+60 H+ -60 V4", "0:60r 1:36g", "" },
        { "hold off after the change lets go", 3, 1, "H+ V0 H-", "0:36r", "" },
        { "same setting under hold", 3, 1, "H+ V3", "0:36g", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig (c.mode, c.unison);
        rig.play (c.script);
        EXPECT_EQ (rig.voices(), c.voices);
        EXPECT_EQ (rig.heldStack(), c.held);

        View view;
        rig.e().copyView (view);
        EXPECT_EQ (view.gatedVoices, rig.gatedVoices());
        EXPECT_EQ (view.noteOnCount, (std::uint64_t) rig.notesStarted);
    }
}

// The default sound (POLY 32, lane 1 on CUTOFF) read from the real parameter table.
TEST (VoiceAllocation, DefaultSoundPlaysPolyThirtyTwo)
{
    auto engine = std::make_unique<Engine>();
    engine->prepare (8000.0, 64);
    const auto values = makeDefaultParamSet();
    engine->params = &values;
    engine->blockStartChecks();
    EXPECT_EQ (engine->lastVoiceMode, Engine::poly32);
    EXPECT_EQ (engine->lastUnison, 1);
    EXPECT_FALSE (engine->holdSeen);

    engine->recLane = 0;
    for (int note : { 60, 64, 67 })
        engine->noteOn (note, 0.9f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (engine->voices[(size_t) i].gate);
        EXPECT_EQ (engine->voices[(size_t) i].groupSize, 1);
    }
    EXPECT_FALSE (engine->voices[3].active);
    EXPECT_EQ (engine->heldCount, 0);

    Engine::RecEvent events[4];
    EXPECT_EQ (engine->readRecorded (events, 4), 0);
}

TEST (VoiceAllocation, GroupsCarryTheirLayout)
{
    Rig rig (4, 4);   // POLY 8, groups of 4
    rig.play ("+60 +62");
    for (int i = 0; i < 8; ++i)
    {
        const auto& v = rig.e().voices[(size_t) i];
        EXPECT_EQ (v.group, i / 4);
        EXPECT_EQ (v.index, i % 4);
        EXPECT_EQ (v.groupSize, 4);
    }

    Rig unison (7, 2);
    unison.play ("+60");
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (unison.e().voices[(size_t) i].index, i);
        EXPECT_EQ (unison.e().voices[(size_t) i].groupSize, 8);
    }
}

// MONO and UNISON strike the envelopes on every key; LEGATO only on the first of a phrase.
TEST (VoiceAllocation, LegatoMovesWithoutRestrikingTheEnvelopes)
{
    struct ModeCase
    {
        int mode;
        bool restrikes;
    };

    for (auto [mode, restrikes] : { ModeCase { 0, true }, ModeCase { 1, false }, ModeCase { 7, true } })
    {
        SCOPED_TRACE (mode);
        Rig rig (mode, 1);
        auto& v = rig.e().voices[0];

        auto settle = [&] {
            v.env1Stage = v.env2Stage = v.env3Stage = Engine::sustainStage;
            v.env1Level = 0.4f;
            v.env2Level = 0.7f;
            v.env3Level = 0.3f;
        };

        rig.play ("+60");
        EXPECT_EQ (v.env2Stage, Engine::attack);
        settle();
        const auto age = v.age;

        for (const char* step : { "+64", "-64" })
        {
            rig.play (step);
            EXPECT_GT (v.age, age);
            EXPECT_EQ (v.gate, true);
            EXPECT_EQ (v.env2Stage, restrikes ? Engine::attack : Engine::sustainStage);
            EXPECT_FLOAT_EQ (v.env2Level, 0.7f);   // the amplitude rises from where it stands
            EXPECT_FLOAT_EQ (v.env1Level, restrikes ? 0.0f : 0.4f);
            EXPECT_FLOAT_EQ (v.env3Level, restrikes ? 0.0f : 0.3f);
            settle();
        }
        EXPECT_EQ (v.note, 60);

        // A key after every key was lifted starts the phrase again.
        rig.play ("-60 +62");
        EXPECT_EQ (v.env2Stage, Engine::attack);
        EXPECT_EQ (v.env1Level, 0.0f);
        EXPECT_EQ (v.note, 62);
    }
}

TEST (VoiceAllocation, RestrikeAndRelease)
{
    Rig rig (3, 1);
    rig.play ("+60");
    auto& v = rig.e().voices[0];
    v.env1Stage = v.env2Stage = Engine::decay;
    v.env3Stage = Engine::idle;
    v.env2Level = 0.9f;
    v.pitch = 59.5f;
    v.phase[0] = 0.25;

    // A held key struck again: envelopes back to attack, ENV 2 from its level; pitch and
    // phases stay.
    rig.play ("+60");
    EXPECT_EQ (v.env2Stage, Engine::attack);
    EXPECT_FLOAT_EQ (v.env2Level, 0.9f);
    EXPECT_FLOAT_EQ (v.pitch, 59.5f);
    EXPECT_DOUBLE_EQ (v.phase[0], 0.25);
    EXPECT_FALSE (rig.e().voices[1].active);

    // Release: only the envelopes that are running go to their release.
    v.env3Stage = Engine::idle;
    rig.play ("-60");
    EXPECT_EQ (v.env1Stage, Engine::release);
    EXPECT_EQ (v.env2Stage, Engine::release);
    EXPECT_EQ (v.env3Stage, Engine::idle);
}

TEST (VoiceAllocation, LaneStrikesOnlyHeldVoices)
{
    Rig rig (3, 1);
    rig.play ("+60 +64 -64");
    for (auto& v : rig.e().voices)
        v.env2Stage = v.active ? (v.gate ? Engine::sustainStage : Engine::release) : Engine::idle;

    rig.e().strikeGatedVoices();
    EXPECT_EQ (rig.e().voices[0].env2Stage, Engine::attack);
    EXPECT_EQ (rig.e().voices[1].env2Stage, Engine::release);
    EXPECT_EQ (rig.e().voices[2].env2Stage, Engine::idle);
}

// 32 keys fit the held stack; the 33rd sounds but is not remembered.
TEST (VoiceAllocation, HeldStackHoldsThirtyTwoKeys)
{
    Rig rig (0, 1);
    rig.play (keys (40, 33));
    EXPECT_EQ (rig.e().heldCount, 32);
    EXPECT_EQ (rig.e().held[31], 71);
    EXPECT_EQ (rig.voices(), "0:72g");

    // The forgotten key's release changes nothing; the stack's top then plays again.
    rig.play ("-72");
    EXPECT_EQ (rig.voices(), "0:72g");
    rig.play ("-71");
    EXPECT_EQ (rig.voices(), "0:70g");

    // Lifting every key ends it.
    for (int n = 40; n <= 70; ++n)
        rig.e().noteOff (n);
    EXPECT_EQ (rig.voices(), "0:70r");
    EXPECT_EQ (rig.e().heldCount, 0);
}

TEST (VoiceAllocation, BeforeTheFirstBlockNotesPlayMono)
{
    Engine engine;
    engine.prepare (44100.0, 256);
    ASSERT_EQ (engine.params, nullptr);

    engine.noteOn (60, 0.5f);
    engine.noteOn (64, 2.0f);   // velocity clamped to 1
    EXPECT_TRUE (engine.voices[0].active);
    EXPECT_EQ (engine.voices[0].note, 64);
    EXPECT_FLOAT_EQ (engine.voices[0].velocity, 1.0f);
    EXPECT_FALSE (engine.voices[1].active);
    EXPECT_DOUBLE_EQ (engine.voices[0].phase[0], 0.0);   // no SLOP

    engine.noteOff (64);
    EXPECT_EQ (engine.voices[0].note, 60);
    engine.noteOff (60);
    EXPECT_FALSE (engine.voices[0].gate);

    // Out-of-range notes are clamped, not rejected.
    engine.noteOn (200, 0.5f);
    EXPECT_EQ (engine.voices[0].note, 127);
    EXPECT_TRUE (engine.keyDown[127]);
    engine.noteOff (-5);
    EXPECT_FALSE (engine.keyDown[0]);
    EXPECT_EQ (engine.noteOnCount.load(), 3u);
}

TEST (VoiceAllocation, FirstBlockOnlyStoresTheSettings)
{
    Engine engine;
    engine.prepare (48000.0, 512);
    engine.noteOn (60, 0.8f);   // before any block: MONO

    ParamSet values {};
    values[row::voiceMode] = 3;
    values[row::unison] = 2;
    engine.params = &values;
    engine.blockStartChecks();
    EXPECT_TRUE (engine.voices[0].gate);
    EXPECT_EQ (engine.lastVoiceMode, 3);
    EXPECT_EQ (engine.lastUnison, 2);
    EXPECT_EQ (engine.heldCount, 1);

    // Keys stay marked down through a change, but do not sound again until struck.
    values[row::voiceMode] = 4.9f;   // read by truncation: POLY 8
    engine.blockStartChecks();
    EXPECT_EQ (engine.lastVoiceMode, 4);
    EXPECT_FALSE (engine.voices[0].gate);
    EXPECT_TRUE (engine.keyDown[60]);
    EXPECT_EQ (engine.heldCount, 0);
}

TEST (VoiceAllocation, SettingsAreReadByTruncationAndClamped)
{
    ParamSet values {};
    const struct
    {
        float mode, unison;
        int readMode, readUnison;
    } cases[] = {
        { 0.0f, 1.0f, 0, 1 },        { 6.99f, 4.5f, 6, 4 },          { -3.0f, -2.0f, 0, 0 },
        { 12.0f, 99.0f, 7, 32 },     { std::nanf (""), std::nanf (""), 0, 0 },
    };
    for (const auto& c : cases)
    {
        values[row::voiceMode] = c.mode;
        values[row::unison] = c.unison;
        EXPECT_EQ (Engine::readVoiceMode (values), c.readMode);
        EXPECT_EQ (Engine::readUnison (values), c.readUnison);
    }

    const int groups[] = { 1, 1, 2, 4, 8, 16, 32, 1 };
    for (int m = -1; m <= 8; ++m)
        EXPECT_EQ (Engine::voicesFor (m), groups[std::clamp (m, 0, 7)]);
}

// A stray UNISON far above the table's range must not reach past the 32 voices.
TEST (VoiceAllocation, HugeUnisonStaysInsideTheVoices)
{
    Rig rig (7, 1000);
    rig.play ("+60");
    EXPECT_EQ (rig.voices(), "0-31:60g");
    EXPECT_EQ (rig.e().voices[0].groupSize, 32);
}

TEST (VoiceAllocation, UnisonSpreadLiesEvenlyAcrossTheGroup)
{
    EXPECT_FLOAT_EQ (Engine::unisonPosition (0, 1), 0.0f);
    EXPECT_FLOAT_EQ (Engine::unisonPosition (0, 0), 0.0f);
    EXPECT_FLOAT_EQ (Engine::unisonPosition (0, 2), -1.0f);
    EXPECT_FLOAT_EQ (Engine::unisonPosition (1, 2), 1.0f);

    const float three[] = { -1.0f, 0.0f, 1.0f };
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (Engine::unisonPosition (i, 3), three[i]);

    const float four[] = { -1.0f, -1.0f / 3.0f, 1.0f / 3.0f, 1.0f };
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (Engine::unisonPosition (i, 4), four[i]);

    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (Engine::unisonPosition (i, 8), -1.0f + 2.0f * (float) i / 7.0f, 1.0e-6f);
}

TEST (VoiceAllocation, NewVoicesGlideFromTheLastNote)
{
    Rig rig (3, 1);
    rig.values[row::glide] = 200.0f;
    rig.play ("+60 +72");
    EXPECT_FLOAT_EQ (rig.e().voices[1].pitch, 60.0f);
    EXPECT_EQ (rig.e().lastNote, 72.0f);

    // An active voice struck again keeps its own pitch.
    rig.e().voices[1].pitch = 70.0f;
    rig.play ("+72");
    EXPECT_FLOAT_EQ (rig.e().voices[1].pitch, 70.0f);

    rig.values[row::glide] = 0.0f;
    rig.play ("+48");
    EXPECT_FLOAT_EQ (rig.e().voices[2].pitch, 48.0f);

    // MONO glides too when its voice starts from silence.
    Rig mono (0, 1);
    mono.values[row::glide] = 100.0f;
    mono.play ("+60 -60 ~ +67");
    EXPECT_FLOAT_EQ (mono.e().voices[0].pitch, 60.0f);
}

// The start offsets come from each voice's own seeded generator, in a fixed order.
TEST (VoiceAllocation, StartOffsetsComeFromTheVoiceGenerator)
{
    Rig rig (6, 1);   // POLY 32: one voice per key
    rig.values[row::slop] = 0.5f;
    rig.play ("+60 +61 +62");

    for (int i = 0; i < 3; ++i)
    {
        juce::Random reference (24301 + 977 * i);
        const float r1 = reference.nextFloat(), r2 = reference.nextFloat();
        const float r3 = reference.nextFloat(), r4 = reference.nextFloat();
        const auto& v = rig.e().voices[(size_t) i];
        EXPECT_DOUBLE_EQ (v.phase[0], (double) (0.5f * r1));
        EXPECT_DOUBLE_EQ (v.phase[1], (double) (0.5f * r2));
        EXPECT_EQ (v.phase[2], 0.0);
        EXPECT_EQ (v.phase[3], 0.0);
        EXPECT_FLOAT_EQ (v.slopPitch, 2.0f * r3 - 1.0f);
        EXPECT_FLOAT_EQ (v.slopCutoff, 2.0f * r4 - 1.0f);
    }
}

TEST (VoiceAllocation, AFreshStartClearsTheVoiceButKeepsItsComb)
{
    Rig rig (3, 1);
    auto& v = rig.e().voices[0];
    v.drift[2] = 0.1f;
    v.driftTarget[1] = 0.1f;
    v.driftCounter = 17;
    v.ladderL[3] = 0.5f;
    v.ladderSatR[1] = 0.5f;
    v.svfR[1] = 0.5f;
    v.combDampL = 0.2f;
    v.combL[5] = 0.3f;
    v.combWrite = 9;
    v.noiseState = 0.4f;
    v.env2Level = 0.6f;

    rig.play ("+60");
    EXPECT_EQ (v.drift[2], 0.0f);
    EXPECT_EQ (v.driftTarget[1], 0.0f);
    EXPECT_EQ (v.ladderL[3], 0.0f);
    EXPECT_EQ (v.ladderSatR[1], 0.0f);
    EXPECT_EQ (v.svfR[1], 0.0f);
    EXPECT_EQ (v.combDampL, 0.0f);
    EXPECT_EQ (v.env2Level, 0.0f);
    EXPECT_EQ (v.driftCounter, 17);
    EXPECT_EQ (v.combL[5], 0.3f);
    EXPECT_EQ (v.combWrite, 9);
    EXPECT_EQ (v.noiseState, 0.4f);
}

TEST (VoiceAllocation, KeyResetRestartsTheLanesOnTheFirstKeyOnly)
{
    Rig rig (3, 1);
    rig.values[row::keyReset] = 1.0f;

    auto wander = [&] {
        rig.e().freeClock = 5.0;
        for (auto& lane : rig.e().lanes)
            lane.lastCounter = 11;
    };

    wander();
    rig.play ("+60");
    EXPECT_EQ (rig.e().freeClock, 0.0);
    for (const auto& lane : rig.e().lanes)
        EXPECT_EQ (lane.lastCounter, Engine::noCounter);

    wander();
    rig.play ("+64");   // added to a held chord
    EXPECT_EQ (rig.e().freeClock, 5.0);
    EXPECT_EQ (rig.e().lanes[2].lastCounter, 11);

    rig.values[row::keyReset] = 0.0f;
    rig.play ("-60 -64 +67");
    EXPECT_EQ (rig.e().freeClock, 5.0);
}

//==============================================================================
std::vector<Engine::RecEvent> drain (Engine& engine)
{
    std::vector<Engine::RecEvent> out (64);
    out.resize ((size_t) engine.readRecorded (out.data(), 64));
    return out;
}

TEST (VoiceAllocation, KeysRecordIntoAPitchLane)
{
    Rig rig (3, 1);
    const int lane = 1;
    rig.values[row::laneDest (lane)] = 1.0f;   // PITCH
    rig.values[row::laneAmount (lane)] = 0.5f;   // a step value of 1 plays 12 semitones
    rig.e().lanes[lane].pos = 5;
    rig.e().recLane = lane;

    rig.play ("+60 +66 +73 +50");
    const auto events = drain (rig.e());
    ASSERT_EQ (events.size(), 4u);
    const float expected[] = { 0.0f, 0.5f, 1.0f, 0.0f };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (events[i].lane, lane);
        EXPECT_EQ (events[i].step, 5);
        EXPECT_FLOAT_EQ (events[i].value, expected[i]);
    }
    EXPECT_EQ (rig.e().recFirstNote.load(), 60);

    // A negative AMOUNT reaches down; one too small to matter counts as 24 semitones.
    struct AmountCase
    {
        float amount;
        int dest, note;
        float value;
    };
    for (auto c : { AmountCase { -0.5f, 1, 54, 0.5f }, AmountCase { -0.5f, 1, 66, 0.0f }, AmountCase { 0.01f, 1, 72, 0.5f },
                    AmountCase { 1.0f, 4, 72, 0.5f }, AmountCase { 1.0f, 5, 84, 1.0f } })
    {
        rig.values[row::laneDest (lane)] = (float) c.dest;   // PITCH, WAVE 3 PITCH, OSC 1 PITCH ...
        rig.values[row::laneAmount (lane)] = c.amount;
        rig.e().noteOn (c.note, 0.8f);
        const auto one = drain (rig.e());
        ASSERT_EQ (one.size(), 1u);
        EXPECT_FLOAT_EQ (one[0].value, c.value) << c.amount << " " << c.note;
    }
}

TEST (VoiceAllocation, RecordingNeedsAPitchLaneAndRoom)
{
    Rig rig (3, 1);
    rig.values[row::laneDest (0)] = 18.0f;   // CUTOFF
    rig.values[row::laneAmount (0)] = 0.5f;
    rig.e().recLane = 0;
    rig.play ("+60");
    EXPECT_TRUE (drain (rig.e()).empty());
    EXPECT_EQ (rig.e().recFirstNote.load(), -1);

    // Not armed: nothing.
    rig.values[row::laneDest (0)] = 1.0f;
    rig.e().recLane = -1;
    rig.play ("+62");
    EXPECT_TRUE (drain (rig.e()).empty());

    // 63 keys wait at most; the 64th is dropped.
    rig.e().recLane = 0;
    for (int i = 0; i < 64; ++i)
        rig.play ("+" + std::to_string (60 + (i % 24)));
    std::vector<Engine::RecEvent> out (100);
    EXPECT_EQ (rig.e().readRecorded (out.data(), 100), 63);
    EXPECT_EQ (rig.e().readRecorded (out.data(), 100), 0);

    // The queue runs on: after reading, room again, values in order.
    rig.play ("+61 +62");
    EXPECT_EQ (rig.e().readRecorded (out.data(), 1), 1);
    EXPECT_EQ (rig.e().readRecorded (out.data() + 1, 5), 1);
    EXPECT_FLOAT_EQ (out[1].value - out[0].value, 1.0f / 12.0f);
}

// The queue between the audio thread (keys) and the message thread (the reader) loses and
// reorders nothing while it has room.
TEST (VoiceAllocation, RecordingQueueCrossesThreads)
{
    Rig rig (6, 1);
    rig.values[row::laneDest (0)] = 1.0f;   // PITCH
    rig.values[row::laneAmount (0)] = 1.0f;   // a step value of 1 plays 24 semitones
    rig.e().recLane = 0;
    rig.e().noteOn (48, 0.5f);   // the first recorded key
    rig.e().allNotesOff();

    constexpr int total = 5000;
    std::vector<Engine::RecEvent> received;
    received.reserve (total + 1);

    std::thread reader ([&] {
        Engine::RecEvent chunk[32];
        while ((int) received.size() < total + 1)
        {
            const int n = rig.e().readRecorded (chunk, 32);
            received.insert (received.end(), chunk, chunk + n);
            if (n == 0)
                std::this_thread::yield();
        }
    });

    for (int i = 0; i < total; ++i)
    {
        while (rig.e().recFifo.getFreeSpace() < 1)
            std::this_thread::yield();
        const int note = 48 + i % 25;
        rig.e().noteOn (note, 0.5f);
        rig.e().noteOff (note);
    }
    reader.join();

    ASSERT_EQ (received.size(), (size_t) total + 1);
    for (int i = 0; i < total; ++i)
        ASSERT_FLOAT_EQ (received[(size_t) i + 1].value, (float) (i % 25) / 24.0f) << i;
}

// HOLD's own note is a note-on like any other: counted, and recorded into an armed pitch lane
// as the first key, from which a real key afterwards is measured.
TEST (VoiceAllocation, HoldNoteIsCountedAndRecordedLikeAnyOther)
{
    Rig rig (3, 1);
    rig.values[row::laneDest (0)] = 1.0f;   // PITCH
    rig.values[row::laneAmount (0)] = 1.0f;
    rig.e().recLane = 0;

    rig.play ("H+");
    EXPECT_EQ (rig.voices(), "0:36g");
    EXPECT_EQ (rig.e().noteOnCount.load(), 1u);
    const auto held = drain (rig.e());
    ASSERT_EQ (held.size(), 1u);
    EXPECT_FLOAT_EQ (held[0].value, 0.0f);
    EXPECT_EQ (rig.e().recFirstNote.load(), 36);
    EXPECT_FALSE (rig.e().keyDown[36]);

    View view;
    rig.e().copyView (view);
    EXPECT_EQ (view.noteOnCount, 1u);
    EXPECT_EQ (view.gatedVoices, 1);

    // A real key afterwards lies 12 semitones above HOLD's: half of the lane's 24.
    rig.play ("+48");
    const auto events = drain (rig.e());
    ASSERT_EQ (events.size(), 1u);
    EXPECT_FLOAT_EQ (events[0].value, 0.5f);
    EXPECT_EQ (rig.e().recFirstNote.load(), 36);
    EXPECT_EQ (rig.e().noteOnCount.load(), 2u);
}

TEST (VoiceAllocation, MidiMessagesReachTheKeyboard)
{
    Rig rig (3, 1);
    auto send = [&] (std::initializer_list<int> bytes) {
        std::vector<std::uint8_t> data;
        for (int b : bytes)
            data.push_back ((std::uint8_t) b);
        rig.e().handleMidi (data.data(), (int) data.size());
    };

    send ({ 0x93, 60, 127 });   // channels are not looked at
    EXPECT_EQ (rig.voices(), "0:60g");
    EXPECT_FLOAT_EQ (rig.e().voices[0].velocity, 1.0f);
    send ({ 0x90, 60, 0 });
    EXPECT_EQ (rig.voices(), "0:60r");
    send ({ 0x90, 62, 64 });
    send ({ 0x80, 62, 64 });
    EXPECT_EQ (rig.voices(), "0:60r 1:62r");

    send ({ 0xb0, 1, 127 });
    EXPECT_FLOAT_EQ (rig.e().wheel, 1.0f);
    send ({ 0xe0, 0, 0 });
    EXPECT_FLOAT_EQ (rig.e().bend, -1.0f);
    send ({ 0xe0, 0x7f, 0x7f });
    EXPECT_FLOAT_EQ (rig.e().bend, 8191.0f / 8192.0f);
    send ({ 0xe0, 0, 64 });
    EXPECT_FLOAT_EQ (rig.e().bend, 0.0f);

    send ({ 0xb0, 64, 64 });
    EXPECT_TRUE (rig.e().sustain);
    send ({ 0xb0, 64, 63 });
    EXPECT_FALSE (rig.e().sustain);

    send ({ 0x90, 64, 100 });
    send ({ 0xb0, 123, 0 });
    EXPECT_EQ (rig.gatedVoices(), 0);
    send ({ 0x90, 65, 100 });
    send ({ 0xb0, 120, 0 });
    EXPECT_EQ (rig.gatedVoices(), 0);

    // Anything else is ignored; short messages too.
    send ({ 0xc0, 5 });
    send ({ 0xa0, 60, 10 });
    send ({ 0xb0, 7, 10 });
    send ({ 0x90, 70 });
    EXPECT_EQ (rig.gatedVoices(), 0);
}

TEST (VoiceAllocation, AllocatesNothing)
{
    Rig rig (4, 4);
    rig.values[row::laneDest (0)] = 1.0f;
    rig.values[row::laneAmount (0)] = 1.0f;
    rig.e().recLane = 0;
    rig.values[row::glide] = 50.0f;
    rig.values[row::slop] = 1.0f;
    const std::string script = keys (30, 40) + "P+ -31 -35 P- H+ H- X V0 " + keys (50, 40)
                             + "-60 -89 V7 U2 +40 +41 -41 V1 +42 +43 -43 -42 V6 " + keys (60, 40) + "H+ P+ P- H-";

    // The steps are split beforehand so that only the engine's own work is counted.
    std::vector<std::string> steps;
    {
        std::istringstream in (script);
        std::string t;
        while (in >> t)
            steps.push_back (t);
    }

    vt::test::AllocationCounter counter;
    for (const auto& step : steps)
    {
        if (step[0] == '+')
            rig.e().noteOn (std::atoi (step.c_str() + 1), 0.7f);
        else if (step[0] == '-')
            rig.e().noteOff (std::atoi (step.c_str() + 1));
        else if (step == "P+" || step == "P-")
            rig.e().sustainPedal (step == "P+" ? 127 : 0);
        else if (step == "X")
            rig.e().allNotesOff();
        else
        {
            if (step[0] == 'H')
                rig.values[row::hold] = step[1] == '+' ? 1.0f : 0.0f;
            else
                rig.values[(size_t) (step[0] == 'V' ? row::voiceMode : row::unison)] = (float) std::atoi (step.c_str() + 1);
            rig.e().blockStartChecks();
        }
        rig.e().strikeGatedVoices();
    }
    View view;
    rig.e().copyView (view);
    Engine::RecEvent events[64];
    rig.e().readRecorded (events, 64);
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace
