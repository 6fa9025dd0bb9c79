/*
 * Follows the processor from construction through prepare, blocks and timer ticks to destruction,
 * looking straight at its members. Much of it is about compiled racks: publish offers a new one as
 * pendingRack, the audio side takes it over as liveRack, and compiled owns them until a publish or
 * a timer tick on the message thread drops those neither offered nor played. The tests call
 * audioTakesOfferedRack to play the audio thread's part in that hand-over. Others cover the pad,
 * the editor hook, bus layouts, buffer sizes and the sample cache, all inside a temporary HOME.
 */
#include "ProcessorFixture.h"

#include "params/MainParams.h"
#include "processor/MidiMap.h"
#include "rackmodel/RackModel.h"
#include "support/Allocations.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>
#include <thread>

namespace
{
using vt::test::processor::ProcessorFixture;

/** A mono 16-bit WAV of `frames` samples of a quiet sine. */
bool writeTone (const juce::File& file, int frames)
{
    // The writer owns the stream once it has been made. It is destroyed on return, which completes
    // the WAV header and closes the file, so a caller can read the file at once.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;

    juce::AudioBuffer<float> tone (1, frames);
    // A step of 0.05 radians per sample is about 382 Hz at 48 kHz (0.05 * 48000 / 2 pi). The peak
    // of 0.5 stays clear of clipping at 16 bits.
    for (int i = 0; i < frames; ++i)
        tone.setSample (0, i, 0.5f * std::sin ((float) i * 0.05f));
    return writer->writeFromAudioSampleBuffer (tone, 0, frames);
}

TEST_F (ProcessorFixture, RightAfterConstructionEverythingStandsAtItsStart)
{
    auto& p = *processor;

    // The values for the blocks and the values for the views are separate copies, so both are
    // checked against the default of each row.
    for (int i = 0; i < VuroTorvellaProcessor::numParams; ++i)
    {
        const float def = vuro::torvella::getParamSpec (i).def;
        ASSERT_EQ (p.blockValues[(size_t) i], def) << "row " << i;
        ASSERT_EQ (p.shownValues[(size_t) i].load(), def) << "row " << i;
    }

    EXPECT_EQ (p.held.presetName, "INIT");
    EXPECT_EQ (p.held.factory, 0);
    EXPECT_EQ (p.rollHeld.presetName, "INIT");
    EXPECT_EQ (p.shownPage, -1);
    EXPECT_EQ (p.focusLayer, 0);
    EXPECT_EQ (p.currentVariation, 0);
    for (const auto& v : p.variations)
        EXPECT_FALSE (v.has_value());
    for (const auto& s : p.shores)
        EXPECT_FALSE (s.has_value());
    EXPECT_FALSE (p.preRollValues.has_value());
    EXPECT_FALSE (p.showingPreRoll);
    EXPECT_FALSE (p.rollRequested);
    EXPECT_EQ (p.recLane, -1);
    EXPECT_EQ (p.sampleRate, 48000.0);

    EXPECT_TRUE (p.rack == vuro::tolvane::makeDefaultRack());
    EXPECT_TRUE (p.rollRack == vuro::tolvane::Rack());

    // Exactly one compiled rack, offered and not yet taken.
    ASSERT_EQ (p.compiled.size(), 1u);
    EXPECT_EQ (p.layers.pendingRack, p.compiled.front().get());
    EXPECT_EQ (p.layers.liveRack, nullptr);
    EXPECT_EQ (p.samples.size(), 0u);

    ASSERT_NE (p.midiMap, nullptr);
    EXPECT_TRUE (p.midiMap->getLinks().empty());
    EXPECT_EQ (p.midiChannel.load(), 0);
    EXPECT_EQ (p.midiOutChannel.load(), 1);
    EXPECT_TRUE (p.midiProgramChange.load());
    EXPECT_FALSE (p.midiThru.load());

    EXPECT_FALSE (p.onNotice);
    EXPECT_FALSE (p.onRackChanged);
    EXPECT_FALSE (p.onShowLane);

    EXPECT_TRUE (p.isTimerRunning());
    EXPECT_EQ (p.getTimerInterval(), 33);
}

TEST_F (ProcessorFixture, TheWindRowsThatModulationMovesAreListedInDestinationOrder)
{
    // Four groups of five rows, each group 48 above the one before: 436, 484, 532, 580. Within a
    // group the rows do not ascend, so sorting the list would break the order that this test
    // fixes.
    const std::vector<int> expected { 436, 437, 429, 414, 415, 484, 485, 477, 462, 463,
                                      532, 533, 525, 510, 511, 580, 581, 573, 558, 559 };
    EXPECT_EQ (processor->windDestRows, expected);
}

TEST_F (ProcessorFixture, TheFerryStartsWithItsCrossingsAndEmptyShoreVectors)
{
    const auto& ferry = processor->ferry;
    ASSERT_EQ (ferry.rows, 615);
    ASSERT_EQ (ferry.modes.size(), 615u);

    // A shore with nothing in it still has vectors of full length. Whether it holds a sound is
    // told by the present flags, not by the size of the vector.
    for (size_t s = 0; s < (size_t) vuro::balunda::Ferry::numShores; ++s)
    {
        EXPECT_EQ (ferry.shoreValues[s], std::vector<float> (615, 0.0f));
        EXPECT_EQ (ferry.audioValues[s], std::vector<float> (615, 0.0f));
        EXPECT_FALSE (ferry.shorePresent[s]);
        EXPECT_FALSE (ferry.audioPresent[s]);
    }
    EXPECT_EQ (ferry.cornerSlots[0], 0);
    EXPECT_EQ (ferry.cornerSlots[1], 1);
    EXPECT_EQ (ferry.version, 0);
    EXPECT_EQ (ferry.pos, 0.0f);
}

TEST_F (ProcessorFixture, ThePadDrivesTheMeltFromItsOwnAxes)
{
    auto& p = *processor;
    ASSERT_NE (p.pad, nullptr);
    EXPECT_EQ (p.pad->templateName(), "THE MELT");
    EXPECT_FALSE (p.pad->isCorners());

    // The axes the pad listens to are the processor's parameters 615..618.
    const auto& all = p.getParameters();
    // This compares pointers: the pad must hold the processor's own parameter objects, and not
    // others with equal values.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (p.pad->axes[(size_t) k], all[615 + k]);

    // Axis targets are candidate positions; they name CUTOFF, RESONANCE, DRIVE, ENV AMOUNT.
    const juce::StringArray ids { "cutoff", "resonance", "filterDrive", "envAmount" };
    for (int k = 0; k < 4; ++k)
    {
        const int position = p.pad->axisTarget (k);
        // The position is cast to size_t for the lookup below. A negative one would become a huge
        // index, so the test has to stop here.
        ASSERT_GE (position, 0);
        EXPECT_EQ (p.pad->setup.params[(size_t) position]->paramID, ids[k]);
    }

    EXPECT_EQ (p.pad->setup.userTemplatesFile,
               VuroTorvellaProcessor::getUserPresetFolder().getSiblingFile ("Pad Templates.xml"));
    EXPECT_TRUE (p.pad->setup.offerRandom);
}

TEST_F (ProcessorFixture, AnAxisMovedOnTheAudioThreadWakesTheSleepingPadAtTheNextTick)
{
    auto& p = *processor;
    p.pad->timerCallback();   // nothing to do: the pad's timer sleeps
    ASSERT_FALSE (p.pad->isTimerRunning());

    // The change is made on a real second thread, and the join ensures it is complete before the
    // pad's timer is looked at.
    std::thread audio ([&] { p.pad->axes[0]->setValueNotifyingHost (0.8f); });   // as a learned controller
    audio.join();
    // The change alone must leave the timer stopped. It is the processor's own tick, called next
    // on this thread, that notices the moved axis and starts it.
    EXPECT_FALSE (p.pad->isTimerRunning());

    p.timerCallback();
    EXPECT_TRUE (p.pad->isTimerRunning());
}

TEST_F (ProcessorFixture, TheOverridesAnswerAsTheInstrumentIs)
{
    auto& p = *processor;
    EXPECT_EQ (p.getName(), "VURO TORVELLA");
    EXPECT_EQ (p.getTailLengthSeconds(), 6.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing());

    // One stereo output named "Output", no input.
    EXPECT_EQ (p.getBusCount (true), 0);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.getBus (false, 0)->isEnabledByDefault());

    // The echo and space settings do not change the tail.
    p.params[369]->setValueNotifyingHost (1.0f);
    p.params[372]->setValueNotifyingHost (1.0f);
    EXPECT_EQ (p.getTailLengthSeconds(), 6.0);
}

TEST_F (ProcessorFixture, TheEditorComesFromTheFunctionTheApplicationHandsOver)
{
    auto& p = *processor;
    // Without a makeEditor function there is no editor: the question is answered with false, and
    // asking for one anyway gives null.
    EXPECT_FALSE (p.hasEditor());
    EXPECT_EQ (p.createEditor(), nullptr);

    int made = 0;
    p.makeEditor = [&made] (VuroTorvellaProcessor& owner) -> juce::AudioProcessorEditor*
    {
        ++made;
        return new juce::GenericAudioProcessorEditor (owner);
    };
    EXPECT_TRUE (p.hasEditor());

    // The caller owns the editor that createEditor returns. As a local it is destroyed before the
    // fixture's processor, which an editor must not outlive.
    const std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getAudioProcessor(), &p);
    // Asking hasEditor must not build an editor, so the one createEditor call accounts for the
    // whole count.
    EXPECT_EQ (made, 1);
}

TEST_F (ProcessorFixture, BusLayoutsAreAcceptedOnlyWithoutInputAndWithMonoOrStereoOut)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* what;
        Set input;
        // Tells a layout with no input bus from one whose input bus is disabled. The channel set
        // cannot do that, because an empty set and a disabled one compare equal.
        bool hasInputBus;
        Set output;
        bool accepted;
    };

    const Case cases[] = {
        { "stereo out, no input bus", {}, false, Set::stereo(), true },
        { "mono out, no input bus", {}, false, Set::mono(), true },
        { "stereo out, disabled input", Set::disabled(), true, Set::stereo(), true },
        { "mono out, disabled input", Set::disabled(), true, Set::mono(), true },
        { "stereo out, stereo input", Set::stereo(), true, Set::stereo(), false },
        { "stereo out, mono input", Set::mono(), true, Set::stereo(), false },
        { "5.1 out", {}, false, Set::create5point1(), false },
        { "quadraphonic out", {}, false, Set::quadraphonic(), false },
        { "disabled out", {}, false, Set::disabled(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        if (c.hasInputBus)
            layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor->isBusesLayoutSupported (layout), c.accepted) << c.what;
    }
}

TEST_F (ProcessorFixture, TheUserPresetFolderIsOnlyAPath)
{
    const auto folder = VuroTorvellaProcessor::getUserPresetFolder();
    EXPECT_EQ (folder, juce::File::getSpecialLocation (juce::File::userMusicDirectory)
                           .getChildFile ("Vellmor/VURO TORVELLA/Presets"));
    EXPECT_TRUE (folder.isAChildOf (home.folder()));
    // Asking for the folder must not create it; the test itself does so below and then expects the
    // same path again.
    EXPECT_FALSE (folder.exists());

    ASSERT_TRUE (folder.createDirectory());
    EXPECT_EQ (VuroTorvellaProcessor::getUserPresetFolder(), folder);
}

TEST_F (ProcessorFixture, ALifeFromConstructionToDestructionWritesNothingIntoHome)
{
    processor->prepareToPlay (44100.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Both events reach the first block, the release 200 samples in. A block leaves the MIDI
    // buffer empty, so the other seven run on without new events.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 200);
    for (int block = 0; block < 8; ++block)
        processor->processBlock (buffer, midi);

    processor->timerCallback();
    processor->pad->timerCallback();
    // Destroyed here and not in the fixture's teardown, so that anything the destructor wrote
    // would be there when the files are counted.
    processor.reset();

    EXPECT_EQ (filesInHome(), 0);
}

TEST_F (ProcessorFixture, PrepareSizesTheBuffersAndTakesTheLiveValues)
{
    auto& p = *processor;

    // A value moved before prepare is what the first block and the views start from.
    p.params[314]->setValueNotifyingHost (p.params[314]->convertTo0to1 (3000.0f));
    // The trip through the normalised 0 to 1 range may round, so the live value is read back once
    // with a tolerance. The copies made by prepareToPlay must then match that value exactly.
    const float cutoff = p.raw[314]->load();
    ASSERT_NEAR (cutoff, 3000.0f, 0.5f);

    p.prepareToPlay (44100.0, 300);

    EXPECT_EQ (p.sampleRate, 44100.0);
    EXPECT_EQ (p.blockValues[314], cutoff);
    EXPECT_EQ (p.shownValues[314].load(), cutoff);
    EXPECT_TRUE (p.engine.isPrepared());
    EXPECT_TRUE (p.fadeEngine.isPrepared());
    EXPECT_EQ (p.engine.sampleRate, 44100.0);
    EXPECT_EQ (p.fadeBuffer.getNumChannels(), 2);
    EXPECT_EQ (p.fadeBuffer.getNumSamples(), 300);
    EXPECT_EQ (p.windBuffer.getNumChannels(), 2);
    // The wind buffer does not follow the block length: it has 64 samples while the fade buffer
    // has the 300 asked for.
    EXPECT_EQ (p.windBuffer.getNumSamples(), 64);
    EXPECT_FALSE (p.fadeSynced);
    EXPECT_EQ (p.getLatencySamples(), 0);

    // A rate that is not above 0 falls back to 48 kHz; a block of 0 still gets a buffer.
    p.prepareToPlay (0.0, 0);
    EXPECT_EQ (p.sampleRate, 48000.0);
    EXPECT_EQ (p.fadeBuffer.getNumSamples(), 1);
    p.prepareToPlay (-44100.0, 64);
    EXPECT_EQ (p.sampleRate, 48000.0);
}

TEST_F (ProcessorFixture, ABlockReplacesTheBufferLeavesNoMidiAndAllocatesNothing)
{
    auto& p = *processor;
    p.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    for (int block = 0; block < 4; ++block)
    {
        // NaN survives being added to or scaled, so one sample that is mixed into the old contents
        // instead of replacing them fails the finite check below.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, std::nanf (""));
        // A new note for each block, 48 to 51 at offsets 0, 10, 20 and 30, so the allocation count
        // includes blocks in which a note arrives partway through.
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block, 1.0f), block * 10);

        size_t allocations = 0;
        {
            // The scope holds processBlock alone. Allocations by the MIDI buffer or by the test
            // macros would otherwise be counted as well.
            vt::test::AllocationCounter counter;
            p.processBlock (buffer, midi);
            allocations = counter.count();
        }

        EXPECT_EQ (allocations, 0u);
        EXPECT_TRUE (midi.isEmpty());
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "the old contents must be replaced";
    }
}

TEST_F (ProcessorFixture, TwoPublishesBeforeTheAudioTakesOneFreeTheFirst)
{
    auto& p = *processor;
    // The constructor made the first offer, so this is the second. The first rack was never taken,
    // so nothing plays it and it can go at once.
    p.publish();
    ASSERT_EQ (p.compiled.size(), 1u);
    EXPECT_EQ (p.layers.pendingRack, p.compiled.back().get());
}

TEST_F (ProcessorFixture, APublishKeepsTheRackBeingPlayedAndTheNewOne)
{
    auto& p = *processor;
    audioTakesOfferedRack();
    const auto* playing = p.layers.liveRack;

    p.publish();
    p.publish();

    // Three racks have been made by now. The first is being played and the third is on offer; the
    // second was replaced before it was taken, so it is gone.
    ASSERT_EQ (p.compiled.size(), 2u);
    EXPECT_EQ (p.compiled.front().get(), playing);
    EXPECT_EQ (p.layers.liveRack, playing);
    EXPECT_EQ (p.layers.pendingRack, p.compiled.back().get());
}

TEST_F (ProcessorFixture, TheTimerFreesTheOldRackOnlyOnTheMessageThread)
{
    auto& p = *processor;
    audioTakesOfferedRack();
    // After the next take, the first rack is neither played nor offered. It stays in compiled
    // until something prunes, which gives the timer its work.
    p.publish();
    audioTakesOfferedRack();   // the audio thread moved on to the newest rack
    ASSERT_EQ (p.compiled.size(), 2u);

    std::thread other ([&p] { p.timerCallback(); });
    other.join();
    EXPECT_EQ (p.compiled.size(), 2u) << "a tick off the message thread must do nothing";

    // The thread check in the timer would make the next tick do nothing on another thread, so the
    // test first confirms where it runs.
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
    p.timerCallback();
    ASSERT_EQ (p.compiled.size(), 1u);
    EXPECT_EQ (p.compiled.front().get(), p.layers.liveRack);
    EXPECT_EQ (p.layers.pendingRack, p.layers.liveRack);
}

TEST_F (ProcessorFixture, PruningKeepsARackStillOfferedAndThePlayedOne)
{
    auto& p = *processor;
    audioTakesOfferedRack();
    p.publish();   // offered, not yet taken

    p.pruneCompiled();
    // Both racks are in use, one live and one pending, so neither may go. The list keeps them in
    // the order they were made, with the played one in front.
    ASSERT_EQ (p.compiled.size(), 2u);
    EXPECT_EQ (p.compiled.front().get(), p.layers.liveRack);
    EXPECT_EQ (p.compiled.back().get(), p.layers.pendingRack);
}

TEST_F (ProcessorFixture, PruningOneRackTakesNoLock)
{
    auto& p = *processor;
    ASSERT_EQ (p.compiled.size(), 1u);

    std::atomic<bool> finished { false };
    // Declared outside the locked scope so that it can be joined after the lock is released.
    // Joining inside would hang for good if the prune did wait for the lock.
    std::thread pruner;
    {
        // While the lock is held elsewhere, a prune that tried it would spin.
        const juce::SpinLock::ScopedLockType held (p.layers.rackLock);
        pruner = std::thread ([&] { p.pruneCompiled(); finished = true; });

        // Waits for at most 200 * 5 ms, about a second. A prune that needs the lock then shows up
        // as a failed expectation and not as a stuck test.
        for (int i = 0; i < 200 && ! finished; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        EXPECT_TRUE (finished.load());
    }
    pruner.join();
    EXPECT_EQ (p.compiled.size(), 1u);
}

TEST_F (ProcessorFixture, ASampleThatCannotBeReadIsTriedOnceAndTheBuiltInPlays)
{
    auto& p = *processor;
    const auto path = home.folder().getChildFile ("missing.wav");
    p.rack.patches[1].sample = path.getFullPathName();
    p.publish();

    // The cache keeps an entry even for a file that could not be read. Here holds answers true
    // while get gives null, and that remembered failure is what stops a second attempt.
    ASSERT_TRUE (p.samples.holds (path.getFullPathName()));
    EXPECT_EQ (p.samples.get (path.getFullPathName()), nullptr);
    const auto* offered = p.compiled.back().get();
    // The layer that names the missing file falls back to the very object that layer 0 plays, so a
    // failed sample does not leave a layer without sound data.
    EXPECT_EQ (offered->layers[1].sample, vuro::tolvane::getBuiltInSnow());
    EXPECT_EQ (offered->layers[0].sample, vuro::tolvane::getBuiltInSnow());

    // The file appears afterwards: the cache keeps its verdict, the file is not read again.
    ASSERT_TRUE (writeTone (path, 4800));
    p.publish();
    EXPECT_EQ (p.samples.get (path.getFullPathName()), nullptr);
    EXPECT_EQ (p.compiled.back()->layers[1].sample, vuro::tolvane::getBuiltInSnow());
}

TEST_F (ProcessorFixture, AReadableSampleIsLoadedOnceAndSharedByEveryPublish)
{
    auto& p = *processor;
    const auto path = home.folder().getChildFile ("tone.wav");
    ASSERT_TRUE (writeTone (path, 4800));

    p.rack.patches[2].sample = path.getFullPathName();
    p.publish();
    const auto first = p.compiled.back()->layers[2].sample;
    ASSERT_NE (first, nullptr);
    EXPECT_NE (first, vuro::tolvane::getBuiltInSnow());
    EXPECT_EQ (first->data.size(), 4800u);

    // With the file gone, the next publish can get the sample from the cache alone. The comparison
    // after it is of pointers, so a second copy with equal contents would fail.
    ASSERT_TRUE (path.deleteFile());
    p.publish();
    EXPECT_EQ (p.compiled.back()->layers[2].sample, first);
}
} // namespace
