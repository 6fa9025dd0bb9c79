/*
 * Builds right-click popup menus whose item ids encode the choice, and turns a chosen id back into
 * an action on the processor. A builder and its handler must agree on the id scheme and, in the
 * form for several targets, on the order of the same target list. Showing a menu returns at once:
 * the choice arrives later through showAt and showMenu, which drop it when the menu was dismissed
 * or its anchor is gone. Learning has one shared slot, midiMap->learnTarget, which learn fills and
 * cancel sets to -1.
 */
#include "ui/editor/MidiMenu.h"

#include "params/Destinations.h"
#include "params/MainRows.h"
#include "processor/MidiMap.h"
#include "processor/MidiTargets.h"
#include "processor/VuroTorvellaProcessor.h"

namespace vuro::torvella::ui
{
namespace
{
void tell (const StatusLine& status, const juce::String& text)
{
    // Calling an empty std::function throws, so a caller without a status line needs this test.
    if (status)
        status (text);
}

juce::String linkText (const vuro::MidiMap::Link& link, const char* between)
{
    // The closing bracket is added here but the opening one comes from the caller's text: CC 74 on
    // channel 1 with ", channel " gives "CC 74, channel 1)".
    return "CC " + juce::String (link.cc) + between + juce::String (link.channel) + ")";
}

void addLaneSection (juce::PopupMenu& menu, VuroTorvellaProcessor& processor, int target, const juce::String& name)
{
    // The menu also serves targets outside the parameter range; those get no lane items, and the
    // range test must come before the destination lookup.
    if (target < 0 || target >= vuro::midi::kNumParamTargets)
        return;
    const int dest = VuroTorvellaProcessor::destForParam (target);
    if (dest < 0)
        return;

    menu.addSectionHeader (name + "  |  DID ADURO");
    for (int lane = 0; lane < row::numLanes; ++lane)
    {
        // The clamp protects only the name lookup. The tick compares the unclamped value, so an
        // out-of-range destination shows the name at the nearest end of kDests without ticking an
        // item for it.
        const int now = (int) processor.raw[(size_t) row::laneDest (lane)]->load();
        const auto& shown = kDests[(size_t) juce::jlimit (0, kNumDests - 1, now)];
        menu.addItem (midimenu::firstLane + lane,
                      "SEND TO LANE " + juce::String (lane + 1) + "   (now: " + shown.name + ")", true, now == dest);
    }
    menu.addSeparator();
}

void addCancel (juce::PopupMenu& menu, const VuroTorvellaProcessor& processor)
{
    if (processor.midiMap->isLearning())
        menu.addItem (midimenu::cancel, "CANCEL MIDI LEARN");
}

void learn (VuroTorvellaProcessor& processor, int target, const StatusLine& status)
{
    // Replaces whatever target was waiting, so choosing learn twice leaves just the second one
    // armed.
    processor.midiMap->learnTarget.exchange (target);
    tell (status, "MIDI LEARN  |  " + processor.describeMidiTarget (target) + "  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER");
}

void forget (VuroTorvellaProcessor& processor, int target, const StatusLine& status)
{
    // The links are gone from memory either way; a file that keeps them would bring them back
    // at the next start, so that is said rather than "forgotten" alone.
    const bool saved = processor.midiMap->forget (target);
    // The same line serves both results; when the save failed, FOR NOW and the map's own message
    // are appended to it.
    const auto line = "MIDI  |  " + processor.describeMidiTarget (target) + "  |  FORGOTTEN";
    tell (status, saved ? line : line + " FOR NOW  |  " + vuro::MidiMap::fileNotWritten);
}

void cancel (VuroTorvellaProcessor& processor, const StatusLine& status)
{
    processor.midiMap->learnTarget.exchange (-1);
    tell (status, "MIDI LEARN  |  CANCELLED");
}
} // namespace

//==============================================================================
juce::PopupMenu buildMidiMenu (VuroTorvellaProcessor& processor, int target)
{
    const auto name = processor.describeMidiTarget (target);
    juce::PopupMenu menu;

    addLaneSection (menu, processor, target, name);

    menu.addSectionHeader (name + "  |  MIDI");
    menu.addItem (midimenu::learn, "MIDI LEARN  -  then move a knob or fader on your controller");
    // The forget item exists only while the target has a link, and its text shows which controller
    // would be dropped.
    if (const auto link = processor.midiMap->findLink (target))
        menu.addItem (midimenu::forget, "FORGET MIDI  (" + linkText (*link, ", channel "));
    addCancel (menu, processor);
    return menu;
}

void midiMenuChosen (VuroTorvellaProcessor& processor, int target, int id, const StatusLine& status)
{
    // The lane range is half-open and the lane passed on counts from 0: id 12 sends to lane 2,
    // which the menu calls LANE 3. An id that matches no branch does nothing.
    if (id >= midimenu::firstLane && id < midimenu::firstLane + row::numLanes)
        processor.sendToLane (id - midimenu::firstLane, target);
    else if (id == midimenu::learn)
        learn (processor, target, status);
    else if (id == midimenu::forget)
        forget (processor, target, status);
    else if (id == midimenu::cancel)
        cancel (processor, status);
}

void showMidiMenu (VuroTorvellaProcessor& processor, int target, juce::Component* anchor, StatusLine status)
{
    // The processor is captured by reference and must outlive the open menu; the status callback
    // is copied because the parameter is gone by the time a choice arrives.
    showAt (buildMidiMenu (processor, target), anchor,
            [&processor, target, status] (int id) { midiMenuChosen (processor, target, id, status); });
}

//==============================================================================
juce::PopupMenu buildMidiMenuFor (VuroTorvellaProcessor& processor, const std::vector<int>& targets, const juce::String& name)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (name + "  |  MIDI");

    for (size_t i = 0; i < targets.size(); ++i)
    {
        // Each target owns two consecutive ids, learn then forget. The second target gets 102 and
        // 103, and 103 stays reserved even when it has no link to forget.
        const int id = midimenu::firstMulti + 2 * (int) i;
        const auto described = processor.describeMidiTarget (targets[i]);
        menu.addItem (id, "MIDI LEARN " + described + "  -  then move a knob or fader on your controller");
        if (const auto link = processor.midiMap->findLink (targets[i]))
            menu.addItem (id + 1, "FORGET MIDI " + described + "  (" + linkText (*link, ", channel "));
    }

    addCancel (menu, processor);
    return menu;
}

void midiMenuForChosen (VuroTorvellaProcessor& processor, const std::vector<int>& targets, int id, const StatusLine& status)
{
    // The cancel id lies below firstMulti, so it has to be handled before the range test that
    // follows.
    if (id == midimenu::cancel)
    {
        cancel (processor, status);
        return;
    }
    if (id < midimenu::firstMulti)
        return;

    // Integer division undoes the pairing: id 105 gives 5 / 2 = 2, the third target, and the odd
    // remainder means forget.
    const auto i = (size_t) ((id - midimenu::firstMulti) / 2);
    if (i >= targets.size())
        return;

    if ((id - midimenu::firstMulti) % 2 == 0)
        learn (processor, targets[i], status);
    else
        forget (processor, targets[i], status);
}

void showMidiMenuFor (VuroTorvellaProcessor& processor, std::vector<int> targets, const juce::String& name,
                      juce::Component* anchor, StatusLine status)
{
    // The menu is built in its own statement because the lambda below moves the targets away;
    // within a single call the move could come first.
    auto menu = buildMidiMenuFor (processor, targets, name);
    showAt (menu, anchor, [&processor, targets = std::move (targets), status] (int id) {
        midiMenuForChosen (processor, targets, id, status);
    });
}

//==============================================================================
void showMenu (juce::PopupMenu menu, juce::PopupMenu::Options options, juce::Component* guard,
               std::function<void (int)> chosen)
{
    // A SafePointer is null both when no guard was given and when the guard has been deleted, so
    // guarded records which case applies. Without it, a menu shown without a guard would ignore
    // every choice.
    menu.showMenuAsync (options, [safe = juce::Component::SafePointer<juce::Component> (guard), guarded = guard != nullptr,
                                  chosen = std::move (chosen)] (int id) {
        if (id == 0 || (guarded && safe == nullptr))
            return;
        chosen (id);
    });
}

void showAt (juce::PopupMenu menu, juce::Component* anchor, std::function<void (int)> chosen)
{
    auto options = juce::PopupMenu::Options();
    if (anchor != nullptr)
        options = options.withTargetComponent (anchor);
    showMenu (std::move (menu), options, anchor, std::move (chosen));
}
} // namespace vuro::torvella::ui
