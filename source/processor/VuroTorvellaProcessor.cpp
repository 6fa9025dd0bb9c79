#include "processor/VuroTorvellaProcessor.h"

#include "pad/Setup.h"
#include "params/Destinations.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "platform/TextCase.h"
#include "presets/UserPresets.h"
#include "processor/MidiMap.h"
#include "processor/ParameterLayout.h"

#include <utility>

namespace
{
constexpr int kFirstWindRow = vuro::torvella::row::firstWind;
constexpr int kLastWindRow = vuro::torvella::row::lastRow;   // the winds with their macros and morph sources

/** What the status line says of a refused "MIDI Map.xml". */
juce::String refusedMapNotice (const vuro::MidiMap& map, const vuro::MidiMap::Loaded& loaded)
{
    const auto name = vuro::compat::upperCase (map.defaultFile().getFileName());
    if (loaded.setAside == juce::File())
        return "MIDI  |  " + name + " COULD NOT BE READ  |  IT IS LEFT AS IT IS AND NEW LINKS ARE NOT SAVED";
    return "MIDI  |  " + name + " COULD NOT BE READ  |  IT IS KEPT AS " + vuro::compat::upperCase (loaded.setAside.getFileName());
}
} // namespace

//==============================================================================
VuroTorvellaProcessor::VuroTorvellaProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "VURO_TORVELLA", createLayout()),   // its values' history: parameterHistory
      rowChanges (apvts, vuro::torvella::mainRowIds())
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
        knobValues[(size_t) i] = blockValues[(size_t) i];
        shownValues[(size_t) i].store (blockValues[(size_t) i], std::memory_order_relaxed);
    }

    // The pad: it listens to its axes, gives a fresh state its first factory template and runs
    // its own timer while it has something to move. Its template file is read only when asked for, never here. Its settings
    // are recorded in the processor's undo manager, which the parameter state does not hold.
    {
        auto setup = vuro::pad::makeSetup (params, getUserPresetFolder());
        setup.undo = &undoManager;
        pad = std::make_unique<vuro::pad::Engine> (apvts, std::move (setup));
    }

    // The MIDI map: the main parameters, then the pad's axes X, Y, Z, W. Its file is read here,
    // never written.
    {
        std::vector<juce::RangedAudioParameter*> midiTargets (params.begin(), params.end());
        midiTargets.insert (midiTargets.end(), pad->axes.begin(), pad->axes.end());
        midiMap = std::make_unique<vuro::MidiMap> (std::move (midiTargets), "VURO TORVELLA");
        if (const auto loaded = midiMap->loadDefault(); loaded.refused)
            tell (refusedMapNotice (*midiMap, loaded));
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

void VuroTorvellaProcessor::releaseResources()
{
    // Buffers stay sized until the next prepare or the destructor.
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
    return makeEditor != nullptr ? makeEditor (*this) : nullptr;
}

bool VuroTorvellaProcessor::hasEditor() const
{
    return makeEditor != nullptr;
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
    pad->poll();   // a MIDI controller may have moved an axis while the pad's timer slept
}

void VuroTorvellaProcessor::tell (const juce::String& text)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return;

    if (onNotice)
    {
        onNotice (text);
        return;
    }

    waitingNotices.push_back (text);
    while (waitingNotices.size() > kWaitingNotices)
        waitingNotices.pop_front();
}

juce::String VuroTorvellaProcessor::takeWaitingNotice()
{
    if (waitingNotices.empty())
        return {};

    auto text = std::move (waitingNotices.front());
    waitingNotices.pop_front();
    return text;
}

//==============================================================================
juce::File VuroTorvellaProcessor::getUserPresetFolder()
{
    return vuro::torvella::presets::presetFolderOf ("VURO TORVELLA");
}
