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
    Without the variable nothing is made. */
class WindowMap final : private juce::Timer
{
public:
    WindowMap (juce::Component& window, juce::File file);
    ~WindowMap() override;

    /** A map when $VT_WINDOW_MAP is set, else nothing. */
    static std::unique_ptr<WindowMap> fromEnvironment (juce::Component& window);

    /** The lines for every showing component under `top`, the top first, in UTF-8. */
    static std::string describe (juce::Component& top);

private:
    void timerCallback() override;

    juce::Component& window;
    juce::File file;
    std::string written;
};
