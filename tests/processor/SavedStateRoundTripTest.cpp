#include "SavedStateFixture.h"

#include "params/MainRows.h"
#include "processor/ValuesString.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/RackModel.h"
#include "support/Signal.h"

#include <cstring>

namespace
{
namespace row = vuro::torvella::row;
using vt::test::processor::everythingOf;
using vt::test::processor::SavedStateFixture;
using vt::test::processor::sameEverything;
using vt::test::processor::shoreOf;
using vt::test::processor::textOf;

class SavedStateRoundTrip : public SavedStateFixture
{
protected:
    /** A name with the characters XML has to escape and one beyond ASCII. */
    static juce::String heldName() { return juce::String::fromUTF8 ("TIDE \"POOL\" <2> & \xc3\x91U"); }

    /** The MIDI channel the saved processor listens on: the phrase is played there. */
    static constexpr int listenChannel = 3;

    /** A processor far from its defaults in everything a state carries. */
    void makeEverythingDiffer()
    {
        // A sound: every continuous and stepped row of a spread of sections moved, the winds on.
        std::vector<int> rows;
        for (int r = 0; r < VuroTorvellaProcessor::numParams; r += 7)
            rows.push_back (r);
        for (const int r : { row::cutoff, row::resonance, row::env1Attack, row::osc1Wave, row::voiceMode, row::echoOn,
                             row::spaceOn, row::wind (0, 0), row::wind (1, 0), row::balundaOn, row::balundaRoute })
            rows.push_back (r);

        auto values = plainValues();
        for (size_t k = 0; k < rows.size(); ++k)
            values[(size_t) rows[k]] = valueAt (rows[k], std::fmod (0.318f * (float) k + 0.13f, 1.0f));
        values[(size_t) row::torvellaOn] = 1.0f;
        values[(size_t) row::wind (0, 0)] = 1.0f;
        values[(size_t) row::balundaOn] = 1.0f;
        values[(size_t) row::balundaPos] = 0.4f;
        values[(size_t) row::balundaTide] = 0.0f;
        values[(size_t) row::balundaPad] = 0.0f;
        values[(size_t) row::cutoff] = 1234.5678f;
        processor->setValues (values, stepName ("SOUND"));

        // A rack with a moved module, an extra one, a cable and a morph target.
        auto rack = movedRack (2.5f);
        auto& patch = rack.patches[2];
        patch.modules.push_back (vuro::tolvane::makeModule (patch, vuro::tolvane::typeRing, 5.0f, 3.0f, vuro::tolvane::roleNone));
        patch.cables.push_back ({ 3, 0, patch.modules.back().id, 0, 0.5f, false, -1 });
        rack.morphs.push_back ({ 2, 6, 0, 3, 0.4f });
        processor->changeRack (rack, "RACK");

        // Two variations: the sound is stored into slot 0 when slot 3 is chosen.
        processor->selectVariation (3);
        setRows ({ row::wind (0, 5), row::wind (3, 9), row::macro1 }, 0.6f);
        processor->changeRack (movedRack (-1.5f), "RACK");

        // Shores, MIDI links and settings, pages, the held sound, the pad.
        std::array<std::optional<VuroTorvellaProcessor::Shore>, VuroTorvellaProcessor::numShores> slots;
        slots[1] = shoreOf ("LOW TIDE", { { row::cutoff, 300.0f }, { row::resonance, 0.7f }, { row::wind (0, 3), 0.2f } });
        slots[4] = shoreOf ("HIGH TIDE", { { row::cutoff, 9000.5f }, { row::osc1Wave, 2.0f } });
        processor->putShores (slots);

        processor->midiMap->fromTree (midiMapTree ({ { 1, 74, row::cutoff }, { 16, 1, row::wind (1, 4) } }), false);
        processor->midiChannel = listenChannel;
        processor->midiProgramChange = false;
        processor->midiThru = true;
        processor->midiOutChannel = 7;
        processor->shownPage = 2;
        processor->focusLayer = 3;
        processor->held = { heldName(), 42 };
        processor->getParameters()[VuroTorvellaProcessor::numParams + 1]->setValueNotifyingHost (0.8f);
        parameterTimerTick();
    }

    /** `seconds` of a phrase that plays THE TORVELLA and NORTE, from a fresh processor that
        loaded `state`. */
    static juce::AudioBuffer<float> renderFrom (const juce::MemoryBlock& state, double seconds)
    {
        VuroTorvellaProcessor p;
        p.setStateInformation (state.getData(), (int) state.getSize());

        constexpr double rate = 48000.0;
        constexpr int blockSize = 256;
        p.prepareToPlay (rate, blockSize);

        const int total = (int) (seconds * rate);
        juce::AudioBuffer<float> out (2, total);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        const int notes[] = { 48, 55, 60, 63, 67 };
        for (int start = 0, b = 0; start < total; start += blockSize, ++b)
        {
            midi.clear();
            if (b % 24 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (listenChannel, notes[(b / 24) % 5], (juce::uint8) 100), 17);
            if (b % 24 == 18)
                midi.addEvent (juce::MidiMessage::noteOff (listenChannel, notes[(b / 24) % 5]), 3);
            if (b == 40)
                midi.addEvent (juce::MidiMessage::pitchWheel (listenChannel, 12000), 0);

            const int n = std::min (blockSize, total - start);
            buffer.setSize (2, n, false, false, true);
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, start, buffer, ch, 0, n);
        }
        return out;
    }
};

TEST_F (SavedStateRoundTrip, ASecondSaveAfterALoadIsByteForByteTheFirst)
{
    makeEverythingDiffer();
    const auto first = save();

    freshProcessor();
    load (first);
    const auto second = save();

    EXPECT_EQ (first.getSize(), second.getSize());
    EXPECT_TRUE (first == second) << textOf (first).substring (0, 200) << "\n" << textOf (second).substring (0, 200);

    // And a third processor loaded from the second save says it once more.
    freshProcessor();
    load (second);
    EXPECT_TRUE (save() == first);
}

TEST_F (SavedStateRoundTrip, ALoadGivesBackEverythingTheStateCarries)
{
    makeEverythingDiffer();
    const auto state = save();
    const auto original = everythingOf (*processor);

    freshProcessor();
    load (state);
    auto loaded = everythingOf (*processor);

    // Values carried in values strings keep six significant digits: the variations' wind
    // rows and the shores are compared through what was written.
    auto expected = original;
    for (auto& slot : expected.variations)
        if (slot.has_value())
            for (int r = row::firstWind; r < VuroTorvellaProcessor::numParams; ++r)
                slot->values[(size_t) r] = vuro::torvella::formatStoredValue (slot->values[(size_t) r]).getFloatValue();
    for (auto& shore : expected.shores)
        if (shore.has_value())
            for (auto& v : shore->values)
                v = vuro::torvella::formatStoredValue (v).getFloatValue();

    // A variation's rows below the winds are not saved: they come back as the loaded sound.
    for (auto& slot : expected.variations)
        if (slot.has_value())
            for (int r = 0; r < row::firstWind; ++r)
                slot->values[(size_t) r] = plain (r);

    EXPECT_TRUE (sameEverything (expected, loaded));
    EXPECT_EQ (processor->held.presetName, heldName());
    EXPECT_EQ (processor->variations[3].has_value() && processor->variations[0].has_value(), true);
    EXPECT_EQ (processor->currentVariation, 3);
}

TEST_F (SavedStateRoundTrip, TwoProcessorsLoadedFromEitherSaveRenderTheSameSamples)
{
    makeEverythingDiffer();
    const auto first = save();
    freshProcessor();
    load (first);
    const auto second = save();

    const auto a = renderFrom (first, 1.5);
    const auto b = renderFrom (second, 1.5);

    ASSERT_GT (vt::test::rms (a.getReadPointer (0), (size_t) a.getNumSamples()), 1.0e-4);   // it plays
    EXPECT_FALSE (vt::test::hasBadSamples (a.getReadPointer (0), (size_t) a.getNumSamples()) || vt::test::hasBadSamples (a.getReadPointer (1), (size_t) a.getNumSamples()));
    for (int ch = 0; ch < 2; ++ch)
        ASSERT_EQ (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()), 0)
            << "channel " << ch;
}
} // namespace
