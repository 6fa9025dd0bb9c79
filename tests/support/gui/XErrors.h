#pragma once

namespace vt::test
{
/** The application ignores the X server's complaints (JUCE installs such a handler only
    inside a JUCE application); without it Xlib ends a test program at the first one, such as
    the window-manager atoms a bare Xvfb server lacks. Call once before JUCE starts. */
void ignoreXErrorsLikeTheApplication();
} // namespace vt::test
