/*
 * Rolls random sounds and flips between the sound from before the series and the rolled one,
 * checking the whole sound and the undo steps after each move. startingSound builds a known state
 * with an empty undo history, roll calls applyRoll, and flipOriginal switches sides. The side
 * being left is kept as it stands, so edits made there come back. The processor's own generator
 * drives the rolls and is seeded, so results repeat.
 */
#include "NamedChangesFixture.h"

#include "params/MainRows.h"
#include "params/ModuleKnobs.h"
#include "presets/SoundRoll.h"

// A series of RANDOM rolls: the sound from before its first roll kept for ORIGINAL, the roll
// (with what the user did to it) for BACK TO RANDOM; every roll and flip one undo step that
// undoes exactly.
namespace
{
using namespace vt::test::processor;
namespace row = vuro::torvella::row;
namespace rack = vuro::tolvane;

// Adds a fixed seed, a starting sound and a short way to roll to the shared fixture. Tests that
// use northLfo have to call startingSound first, since it adds that module.
class RandomSeries : public NamedChangesFixture
{
protected:
    RandomSeries()
    {
        processor->random.setSeed (38);
    }

    /** A sound to roll from: a preset name, FILTER moved, NORTE on with an LFO module of its own. */
    void startingSound()
    {
        auto values = plainValues();
        values[(size_t) row::cutoff] = 1234.0f;
        values[(size_t) row::wind (0, 0)] = 1.0f;
        processor->setValues (values, stepName ("SETUP"));

        auto withModule = processor->rack;
        auto& north = withModule.patches[0];
        north.modules.push_back (rack::makeModule (north, rack::typeLfo, 12.0f, 6.0f, rack::roleNone));
        processor->changeRack (withModule, "ADD");

        processor->held = { "MY SOUND", 7 };
        // Setting up leaves steps of its own, SETUP and ADD; they are cleared so that tests count
        // and undo only what they do themselves.
        processor->undoManager.clearUndoHistory();
    }

    void roll (const juce::StringArray& keys, float amount = 0.7f, int page = -1) { processor->applyRoll (keys, amount, page); }

    // The added LFO is the last module of NORTE. The reference points into the current rack, so
    // fetch it again after a roll or copy the module to keep the old values.
    const rack::Module& northLfo() const { return processor->rack.patches[0].modules.back(); }
};

TEST_F (RandomSeries, TwoRollsThenOriginalAndBackEachOneStepThatUndoesExactly)
{
    startingSound();
    const auto original = sound();

    roll ({ "FILTER", "WINDS", "RACK" });
    const auto first = sound();
    roll ({ "OSC", "WINDS", "RACK" });
    const auto second = sound();
    EXPECT_FALSE (sameSound (first, original));
    EXPECT_FALSE (sameSound (second, first));
    EXPECT_EQ (second.held.presetName, "MY SOUND");   // a roll keeps the preset name
    EXPECT_TRUE (processor->hasRollSeries());
    EXPECT_FALSE (processor->showingPreRoll);

    processor->flipOriginal();
    EXPECT_TRUE (sameSound (sound(), original));
    EXPECT_TRUE (processor->showingPreRoll);

    // The second flip leads back to the newest roll; the first roll of the series can be reached
    // only by undo.
    processor->flipOriginal();
    EXPECT_TRUE (sameSound (sound(), second));
    EXPECT_FALSE (processor->showingPreRoll);

    EXPECT_EQ (undoLabels(), (std::vector<juce::String> { "BACK TO RANDOM", "ORIGINAL", "RANDOM  OSC WINDS RACK",
                                                          "RANDOM  FILTER WINDS RACK" }));

    // Undoing BACK TO RANDOM gives the original, undoing ORIGINAL the second roll, then the first
    // roll, then the original again.
    for (const auto* expected : { &original, &second, &first, &original })
    {
        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_TRUE (sameSound (sound(), *expected));
    }
    EXPECT_TRUE (processor->hasRollSeries());   // undo moves the sound, not the series
}

TEST_F (RandomSeries, TheRollIsTheSoundRollOfTheProcessorsGenerator)
{
    // The same generator state handed to the roll itself gives the same sound, for each page.
    for (int page : { -1, 0, 2 })
    {
        SCOPED_TRACE (page);
        startingSound();
        processor->random.setSeed (100 + page);
        // Seeded like the processor's generator, so both draw the same numbers as long as they
        // draw in the same order.
        juce::Random reference (100 + page);

        auto values = plainValues();
        auto expectedRack = processor->rack;
        const juce::StringArray keys { "VETAS", "HEAT", "WINDS", "RACK" };
        // Changes the values and the rack in place, so both are copies taken before the processor
        // rolls.
        vuro::torvella::rollSound (values, expectedRack, keys, 0.5f, reference, page);

        roll (keys, 0.5f, page);
        EXPECT_TRUE (sameSound (sound(), { values, expectedRack, { "MY SOUND", 7 } }));
        EXPECT_EQ (processor->random.nextInt(), reference.nextInt());   // as many draws taken
    }
}

TEST_F (RandomSeries, EditsAfterARollComeBackWithBackToRandom)
{
    startingSound();
    roll ({ "FILTER" });
    turnKnob (row::resonance, 0.33f, "RESONANCE");
    parameterTimerTick();
    const auto edited = sound();

    // Leaving the rolled side stores the sound heard now, including the turned resonance, and the
    // second flip brings that back.
    processor->flipOriginal();
    processor->flipOriginal();
    EXPECT_TRUE (sameSound (sound(), edited));
}

TEST_F (RandomSeries, ARollWhileTheOriginalIsHeardStartsANewSeriesFromIt)
{
    startingSound();
    roll ({ "FILTER" });
    processor->flipOriginal();
    turnKnob (row::cutoff, 555.0f, "CUTOFF");
    parameterTimerTick();
    const auto editedOriginal = sound();

    // The original is being heard and has been edited, so this roll takes the edited sound as its
    // starting point instead of the one kept before.
    roll ({ "OSC" });
    EXPECT_FALSE (processor->showingPreRoll);
    processor->flipOriginal();
    EXPECT_TRUE (sameSound (sound(), editedOriginal));
}

TEST_F (RandomSeries, ARackRollOverWindsThatAreOffMakesNoStepYetStartsTheSeries)
{
    processor->held = { "QUIET", 3 };   // every wind is off in the default sound
    auto withModule = processor->rack;
    // SUR gets a module that a rack roll could change, but its wind is off, so the roll passes
    // over it.
    withModule.patches[1].modules.push_back (rack::makeModule (withModule.patches[1], rack::typeLfo, 12.0f, 6.0f, rack::roleNone));
    processor->changeRack (withModule, "ADD");
    processor->undoManager.clearUndoHistory();
    const auto before = sound();

    roll ({ "RACK" });
    EXPECT_TRUE (sameSound (sound(), before));
    EXPECT_EQ (undoSteps(), 0);
    // The series begins even though nothing changed, so hasRollSeries must not be taken as a sign
    // that an undo step exists.
    EXPECT_TRUE (processor->hasRollSeries());
    EXPECT_FALSE (processor->showingPreRoll);
}

TEST_F (RandomSeries, AtAmountZeroTheRackKeepsItsChoicesAndNudgesTheRest)
{
    startingSound();
    const auto before = sound();
    // A copy, because the roll changes the module that northLfo refers to.
    const auto lfoBefore = northLfo();

    roll ({ "RACK" }, 0.0f);
    const auto& lfo = northLfo();
    const auto& spec = rack::getModuleSpec (rack::typeLfo);
    bool anyMoved = false;
    for (int i = 0; i < spec.numParams; ++i)
    {
        SCOPED_TRACE (i);
        const auto kind = spec.params[(size_t) i].kind;
        if (kind == rack::ModuleParam::choice || kind == rack::ModuleParam::toggle)
        {
            EXPECT_EQ (lfo.p[(size_t) i], lfoBefore.p[(size_t) i]);
            continue;
        }
        if (kind == rack::ModuleParam::integer)
            continue;   // lands on a whole number
        // Compared as knob positions rather than stored values, so one limit of 0.08 fits
        // parameters of different ranges; the small extra allows for rounding.
        const float from = rack::modToKnob (rack::typeLfo, i, lfoBefore.p[(size_t) i]);
        const float to = rack::modToKnob (rack::typeLfo, i, lfo.p[(size_t) i]);
        EXPECT_LE (std::abs (to - from), 0.08f + 1e-4f);
        anyMoved = anyMoved || to != from;
    }
    // Without this a roll that moved nothing would pass every limit above.
    EXPECT_TRUE (anyMoved);
    EXPECT_EQ (undoLabels(), (std::vector<juce::String> { "RANDOM  RACK" }));

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_TRUE (sameSound (sound(), before));
}

// With no sound kept there is nothing to flip to, so neither the sound, the undo history nor the
// flag may change.
TEST_F (RandomSeries, OriginalWithoutASeriesDoesNothing)
{
    const auto before = sound();
    processor->flipOriginal();
    EXPECT_TRUE (sameSound (sound(), before));
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_FALSE (processor->showingPreRoll);
}

TEST_F (RandomSeries, ANewSoundEndsTheSeries)
{
    startingSound();
    roll ({ "FILTER" });
    // Flipped first so that the flag is set when the preset loads; the load has to clear both the
    // series and the flag.
    processor->flipOriginal();
    processor->loadFactoryPreset (1);
    EXPECT_FALSE (processor->hasRollSeries());
    EXPECT_FALSE (processor->showingPreRoll);
}
} // namespace
