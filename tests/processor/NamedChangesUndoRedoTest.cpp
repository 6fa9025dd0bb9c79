#include "NamedChangesFixture.h"

#include <functional>

namespace
{
using vt::test::processor::NamedChangesFixture;
using vt::test::processor::sameSound;
using vuro::tolvane::Rack;

/** The default rack with a few things changed, `seed` picking how. */
Rack editedRack (int seed)
{
    auto rack = vuro::tolvane::makeDefaultRack();
    auto& patch = rack.patches[(size_t) (seed % 4)];
    patch.modules[2].p[4] = 0.1f * (float) seed;
    patch.cables[1].amount = -0.5f;
    patch.modules.push_back (vuro::tolvane::makeModule (patch, vuro::tolvane::typeSine, 30.0f, 4.0f, vuro::tolvane::roleNone));
    rack.morphs.push_back ({ seed % 4, 6, 1, seed % 8, 0.25f });
    return rack;
}

// Every kind of step the processor makes, undone and redone: the values, the rack (with its
// next-id counters) and the held sound with its factory index come back as they were, and the
// step carries the label it was given.
TEST_F (NamedChangesFixture, EveryStepUndoesAndRedoesTheWholeSound)
{
    const int cutoff = rowOf ("cutoff");
    const int voiceMode = rowOf ("voiceMode");
    const int echoOn = rowOf ("echoOn");

    auto preset = [this] (const char* name, int factory, int seed)
    {
        // A sound loaded whole: values, rack and held sound in one step.
        auto values = plainValues();
        values[(size_t) rowOf ("cutoff")] = 200.0f * (float) seed;
        values[(size_t) rowOf ("spaceOn")] = 1.0f;
        values[(size_t) rowNamed ("SUR CUTOFF")] = 900.0f;
        processor->setValues (values, stepName (juce::String ("PRESET  ") + name));

        const auto oldRack = processor->rack;
        processor->rack = editedRack (seed);
        processor->publish();
        processor->addRackStep (oldRack, processor->rack);

        const auto oldHeld = processor->held;
        processor->held = { name, factory };
        processor->addHeldStep (oldHeld);
    };

    struct Case
    {
        const char* label;
        std::function<void()> step;
    };

    const Case cases[] = {
        { "RANDOM", [&] {
              auto values = plainValues();
              values[(size_t) cutoff] = 3000.0f;
              values[(size_t) voiceMode] = 2.0f;
              values[(size_t) echoOn] = 1.0f;
              processor->setValues (values, stepName ("RANDOM"));
          } },
        { "HOLD  ON", [&] { processor->toggleHold(); } },
        { "DI RAZUR  CUTOFF", [&] {
              processor->undoManager.beginNewTransaction (stepName ("DI RAZUR  CUTOFF"));
              processor->setParameterPlain (rowNamed ("PONIENTE CUTOFF"), 333.0f);
          } },
        { "DI RAZUR  ADD", [&] { processor->changeRack (editedRack (3), "DI RAZUR  ADD"); } },
        { "DI RAZUR  MOVE", [&] {
              const auto start = processor->rack;
              for (int seed = 1; seed <= 4; ++seed)
                  processor->setRackLive (editedRack (seed));
              processor->commitRack (start, "DI RAZUR  MOVE");
          } },
        { "MORPH  REACH", [&] {
              const auto start = processor->rack;
              processor->setMorphRangeLive (1, 6, 2, 5, 0.3f);
              processor->setMorphRangeLive (1, 6, 2, 5, -0.6f);
              processor->commitRack (start, "MORPH  REACH");
          } },
        { "PRESET  DUNE", [&] { preset ("DUNE", 42, 2); } },
        { "PRESET  INIT", [&] { preset ("INIT", 0, 1); } },   // held sound unchanged, still recorded
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        freshProcessor();

        // Start from a sound of its own, not the defaults, and a clean history.
        preset ("GLASS", 17, 5);
        processor->undoManager.clearUndoHistory();

        const auto before = sound();
        c.step();
        const auto after = sound();
        parameterTimerTick();

        ASSERT_EQ (undoLabels(), (std::vector<juce::String> { c.label }));
        EXPECT_FALSE (sameSound (before, after)) << "the step changed nothing";

        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_TRUE (sameSound (sound(), before));
        ASSERT_TRUE (processor->undoManager.redo());
        EXPECT_TRUE (sameSound (sound(), after));
        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_TRUE (sameSound (sound(), before));
    }
}
} // namespace
