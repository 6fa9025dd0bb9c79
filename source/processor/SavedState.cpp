#include "processor/VuroTorvellaProcessor.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "platform/NumberText.h"
#include "platform/SafeXml.h"
#include "platform/TreeProperties.h"
#include "platform/XmlWriter.h"
#include "processor/MidiMap.h"
#include "processor/ValuesString.h"
#include "rack/RackTree.h"

#include <cmath>
#include <set>
#include <vector>

// The saved state: one tree, written as JUCE's binary wrapper of single-line XML. The parameter
// state carries the sound's values and the pad's settings; beside it go the rack, the
// variations, and what belongs to this installation rather than to the sound (the editor page,
// the MIDI map and settings, the shores).

namespace
{
namespace row = vuro::torvella::row;

const juce::Identifier kRoot ("VURO_TORVELLA");
const juce::Identifier kLayerRoot ("VURO_TOLVANE");
const juce::Identifier kParam ("PARAM");
const juce::Identifier kRack ("RACK");
const juce::Identifier kVariations ("VARIATIONS");
const juce::Identifier kVariation ("VARIATION");
const juce::Identifier kMidiMap ("MIDI_MAP");
const juce::Identifier kMidiSettings ("MIDI_SETTINGS");
const juce::Identifier kBalunda ("BALUNDA");
const juce::Identifier kShore ("SHORE");

const juce::Identifier kId ("id");
const juce::Identifier kValue ("value");
const juce::Identifier kPresetName ("presetName");
const juce::Identifier kFactory ("factory");
const juce::Identifier kVersion ("version");
const juce::Identifier kShownPage ("shownPage");
const juce::Identifier kFocusLayer ("focusLayer");
const juce::Identifier kCurrent ("current");
const juce::Identifier kIndex ("index");
const juce::Identifier kValues ("values");
const juce::Identifier kName ("name");
const juce::Identifier kChannel ("channel");
const juce::Identifier kProgramChange ("programChange");
const juce::Identifier kThru ("thru");
const juce::Identifier kOutChannel ("outChannel");

const char* const kWriterVersion = "0.2.3";

/** A variation recalls the winds, the macros and the morph sources, so only those are kept. */
bool isVariationRow (int r) noexcept
{
    return r >= row::firstWind && r < vuro::torvella::kNumParams;
}

/** A shore is written without HOLD, MIX LOCK, the ferry's own rows and TEMPO: how the user
    plays, not the sound. */
bool isWrittenShoreRow (int r) noexcept
{
    return r != row::hold && (r < row::mixLock || r > row::tempo);
}

/** A shore accepts every row when it is read back. */
bool anyRow (int) noexcept
{
    return true;
}

/** Takes every child of type `type` out of `tree`; returns the first of them (invalid when
    there was none). Later ones are dropped, so that a doubled child can neither reach the
    parameter state nor pile up there across saves. */
juce::ValueTree takeOut (juce::ValueTree& tree, const juce::Identifier& type)
{
    juce::ValueTree first;
    for (int i = 0; i < tree.getNumChildren();)
    {
        auto child = tree.getChild (i);
        if (child.hasType (type))
        {
            if (! first.isValid())
                first = child;
            tree.removeChild (i, nullptr);
        }
        else
        {
            ++i;
        }
    }
    return first;
}

/** Makes the "value" of every child that names a parameter a finite number within that
    parameter's range: a value beyond the range lands on its bound (infinities included), one
    that is no number becomes the row's default. The text of a value that needs no change is
    kept as it is, so that a state saved again after a load repeats it, but only when it is a
    plain number: the parameter state reads the text again with JUCE's own reader, which can
    overflow on anything longer. */
void sanitiseValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& apvts)
{
    for (auto child : state)
    {
        const auto id = child.getProperty (kId).toString();
        auto* parameter = apvts.getParameter (id);
        if (parameter == nullptr || ! child.hasProperty (kValue))
            continue;

        const auto& value = child.getProperty (kValue);
        const double read = value.isString() || value.isInt() || value.isInt64() || value.isDouble() || value.isBool()
                                ? vuro::tree::number (value, 0.0)
                                : std::numeric_limits<double>::quiet_NaN();

        const int mainRow = vuro::torvella::findMainRow (id);
        const double fallback = mainRow >= 0 ? (double) vuro::torvella::getParamSpec (mainRow).def
                                             : (double) parameter->convertFrom0to1 (parameter->getDefaultValue());

        const auto& range = parameter->getNormalisableRange();
        const double wanted = std::isnan (read) ? fallback : juce::jlimit ((double) range.start, (double) range.end, read);

        const bool keepText = value.isString() && wanted == read && vuro::text::isPlainNumber (value.toString());
        if (! keepText)
            child.setProperty (kValue, (float) wanted, nullptr);
    }
}
/** Moves the children the parameter state and the pad look up (those naming a parameter, and
    the pad's settings) in front of all others, keeping the order within each group. The
    parameter state looks every parameter's child up from the front, so thousands of foreign
    children ahead of them would cost it seconds; nothing reads the children by position. */
void putParametersFirst (juce::ValueTree& state, juce::AudioProcessorValueTreeState& apvts)
{
    const juce::Identifier pad ("PAD");
    std::vector<juce::ValueTree> looked, others;
    for (const auto& child : state)
    {
        const bool isLooked = child.hasType (pad) || apvts.getParameter (child.getProperty (kId).toString()) != nullptr;
        (isLooked ? looked : others).push_back (child);
    }

    if (others.empty())
        return;

    state.removeAllChildren (nullptr);
    for (const auto* group : { &looked, &others })
        for (const auto& child : *group)
            state.appendChild (child, nullptr);
}
} // namespace

//==============================================================================
juce::ValueTree VuroTorvellaProcessor::makeStateTree()
{
    // A controller's latest move is part of the sound.
    if (midiMap != nullptr)
        midiMap->announceMoves();
    auto tree = apvts.copyState();

    tree.setProperty (kPresetName, held.presetName, nullptr);
    tree.setProperty (kFactory, held.factory, nullptr);
    tree.setProperty (kVersion, kWriterVersion, nullptr);

    tree.appendChild (vuro::tolvane::rackToTree (rack), nullptr);

    juce::ValueTree slots (kVariations);
    slots.setProperty (kCurrent, currentVariation, nullptr);
    for (int i = 0; i < numVariations; ++i)
    {
        const auto& slot = variations[(size_t) i];
        if (! slot.has_value())
            continue;

        juce::ValueTree variation (kVariation);
        variation.setProperty (kIndex, i, nullptr);
        variation.setProperty (kValues, vuro::torvella::writeValuesString (slot->values, isVariationRow), nullptr);
        variation.appendChild (vuro::tolvane::rackToTree (slot->rack), nullptr);
        slots.appendChild (variation, nullptr);
    }
    tree.appendChild (slots, nullptr);

    return tree;
}

void VuroTorvellaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto tree = makeStateTree();
    tree.setProperty (kShownPage, shownPage, nullptr);
    tree.setProperty (kFocusLayer, focusLayer, nullptr);

    tree.appendChild (midiMap->toTree(), nullptr);

    juce::ValueTree settings (kMidiSettings);
    settings.setProperty (kChannel, midiChannel.load(), nullptr);
    settings.setProperty (kProgramChange, midiProgramChange.load(), nullptr);
    settings.setProperty (kThru, midiThru.load(), nullptr);
    settings.setProperty (kOutChannel, midiOutChannel.load(), nullptr);
    tree.appendChild (settings, nullptr);

    juce::ValueTree balunda (kBalunda);
    for (int i = 1; i < numShores; ++i)
    {
        const auto& shore = shores[(size_t) i];
        if (! shore.has_value())
            continue;

        juce::ValueTree element (kShore);
        element.setProperty (kIndex, i, nullptr);
        element.setProperty (kName, shore->name, nullptr);
        element.setProperty (kValues, vuro::torvella::writeValuesString (shore->values, isWrittenShoreRow), nullptr);
        balunda.appendChild (element, nullptr);
    }
    tree.appendChild (balunda, nullptr);

    const auto xml = tree.createXml();
    if (xml != nullptr && vuro::xml::toBinary (*xml, destData, maxStateBytes))
    {
        lastFittingState = destData;
        return;
    }

    // The next start would refuse this state and begin with INIT: the last one that fitted is
    // kept in its place.
    destData = lastFittingState;
    tell ("STATE  |  THE SOUND IS TOO LARGE TO SAVE  |  "
          + juce::String (lastFittingState.isEmpty() ? "NOTHING IS SAVED" : "THE LAST ONE SAVED IS KEPT"));
}

//==============================================================================
namespace
{
/** The state block's XML, when it is one the processor takes: only the program's own state, or
    a state of the layer product (which can carry MIDI settings, a MIDI map and shores); null
    for any other, which changes nothing at all. */
std::unique_ptr<juce::XmlElement> readState (const void* data, size_t sizeInBytes)
{
    auto xml = vuro::xml::parseBinary (data, sizeInBytes, VuroTorvellaProcessor::maxStateBytes);
    // The tag compared with its letter case, as the tree's type is (XmlElement::hasTagName
    // ignores it).
    if (xml == nullptr || ! (xml->getTagName() == kRoot.toString() || xml->getTagName() == kLayerRoot.toString()))
        return nullptr;
    return xml;
}

/** The status line for a block `readState` refused, as "Load a saved state..." hands over a
    file the user chose: a preset file (its own XML text, where a state is wrapped), an empty
    file, or anything else. */
juce::String whyNotAState (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes == 0)
        return "STATE  |  THAT FILE IS EMPTY  |  NOTHING CHANGED";

    if (const auto text = vuro::xml::parseBytes (data, sizeInBytes, VuroTorvellaProcessor::maxStateBytes))
        if (text->getTagName() == kRoot.toString() || text->getTagName() == kLayerRoot.toString())
            return "STATE  |  THAT FILE IS A PRESET  |  OPEN IT FROM THE PRESET MENU";

    return "STATE  |  THAT FILE IS NOT A SAVED STATE VURO TORVELLA CAN READ  |  NOTHING CHANGED";
}
} // namespace

bool VuroTorvellaProcessor::takesState (const void* data, size_t sizeInBytes)
{
    return readState (data, sizeInBytes) != nullptr;
}

void VuroTorvellaProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto size = (size_t) juce::jmax (0, sizeInBytes);
    const auto xml = readState (data, size);
    if (xml == nullptr)
    {
        // Nothing changes, and the user who chose the file learns why. (The window's settings
        // never hand over a block this refuses: they set such a sound aside and tell their own
        // line.)
        tell (whyNotAState (data, size));
        return;
    }

    auto tree = juce::ValueTree::fromXml (*xml);
    const bool ownState = tree.hasType (kRoot);

    const auto midiMapTree = takeOut (tree, kMidiMap);
    const auto settings = takeOut (tree, kMidiSettings);
    const auto balunda = takeOut (tree, kBalunda);

    // A state of the program itself always sets the MIDI settings (their defaults when it has
    // none); one of the layer product only when it carries them.
    if (ownState || settings.isValid())
    {
        midiChannel.store (vuro::tree::clampedWhole (settings, kChannel, 0, 0, 16));
        midiProgramChange.store (vuro::tree::flag (settings, kProgramChange, true));
        midiThru.store (vuro::tree::flag (settings, kThru, false));
        midiOutChannel.store (vuro::tree::clampedWhole (settings, kOutChannel, 1, 1, 16));
    }

    if (ownState)
    {
        // Only the bytes the state uses: a block can be far longer than its text.
        lastFittingState.replaceAll (data, vuro::xml::binaryExtent (data, (size_t) sizeInBytes));

        // The tree is this load's own, made from the text just read: it is changed in place.
        auto copy = tree;
        const auto rackTree = takeOut (copy, kRack);
        const auto variationsTree = takeOut (copy, kVariations);

        held.presetName = copy.getProperty (kPresetName, "INIT").toString();
        held.factory = vuro::tree::clampedWhole (copy, kFactory, 0, 0, juce::jmax (getNumPrograms(), 1) - 1);
        shownPage = vuro::tree::clampedWhole (copy, kShownPage, -1, -1, 3);
        focusLayer = vuro::tree::clampedWhole (copy, kFocusLayer, 0, 0, 3);

        // Every main row the state leaves out starts from its table default.
        std::set<juce::String> named;
        for (const auto& child : copy)
            if (child.hasProperty (kId))
                named.insert (child.getProperty (kId).toString());

        for (int i = 0; i < numParams; ++i)
        {
            const auto& spec = vuro::torvella::getParamSpec (i);
            if (named.count (spec.id) > 0)
                continue;

            juce::ValueTree param (kParam);
            param.setProperty (kId, spec.id, nullptr);
            param.setProperty (kValue, spec.def, nullptr);
            copy.appendChild (param, nullptr);
        }

        // No value that is no number, or infinite, may reach a parameter, and so the audio.
        sanitiseValues (copy, apvts);
        putParametersFirst (copy, apvts);

        apvts.replaceState (copy);

        // A value the parameter keeps slightly differently from its text is written back now,
        // so that the history cleared below does not start with it.
        flushParameterChanges();

        replaceRack (rackTree.isValid() ? vuro::tolvane::rackFromTree (rackTree) : vuro::tolvane::makeDefaultRack());

        Values loaded;
        for (int i = 0; i < numParams; ++i)
            loaded[(size_t) i] = plainValue (i);

        std::array<std::optional<Variation>, numVariations> slots;
        for (const auto& child : variationsTree)
        {
            const auto index = vuro::tree::whole (child, kIndex, -1);
            if (! child.hasType (kVariation) || index < 0 || index >= numVariations)
                continue;

            Variation variation { loaded, vuro::tolvane::rackFromTree (child.getChildWithName (kRack)) };
            vuro::torvella::readValuesString (child.getProperty (kValues).toString(), variation.values, isVariationRow);
            slots[(size_t) index] = std::move (variation);
        }

        currentVariation = vuro::tree::clampedWhole (variationsTree, kCurrent, 0, 0, numVariations - 1);
        variations = std::move (slots);

        undoManager.clearUndoHistory();

        forgetPreRoll();
    }

    if (midiMapTree.isValid())
        midiMap->fromTree (midiMapTree, true);

    // A state of the program itself always sets the shores (none when it has no "BALUNDA");
    // one of the layer product only when it carries them.
    if (ownState || balunda.isValid())
    {
        std::array<std::optional<Shore>, numShores> slots;
        for (const auto& child : balunda)
        {
            const auto index = vuro::tree::whole (child, kIndex, 0);
            if (! child.hasType (kShore) || index < 1 || index >= numShores)
                continue;

            Shore shore { child.getProperty (kName).toString(), vuro::torvella::makeDefaultParamSet() };
            vuro::torvella::readValuesString (child.getProperty (kValues).toString(), shore.values, anyRow);
            slots[(size_t) index] = std::move (shore);
        }

        putShores (slots);
    }
}
