/*
 * Plays hand-made MIDI through a processor and then reads its engines' own fields (sounding
 * voices, key flags, note counters, wheel and bend) or the rendered sound to see who took each
 * message. A test sets its rows, sends events through `block`, `render` or a raw `processBlock`,
 * and checks the state that is left. That state carries over from block to block, and several
 * tests rest on this: a range moved under a sounding key, or MIDI held back by one block and
 * played by the next. Where a test needs silence again halfway, it calls `prepareToPlay` once
 * more.
 */
#include "BlockRoadRig.h"

#include <gtest/gtest.h>

// Which engine hears which note, the winds through THE TORVELLA's ECHO, and MIDI from the host
// that is odd in form or in time.
namespace
{
using namespace vt::test::processor;

class BlockRoadRouting : public BlockRoadFixture
{
protected:
    // Runs before each test, so a test that needs an unprepared processor has to put a new one in
    // its place.
    void SetUp() override { processor->prepareToPlay (48000.0, 512); }
};

TEST_F (BlockRoadRouting, ANoteReachesTheEnginesThatItsGateAndKeyRangesAdmit)
{
    struct Case
    {
        const char* what;
        bool torvellaOn;
        int torvellaLow, torvellaHigh;
        bool norteOn;
        int norteLow, norteHigh;
        bool surOn;
        int surLow, surHigh;
        int note;
        // What is expected: whether each engine has a voice on `note` after the block. The fields
        // above are the settings and the key that lead to it.
        bool torvella, norte, sur;
    };

    // Both ends of a key range are inclusive, so the rows probe each side of an edge: with 48 to
    // 72, keys 47 and 73 stay out while 48 and 72 get in. NORTE ending at 59 and SUR starting at
    // 60 therefore split the keyboard without a gap or a shared key.
    const Case cases[] = {
        { "everything open", true, 0, 127, true, 0, 127, false, 0, 127, 60, true, true, false },
        { "THE TORVELLA off", false, 0, 127, true, 0, 127, false, 0, 127, 60, false, true, false },
        { "below THE TORVELLA's range", true, 48, 72, true, 0, 127, false, 0, 127, 47, false, true, false },
        { "THE TORVELLA's low key is inside", true, 48, 72, true, 0, 127, false, 0, 127, 48, true, true, false },
        { "THE TORVELLA's high key is inside", true, 48, 72, true, 0, 127, false, 0, 127, 72, true, true, false },
        { "above THE TORVELLA's range", true, 48, 72, true, 0, 127, false, 0, 127, 73, false, true, false },
        { "the top of NORTE's split", true, 0, 127, true, 0, 59, true, 60, 127, 59, true, true, false },
        { "the bottom of SUR's split", true, 0, 127, true, 0, 59, true, 60, 127, 60, true, false, true },
        { "both winds overlap", true, 0, 127, true, 40, 80, true, 50, 90, 65, true, true, true },
        { "NORTE off", true, 0, 127, false, 0, 127, true, 0, 127, 64, true, false, true },
        { "nothing takes it", false, 0, 127, true, 0, 10, true, 100, 127, 64, false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set (row::torvellaOn, c.torvellaOn ? 1.0f : 0.0f);
        set (row::torvellaKeyLow, (float) c.torvellaLow);
        set (row::torvellaKeyHigh, (float) c.torvellaHigh);
        // Within a wind's rows, 0 is its switch, 4 its low key and 5 its high key; wind 0 is NORTE
        // and wind 1 is SUR.
        set (row::wind (0, 0), c.norteOn ? 1.0f : 0.0f);
        set (row::wind (0, 4), (float) c.norteLow);
        set (row::wind (0, 5), (float) c.norteHigh);
        set (row::wind (1, 0), c.surOn ? 1.0f : 0.0f);
        set (row::wind (1, 4), (float) c.surLow);
        set (row::wind (1, 5), (float) c.surHigh);
        // No case sends a note-off. Without this, the voice on 60 from the first case would still
        // sound in the second, which expects none from THE TORVELLA.
        processor->prepareToPlay (48000.0, 512);   // every engine silent again

        // Taken just before the note, so that the difference below is this case's note alone,
        // whatever the counter stood at.
        const auto mainCount = processor->engine.noteOnCount.load();
        block (64, { { 10, juce::MidiMessage::noteOn (1, c.note, 0.8f) } });

        EXPECT_EQ (torvellaVoicesOn (c.note) > 0, c.torvella);
        EXPECT_EQ (processor->engine.noteOnCount.load() - mainCount, c.torvella ? 1u : 0u)
            << "the main engine counts only the notes that passed its gate";
        EXPECT_EQ (windVoicesOn (0, c.note) > 0, c.norte);
        EXPECT_EQ (windVoicesOn (1, c.note) > 0, c.sur);
        // This holds even in the last case, where 64 lies above NORTE's 0 to 10 and below SUR's
        // 100 to 127: the key is recorded although no wind sounds it.
        EXPECT_TRUE (processor->layers.keyDown[(size_t) c.note]) << "the layer engine hears every key";
    }
}

// The gate judges note-ons only. If it judged releases by the present range as well, key 40 would
// be refused once the low key is 48, and its voice would hang.
TEST_F (BlockRoadRouting, ANoteOffReachesTHETORVELLAEvenAfterItsRangeMovedAway)
{
    windsOn ({});
    block (64, { { 0, juce::MidiMessage::noteOn (1, 40, 0.9f) } });
    ASSERT_EQ (torvellaVoicesOn (40), 1);

    // The range closes over the sounding key; its release must still get through.
    set (row::torvellaKeyLow, 48.0f);
    block (64, { { 3, juce::MidiMessage::noteOff (1, 40) } });

    EXPECT_EQ (torvellaVoicesOn (40), 0);
    EXPECT_FALSE (processor->engine.keyDown[40]);

    // A note-on of velocity 0 is a release too, and passes the gate as one.
    set (row::torvellaKeyLow, 0.0f);
    // The low key is back at 0 by now, as 41 would be refused at 48. This time the switch, not the
    // range, shuts the gate over the sounding note.
    block (64, { { 0, juce::MidiMessage::noteOn (1, 41, 0.9f) } });
    ASSERT_EQ (torvellaVoicesOn (41), 1);
    set (row::torvellaOn, 0.0f);
    // The cast picks the overload that takes the velocity as a byte; a bare 0 would be ambiguous
    // between that one and the float one.
    block (64, { { 0, juce::MidiMessage::noteOn (1, 41, (juce::uint8) 0) } });
    EXPECT_EQ (torvellaVoicesOn (41), 0);
}

TEST_F (BlockRoadRouting, ControllersAndBendReachTHETORVELLAWhileItsGateIsShut)
{
    set (row::torvellaOn, 0.0f);
    // Controller 1 at 127 gives 127 / 127 = 1, and a wheel position of 0 gives (0 − 8192) / 8192 =
    // −1. Both differ from the resting value of 0, so a message that was held back would show.
    block (64, { { 0, juce::MidiMessage::controllerEvent (1, 1, 127) }, { 5, juce::MidiMessage::pitchWheel (1, 0) } });

    EXPECT_FLOAT_EQ (processor->engine.wheel, 1.0f);
    EXPECT_FLOAT_EQ (processor->engine.bend, -1.0f);
    EXPECT_FLOAT_EQ (processor->layers.wheel, 1.0f);
    EXPECT_FLOAT_EQ (processor->layers.bend, -1.0f);
}

TEST_F (BlockRoadRouting, TheWindsAreEchoedOnceByTHETORVELLAsEcho)
{
    const auto play = [this] (bool echo) {
        // Each run starts from silence, so nothing of the dry run can ring on into the wet one.
        processor->prepareToPlay (48000.0, 512);
        windsOn ({ 0 });
        set (row::torvellaOn, 0.0f);
        set (row::wind (0, 33), 0.0f);     // AMP ATTACK
        set (row::wind (0, 36), 10.0f);    // AMP RELEASE, ms
        set (row::echoOn, echo ? 1.0f : 0.0f);
        set (row::echoType, 1.0f);         // DIGITAL
        set (row::echoTime, 10.0f);        // 1/4: 0.5 s at 120 BPM
        // Without feedback one echo gives exactly one repeat, so sound at one second could only
        // come from a second pass.
        set (row::echoFeedback, 0.0f);
        set (row::echoLevel, 1.0f);
        set (row::spaceOn, 0.0f);
        return render (80000, 512,
                       { { 0, juce::MidiMessage::noteOn (1, 57, 1.0f) }, { 2400, juce::MidiMessage::noteOff (1, 57) } });
    };

    const auto dry = play (false);
    const auto wet = play (true);
    ASSERT_TRUE (cleanSamples (wet));

    // The note itself sounds in both; only the echo adds a repeat half a second later, and
    // only one: a second pass through an echo would repeat the repeat at one second.
    const double note = energy (dry, 0, 3400);
    ASSERT_GT (note, 1.0) << "the wind must sound with THE TORVELLA off";
    // Half a second is 24000 samples at 48 kHz, so this is the note's own window moved by one echo
    // time; the window from 48000 is moved by two.
    EXPECT_LT (energy (dry, 24000, 27400), note * 1e-4);
    EXPECT_GT (energy (wet, 24000, 27400), note * 0.1) << "the repeat";
    EXPECT_LT (energy (wet, 48000, 51400), note * 1e-4) << "no repeat of the repeat";
    // The processor still holds the state of the last run, the wet one, so this is read while THE
    // TORVELLA's echo is on.
    EXPECT_EQ (processor->layerValues[204], 0.0f) << "the winds' own ECHO stays off";
}

//==============================================================================
// MIDI from the host is outside input.

/** One raw event of `bytes`, as a host might send it. */
void addRaw (juce::MidiBuffer& midi, std::initializer_list<juce::uint8> bytes, int position)
{
    const std::vector<juce::uint8> data (bytes);
    midi.addEvent (data.data(), (int) data.size(), position);
}

TEST_F (BlockRoadRouting, MalformedEventsAreReadOnlyWithinTheirBytes)
{
    windsOn ({ 0 });

    // `juce::AudioBuffer` does not clear its samples, so the check for clean ones at the end
    // relies on the block overwriting them.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    addRaw (midi, { 0x90 }, 0);                   // a status byte alone
    // 0x3e is key 62, whose flag is checked below: the key is known here, but without a velocity
    // the event must not count as pressed.
    addRaw (midi, { 0x90, 0x3e }, 1);             // a note-on without velocity
    addRaw (midi, { 0xb0, 0x01 }, 2);             // a controller without value
    addRaw (midi, { 0xe0, 0x00 }, 3);             // a bend with one byte
    addRaw (midi, { 0xc0 }, 4);                   // a program change without program
    addRaw (midi, { 0xd0 }, 5);                   // pressure without value
    addRaw (midi, { 0xf0, 0x7e, 0x01 }, 6);       // a system message cut short
    processor->processBlock (buffer, midi);

    EXPECT_EQ (processor->engine.noteOnCount.load(), 0u);
    EXPECT_EQ (processor->layers.noteOnCount.load(), (std::int64_t) 0);
    EXPECT_FALSE (processor->engine.keyDown[0x3e]);
    EXPECT_EQ (processor->engine.wheel, 0.0f);
    // A missing high byte read as 0 would bend to (0 − 8192) / 8192 = −1, so a bend of 0 shows
    // that the event was dropped.
    EXPECT_EQ (processor->engine.bend, 0.0f);
    EXPECT_EQ (processor->layers.bend, 0.0f);
    EXPECT_TRUE (cleanSamples (buffer));
}

TEST_F (BlockRoadRouting, DataBytesAboveSevenBitsAreMasked)
{
    windsOn ({ 0 });

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // 0x80 | 60 is 188, which is no MIDI key; keeping the low seven bits gives 60 again, and
    // likewise 228 becomes 100.
    addRaw (midi, { 0x90, 0x80 | 60, 0x80 | 100 }, 0);   // note 60, velocity 100
    addRaw (midi, { 0xb0, 0x80 | 1, 0xff }, 1);           // wheel at 127
    addRaw (midi, { 0xe0, 0xff, 0xff }, 2);               // bend at the top
    processor->processBlock (buffer, midi);

    EXPECT_EQ (torvellaVoicesOn (60), 1);
    EXPECT_NEAR (processor->engine.keyVelocity[60], 100.0f / 127.0f, 1e-6f);
    EXPECT_EQ (windVoicesOn (0, 60), 1);
    EXPECT_FLOAT_EQ (processor->engine.wheel, 1.0f);
    // Two bytes of 127 make 127 × 128 + 127 = 16383, and (16383 − 8192) / 8192 falls one step
    // short of 1.
    EXPECT_FLOAT_EQ (processor->engine.bend, 8191.0f / 8192.0f);
    EXPECT_FLOAT_EQ (processor->layers.bend, 8191.0f / 8192.0f);
    EXPECT_TRUE (cleanSamples (buffer));
}

TEST_F (BlockRoadRouting, EventsStampedOutsideTheBlockPlayInsideIt)
{
    windsOn ({ 0 });

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 50, 0.8f), -7);
    // The valid positions are 0 to 127, so 128 is the first one past the end; the other two lie
    // before the block and far beyond it.
    midi.addEvent (juce::MidiMessage::noteOn (1, 52, 0.8f), 128);
    midi.addEvent (juce::MidiMessage::noteOn (1, 55, 0.8f), 5000);
    processor->processBlock (buffer, midi);

    for (const int note : { 50, 52, 55 })
    {
        EXPECT_EQ (torvellaVoicesOn (note), 1) << note;
        EXPECT_EQ (windVoicesOn (0, note), 1) << note;
    }

    // A late note-off is as good as one in time: nothing hangs.
    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, 55), 999);
    processor->processBlock (buffer, midi);
    EXPECT_EQ (torvellaVoicesOn (55), 0);
    EXPECT_EQ (windVoicesOn (0, 55), 0);
    // The block also empties the host's buffer, so none of these events is passed on as MIDI
    // output.
    EXPECT_TRUE (midi.isEmpty());
}

TEST_F (BlockRoadRouting, MidiOfAnEmptyBlockPlaysInTheNextBlock)
{
    windsOn ({ 0 });

    block (0, { { 0, juce::MidiMessage::noteOn (1, 60, 0.8f) } });
    EXPECT_EQ (torvellaVoicesOn (60), 0) << "nothing plays in an empty block";

    block (64, { { 30, juce::MidiMessage::noteOn (1, 64, 0.8f) } });
    EXPECT_EQ (torvellaVoicesOn (60), 1) << "the kept note plays";
    EXPECT_EQ (windVoicesOn (0, 60), 1);
    EXPECT_EQ (torvellaVoicesOn (64), 1) << "and the block's own MIDI after it";

    // A note-off in an empty block must not be lost either: that would leave the note stuck.
    block (0, { { 0, juce::MidiMessage::noteOff (1, 60) } });
    // A second empty block in a row must add to what is kept, not replace it, or the release of 60
    // would be lost.
    block (0, { { 0, juce::MidiMessage::noteOff (1, 64) } });
    block (64);
    EXPECT_EQ (torvellaVoicesOn (60), 0);
    EXPECT_EQ (torvellaVoicesOn (64), 0);
    EXPECT_EQ (windVoicesOn (0, 60), 0);
    EXPECT_EQ (windVoicesOn (0, 64), 0);

    // What was kept plays once.
    const auto count = processor->engine.noteOnCount.load();
    block (64);
    EXPECT_EQ (processor->engine.noteOnCount.load(), count);
}

TEST_F (BlockRoadRouting, ABlockWithoutChannelsKeepsItsMidiToo)
{
    // Here the block has a length but no channels, so a check for zero samples alone would not
    // catch it.
    juce::AudioBuffer<float> none (0, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    processor->processBlock (none, midi);
    EXPECT_TRUE (midi.isEmpty());

    block (64);
    EXPECT_EQ (torvellaVoicesOn (60), 1);
}

TEST_F (BlockRoadRouting, PrepareReadiesAndSilencesBothEngines)
{
    windsOn ({ 0 });
    block (64, { { 0, juce::MidiMessage::noteOn (1, 60, 0.8f) } });
    block (0, { { 0, juce::MidiMessage::noteOn (1, 62, 0.8f) } });   // kept for the next block
    ASSERT_EQ (windVoicesOn (0, 60), 1);

    processor->prepareToPlay (44100.0, 300);
    EXPECT_EQ (processor->layers.sampleRate, 44100.0);
    EXPECT_EQ (torvellaVoicesOn (60), 0);
    EXPECT_EQ (windVoicesOn (0, 60), 0);

    // Brings no MIDI of its own, so a voice on 62 could only come from the list kept before the
    // prepare.
    block (64);
    EXPECT_EQ (torvellaVoicesOn (62), 0) << "MIDI kept from before a prepare is dropped with the notes it belonged to";
    EXPECT_EQ (windVoicesOn (0, 62), 0);

    // The winds never run below 8 kHz.
    processor->prepareToPlay (4000.0, 64);
    EXPECT_EQ (processor->layers.sampleRate, 8000.0);
}

TEST_F (BlockRoadRouting, ABlockBeforePrepareIsSilent)
{
    processor = std::make_unique<VuroTorvellaProcessor>();

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    // A single loud sample stands for whatever the host left in the buffer: the block has to write
    // silence, not merely add nothing.
    buffer.setSample (0, 3, 1.0f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    processor->processBlock (buffer, midi);

    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    EXPECT_TRUE (midi.isEmpty());
}

TEST_F (BlockRoadRouting, AMonoOutputGetsTheSound)
{
    windsOn ({ 0 });
    // The empty argument means no callback between blocks, and the 1 asks for one output channel.
    const auto out = render (4800, 256, { { 0, juce::MidiMessage::noteOn (1, 60, 1.0f) } }, {}, 1);

    EXPECT_TRUE (cleanSamples (out));
    // Skips the first 1000 samples, where the note is still starting, and measures the other 3800
    // up to the end at 4800.
    EXPECT_GT (vt::test::rms (out.getReadPointer (0) + 1000, 3800), 0.01);
}
} // namespace
