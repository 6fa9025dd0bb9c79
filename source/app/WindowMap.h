#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

/** For scripts that drive the application as a person would (the end-to-end session and the
    soak): while $VT_WINDOW_MAP names a file, the window writes there, a few times a second and
    only when it changed, one line per control on screen:

        x y w h <TAB> class <TAB> text <TAB> tooltip up to ":" <TAB> MIDI target <TAB> name <TAB> "on"

    in screen pixels. A script finds a control by what a person reads on it, so it follows the
    layout wherever it moves. The file is replaced whole (written beside it, then renamed), and
    touched when nothing changed, so its age tells whether the window's thread still runs.

    The window is described again only when it may have changed: something in it asked for a
    repaint (a control whose text or state changes repaints itself; one added, removed, moved,
    shown or hidden repaints where it was and is), the window moved, or another window (a menu)
    is open. Repaints of an animation frame (vuro::anima::AnimationRepaint) do not count. What
    changes without a repaint (a tooltip alone) shows at the latest with the description made
    every `wholeEvery` updates regardless. Without the variable nothing is made. */
class WindowMap final : private juce::Timer, private juce::ComponentListener
{
public:
    WindowMap (juce::Component& window, juce::File file);
    ~WindowMap() override;

    /** A map when $VT_WINDOW_MAP is set, else nothing. */
    static std::unique_ptr<WindowMap> fromEnvironment (juce::Component& window);

    /** The lines for every showing component under `top`, the top first, in UTF-8. */
    static std::string describe (juce::Component& top);

    /** What the timer does every 300 ms: the file written anew when the window may have
        changed and its description did, else touched. */
    void update();

    /** How many times the window has been described so far. */
    int descriptions() const noexcept { return described; }

    static constexpr int wholeEvery = 10;

private:
    struct RepaintWatch;

    void timerCallback() override;
    void componentMovedOrResized (juce::Component&, bool, bool) override;
    void componentVisibilityChanged (juce::Component&) override;

    juce::Component& window;
    juce::File file;
    std::string written;
    bool mayHaveChanged = true;
    int updatesSinceDescribed = 0;
    int described = 0;
};
