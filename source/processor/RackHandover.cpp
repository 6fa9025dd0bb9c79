#include "processor/VuroTorvellaProcessor.h"

#include "rack/CompileRack.h"

// The hand-over of compiled racks to the audio thread. Every compiled rack is built, owned and
// freed here, on the message thread; the layer engine's lock guards the offered and the played
// rack, and the audio thread only ever tries it.

namespace
{
using CompiledList = std::vector<std::unique_ptr<vuro::tolvane::CompiledRack>>;

/** Moves every rack of `compiled` that is neither `newest` nor `live` into `dropped`; the
    racks kept keep their order. */
void dropUnplayed (CompiledList& compiled, const vuro::tolvane::CompiledRack* newest,
                   const vuro::tolvane::CompiledRack* live, CompiledList& dropped)
{
    for (auto it = compiled.begin(); it != compiled.end();)
    {
        if (it->get() != newest && it->get() != live)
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
} // namespace

void VuroTorvellaProcessor::publish()
{
    // Each wind's sample, through the cache: a file that cannot be read, or does not fit the
    // samples' memory, is cached as empty, and the built-in sample plays. What no rack names
    // any more is let go of first, then what only racks not playing name, so that it makes
    // room for what this one reads.
    samples.keepOnly (namedSamples(), samplesOf (rack));

    std::array<std::shared_ptr<const vuro::tolvane::SampleData>, vuro::tolvane::kNumLayers> layerSamples;
    for (size_t l = 0; l < layerSamples.size(); ++l)
        if (const auto& path = rack.patches[l].sample; path.isNotEmpty())
            layerSamples[l] = samples.get (path);

    for (const auto& path : samples.takeRefusals())
        tell (vuro::tooLargeLine (juce::File (path)));

    auto fresh = vuro::tolvane::compileRack (rack, layerSamples);
    const auto* offered = fresh.get();

    // Room is made before the lock is taken, so that under it only pointers move; the racks
    // dropped are freed after it is left. Neither is played nor offered any more, so the audio
    // thread can no longer reach them once the lock has been held.
    compiled.reserve (compiled.size() + 1);
    std::vector<std::unique_ptr<vuro::tolvane::CompiledRack>> dropped;
    dropped.reserve (compiled.size());

    {
        const juce::SpinLock::ScopedLockType lock (layers.rackLock);
        layers.pendingRack = offered;
        compiled.push_back (std::move (fresh));
        dropUnplayed (compiled, offered, layers.liveRack, dropped);
    }
}

std::set<juce::String> VuroTorvellaProcessor::samplesOf (const vuro::tolvane::Rack& r)
{
    std::set<juce::String> named;
    for (const auto& patch : r.patches)
        if (patch.sample.isNotEmpty())
            named.insert (patch.sample);
    return named;
}

std::set<juce::String> VuroTorvellaProcessor::namedSamples() const
{
    std::set<juce::String> named;
    auto add = [&named] (const vuro::tolvane::Rack& r) { named.merge (samplesOf (r)); };

    add (rack);
    for (const auto& slot : variations)
        if (slot.has_value())
            add (slot->rack);
    if (preRollRack.has_value())
        add (*preRollRack);
    add (rollRack);
    return named;
}

void VuroTorvellaProcessor::pruneCompiled()
{
    if (compiled.size() < 2)
        return;

    std::vector<std::unique_ptr<vuro::tolvane::CompiledRack>> dropped;
    dropped.reserve (compiled.size());

    {
        const juce::SpinLock::ScopedLockType lock (layers.rackLock);
        dropUnplayed (compiled, compiled.back().get(), layers.liveRack, dropped);
    }
}
