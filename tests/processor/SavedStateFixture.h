#pragma once

#include "VariationsFixture.h"

#include "params/MainRows.h"
#include "platform/SafeXml.h"
#include "platform/XmlWriter.h"
#include "processor/MidiMap.h"
#include "rack/RackTree.h"
#include "support/Signal.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace vt::test::processor
{
/** Everything a state load may change, read from a processor: parameters (the pad axes
    included, as 0..1 values), the held sound, the pages, the rack, the variations, the shores,
    the MIDI settings and links. */
struct Everything
{
    std::vector<float> parameters;
    VuroTorvellaProcessor::Held held;
    int shownPage = 0;
    int focusLayer = 0;
    vuro::tolvane::Rack rack;
    Slots variations;
    int currentVariation = 0;
    std::array<std::optional<VuroTorvellaProcessor::Shore>, VuroTorvellaProcessor::numShores> shores;
    int channel = 0;
    bool programChange = true;
    bool thru = false;
    int outChannel = 1;
    std::vector<vuro::MidiMap::Link> links;
};

inline Everything everythingOf (VuroTorvellaProcessor& p)
{
    Everything e;
    for (auto* parameter : p.getParameters())
        e.parameters.push_back (parameter->getValue());
    e.held = p.held;
    e.shownPage = p.shownPage;
    e.focusLayer = p.focusLayer;
    e.rack = p.rack;
    e.variations = p.variations;
    e.currentVariation = p.currentVariation;
    e.shores = p.shores;
    e.channel = p.midiChannel.load();
    e.programChange = p.midiProgramChange.load();
    e.thru = p.midiThru.load();
    e.outChannel = p.midiOutChannel.load();
    e.links = p.midiMap->getLinks();
    return e;
}

/** The first difference between two readings, or success. */
inline ::testing::AssertionResult sameEverything (const Everything& a, const Everything& b)
{
    for (size_t i = 0; i < a.parameters.size(); ++i)
        if (a.parameters[i] != b.parameters[i])
            return ::testing::AssertionFailure() << "parameter " << i << ": " << a.parameters[i] << " vs " << b.parameters[i];

    if (a.held.presetName != b.held.presetName || a.held.factory != b.held.factory)
        return ::testing::AssertionFailure() << "held sound";
    if (a.shownPage != b.shownPage || a.focusLayer != b.focusLayer)
        return ::testing::AssertionFailure() << "pages";
    if (! (a.rack == b.rack))
        return ::testing::AssertionFailure() << "rack";
    if (a.currentVariation != b.currentVariation)
        return ::testing::AssertionFailure() << "current variation";
    if (const auto same = sameSlots (a.variations, b.variations); ! same)
        return same;

    for (size_t s = 0; s < a.shores.size(); ++s)
    {
        if (a.shores[s].has_value() != b.shores[s].has_value())
            return ::testing::AssertionFailure() << "shore " << s << " is stored in one only";
        if (a.shores[s].has_value() && (a.shores[s]->name != b.shores[s]->name || a.shores[s]->values != b.shores[s]->values))
            return ::testing::AssertionFailure() << "shore " << s;
    }

    if (a.channel != b.channel || a.programChange != b.programChange || a.thru != b.thru || a.outChannel != b.outChannel)
        return ::testing::AssertionFailure() << "MIDI settings";
    if (a.links != b.links)
        return ::testing::AssertionFailure() << "MIDI links";

    return ::testing::AssertionSuccess();
}

/** A state block around any text, laid out as the processor lays out its own. */
inline juce::MemoryBlock blockOfText (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);   // "VC2!"
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    out.flush();
    return block;
}

inline juce::MemoryBlock blockOfTree (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    vuro::xml::toBinary (*tree.createXml(), block);
    return block;
}

/** The XML text of a state block. */
inline juce::String textOf (const juce::MemoryBlock& block)
{
    if (block.getSize() < 9)
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

/** The tree a state block holds (every attribute as text). */
inline juce::ValueTree treeOf (const juce::MemoryBlock& block)
{
    const auto xml = vuro::xml::parseBinary (block.getData(), block.getSize());
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

/** A shore of the default sound with some rows moved. */
inline VuroTorvellaProcessor::Shore shoreOf (const juce::String& name, std::initializer_list<std::pair<int, float>> rows)
{
    VuroTorvellaProcessor::Shore shore { name, vuro::torvella::makeDefaultParamSet() };
    for (const auto& [r, v] : rows)
        shore.values[(size_t) r] = v;
    return shore;
}

class SavedStateFixture : public VariationsFixture
{
protected:
    juce::MemoryBlock save() { return save (*processor); }

    static juce::MemoryBlock save (VuroTorvellaProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    void load (const juce::MemoryBlock& block) { processor->setStateInformation (block.getData(), (int) block.getSize()); }

    void loadText (const juce::String& text) { load (blockOfText (text)); }

    void loadTree (const juce::ValueTree& tree) { load (blockOfTree (tree)); }

    /** The processor's own state as a tree, to edit and load back. */
    juce::ValueTree savedTree() { return treeOf (save()); }

    Everything everything() { return everythingOf (*processor); }

    /** The "PARAM" child of `tree` for main row `r`. */
    static juce::ValueTree paramOf (const juce::ValueTree& tree, int r)
    {
        return tree.getChildWithProperty ("id", vuro::torvella::getParamSpec (r).id);
    }

    juce::File midiMapFile() const { return processor->midiMap->defaultFile(); }

    /** A MIDI map tree with these (channel, cc, main row) links. */
    static juce::ValueTree midiMapTree (std::initializer_list<std::array<int, 3>> links)
    {
        juce::ValueTree tree ("MIDI_MAP");
        for (const auto& link : links)
        {
            juce::ValueTree child ("LINK");
            child.setProperty ("channel", link[0], nullptr);
            child.setProperty ("cc", link[1], nullptr);
            child.setProperty ("param", vuro::torvella::getParamSpec (link[2]).id, nullptr);
            tree.appendChild (child, nullptr);
        }
        return tree;
    }

    /** Every parameter (pad axes included) finite. */
    bool parametersFinite() const
    {
        for (auto* parameter : processor->getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            if (! std::isfinite (parameter->getValue()) || ranged == nullptr
                || ! std::isfinite (ranged->convertFrom0to1 (parameter->getValue())))
                return false;
        }
        for (int i = 0; i < VuroTorvellaProcessor::numParams; ++i)
            if (! std::isfinite (processor->raw[(size_t) i]->load()))
                return false;
        return true;
    }

    /** One block with a note on the channel the processor listens to, prepared on first use:
        true when every sample is finite. */
    bool playsFinite()
    {
        if (! prepared)
        {
            processor->prepareToPlay (48000.0, 128);
            prepared = true;
        }

        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        const int channel = juce::jlimit (1, 16, processor->midiChannel.load());
        midi.addEvent (juce::MidiMessage::noteOn (channel, 60 + (chord++ % 12), (juce::uint8) 110), 0);
        processor->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            if (vt::test::hasBadSamples (buffer.getReadPointer (ch), (size_t) buffer.getNumSamples()))
                return false;
        return true;
    }

private:
    bool prepared = false;
    int chord = 0;
};
} // namespace vt::test::processor
