#include "BlockRoadRig.h"

#include "support/Allocations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Releases are never lost on the way from the host to the engines, however much MIDI comes
// with them: system-exclusive messages of any size, a host's panic at one sample, a listen
// channel that filters. A chord is held, the block with the releases is played, and two
// seconds later nothing of the chord may sound in either engine.
namespace
{
using namespace vt::test::processor;
using Msg = juce::MidiMessage;

constexpr double kRate = 48000.0;
constexpr int kChord[] = { 60, 64, 67 };

Msg sysexOf (int dataBytes)
{
    std::vector<juce::uint8> data ((size_t) dataBytes);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (juce::uint8) (i % 128);
    return Msg::createSysExMessage (data.data(), dataBytes);
}

/** Every note of every channel let go at one position: 2048 note-offs. */
std::vector<Timed> panicAt (int at)
{
    std::vector<Timed> events;
    for (int ch = 1; ch <= 16; ++ch)
        for (int note = 0; note < 128; ++note)
            events.push_back ({ at, Msg::noteOff (ch, note) });
    return events;
}

std::vector<Timed> chordOffAt (int at)
{
    std::vector<Timed> events;
    for (const int note : kChord)
        events.push_back ({ at, Msg::noteOff (1, note) });
    return events;
}

class MidiRelease : public BlockRoadFixture
{
protected:
    void prepare (int blockSize)
    {
        windsOn ({ 0 });
        processor->prepareToPlay (kRate, blockSize);
        this->blockSize = blockSize;
    }

    /** The chord struck on channel 1 and held for a tenth of a second. Returns its level. */
    double strikeChord()
    {
        std::vector<Timed> on;
        for (const int note : kChord)
            on.push_back ({ 0, Msg::noteOn (1, note, 0.9f) });
        const auto out = render (4800, blockSize, on);
        for (const int note : kChord)
        {
            EXPECT_EQ (torvellaVoicesOn (note), 1) << note;
            EXPECT_GE (windVoicesOn (0, note), 1) << note;
        }
        return energy (out, 2400, 4800);
    }

    /** One host block of `length` samples with these events. */
    void playBlock (int length, const std::vector<Timed>& events)
    {
        juce::AudioBuffer<float> buffer (2, length);
        juce::MidiBuffer midi;
        for (const auto& e : events)
            midi.addEvent (e.message, e.at);
        processor->processBlock (buffer, midi);
    }

    /** Keys of the chord still down, or voices of it still gated, in either engine. */
    std::vector<std::string> stillSounding() const
    {
        std::vector<std::string> left;
        for (const int note : kChord)
        {
            const auto n = std::to_string (note);
            if (torvellaVoicesOn (note) > 0)
                left.push_back ("THE TORVELLA voice " + n);
            if (windVoicesOn (0, note) > 0)
                left.push_back ("NORTE voice " + n);
            if (processor->engine.keyDown[note])
                left.push_back ("THE TORVELLA key " + n);
            if (processor->layers.keyDown[(size_t) note])
                left.push_back ("layer key " + n);
        }
        return left;
    }

    /** Two seconds on, in host blocks: what is left of the chord's level at the end. */
    double levelTwoSecondsLater()
    {
        const auto out = render (2 * (int) kRate, blockSize, {});
        return energy (out, out.getNumSamples() - 2400, out.getNumSamples());
    }

    int blockSize = 2048;
};

TEST_F (MidiRelease, ReleasesCutThroughWhatComesWithThem)
{
    struct Case
    {
        const char* what;
        int blockSize;
        int listenChannel;
        std::vector<Timed> events;
    };

    std::vector<Case> cases;
    {
        auto a = chordOffAt (108);
        a.insert (a.begin(), { 100, sysexOf (4085) });
        cases.push_back ({ "a long system-exclusive message, then the note-offs", 2048, 0, a });
    }
    cases.push_back ({ "a host's panic at one position", 2048, 0, panicAt (300) });
    {
        std::vector<Timed> c { { 100, Msg::controllerEvent (2, 7, 90) }, { 100, sysexOf (8180) } };
        const auto offs = chordOffAt (108);
        c.insert (c.end(), offs.begin(), offs.end());
        cases.push_back ({ "a listen channel, a controller it shuts out, a longer message, the note-offs", 2048, 1, c });
    }
    for (const int size : { 64, 4096 })
    {
        auto panic = panicAt (size / 2);
        panic.insert (panic.begin(), { 0, Msg::controllerEvent (1, 64, 127) });   // the pedal down as well
        panic.push_back ({ size / 2, Msg::controllerEvent (1, 64, 0) });
        panic.push_back ({ size / 2, Msg::controllerEvent (1, 123, 0) });
        cases.push_back ({ size == 64 ? "a panic in a block of 64" : "a panic in a block of 4096", size, 0, panic });
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor->midiChannel = c.listenChannel;
        prepare (c.blockSize);
        const double struck = strikeChord();
        ASSERT_GT (struck, 1.0e-3);

        playBlock (c.blockSize, c.events);
        EXPECT_EQ (stillSounding(), std::vector<std::string> {}) << "at the end of the block itself";

        EXPECT_LT (levelTwoSecondsLater(), struck * 1.0e-4);
        EXPECT_EQ (stillSounding(), std::vector<std::string> {});
    }
}

TEST_F (MidiRelease, AnEmptyBlockKeepsAPanicForTheNext)
{
    prepare (512);
    const double struck = strikeChord();

    playBlock (0, panicAt (0));
    EXPECT_EQ (stillSounding().size(), 12u) << "nothing is played in a block of no samples";

    playBlock (512, {});
    EXPECT_EQ (stillSounding(), std::vector<std::string> {});
    EXPECT_LT (levelTwoSecondsLater(), struck * 1.0e-4);
}

TEST_F (MidiRelease, BlocksFullOfMidiAllocateNothing)
{
    prepare (4096);
    strikeChord();

    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    midi.ensureSize (1 << 17);
    const auto sysex = sysexOf (8180);

    size_t allocations = 0;
    for (int b = 0; b < 6; ++b)
    {
        midi.clear();
        midi.addEvent (sysex, 0);
        for (int i = 0; i < 3000; ++i)
            midi.addEvent (Msg::noteOn (1 + i % 16, i % 128, 0.5f), 7);   // more than a sub-block holds
        for (const auto& e : panicAt (9))
            midi.addEvent (e.message, e.at);

        vt::test::AllocationCounter counter;
        processor->processBlock (buffer, midi);
        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0u);
    playBlock (4096, {});   // the releases held back are played by the next sub-block at the latest
    EXPECT_EQ (stillSounding(), std::vector<std::string> {});
}
} // namespace
