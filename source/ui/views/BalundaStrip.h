#pragma once

#include "platform/FolderFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class VuroTorvellaProcessor;

namespace vuro::torvella::ui
{
/** BALUNDA's picture of the ferry, in two faces chosen by the PAD switch: the shores A to H
    with the ferry line below them, or the square pad with THE PUCK and the four corner rows.
    Dragging moves the ferry (or the puck) through its parameters; pressing shore B to H (or
    corner X, Y, Z) opens the shore menu of that slot. The strip never computes the blend: it
    draws what the audio thread last used. Message thread only. */
class BalundaStrip : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    explicit BalundaStrip (VuroTorvellaProcessor& processorToShow);
    ~BalundaStrip() override;

    /** One line for the status line; called only when set. */
    std::function<void (const juce::String&)> status;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** Builds the shore menu of slot `slot` (1..7) and shows it at the shore's cell; the choice
        arrives in `shoreChosen`. */
    void showShoreMenu (int slot);

    /** The shore menu of slot `slot`: THE KNOBS NOW (1), the factory presets by category
        (100 + index), the user's preset files (1000 + j, `files` filled with them) and EMPTY
        (2). */
    juce::PopupMenu buildShoreMenu (int slot, std::vector<vuro::files::FolderFile>& files) const;

    /** Carries out choice `id` of slot `slot`'s menu, `files` being those the menu offered: one
        undo step that changes the shores (none for an unreadable file), then the slot's line
        on the status line. Nothing for 0 (dismissed). */
    void shoreChosen (int slot, int id, const std::vector<vuro::files::FolderFile>& files);

    /** Whether the pad face shows (PAD on). */
    bool showsPad() const;

    /** Everything either face is painted from: BALUNDA's rows, where the audio last had the
        ferry and the puck, and the shores' names. Equal facts paint the same strip. */
    struct Facts
    {
        std::array<float, 8> rows {};
        float heardPos = 0.0f, heardX = 0.0f, heardY = 0.0f;
        std::array<std::optional<juce::String>, 8> shores {};
        bool operator== (const Facts&) const = default;
    };
    Facts facts() const;

    /** The editor's tick: repaints the strip when its facts differ from the last tick's. */
    void tick();

private:
    float rawValue (int row) const;
    void setPosition (int row, float value);
    void say (const juce::String& text);
    void paintFerry (juce::Graphics& g);
    void paintPad (juce::Graphics& g);

    VuroTorvellaProcessor& processor;
    std::optional<Facts> ticked;   // the facts at the last tick
    bool ferryDrag = false;
    bool puckDrag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BalundaStrip)
};
} // namespace vuro::torvella::ui
