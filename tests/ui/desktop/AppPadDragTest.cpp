#include "../EditorFixture.h"

#include "pad/Engine.h"
#include "params/MainRows.h"
#include "support/gui/DesktopWait.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The application itself, run under this test's display and driven by xdotool as a user's
// hand would: open the PAD panel, turn HOLD on, drag the dot, close the window. The state the
// application saves on closing must hold the dot where the hand left it.
//
// Where to click is taken from an editor made here from the same sources, at the size the
// application opens with, so the test follows the layout wherever it goes.

namespace
{
using namespace vt::test;

/** Runs a program to its end, killed after 30 s; its output, or nothing when it failed. */
std::optional<juce::String> run (const juce::StringArray& command)
{
    juce::StringArray bounded { "timeout", "30" };
    bounded.addArray (command);
    juce::ChildProcess child;
    if (! child.start (bounded))
        return std::nullopt;
    auto out = child.readAllProcessOutput();
    if (child.getExitCode() != 0)
        return std::nullopt;
    return out;
}

bool xdotool (const juce::StringArray& args)
{
    juce::StringArray command { "xdotool" };
    command.addArray (args);
    return run (command).has_value();
}

/** The application's window, asked for until one shows or 30 s have passed: xdotool's search
    fails outright, rather than waiting on, when a window it looks at goes while it looks, as
    windows do while the application starts on a busy machine. */
juce::String findWindow()
{
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    do
    {
        const auto found = run ({ "xdotool", "search", "--onlyvisible", "--name", "VURO TORVELLA" }).value_or ("").trim();
        if (found.isNotEmpty())
            return found;
        pump (200);
    } while (juce::Time::getMillisecondCounter() < deadline);
    return {};
}

class AppPadDrag : public EditorFixture
{
};

TEST_F (AppPadDrag, DraggingTheDotInTheApplicationMovesPadXAndYIntoTheSavedState)
{
#ifndef VT_APP_DIR
    GTEST_SKIP() << "the application is not part of this build";
#else
    if (! juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "xdotool is not installed";
    const auto app = juce::File (VT_APP_DIR).getChildFile ("VURO TORVELLA");
    ASSERT_TRUE (app.existsAsFile()) << app.getFullPathName();

    // Where the WXYZ key, HOLD and the pad square sit, in the editor's own pixels.
    auto editor = openEditor();
    const float scale = (float) editor->getWidth() / 1200.0f;
    const auto onEditor = [&] (juce::Component& c, juce::Point<float> local) {
        return editor->getLocalPoint (&c, local);
    };
    const auto padKeyAt = onEditor (editor->padKey, editor->padKey.getLocalBounds().getCentre().toFloat());
    editor->toggleVuroPad();
    ASSERT_NE (editor->padPanel, nullptr);
    auto& panel = *editor->padPanel;
    const auto holdAt = onEditor (panel.holdButton, panel.holdButton.getLocalBounds().getCentre().toFloat());
    const auto square = vuro::pad::PadSquare::of (panel.padArea);
    const auto from = onEditor (panel, square.pointOf (0.5f, 0.5f));
    const auto to = onEditor (panel, square.pointOf (0.8f, 0.25f));
    const juce::Point<int> editorSize (editor->getWidth(), editor->getHeight());
    editor.reset();
    ASSERT_GT (scale, 0.5f);

    juce::ChildProcess application;
    ASSERT_TRUE (application.start (juce::StringArray { app.getFullPathName() }, 0));
    const auto stop = std::unique_ptr<juce::ChildProcess, void (*) (juce::ChildProcess*)> (&application, [] (juce::ChildProcess* p) {
        if (p->isRunning())
            p->kill();   // a failed step never leaves the application behind
    });

    const auto found = findWindow();
    ASSERT_TRUE (found.isNotEmpty()) << "no window"
                                     << (application.isRunning() ? "" : "; the application ended: " + application.readAllProcessOutput());
    const auto window = juce::StringArray::fromLines (found)[0];
    pump (1500);   // let it map and lay out

    // The editor fills the window below its title bar, inside an even border.
    juce::StringPairArray geometry;
    for (const auto& line : juce::StringArray::fromLines (run ({ "xdotool", "getwindowgeometry", "--shell", window }).value_or ("")))
        geometry.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));
    const int wx = geometry["X"].getIntValue(), wy = geometry["Y"].getIntValue();
    const int ww = geometry["WIDTH"].getIntValue(), wh = geometry["HEIGHT"].getIntValue();
    ASSERT_GE (ww, editorSize.x) << found;
    const int border = (ww - editorSize.x) / 2;
    const int top = wh - editorSize.y - border;
    ASSERT_GT (top, border);
    const auto screen = [&] (juce::Point<float> p) {
        return juce::StringArray { juce::String (wx + border + juce::roundToInt (p.x)), juce::String (wy + top + juce::roundToInt (p.y)) };
    };
    const auto click = [&] (juce::Point<float> p) {
        juce::StringArray args { "mousemove" };
        args.addArray (screen (p));
        args.addArray ({ "sleep", "0.3", "click", "1", "sleep", "0.5" });
        return xdotool (args);
    };

    ASSERT_TRUE (click (padKeyAt));
    ASSERT_TRUE (click (holdAt));

    juce::StringArray drag { "mousemove" };
    drag.addArray (screen (from));
    drag.addArray ({ "sleep", "0.2", "mousedown", "1" });
    for (int step = 1; step <= 10; ++step)
    {
        drag.add ("mousemove");
        drag.addArray (screen (from + (to - from) * ((float) step / 10.0f)));
        drag.addArray ({ "sleep", "0.05" });
    }
    drag.addArray ({ "sleep", "0.3", "mouseup", "1", "sleep", "0.5" });
    ASSERT_TRUE (xdotool (drag));

    // The close button sits at the right of the title bar.
    const int titleHeight = top - border;
    const juce::Point<int> close (wx + ww - border - juce::roundToInt ((float) titleHeight * 0.6f), wy + border + titleHeight / 2);
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (close.x), juce::String (close.y), "sleep", "0.3", "click", "1" }));
    const bool ended = application.waitForProcessToFinish (20000);
    if (! ended)
        application.kill();
    ASSERT_TRUE (ended) << "the application did not close";

    // The window's settings hold the processor's state; a processor made here reads it back.
    const auto settingsFile = home.folder().getChildFile (".config/VURO TORVELLA.settings");
    auto xml = juce::parseXML (settingsFile);
    ASSERT_NE (xml, nullptr) << settingsFile.getFullPathName();
    juce::String encoded;
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "filterState")
            encoded = value->getStringAttribute ("val");
    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (encoded));
    processor->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_NEAR (processor->pad->axes[0]->getValue(), 0.8f, 0.02f);
    EXPECT_NEAR (processor->pad->axes[1]->getValue(), 0.25f, 0.02f);
    // THE MELT's X moves CUTOFF: the pad carried the drag to its target.
    EXPECT_NEAR (processor->params[vuro::torvella::row::cutoff]->getValue(), processor->pad->axes[0]->getValue(), 0.02f);
    EXPECT_TRUE (processor->pad->isHold());
#endif
}
} // namespace
