#pragma once

#include "processor/MidiTargets.h"
#include "processor/RowMarks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vuro
{
/** The MIDI learn table: links from a controller on a MIDI channel to one learnable target (a
    main parameter, a pad axis or a MIDI action), the hand-over of learning, actions and program
    changes between the audio thread and the message thread, and the file "MIDI Map.xml".

    Threads: `handleMidi` / `handleMessage` run on the audio thread; everything else on the
    message thread. The two meet only through the atomics below, never a lock: a slot, the learn
    target and the three hand-over values are each read and changed atomically, and each side
    takes a value it acts on exactly once, so a cancel, a forget or a state load landing between
    two events can never leave a half-made link. `lastValue` belongs to the audio thread.

    A controller moves its parameter's own value on the audio thread, where the block that
    carries it plays it; the parameter's listeners (the parameter state and its tree, the
    editor's controls, the pad, the host) lock and post messages, so they are told on the
    message thread, by `announceMoves`, from marks the audio thread leaves in `unannounced`. */
class MidiMap
{
public:
    /** One learned link as handed to callers. */
    struct Link
    {
        int channel = 1;   // 1 .. 16
        int cc = 0;        // 0 .. 127
        int target = 0;    // a MIDI target id

        bool operator== (const Link&) const = default;
    };

    static constexpr int numChannels = 16;
    static constexpr int numControllers = 128;
    static constexpr int numSlots = numChannels * numControllers;

    /** Said wherever the file could not be written: the links in memory work, but the next
        start reads the old file. */
    static constexpr const char* fileNotWritten = "THE MIDI MAP FILE CANNOT BE WRITTEN";

    /** The map's file is never larger than this: 2048 links take well under a quarter of it. */
    static constexpr size_t maxFileBytes = 1024 * 1024;

    /** `targets` are the learnable parameters by target id (for the processor: its 615 main
        parameters, then the pad's X, Y, Z and W axes), not owned; `folder` names the product
        folder of the file. Every slot starts free and nothing is read: see `loadDefault`. */
    MidiMap (std::vector<juce::RangedAudioParameter*> targets, juce::String folder);

    /** Slot of a channel (1 .. 16) and a controller (0 .. 127), both clamped. */
    static int slotOf (int channel, int cc) noexcept;

    //==============================================================================
    // Message thread.

    /** Every used slot in slot order (channel, then controller, ascending). */
    std::vector<Link> getLinks() const;

    /** The first link of `target` in slot order, if it has one. */
    std::optional<Link> findLink (int target) const;

    /** The "MIDI_MAP" tree of the current links: one "LINK" per used slot, in slot order, with
        "channel", "cc", then "action" (an action target) or "param" (a parameter's id). */
    juce::ValueTree toTree() const;

    /** Replaces every link by those of a "MIDI_MAP" tree; any other tree is ignored whole and
        writes nothing. Values are clamped, links naming no parameter or action dropped, a later
        link on a slot replaces an earlier one. With `save` the file is written afterwards.
        False only when that write failed (the links in memory are replaced all the same). */
    bool fromTree (const juce::ValueTree& tree, bool save);

    /** Music / Vellmor / `folder` / "MIDI Map.xml" in the user's music folder. */
    juce::File defaultFile() const;

    /** Writes the links to `defaultFile()` (folders made as needed) through a temporary file that
        replaces the old one only when complete. False when nothing could be written: the old
        file, if any, stands and the caller reports it; also while a refused file could not be
        set aside (see `loadDefault`). */
    bool saveDefault() const;

    /** What `loadDefault` found. */
    struct Loaded
    {
        bool refused = false;   // a file is there that is not a map the program can read
        juce::File setAside;    // where that file went; a default File when it could not move
    };

    /** Reads `defaultFile()` and takes its links without writing it. A missing or empty file
        leaves the map as it is. A file that is there but refused (not a regular file, over
        `maxFileBytes`, not XML the safe reader takes, or a root other than "MIDI_MAP") leaves
        the map as it is and is set aside whole ("MIDI Map.xml.refused", never over an earlier
        one), so that the next save cannot overwrite the user's links; when it cannot be moved,
        no save writes over it until it is read again. */
    Loaded loadDefault();

    /** Arms learning: the next control change on any slot links it to `target`. A negative
        target cancels. */
    void armLearning (int target) noexcept;
    void cancelLearning() noexcept;
    bool isLearning() const noexcept;

    /** Tells the listeners of every parameter a controller moved since the last call (their
        parameter state, tree, controls and host) the value it stands at now; each once, however
        often it moved. Returns how many were told. */
    int announceMoves();

    /** Frees every slot linked to `target`, then writes the file; false when the write failed
        (the links are gone from memory either way). */
    bool forget (int target);

    /** Frees every slot, then writes the file; false when the write failed. */
    bool forgetAll();

    /** The link learned most recently and not yet taken, as it stands now: its target is -1 when
        the slot was forgotten since. Taking it clears it. */
    std::optional<Link> takeLearned() noexcept;

    /** The queued MIDI action (0 .. 6) or program change (0 .. 127), -1 when none; taking it
        clears it. */
    int takeAction() noexcept;
    int takeProgram() noexcept;

    //==============================================================================
    // Audio thread. Nothing is removed from the buffer, nothing allocated, no lock taken, no
    // listener called.

    /** Every event of a block, in order, through `handleMessage`. */
    void handleMidi (const juce::MidiBuffer& midi) noexcept;

    /** One raw MIDI message. A control change ends an armed learn by linking its slot, else
        drives the slot's link: a parameter follows value / 127, a two-state parameter flips and
        an action is queued on a rise through 64. A program change is queued. A message too short
        for its kind is ignored; data bytes are read as 7 bits. A parameter is moved through its
        own value alone (`setValue`) and marked in `unannounced`. Returns the target id of the
        parameter it moved, or -1. */
    int handleMessage (const juce::uint8* data, int numBytes) noexcept;

    //==============================================================================
    const std::vector<juce::RangedAudioParameter*> targets;
    const juce::String folder;

    std::array<std::atomic<int>, numSlots> links {};   // target id + 1 per slot; 0 = free
    std::array<std::uint8_t, numSlots> lastValue {};    // audio thread only
    std::atomic<int> learnTarget { -1 };                // -1 = not learning
    std::atomic<int> lastLearned { 0 };                 // slot + 1 of a learn not yet announced
    std::atomic<int> pendingAction { -1 };
    std::atomic<int> pendingProgram { -1 };
    RowMarks unannounced;                               // targets moved whose listeners are not told yet

private:
    void learn (int slot, int target) noexcept;
    int controlChange (int slot, int value) noexcept;
    int targetOfParamId (const juce::String& id) const;

    std::map<juce::String, int> idToTarget;   // first target of each parameter id
    bool keepRefusedFile = false;             // a refused file stayed in place: never written over

    JUCE_DECLARE_NON_COPYABLE (MidiMap)
};
} // namespace vuro
