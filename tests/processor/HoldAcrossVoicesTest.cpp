#include "BlockRoadRig.h"

#include "platform/JuceAdapter.h"
#include "presets/FactoryBank.h"

#include <functional>

// HOLD keeps sounding through every change of the sound that lays the voices out anew (another
// VOICES or UNISON): such a change lets every voice go, and HOLD's own note starts again.
namespace
{
using namespace vt::test::processor;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

class HoldAcrossVoices : public BlockRoadFixture
{
protected:
    void SetUp() override
    {
        processor->prepareToPlay (kRate, kBlock);
        processor->random.setSeed (53);
    }

    /** The VOICES and UNISON settings the parameters hold now. */
    std::pair<int, int> layout() const
    {
        return { (int) processor->raw[(size_t) row::voiceMode]->load(), (int) processor->raw[(size_t) row::unison]->load() };
    }

    /** The level (RMS over both channels) of the last quarter second of `seconds` played. */
    double levelAfter (double seconds)
    {
        const int total = (int) (seconds * kRate);
        const auto out = render (total, kBlock, {});
        const int window = (int) (0.25 * kRate);
        return std::sqrt (energy (out, total - window, total) / (2.0 * window));
    }

    static int factoryIndex (const juce::String& name)
    {
        const auto& bank = vuro::torvella::getFactoryPresets();
        for (size_t i = 0; i < bank.size(); ++i)
            if (bank[i].name == name)
                return (int) i;
        return -1;
    }
};

TEST_F (HoldAcrossVoices, HoldSoundsAfterEveryChangeOfVoicesOrUnison)
{
    const int caveBass = factoryIndex ("Cave Bass");
    ASSERT_GT (caveBass, 0);

    processor->toggleHold();
    const double atInit = levelAfter (1.0);
    ASSERT_GT (atInit, 1e-3) << "HOLD plays its note from INIT";

    struct Change
    {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        { "a preset step from INIT to Cave Bass", [&] { processor->loadFactoryPreset (caveBass); } },
        { "a RANDOM roll of VOICES",
          [&] {
              // A roll may land on the layout it came from: roll until the layout moves.
              const auto before = layout();
              for (int i = 0; i < 40 && layout() == before; ++i)
                  processor->applyRoll ({ "VOICES" }, 1.0f, -1);
          } },
        { "ORIGINAL", [&] { processor->flipOriginal(); } },
        { "undo", [&] { processor->undoManager.undo(); } },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        const auto before = layout();
        change.make();
        vuro::compat::flushParameterState (processor->apvts);
        ASSERT_NE (layout(), before) << "the change lays the voices out anew";
        ASSERT_EQ (processor->raw[(size_t) row::hold]->load(), 1.0f);

        // Well past any release of the voices the change let go: what sounds now is HOLD's.
        EXPECT_GT (levelAfter (1.5), 1e-3);
        EXPECT_GT (torvellaVoicesOn (36), 0);
    }
}

TEST_F (HoldAcrossVoices, HoldsNoteCountsAsANotePlayed)
{
    // The window says "NO NOTES YET" until a note was played; HOLD's note is one.
    ASSERT_EQ (processor->engine.noteOnCount.load(), 0u);
    processor->toggleHold();
    block (kBlock);
    EXPECT_EQ (processor->engine.noteOnCount.load(), 1u);

    processor->toggleHold();
    block (kBlock);
    EXPECT_EQ (processor->engine.noteOnCount.load(), 1u) << "turning HOLD off plays nothing";
}
} // namespace
