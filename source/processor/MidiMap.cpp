#include "processor/MidiMap.h"

#include "platform/RefusedFile.h"
#include "platform/RegularFile.h"
#include "platform/SafeXml.h"
#include "platform/TreeProperties.h"
#include "platform/XmlWriter.h"

#include <limits>

namespace vuro
{
namespace
{
const juce::Identifier kMapType ("MIDI_MAP");
const juce::Identifier kLinkType ("LINK");
const juce::Identifier kChannel ("channel");
const juce::Identifier kCc ("cc");
const juce::Identifier kAction ("action");
const juce::Identifier kParam ("param");

constexpr int kRisingEdge = 64;
} // namespace

//==============================================================================
MidiMap::MidiMap (std::vector<juce::RangedAudioParameter*> t, juce::String f)
    : targets (std::move (t)),
      folder (std::move (f))
{
    jassert (targets.size() <= (size_t) RowMarks::capacity);   // every target can be marked
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i] != nullptr)
            idToTarget.emplace (targets[i]->paramID, (int) i);   // keeps the first of an id
}

int MidiMap::slotOf (int channel, int cc) noexcept
{
    return (juce::jlimit (1, numChannels, channel) - 1) * numControllers + juce::jlimit (0, numControllers - 1, cc);
}

//==============================================================================
std::vector<MidiMap::Link> MidiMap::getLinks() const
{
    std::vector<Link> result;
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const int value = links[(size_t) slot].load();
        if (value > 0)
            result.push_back ({ slot / numControllers + 1, slot % numControllers, value - 1 });
    }
    return result;
}

std::optional<MidiMap::Link> MidiMap::findLink (int target) const
{
    for (const auto& link : getLinks())
        if (link.target == target)
            return link;
    return std::nullopt;
}

juce::ValueTree MidiMap::toTree() const
{
    juce::ValueTree tree (kMapType);

    for (const auto& link : getLinks())
    {
        juce::ValueTree child (kLinkType);
        child.setProperty (kChannel, link.channel, nullptr);
        child.setProperty (kCc, link.cc, nullptr);

        if (link.target >= midi::kFirstAction)
            child.setProperty (kAction, link.target - midi::kFirstAction, nullptr);
        else if (link.target < (int) targets.size() && targets[(size_t) link.target] != nullptr)
            child.setProperty (kParam, targets[(size_t) link.target]->paramID, nullptr);

        tree.appendChild (child, nullptr);
    }

    return tree;
}

int MidiMap::targetOfParamId (const juce::String& id) const
{
    const auto found = idToTarget.find (id);
    return found != idToTarget.end() ? found->second : -1;
}

bool MidiMap::fromTree (const juce::ValueTree& tree, bool save)
{
    if (! tree.isValid() || ! tree.hasType (kMapType))
        return true;

    // The new links are gathered first and then stored slot by slot, so the audio thread never
    // sees a link that stays in the new map go missing while the tree is read.
    std::array<int, numSlots> fresh {};

    for (const auto& child : tree)
    {
        // Whole numbers from their leading digits, saturated far beyond every value they are
        // checked against, so no length of digits can wrap around into range.
        const int channel = vuro::tree::clampedWhole (child, kChannel, 1, 1, numChannels);
        const int cc = vuro::tree::clampedWhole (child, kCc, 0, 0, numControllers - 1);

        int target = -1;
        if (child.hasProperty (kAction))
        {
            // Only numbers the map itself can write back: an action is at least 0, and the slot
            // keeps its id plus one in an int.
            constexpr auto largest = (juce::int64) std::numeric_limits<int>::max() - 1 - midi::kFirstAction;
            const auto action = vuro::tree::whole (child, kAction, -1);
            if (action >= 0 && action <= largest)
                target = midi::kFirstAction + (int) action;
        }
        else
        {
            target = targetOfParamId (child[kParam].toString());
        }

        if (target >= 0)
            fresh[(size_t) slotOf (channel, cc)] = target + 1;
    }

    for (size_t slot = 0; slot < fresh.size(); ++slot)
        links[slot].store (fresh[slot]);

    return save ? saveDefault() : true;
}

juce::File MidiMap::defaultFile() const
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Vellmor")
        .getChildFile (folder)
        .getChildFile ("MIDI Map.xml");
}

bool MidiMap::saveDefault() const
{
    if (keepRefusedFile)
        return false;

    // JUCE's default text format: the XML declaration, lines wrapped at 60 columns, CR LF.
    const auto xml = toTree().createXml();
    return xml != nullptr && xml::writeFile (defaultFile(), *xml, maxFileBytes);
}

MidiMap::Loaded MidiMap::loadDefault()
{
    const auto file = defaultFile();
    keepRefusedFile = false;

    if (const auto xml = xml::readFile (file, maxFileBytes); xml != nullptr && xml->getTagName() == kMapType.toString())
    {
        fromTree (juce::ValueTree::fromXml (*xml), false);
        return {};
    }

    // Nothing there, or an empty file, holds nothing to keep.
    if (! file.exists() || (files::isRegularFile (file) && file.getSize() == 0))
        return {};

    Loaded loaded { true, xml::setAside (file) };
    keepRefusedFile = loaded.setAside == juce::File();
    return loaded;
}

//==============================================================================
void MidiMap::armLearning (int target) noexcept
{
    learnTarget.store (target >= 0 ? target : -1);
}

void MidiMap::cancelLearning() noexcept
{
    learnTarget.store (-1);
}

bool MidiMap::isLearning() const noexcept
{
    return learnTarget.load() >= 0;
}

int MidiMap::announceMoves()
{
    return unannounced.take ([this] (int target) {
        if (target < (int) targets.size())
            if (auto* parameter = targets[(size_t) target])
                parameter->sendValueChangedMessageToListeners (parameter->getValue());
    });
}

bool MidiMap::forget (int target)
{
    if (target >= 0 && target < std::numeric_limits<int>::max())
    {
        // Compared and freed in one step: a slot the audio thread relinks meanwhile keeps its
        // new link.
        for (auto& slot : links)
        {
            int expected = target + 1;
            slot.compare_exchange_strong (expected, 0);
        }
    }
    return saveDefault();
}

bool MidiMap::forgetAll()
{
    for (auto& slot : links)
        slot.store (0);
    return saveDefault();
}

std::optional<MidiMap::Link> MidiMap::takeLearned() noexcept
{
    const int marked = lastLearned.exchange (0);
    if (marked < 1 || marked > numSlots)
        return std::nullopt;

    const int slot = marked - 1;
    return Link { slot / numControllers + 1, slot % numControllers, links[(size_t) slot].load() - 1 };
}

int MidiMap::takeAction() noexcept
{
    return pendingAction.exchange (-1);
}

int MidiMap::takeProgram() noexcept
{
    return pendingProgram.exchange (-1);
}

//==============================================================================
void MidiMap::handleMidi (const juce::MidiBuffer& midi) noexcept
{
    for (const auto event : midi)
        handleMessage (event.data, event.numBytes);
}

int MidiMap::handleMessage (const juce::uint8* data, int numBytes) noexcept
{
    if (data == nullptr || numBytes < 1)
        return -1;

    const int status = data[0];
    const int channelIndex = status & 0x0F;

    switch (status & 0xF0)
    {
        case 0xB0:
            // Data bytes are 7 bits: a malformed byte must not reach past the channel's slots.
            if (numBytes >= 3)
                return controlChange (channelIndex * numControllers + (data[1] & 0x7F), data[2] & 0x7F);
            break;

        case 0xC0:
            if (numBytes >= 2)
                pendingProgram.store (data[1] & 0x7F);
            break;

        default:
            break;
    }
    return -1;
}

int MidiMap::controlChange (int slot, int value) noexcept
{
    const int previous = lastValue[(size_t) slot];
    lastValue[(size_t) slot] = (std::uint8_t) value;

    // The learn target is taken once, by exchange: a cancel arriving after that cannot turn the
    // learn into erasing this slot's link and announcing a learn of nothing.
    if (learnTarget.load() >= 0)
    {
        const int target = learnTarget.exchange (-1);
        if (target >= 0)
        {
            learn (slot, target);
            return -1;
        }
    }

    const int link = links[(size_t) slot].load();
    if (link == 0)
        return -1;

    const bool rising = value >= kRisingEdge && previous < kRisingEdge;

    if (link > midi::kFirstAction)
    {
        const int action = link - 1 - midi::kFirstAction;
        if (rising && midi::isKnownAction (action))
            pendingAction.store (action);
        return -1;
    }

    const int target = link - 1;
    if (target >= (int) targets.size())
        return -1;

    auto* parameter = targets[(size_t) target];
    if (parameter == nullptr)
        return -1;

    // The parameter's own value only: its listeners lock, so they hear of it from the timer.
    if (parameter->isBoolean() || parameter->getNumSteps() == 2)
    {
        if (! rising)
            return -1;
        parameter->setValue (parameter->getValue() >= 0.5f ? 0.0f : 1.0f);
    }
    else
    {
        parameter->setValue ((float) value / 127.0f);
    }

    unannounced.mark (target);
    return target;
}

void MidiMap::learn (int slot, int target) noexcept
{
    if (target == std::numeric_limits<int>::max())
        return;   // cannot be kept plus one

    const int value = target + 1;

    // One target, one slot: its other links go, each only if it still holds this target.
    for (int s = 0; s < numSlots; ++s)
    {
        if (s != slot && links[(size_t) s].load() == value)
        {
            int expected = value;
            links[(size_t) s].compare_exchange_strong (expected, 0);
        }
    }

    // The link stands before the timer can see that it was learned.
    links[(size_t) slot].store (value);
    lastLearned.store (slot + 1);
}
} // namespace vuro
