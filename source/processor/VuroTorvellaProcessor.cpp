#include "processor/VuroTorvellaProcessor.h"

#include "rack/AnalogWaves.h"
#include "pad/Setup.h"
#include "params/Destinations.h"
#include "params/MainParams.h"
#include "processor/MidiMap.h"
#include "rack/CompileRack.h"
#include "ui/editor/VuroTorvellaEditor.h"

namespace
{
constexpr int kFirstWindRow = 413;
constexpr int kLastWindRow = 614;
constexpr int kWindBlock = 64;            // samples per sub-block of the winds
constexpr int kMidiScratchBytes = 8192;
constexpr int kBlockMidiBytes = 4096;
constexpr double kFallbackRate = 48000.0;
} // namespace

//==============================================================================
VuroTorvellaProcessor::VuroTorvellaProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, &undoManager, "VURO_TORVELLA", createLayout())
{
    // Every main row by table index: the parameter object and its live plain value.
    for (int i = 0; i < numParams; ++i)
    {
        const auto& id = vuro::torvella::getParamSpec (i).id;
        params[(size_t) i] = apvts.getParameter (id);
        raw[(size_t) i] = apvts.getRawParameterValue (id);
        jassert (params[(size_t) i] != nullptr && raw[(size_t) i] != nullptr);
    }

    // Until the first block, the views are shown the table's defaults.
    for (int i = 0; i < numParams; ++i)
    {
        blockValues[(size_t) i] = vuro::torvella::getParamSpec (i).def;
        shownValues[(size_t) i].store (blockValues[(size_t) i], std::memory_order_relaxed);
    }

    // The pad: it listens to its axes, gives a fresh state its first factory template and runs
    // its own timer. Its template file is read only when asked for, never here.
    pad = std::make_unique<vuro::pad::Engine> (apvts, vuro::pad::makeSetup (params, getUserPresetFolder()));

    // The MIDI map: the main parameters, then the pad's axes X, Y, Z, W. Its file is read here,
    // never written.
    {
        std::vector<juce::RangedAudioParameter*> midiTargets (params.begin(), params.end());
        midiTargets.insert (midiTargets.end(), pad->axes.begin(), pad->axes.end());
        midiMap = std::make_unique<vuro::MidiMap> (std::move (midiTargets), "VURO TORVELLA");
        midiMap->loadDefault();
    }

    // The wind rows that the main voice's modulation destinations move, in destination order.
    for (const auto& dest : vuro::torvella::kDests)
        if (dest.kind == vuro::torvella::destRow && dest.index >= kFirstWindRow && dest.index <= kLastWindRow)
            windDestRows.push_back (dest.index);

    publish();
    startTimer (timerIntervalMs);
}

VuroTorvellaProcessor::~VuroTorvellaProcessor()
{
    stopTimer();

    {
        const juce::SpinLock::ScopedLockType lock (layers.rackLock);
        layers.pendingRack = nullptr;
    }

    // The members go in reverse order: the pad first (it removes its listeners from the
    // parameter state), the compiled racks before the layer engine that pointed at them.
}

//==============================================================================
const juce::String VuroTorvellaProcessor::getName() const
{
    return "VURO TORVELLA";
}

void VuroTorvellaProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    midiScratch.ensureSize (kMidiScratchBytes);

    for (int i = 0; i < numParams; ++i)
    {
        const float value = raw[(size_t) i]->load (std::memory_order_relaxed);
        blockValues[(size_t) i] = value;
        shownValues[(size_t) i].store (value, std::memory_order_relaxed);
    }

    sampleRate = newSampleRate > 0.0 ? newSampleRate : kFallbackRate;

    // Builds THE TORVELLA's wave tables on the first call; the winds read the same tables.
    engine.prepare (sampleRate, samplesPerBlock);
    fadeEngine.prepare (sampleRate, samplesPerBlock);

    const int fadeLength = juce::jmax (1, samplesPerBlock);
    if (fadeBuffer.getNumChannels() != 2 || fadeBuffer.getNumSamples() != fadeLength)
        fadeBuffer.setSize (2, fadeLength);

    // The winds' tables and the built-in sample are built here, so that no audio block ever
    // builds them.
    vuro::tolvane::tables();
    vuro::tolvane::getBuiltInSnow();

    if (windBuffer.getNumChannels() != 2 || windBuffer.getNumSamples() != kWindBlock)
        windBuffer.setSize (2, kWindBlock);

    windMidi.ensureSize (kBlockMidiBytes);
    fadeMidi.ensureSize (kBlockMidiBytes);
    fadeSynced = false;
    fadeMix = 0.0f;

    setLatencySamples (0);
}

void VuroTorvellaProcessor::releaseResources()
{
    // Buffers stay sized until the next prepare or the destructor.
}

void VuroTorvellaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    // Silence until the block road plays the engines; the processor sends no MIDI.
    buffer.clear();
    midi.clear();
}

double VuroTorvellaProcessor::getTailLengthSeconds() const
{
    return 6.0;
}

bool VuroTorvellaProcessor::acceptsMidi() const
{
    return true;
}

bool VuroTorvellaProcessor::producesMidi() const
{
    return false;
}

bool VuroTorvellaProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* VuroTorvellaProcessor::createEditor()
{
    return new VuroTorvellaEditor (*this);
}

bool VuroTorvellaProcessor::hasEditor() const
{
    return true;
}

//==============================================================================
// The saved state comes with its own code; until then the state is empty.

void VuroTorvellaProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void VuroTorvellaProcessor::setStateInformation (const void*, int)
{
}

//==============================================================================
bool VuroTorvellaProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // No audio input: an input bus may exist only while it is disabled.
    if (! layouts.getMainInputChannelSet().isDisabled())
        return false;

    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
}

void VuroTorvellaProcessor::timerCallback()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return;

    runMidi();
    recordTick();
    pruneCompiled();
}

void VuroTorvellaProcessor::runMidi()
{
}

void VuroTorvellaProcessor::recordTick()
{
}

//==============================================================================
juce::File VuroTorvellaProcessor::getUserPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Vellmor")
        .getChildFile ("VURO TORVELLA")
        .getChildFile ("Presets");
}

//==============================================================================
void VuroTorvellaProcessor::publish()
{
    // Each wind's sample, through the cache: a path is read once, and a file that cannot be
    // read stays cached as empty (the built-in sample plays) for as long as the processor lives.
    std::array<std::shared_ptr<const vuro::tolvane::SampleData>, vuro::tolvane::kNumLayers> layerSamples;
    for (size_t l = 0; l < layerSamples.size(); ++l)
    {
        const auto& path = rack.patches[l].sample;
        if (path.isEmpty())
            continue;

        auto found = samples.find (path);
        if (found == samples.end())
            found = samples.emplace (path, vuro::tolvane::loadSample (juce::File (path))).first;

        layerSamples[l] = found->second;
    }

    auto fresh = vuro::tolvane::compileRack (rack, layerSamples);
    const auto* offered = fresh.get();

    // Racks dropped here are freed only after the lock is left.
    std::vector<std::unique_ptr<vuro::tolvane::CompiledRack>> dropped;
    {
        const juce::SpinLock::ScopedLockType lock (layers.rackLock);
        layers.pendingRack = offered;
        compiled.push_back (std::move (fresh));

        for (auto it = compiled.begin(); it != compiled.end();)
        {
            if (it->get() != offered && it->get() != layers.liveRack)
            {
                dropped.push_back (std::move (*it));
                it = compiled.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }
}

void VuroTorvellaProcessor::pruneCompiled()
{
    if (compiled.size() < 2)
        return;

    std::vector<std::unique_ptr<vuro::tolvane::CompiledRack>> dropped;
    {
        const juce::SpinLock::ScopedLockType lock (layers.rackLock);
        const auto* newest = compiled.back().get();

        for (auto it = compiled.begin(); it != compiled.end();)
        {
            if (it->get() != newest && it->get() != layers.liveRack)
            {
                dropped.push_back (std::move (*it));
                it = compiled.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }
}
