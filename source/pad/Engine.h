#pragma once

#include "pad/Drive.h"
#include "pad/Template.h"
#include "pad/TemplateFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

namespace vuro::pad
{
/** The XYZW pad: four axis parameters move up to four chosen controls, each axis its own
    target (AXES) or the X / Y position blending four corner pulls (CORNERS).

    The pad's settings live in the "PAD" child of the parameter state, so they are saved,
    restored, undone and redone with everything else, and are read from there on every use.
    Every 16 ms, on the message thread, the engine looks at which axes moved and writes their
    targets, wrapping each touch in change gestures; it springs a touch closed 400 ms after the
    last movement and runs the tempo-locked drive that moves X and Y by itself.

    The timer runs only while there is something to do: a touch open, the drive running, a move
    or a new state not yet taken. Once idle it stops; a move, a pad setting or a new state on
    the message thread starts it again at once.

    The axis listener can be called on the audio thread (a MIDI controller linked to an axis),
    so it only raises atomic flags; everything else runs on the message thread. A move raised on
    another thread starts the timer at the owner's next `poll`.

    A pad index is a position in the candidate list `setup.params`, not a main row. */
class Engine : public juce::Timer,
               public juce::AudioProcessorValueTreeState::Listener,
               public juce::ValueTree::Listener
{
public:
    /** What the owner hands the engine once; the engine keeps it for its whole life. */
    struct Setup
    {
        std::vector<juce::RangedAudioParameter*> params;   // candidate targets, in row order
        std::function<juce::String (int)> groupOf;          // menu section of candidate i
        std::vector<Template> templates;                    // factory templates, menu order
        juce::File userTemplatesFile;                       // the user's templates
        bool offerRandom = true;
        juce::String idPrefix = "pad";                      // axes are prefix + X, Y, Z, W
        juce::UndoManager* undo = nullptr;                  // where settings are recorded; the state's own when none
    };

    struct TouchedTarget
    {
        int index = -1;       // pad index
        float start = 0.0f;   // normalised value when the touch began
    };

    /** What became of a change to the user's template file. */
    enum class FileResult
    {
        written,     // the file now holds the new list
        skipped,     // nothing to do (an empty name)
        unreadable,  // the file was refused and could not be set aside: left exactly as it was
        tooLarge,    // the new list would make a file the reader refuses: the old file stands
        writeFailed  // the folder or the file could not be written: the old file stands
    };

    /** A change to the template file: its result, and where a refused file found on reading
        was set aside (a default File when none was). */
    struct FileChange
    {
        FileResult result = FileResult::skipped;
        juce::File setAside;

        bool operator== (FileResult r) const noexcept { return result == r; }
    };

    Engine (juce::AudioProcessorValueTreeState& state, Setup setup);
    ~Engine() override;

    /** One step: takes the moves and a new state, writes the targets, closes a touch left
        alone, steps the drive; then stops the timer when nothing is left to do. */
    void timerCallback() override;

    /** Starts the timer when a move or a new state arrived on another thread while it slept.
        Only the message thread may start a timer, so the owner calls this from a slower timer
        of its own. Message thread; cheap when there is nothing. */
    void poll();

    /** True while a tick has something to do, or a move or a new state waits for one. */
    bool busy() const;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    //==============================================================================
    // Settings: read from the "PAD" child on every call (created, without undo, when missing).
    bool isOn() const;
    bool isHold() const;
    bool isDriveOn() const;
    bool isCorners() const;
    int driveRate() const;        // as stored; clamped where it is used
    int driveShape() const;       // as stored; an unknown shape drives CIRCLE
    float driveSize() const;      // 0.1..1.0; a missing or non-finite value gives 0.7
    juce::String templateName() const;
    int axisTarget (int i) const;     // pad index moved by axis i (X, Y, Z, W), or -1
    int cornerTarget (int i) const;   // pad index pulled by corner i (W, X, Y, Z), or -1
    bool cornerDown (int i) const;
    int target (int i) const;         // the corner target in CORNERS mode, else the axis target

    /** Writes one pad setting through the undo manager (joining the transaction that is open)
        and bumps `changeCount`. */
    void set (const juce::String& key, const juce::var& value);

    /** The undo manager the pad's settings are recorded in: the setup's, else the state's. */
    juce::UndoManager* history() const;

    /** Gives a pad that names no axis and no corner target the first factory template, without
        an undo step. */
    void ensureSetup();

    /** Makes the pad's mode and both target sets those of `t` and names it; ends an open touch
        first. Recorded in the open undo transaction when undoable, else not at all. */
    void applyTemplate (const Template& t, bool undoable);

    /** Text of candidate `index` at a normalised value, with its unit when the text does not
        already end with it; empty for an index outside the candidate list. */
    juce::String valueText (int index, float value) const;

    //==============================================================================
    // Touch and drive (message thread).
    void beginTouch();
    void endTouch();
    void setDrive (bool on);

    /** The hand takes the dot (the panel's press with the pad on): `handOn`, a touch, and a
        change gesture on each axis. The drive pauses and the touch stays open until release. */
    void pressDot();

    /** The hand leaves the dot. With DRIVE on the drive carries on around the dot where it was
        left (phase restarted) and the touch closes. Otherwise, with HOLD on the targets stay
        where they are; with HOLD off every touched target and the dot's X and Y go back to
        where they were at the press, without the timer acting on that return. Nothing happens
        when the hand was not on the dot. */
    void releaseDot();

    //==============================================================================
    // The user's template file.

    const juce::File& userTemplatesFile() const noexcept { return setup.userTemplatesFile; }

    /** Reads the file (readTemplateFile): a refused file is set aside on the way. */
    TemplateFileContent readUserTemplates() const;

    /** The templates in the file, in file order; empty when it is missing or was refused. */
    std::vector<Template> userTemplates() const;

    /** Replaces the file's list. Refuses (and leaves the file alone) when a refused file could
        not be set aside, since it holds the only copy of the user's templates, and when the
        new file would be one the reader refuses. */
    FileChange writeUserTemplates (const std::vector<Template>& list);

    /** Removes every user template named exactly `name`, reading the file again first so that
        changes made by another instance are kept. */
    FileChange deleteUserTemplate (const juce::String& name);

    /** Saves the pad as a user template under `typedName` trimmed and in capitals, replacing
        any of that name (the new one goes last); when written, the pad names it. An empty name
        saves nothing. */
    FileChange saveUserTemplate (const juce::String& typedName);

    /** The pad's current mode and both target sets as a template named `name`. */
    Template currentTemplate (const juce::String& name) const;

    /** The name a typed template name is saved under: trimmed, in capitals. */
    static juce::String templateNameFrom (const juce::String& typed);

    //==============================================================================
    juce::AudioProcessorValueTreeState& apvts;
    const Setup setup;
    std::array<juce::RangedAudioParameter*, 4> axes {};
    std::array<std::atomic<bool>, 4> moved {};
    std::array<float, 4> lastValues {};
    bool touching = false;
    bool handOn = false;
    std::atomic<bool> ignoreAxes { false };   // read by the axis listener, so atomic
    std::atomic<bool> resetRequested { false };
    float touchX = 0.5f, touchY = 0.5f;
    std::vector<TouchedTarget> touched;
    juce::uint32 lastMoveMs = 0;
    int changeCount = 0;

    // Written by the audio thread every block, read by the timer: relaxed atomics.
    static_assert (std::atomic<double>::is_always_lock_free, "the audio thread writes the tempo without a lock");
    std::atomic<double> tempo { 120.0 };
    std::atomic<double> ppq { 0.0 };
    std::atomic<bool> playing { false };

    float originX = 0.5f, originY = 0.5f;
    double phase = 0.0;
    double lastTickMs = 0.0;
    int driftSegment = -1;
    PadPoint driftFrom { 0.0f, 0.0f }, driftTo { 0.0f, 0.0f };
    juce::Random random;

    /** Milliseconds from an arbitrary start, read by the timer (the system's high-resolution
        millisecond counter unless replaced, so the timer can be driven with a made-up clock). */
    std::function<double()> clock;

    /** False: nothing starts the timer again once stopped; whoever owns the engine calls the
        timer callback itself (a test driving it with a made-up clock through a message loop). */
    bool ticksItself = true;

    static constexpr int kTimerMs = 16;
    static constexpr juce::uint32 kSpringMs = 400;

private:
    juce::ValueTree padTree() const;
    float axisValue (int axis) const;
    void writeAxis (int axis, float value);
    /** True while the history is being undone or redone (asked on the message thread only). */
    bool restoringHistory() const;
    void takeRestoredAxis (int axis);
    void writeCandidate (int index, float value);
    int findCandidate (const juce::String& id) const;
    void blendCorners();
    void driveStep (double dt);
    /** The drive starts a new turn around the dot where it stands. */
    void restartDriveAtDot();
    juce::uint32 millisecondCounter() const;
    /** Starts the timer now when on the message thread; elsewhere `poll` will. */
    void wake();
    bool pending() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Engine)
};
} // namespace vuro::pad
