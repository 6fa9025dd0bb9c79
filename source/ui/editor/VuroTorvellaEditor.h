#pragma once

#include "ui/look/LookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VuroTorvellaProcessor;

/** The window's content while the full editor is still to come: it shows the program's name,
    the sound held and the last status line the processor sent, in the program's look.

    Like the full editor it makes the look-and-feel before anything else and installs it as its
    own and the desktop's default (the embedded condensed face becomes the window's sans-serif
    face, the shell's title bar and menus follow the skin), and takes it off both before it
    dies.

    Like the full editor it installs the processor's three hooks (`onNotice`, `onRackChanged`,
    `onShowLane`) when made and empties them when deleted, so the processor never calls into
    an editor that is gone. Message thread only. */
class VuroTorvellaEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int defaultWidth = 720;
    static constexpr int defaultHeight = 360;

    explicit VuroTorvellaEditor (VuroTorvellaProcessor& owner);
    ~VuroTorvellaEditor() override;

    /** A new editor for `owner`, for its `makeEditor`: the caller owns it. */
    static juce::AudioProcessorEditor* make (VuroTorvellaProcessor& owner);

    /** Makes `text` the status line and notes when it was set. */
    void say (const juce::String& text);

    const juce::String& getStatus() const noexcept { return status; }
    juce::uint32 getStatusTimeMs() const noexcept { return statusAtMs; }
    int getShownLane() const noexcept { return shownLane; }
    int getRackChanges() const noexcept { return rackChanges; }

    void paint (juce::Graphics& g) override;

private:
    vuro::torvella::LookAndFeel lookAndFeel;   // first: everything after it may draw with it
    VuroTorvellaProcessor& processor;
    juce::String status;
    juce::uint32 statusAtMs = 0;
    int shownLane = 0;
    int rackChanges = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuroTorvellaEditor)
};
